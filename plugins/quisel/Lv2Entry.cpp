/*
 * Exports Quisel to LV2 hosts through a description built from its effect and editor types, and
 * registers its bitmaps when the library loads.
 */
#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/quisel/QuiselBitmaps.h"
#include "plugins/quisel/QuiselEditor.h"
#include "plugins/quisel/QuiselEffect.h"

const lv2::PluginDescription& lv2Description() {
    static constexpr PluginParts parts = pluginParts<QuiselEffect, QuiselEditor>();
    return parts;
}

LV2_EXPORT_ENTRY(lv2Description)
PLUGIN_BITMAPS_AT_LOAD(registerQuiselBitmaps)
