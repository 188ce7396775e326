#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditEffect.h"

const lv2::PluginDescription& lv2Description() {
    // The URIs are the project's own names (see README, "LV2"): hosts keep them in their
    // sessions, so they never change.
    static const lv2::PluginDescription description{
        "urn:qmt-effects:ombrel", "urn:qmt-effects:ombrel:ui", "Ombrel",
        lv2::makeEffect<OmbrelEffect>, lv2::makeEffect<OmbrelEditEffect>};
    return description;
}

LV2_EXPORT_ENTRY(lv2Description)
PLUGIN_BITMAPS_AT_LOAD(registerOmbrelBitmaps)
