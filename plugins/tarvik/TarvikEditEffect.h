// Tarvik as a VST 2 effect with its editor: what the library's entry point makes.
#pragma once

#include "framework/effect/boundary/CoreEffect.h"
#include "plugins/tarvik/TarvikEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

using TarvikEditEffect = PluginEffect<TarvikEffect, TarvikEditor>;
