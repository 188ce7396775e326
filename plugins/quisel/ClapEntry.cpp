/*
 * Exports Quisel to CLAP hosts through a description built from its effect and editor types, and
 * registers Quisel's bitmaps when the library loads.
 */
#include "framework/effect/clap/ClapPlugin.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/quisel/QuiselBitmaps.h"
#include "plugins/quisel/QuiselEditor.h"
#include "plugins/quisel/QuiselEffect.h"

namespace {

const clap::PluginDescription& clapDescription() {
    static constexpr PluginParts parts = pluginParts<QuiselEffect, QuiselEditor>();
    return parts;
}

} // namespace

CLAP_EXPORT_ENTRY(clapDescription)
PLUGIN_BITMAPS_AT_LOAD(registerQuiselBitmaps)
