// The effects the player plays: every effect of the build's list, by its lower-case name.
#pragma once

#include <string>
#include <string_view>

#include "framework/effect/editors/EffectList.h"

namespace play {

// The effect of this name in any letter case, or none.
const effect::ListedEffect* findPlayer(std::string_view name);

// The names the command line takes, for the usage and the error texts: "a, b, c".
std::string playerNames();

// Registers the effect's editor bitmaps with the program, as a plug-in library does at load.
void registerBitmaps(const effect::ListedEffect& listed);

} // namespace play
