#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

namespace effect {

const lv2::PluginDescription& lv2Description() {
    static constexpr PluginParts parts =
        pluginParts<plugins::OmbrelEffect, plugins::OmbrelEditor>();
    return parts;
}

} // namespace effect

LV2_EXPORT_ENTRY(effect::lv2Description)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerOmbrelBitmaps)
