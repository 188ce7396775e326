#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

namespace effect {

const lv2::PluginDescription& lv2Description() {
    static const lv2::PluginDescription description{plugins::OmbrelEffect::description.info(),
                                                    lv2::makeCore<plugins::OmbrelEffect>,
                                                    lv2::makeEditor<plugins::OmbrelEditor>};
    return description;
}

} // namespace effect

LV2_EXPORT_ENTRY(effect::lv2Description)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerOmbrelBitmaps)
