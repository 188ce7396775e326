// What every format's adapter makes a plug-in from: its description, a new core and a new
// editor over a controller. One plug-in's entry files give these to their adapter.
#pragma once

#include <new>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/editors/EditController.h"
#include "framework/effect/editors/GuiEditor.h"

struct PluginParts {
    EffectInfo info;
    // Null when it cannot be made.
    EffectCore* (*makeCore)();
    GuiEditor* (*makeEditor)(EditController& controller);
};

template <class Core> EffectCore* makePluginCore() {
    return new (std::nothrow) Core;
}

template <class Editor> GuiEditor* makePluginEditor(EditController& controller) {
    return new (std::nothrow) Editor(controller);
}

// The parts of a plug-in from its core and editor classes.
template <class Core, class Editor> constexpr PluginParts pluginParts() {
    return {Core::description.info(), &makePluginCore<Core>, &makePluginEditor<Editor>};
}
