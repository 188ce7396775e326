// Ombrel as a VST 2 effect with its editor: what the library's entry point makes.
#pragma once

#include "framework/effect/boundary/CoreEffect.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

using OmbrelEditEffect = PluginEffect<OmbrelEffect, OmbrelEditor>;
