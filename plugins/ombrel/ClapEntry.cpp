#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

namespace {

const effect::clap::PluginDescription& clapDescription() {
    static constexpr effect::PluginParts parts =
        effect::pluginParts<plugins::OmbrelEffect, plugins::OmbrelEditor>();
    return parts;
}

} // namespace

CLAP_EXPORT_ENTRY(clapDescription)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerOmbrelBitmaps)
