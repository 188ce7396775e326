/*
 * Exports Tarvik with its editor through the framework's entry point, registering its bitmaps at
 * load.
 */
#include "framework/effect/boundary/PluginEntry.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditEffect.h"

PLUGIN_EXPORT_ENTRY(plugins::TarvikEditEffect)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerTarvikBitmaps)
