// The effects the player knows, by name.
#pragma once

#include <string>
#include <vector>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/editors/GuiEditor.h"

namespace play {

struct Player {
    const char* name; // lower case, as on the command line
    // The effect's core, its bitmaps registered for its editor; null when it cannot be made.
    EffectCore* (*makeCore)();
    GuiEditor* (*makeEditor)(EditController& controller);
};

const std::vector<Player>& players();
// The player of this name in any letter case, or none.
const Player* findPlayer(const std::string& name);

} // namespace play
