// The plug-ins' editors opened without a host or a display, as the X11 and host tests compare
// them against: a fresh instance by name, its editor painted in a window of memory only, and
// the committed pictures read back from their PNG files. Link editor_snapshot and
// fileformats_png.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "fileformats/Png.h"
#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Frame.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"
#include "tools/snapshot/EditorPicture.h"

namespace headless {

// Empty when the file cannot be read as a picture.
inline platform::testing::Image readPicture(const std::string& path) {
    fileformats::Picture png;
    platform::testing::Image image;
    if (fileformats::readPng(path, png)) {
        image.width = png.width;
        image.height = png.height;
        image.pixels = std::move(png.pixels);
    }
    return image;
}

// A fresh instance of the plug-in of this name (lower case), or none for an unknown name.
inline std::unique_ptr<EffectBase> makeEffect(const char* name) {
    for (const snapshot::EditorPlugin& plugin : snapshot::editorPlugins()) {
        if (std::string(plugin.name) == name) {
            return std::unique_ptr<EffectBase>(plugin.make(snapshot::quietHost()));
        }
    }
    return nullptr;
}

// Opens the editor of a fresh instance, readied by prepare, in a window of memory only, paints
// it (the sliders place their handles when drawn) and hands it to the visitor; closes it again.
inline void withEditor(const char* name, const std::function<void(EffectBase&)>& prepare,
                       const std::function<void(SliderPanelEditor&)>& visit) {
    std::unique_ptr<EffectBase> effect = makeEffect(name);
    prepare(*effect);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "HeadlessEditorHost";
    RegisterClassA(&windowClass);
    HWND host = CreateWindowExA(0, "HeadlessEditorHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
    effect->dispatcher(effEditOpen, 0, 0, host, 0.0f);
    auto* editor = static_cast<SliderPanelEditor*>(effect->getEditor());
    platform::testing::paint(editor->getFrame()->getWindowHandle());
    visit(*editor);
    effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    DestroyWindow(host);
}

} // namespace headless
