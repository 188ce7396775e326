// The effects the player knows, by name.
#pragma once

#include <string>
#include <vector>

#include "framework/effect/editors/PluginParts.h"

namespace play {

struct Player {
    const char* name; // lower case, as on the command line
    PluginParts parts;
    // Registers the editor's bitmaps with the program, as a plug-in library does at load.
    void (*registerBitmaps)();
};

const std::vector<Player>& players();
// The player of this name in any letter case, or none.
const Player* findPlayer(const std::string& name);

} // namespace play
