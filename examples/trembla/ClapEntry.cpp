#include "examples/trembla/TremblaBitmaps.h"
#include "examples/trembla/TremblaEditor.h"
#include "examples/trembla/TremblaEffect.h"
#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/PluginBitmaps.h"

namespace {

// Exports Trembla as a CLAP plugin, described by its effect and editor pair, and hands the
// registration of the editor's bitmaps to PLUGIN_BITMAPS_AT_LOAD.
const effect::clap::PluginDescription& clapDescription() {
    static constexpr effect::PluginParts parts =
        effect::pluginParts<plugins::TremblaEffect, plugins::TremblaEditor>();
    return parts;
}

} // namespace

CLAP_EXPORT_ENTRY(clapDescription)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerTremblaBitmaps)
