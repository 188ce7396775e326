#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

const lv2::PluginDescription& lv2Description() {
    static const lv2::PluginDescription description{OmbrelEffect::description.info(),
                                                    lv2::makeCore<OmbrelEffect>,
                                                    lv2::makeEditor<OmbrelEditor>};
    return description;
}

LV2_EXPORT_ENTRY(lv2Description)
PLUGIN_BITMAPS_AT_LOAD(registerOmbrelBitmaps)
