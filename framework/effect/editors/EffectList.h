// Every effect the build makes, in one list: the build writes it (cmake/EffectList.cmake) from
// the effects' own add_plugin calls, so the programs and tests that go over every effect (the
// player, the tools, the benchmarks) name none of them. Link effect_list to have it.
#pragma once

#include <span>
#include <string_view>

#include "framework/effect/editors/PluginParts.h"
#include "platform/WinApi.h"

namespace effect {

struct ListedEffect {
    // The name hosts list ("Echo").
    const char* name;
    // The name in lower case: file names, the player's NAME, the web page's ?plugin=.
    const char* lower;
    // One line saying what it does, for pages, manuals and menus.
    const char* summary;
    // Its source folder from the project root ("plugins/echo").
    const char* folder;
    // False for the framework's examples, which are built and tested but never installed,
    // packaged or put on the public page.
    bool shipped;
    PluginParts parts;
    // Registers the editor's bitmaps with a module (a program registers them with its own);
    // null where the system's resource section carries them.
    void (*registerBitmaps)(HINSTANCE module);
};

// Every effect, in the order of the build's list.
std::span<const ListedEffect> listedEffects();

// The effect of that name, in any case ("echo", "Echo"), or null.
const ListedEffect* findListedEffect(std::string_view name);

} // namespace effect
