/*
 * Exports Tarvik as an LV2 plugin from its effect and editor, registering its editor bitmaps at
 * load.
 */
#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

const lv2::PluginDescription& lv2Description() {
    static constexpr PluginParts parts = pluginParts<TarvikEffect, TarvikEditor>();
    return parts;
}

LV2_EXPORT_ENTRY(lv2Description)
PLUGIN_BITMAPS_AT_LOAD(registerTarvikBitmaps)
