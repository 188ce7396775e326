/*
 * Exports Trembla as an LV2 plugin, described by its effect and editor pair, and hands the
 * registration of the editor's bitmaps to PLUGIN_BITMAPS_AT_LOAD.
 */
#include "examples/trembla/TremblaBitmaps.h"
#include "examples/trembla/TremblaEditor.h"
#include "examples/trembla/TremblaEffect.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"

namespace effect {

const lv2::PluginDescription& lv2Description() {
    static constexpr PluginParts parts =
        pluginParts<plugins::TremblaEffect, plugins::TremblaEditor>();
    return parts;
}

} // namespace effect

LV2_EXPORT_ENTRY(effect::lv2Description)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerTremblaBitmaps)
