/*
 * Exports Ombrel's CLAP entry, described once from the effect and its editor, and registers
 * Ombrel's bitmaps when the library loads.
 */
#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

namespace {

const clap::PluginDescription& clapDescription() {
    static constexpr PluginParts parts = pluginParts<OmbrelEffect, OmbrelEditor>();
    return parts;
}

} // namespace

CLAP_EXPORT_ENTRY(clapDescription)
PLUGIN_BITMAPS_AT_LOAD(registerOmbrelBitmaps)
