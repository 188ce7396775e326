/*
 * Exports Ombrel with its editor as the library's VST 2 entry, registering its bitmaps at load.
 */
#include "framework/effect/boundary/PluginEntry.h"
#include "framework/effect/editors/PluginBitmaps.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditEffect.h"

PLUGIN_EXPORT_ENTRY(plugins::OmbrelEditEffect)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerOmbrelBitmaps)
