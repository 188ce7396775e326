// Quisel as a VST 2 effect with its editor: what the library's entry point makes.
#pragma once

#include "framework/effect/boundary/CoreEffect.h"
#include "plugins/quisel/QuiselEditor.h"
#include "plugins/quisel/QuiselEffect.h"

using QuiselEditEffect = PluginEffect<QuiselEffect, QuiselEditor>;
