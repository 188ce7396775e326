/*
 * Exports Quisel with its editor as the library's plugin entry point, and registers its bitmaps at
 * load.
 */
#include "framework/effect/boundary/PluginEntry.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/quisel/QuiselBitmaps.h"
#include "plugins/quisel/QuiselEditEffect.h"

PLUGIN_EXPORT_ENTRY(plugins::QuiselEditEffect)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerQuiselBitmaps)
