#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

namespace effect {

const lv2::PluginDescription& lv2Description() {
    static const lv2::PluginDescription description{plugins::TarvikEffect::description.info(),
                                                    lv2::makeCore<plugins::TarvikEffect>,
                                                    lv2::makeEditor<plugins::TarvikEditor>};
    return description;
}

} // namespace effect

LV2_EXPORT_ENTRY(effect::lv2Description)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerTarvikBitmaps)
