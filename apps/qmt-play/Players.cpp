/*
 * Gives the player its effects from the build's effect list: lookup by name, a comma-separated
 * name list for messages, and bitmap registration against this program's module handle.
 */
#include "apps/qmt-play/Players.h"

#include "platform/ModuleHandle.h"
#include "platform/WinApi.h"

namespace play {

const effect::ListedEffect* findPlayer(std::string_view name) {
    return effect::findListedEffect(name);
}

std::string playerNames() {
    std::string names;
    for (const effect::ListedEffect& listed : effect::listedEffects()) {
        // No separator before the first name, so "a", "b", "c" join as "a, b, c".
        names += names.empty() ? "" : ", ";
        names += listed.lower;
    }
    return names;
}

void registerBitmaps(const effect::ListedEffect& listed) {
    if (listed.registerBitmaps != nullptr) {
        listed.registerBitmaps(static_cast<HINSTANCE>(moduleHandle));
    }
}

} // namespace play
