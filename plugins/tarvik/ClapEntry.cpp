#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

namespace {

const clap::PluginDescription& clapDescription() {
    static const clap::PluginDescription description{TarvikEffect::description.info(),
                                                     clap::makeCore<TarvikEffect>,
                                                     clap::makeEditor<TarvikEditor>};
    return description;
}

} // namespace

CLAP_EXPORT_ENTRY(clapDescription)
PLUGIN_BITMAPS_AT_LOAD(registerTarvikBitmaps)
