// The build's listed effects with their editors, and what their editors look like, drawn
// headless.
#pragma once

#include <string>
#include <vector>

#include "framework/effect/boundary/EffectBase.h"
#include "platform/testing/Testing.h"

namespace snapshot {

struct EditorPlugin {
    const char* name; // lower case, as the build's list has it
    // Registers the plug-in's bitmaps with this program's module handle and makes the
    // editor-equipped effect. All of them register under the same handle here, so the
    // bitmaps are those of the plug-in made last.
    effect::EffectBase* (*make)(audioMasterCallback host);
};

// Every effect of the build's list, in its order.
const std::vector<EditorPlugin>& editorPlugins();

// A host callback that answers the version query and nothing else.
audioMasterCallback quietHost();

// Sets the editor's scale (a scale of 0 keeps the editor's own), opens it in a host window of
// the size it then reports, paints it and returns its picture; the editor is closed again. An
// empty image when the editor does not open.
platform::testing::Image pictureOfEditor(effect::EffectBase& effect, double scale = 0.0);

// Points this program's look at the user's settings at a private empty folder (removed at
// exit) and holds the desktop at 96 dpi: the pictures and runs of a tool show the editor
// itself, whatever this user chose or this display is, and nothing the program does (a fuzzer
// choosing from the size menu) touches the user's settings. False when no folder could be made.
bool keepToTheEditorsOwnSettings();

// Sets every parameter of the effect to the value.
void setAllParameters(effect::EffectBase& effect, float value);

} // namespace snapshot
