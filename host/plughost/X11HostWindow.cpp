/*
 * Wraps one Xlib connection and one top-level window in which an editor is hosted. connect opens
 * the display that DISPLAY names and installs error handlers that never end the process. create
 * maps a window and waits for the server to report it. grab, childCount and drainEvents then query
 * that window, and grab turns each server pixel into 0xRRGGBB through the visual's channel masks.
 * connect must succeed before create, grab, childCount or drainEvents are called, because those
 * use the connection without checking it. The destructor destroys the window before it closes the
 * connection.
 */
#include "host/plughost/X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "fileformats/Png.h"

namespace plughost {
namespace {

// A host outlives the errors of its X connection (a window the plug-in destroyed, say), and
// the end of the server: it then only has nothing more to show.
int ignoreError(Display*, XErrorEvent*) {
    // Stands in for Xlib's default error handler, which exits; returning lets the failed request
    // be dropped and the program go on.
    return 0;
}

int ignoreIoError(Display*) {
    return 0;
}

// Set as the connection's I/O-error exit handler; without one, Xlib exits after the I/O error
// handler returns.
void keepRunning(Display*, void*) {}

// Scales the masked channel to 8 bits: mask 0xF800 gives shift 11, bits 5, and value 16 becomes
// (16*255+15)/31 = 132, value 31 becomes 255; a mask of 10 bits drops its low 2; a zero mask gives
// 0.
unsigned channelOf(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    return bits >= 8 ? unsigned(value >> (bits - 8))
                     : unsigned((value * 255 + ((1ul << bits) - 1) / 2) / ((1ul << bits) - 1));
}

} // namespace

bool savePng(const Picture& picture, const std::string& path, std::string& error) {
    const fileformats::PngResult result = fileformats::writePng(
        path, picture.width, picture.height, [&](int x, int y) { return picture.at(x, y); });
    // On success error is left as it was.
    if (result == fileformats::PngResult::cannotEncode) {
        error = "cannot encode " + path;
    } else if (result != fileformats::PngResult::written) {
        error = "cannot write " + path;
    }
    return result == fileformats::PngResult::written;
}

X11HostWindow::~X11HostWindow() {
    destroyWindow();
    if (connection != nullptr) {
        XCloseDisplay(connection);
    }
}

bool X11HostWindow::connect(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == 0) {
        error = "no X display (DISPLAY is not set)";
        return false;
    }
    // A busy server turns a connection away now and then; it takes the same one a moment later.
    for (int attempt = 0; attempt < 6 && connection == nullptr; ++attempt) {
        connection = XOpenDisplay(nullptr);
        if (connection == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
        }
    }
    if (connection == nullptr) {
        error = std::string("cannot open the X display ") + name;
        return false;
    }
    // The two handlers are process-wide, the exit handler belongs to this connection alone.
    XSetErrorHandler(ignoreError);
    XSetIOErrorHandler(ignoreIoError);
    XSetIOErrorExitHandler(connection, keepRunning, nullptr);
    return true;
}

bool X11HostWindow::create(int x, int y, int width, int height, std::uint32_t background,
                           std::string& error) {
    const int screen = DefaultScreen(connection);
    window = XCreateSimpleWindow(connection, RootWindow(connection, screen), x, y, unsigned(width),
                                 unsigned(height), 0, 0, background);
    XStoreName(connection, window, "plughost");
    XSelectInput(connection, window, StructureNotifyMask | ExposureMask);
    XMapWindow(connection, window);
    // Until the server reports the window mapped, or a generous while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event{};
        // Polls without blocking every 2 ms; the events queued with MapNotify, such as Expose, are
        // then dropped.
        if (XCheckTypedWindowEvent(connection, window, MapNotify, &event)) {
            drainEvents();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    error = "the X server did not show the host window";
    return false;
}

int X11HostWindow::screenWidth() const {
    return DisplayWidth(connection, DefaultScreen(connection));
}

int X11HostWindow::screenHeight() const {
    return DisplayHeight(connection, DefaultScreen(connection));
}

int X11HostWindow::childCount() {
    if (window == 0) {
        return 0;
    }
    // XSync makes the server handle this connection's earlier requests before the tree is read.
    XSync(connection, False);
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // A failed query and a window without children both give 0.
    if (!XQueryTree(connection, window, &rootReturn, &parentReturn, &children, &count)) {
        return 0;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return int(count);
}

bool X11HostWindow::grab(Picture& picture) {
    if (window == 0) {
        return false;
    }
    XWindowAttributes attributes{};
    // The window's current size is read, not the size it was created with.
    if (!XGetWindowAttributes(connection, window, &attributes)) {
        return false;
    }
    XImage* image = XGetImage(connection, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    // With ignoreError installed, a failed XGetImage yields null here instead of ending the
    // process.
    if (image == nullptr) {
        return false;
    }
    const Visual* visual = attributes.visual;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // Pixels are stored row by row, y * width + x.
            picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] =
                (channelOf(p, visual->red_mask) << 16) | (channelOf(p, visual->green_mask) << 8) |
                channelOf(p, visual->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

void X11HostWindow::destroyWindow() {
    if (connection != nullptr && window != 0) {
        XDestroyWindow(connection, window);
        // Syncing first brings the server's events about the destroyed window in, so drainEvents
        // leaves none behind.
        XSync(connection, False);
        drainEvents();
    }
    // Zeroed even without a connection, so grab then returns false, childCount 0, and a second
    // call does nothing.
    window = 0;
}

void X11HostWindow::drainEvents() {
    // XPending flushes the output and counts queued events, so the loop never blocks.
    while (XPending(connection) > 0) {
        XEvent event{};
        XNextEvent(connection, &event);
    }
}

} // namespace plughost
