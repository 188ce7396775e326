/*
 * Exports Tarvik as a CLAP plugin built from its effect and editor, and registers its editor
 * bitmaps at load.
 */
#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

namespace {

const clap::PluginDescription& clapDescription() {
    // Static, so the returned reference stays valid.
    static constexpr PluginParts parts = pluginParts<TarvikEffect, TarvikEditor>();
    return parts;
}

} // namespace

CLAP_EXPORT_ENTRY(clapDescription)
PLUGIN_BITMAPS_AT_LOAD(registerTarvikBitmaps)
