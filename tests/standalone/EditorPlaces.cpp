#include "tests/standalone/EditorPlaces.h"

#include "framework/gui/controls/ValueDisplay.h"
#include "tests/support/HeadlessEditor.h"

#include <X11/Xlib.h>

#include <cstring>

namespace standalone_test {

Point overTrack(const char* name, std::int32_t parameter, float value) {
    const headless::SliderPlace place = headless::sliderPlace(name, parameter, value);
    return {place.left + 7, place.top + 8};
}

Point overDisplay(const char* name, std::int32_t parameter) {
    Point point;
    headless::withEditor(
        name, [](EffectBase&) {},
        [&](SliderPanelEditor& editor) {
            const gui::Rect& box = editor.getDisplay(parameter)->getSize();
            point = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        });
    return point;
}

float resetValue(const char* name, std::int32_t parameter) {
    return headless::sliderPlace(name, parameter).defaultValue;
}

namespace {

bool hasMappedChild(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool mapped = false;
    for (unsigned i = 0; i < count && !mapped; ++i) {
        XWindowAttributes attributes;
        mapped = XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                 attributes.map_state == IsViewable;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return mapped;
}

} // namespace

bool editorShown(const std::string& name, const char* title) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        return false;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && !shown; ++i) {
            char* windowName = nullptr;
            if (XFetchName(display, children[i], &windowName) != 0 && windowName != nullptr) {
                shown = std::strcmp(windowName, title) == 0 && hasMappedChild(display, children[i]);
                XFree(windowName);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    XCloseDisplay(display);
    return shown;
}

} // namespace standalone_test
