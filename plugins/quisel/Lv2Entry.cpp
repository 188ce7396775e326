#include "framework/effect/editors/PluginBitmaps.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "plugins/quisel/QuiselBitmaps.h"
#include "plugins/quisel/QuiselEditEffect.h"

const lv2::PluginDescription& lv2Description() {
    // The URIs are the project's own names (see README, "LV2"): hosts keep them in their
    // sessions, so they never change.
    static const lv2::PluginDescription description{
        "urn:qmt-effects:quisel", "urn:qmt-effects:quisel:ui", "Quisel",
        lv2::makeEffect<QuiselEffect>, lv2::makeEffect<QuiselEditEffect>};
    return description;
}

LV2_EXPORT_ENTRY(lv2Description)
PLUGIN_BITMAPS_AT_LOAD(registerQuiselBitmaps)
