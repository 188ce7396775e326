// The plug-ins' editors opened without a host or a display, as the X11 and host tests compare
// them against: a fresh instance by name, its editor painted in a window of memory only, and
// the committed pictures read back from their PNG files. Link editor_snapshot and
// fileformats_png.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fileformats/Png.h"
#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Bitmap.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Rect.h"
#include "framework/gui/controls/VerticalSlider.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"
#include "tools/snapshot/EditorPicture.h"

using namespace gui;
using namespace effect;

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

// Where a parameter's slider is in the editor, where its handle stands and what it resets to.
struct SliderPlace {
    int left = 0;
    int top = 0;
    int centre = 0; // across the slider
    int handleTop = 0;
    int handleHeight = 0;
    int minimum = 0; // the handle's top at the value 1
    int range = 0;   // how far the handle's top travels down to the value 0
    float defaultValue = 0;
};

// The slider of a fresh instance, with the parameter at its initial value or at the one given.
inline SliderPlace sliderPlace(const char* name, std::int32_t parameter,
                               const std::function<void(EffectBase&)>& prepare) {
    SliderPlace place;
    withEditor(name, prepare, [&](SliderPanelEditor& editor) {
        VerticalSlider* slider = editor.getSlider(parameter);
        place.left = slider->getSize().left;
        place.top = slider->getSize().top;
        place.centre = (slider->getSize().left + slider->getSize().right) / 2;
        place.handleTop = slider->getHandlePosition();
        place.handleHeight = slider->getHandle()->getHeight();
        place.minimum = slider->getSize().top;
        place.range = slider->getBody()->getHeight() - slider->getHandle()->getHeight() - 1;
        place.defaultValue = slider->getDefaultValue();
    });
    return place;
}

inline SliderPlace sliderPlace(const char* name, std::int32_t parameter) {
    return sliderPlace(name, parameter, [](EffectBase&) {});
}

inline SliderPlace sliderPlace(const char* name, std::int32_t parameter, float value) {
    return sliderPlace(name, parameter,
                       [&](EffectBase& effect) { effect.setParameter(parameter, value); });
}

// The value a drag gives with the pointer at this row, holding the handle this far below its
// top, as the slider computes it.
inline float dragValue(const SliderPlace& place, int row, int grip) {
    const float fromTop = float(double(row - place.minimum - grip) / double(place.range));
    const float value = float(1.0 - double(fromTop));
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// Two pictures of one size compared outside the value displays, whose text comes from the
// system's font rasteriser and differs slightly between font packages: a pixel differs when
// one of its channels does by more than 12. The text may spill two pixels past a display's
// sides where it is wider than the box.
struct Difference {
    int differing = 0;
    int compared = 0;
};

inline Difference differenceOutside(const platform::testing::Image& a,
                                    const platform::testing::Image& b,
                                    const std::vector<Rect>& displays) {
    Difference difference;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool inDisplay =
                std::any_of(displays.begin(), displays.end(), [&](const Rect& r) {
                    return x >= r.left - 2 && x <= r.right + 2 && y >= r.top && y <= r.bottom;
                });
            if (inDisplay) {
                continue;
            }
            ++difference.compared;
            const std::uint32_t p = a.at(x, y), q = b.at(x, y);
            int most = 0;
            for (int shift : {0, 8, 16}) {
                most =
                    std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
            }
            difference.differing += most > 12 ? 1 : 0;
        }
    }
    return difference;
}

} // namespace headless
