// What a window shows on the X server, as the tests compare it with the editors' pictures, and
// the bare top-level window a test plays host with.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "platform/testing/Testing.h"

namespace xwindow {

// The window's content as 0xRRGGBB pixels; false, with the picture untouched, when the window
// is gone or not on screen (XGetImage has nothing to take from a window that is not viewable).
inline bool grab(Display* display, Window window, platform::testing::Image& picture) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] =
                std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return true;
}

// A plain top-level window at the root's corner, mapped and known to the server on return.
inline Window mapHostWindow(Display* display, unsigned width, unsigned height) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

} // namespace xwindow
