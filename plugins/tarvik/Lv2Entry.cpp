#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditEffect.h"

const lv2::PluginDescription& lv2Description() {
    // The URIs are the project's own names (see README, "LV2"): hosts keep them in their
    // sessions, so they never change.
    static const lv2::PluginDescription description{
        "urn:qmt-effects:tarvik", "urn:qmt-effects:tarvik:ui", "Tarvik",
        lv2::makeEffect<TarvikEffect>, lv2::makeEffect<TarvikEditEffect>};
    return description;
}

LV2_EXPORT_ENTRY(lv2Description)
PLUGIN_BITMAPS_AT_LOAD(registerTarvikBitmaps)
