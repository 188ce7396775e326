#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/quisel/QuiselBitmaps.h"
#include "plugins/quisel/QuiselEditor.h"
#include "plugins/quisel/QuiselEffect.h"

namespace effect {

const lv2::PluginDescription& lv2Description() {
    static constexpr PluginParts parts =
        pluginParts<plugins::QuiselEffect, plugins::QuiselEditor>();
    return parts;
}

} // namespace effect

LV2_EXPORT_ENTRY(effect::lv2Description)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerQuiselBitmaps)
