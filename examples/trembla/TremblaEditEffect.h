// Trembla as a VST 2 effect with its editor: what the library's entry point makes.
#pragma once

#include "examples/trembla/TremblaEditor.h"
#include "examples/trembla/TremblaEffect.h"
#include "framework/effect/boundary/CoreEffect.h"

namespace plugins {

using TremblaEditEffect = effect::PluginEffect<TremblaEffect, TremblaEditor>;

} // namespace plugins
