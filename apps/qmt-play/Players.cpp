#include "apps/qmt-play/Players.h"

#include <algorithm>
#include <cctype>

#include "platform/ModuleHandle.h"
#include "platform/WinApi.h"
#include "plugins/ombrel/OmbrelBitmaps.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/quisel/QuiselBitmaps.h"
#include "plugins/quisel/QuiselEditor.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditor.h"

namespace play {
namespace {

template <void (*registerBitmaps)(HINSTANCE)> void registerWithProgram() {
    registerBitmaps(static_cast<HINSTANCE>(moduleHandle));
}

} // namespace

const std::vector<Player>& players() {
    static const std::vector<Player> all = {
        {"tarvik", pluginParts<TarvikEffect, TarvikEditor>(),
         &registerWithProgram<registerTarvikBitmaps>},
        {"ombrel", pluginParts<OmbrelEffect, OmbrelEditor>(),
         &registerWithProgram<registerOmbrelBitmaps>},
        {"quisel", pluginParts<QuiselEffect, QuiselEditor>(),
         &registerWithProgram<registerQuiselBitmaps>},
    };
    return all;
}

const Player* findPlayer(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Player& player : players()) {
        if (lower == player.name) {
            return &player;
        }
    }
    return nullptr;
}

} // namespace play
