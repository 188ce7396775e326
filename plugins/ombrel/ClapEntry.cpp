#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

namespace {

const clap::PluginDescription& clapDescription() {
    static const clap::PluginDescription description{OmbrelEffect::description.info(),
                                                     clap::makeCore<OmbrelEffect>,
                                                     clap::makeEditor<OmbrelEditor>};
    return description;
}

} // namespace

CLAP_EXPORT_ENTRY(clapDescription)
PLUGIN_BITMAPS_AT_LOAD(registerOmbrelBitmaps)
