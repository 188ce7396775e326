/*
 * Exports Trembla as a VST 2 effect with its editor, and hands the registration of its bitmaps to
 * PLUGIN_BITMAPS_AT_LOAD.
 */
#include "examples/trembla/TremblaBitmaps.h"
#include "examples/trembla/TremblaEditEffect.h"
#include "framework/effect/boundary/PluginEntry.h"
#include "framework/effect/editors/PluginBitmaps.h"

PLUGIN_EXPORT_ENTRY(plugins::TremblaEditEffect)
PLUGIN_BITMAPS_AT_LOAD(plugins::registerTremblaBitmaps)
