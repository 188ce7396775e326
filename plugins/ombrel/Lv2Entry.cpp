/*
 * Exports Ombrel's LV2 entry from a description built once from the effect and its editor, and
 * registers its bitmaps at load.
 */
#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

const lv2::PluginDescription& lv2Description() {
    static constexpr PluginParts parts = pluginParts<OmbrelEffect, OmbrelEditor>();
    return parts;
}

LV2_EXPORT_ENTRY(lv2Description)
PLUGIN_BITMAPS_AT_LOAD(registerOmbrelBitmaps)
