// Fixtures of the toolkit tests: bitmap resources made on the spot, a stand-in for the host's
// window, a view that records what the frame asks of it, and a few ways of looking at pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fileformats/Bmp.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/View.h"
#include "framework/gui/controls/Control.h"
#include "platform/ModuleHandle.h"
#include "platform/Resources.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"

using namespace gui;

namespace guitest {

using platform::testing::Image;
using PixelFunction = std::function<std::uint32_t(int x, int y)>; // 0x00RRGGBB

// A 24-bit BMP file.
inline std::vector<unsigned char> makeBmp(int width, int height, const PixelFunction& pixel) {
    return fileformats::encodeBmp24(width, height, pixel);
}

inline void registerBitmap(int id, int width, int height, const PixelFunction& pixel) {
    const std::vector<unsigned char> file = makeBmp(width, height, pixel);
    registerBitmapResource(static_cast<HINSTANCE>(moduleHandle), id, file.data(), file.size());
}

// The window a host hands to an editor: a plain top-level window at a known screen position,
// or a child of another one.
class HostWindow {
public:
    explicit HostWindow(int width = 400, int height = 300, int x = 0, int y = 0,
                        HWND parent = nullptr) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = &DefWindowProcA;
            windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            windowClass.lpszClassName = "GuiTestHost";
            registered = RegisterClassA(&windowClass) != 0;
        }
        handle = CreateWindowExA(0, "GuiTestHost", "Host",
                                 (parent != nullptr ? WS_CHILD : WS_POPUP) | WS_VISIBLE, x, y,
                                 width, height, parent, nullptr, nullptr, nullptr);
    }
    ~HostWindow() {
        if (handle != nullptr && IsWindow(handle)) {
            DestroyWindow(handle);
        }
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND get() const { return handle; }
    void* parent() const { return handle; }

private:
    HWND handle = nullptr;
};

// A memory device context over a colour bitmap, cleared to one colour.
class MemorySurface {
public:
    MemorySurface(int width, int height, COLORREF fill = 0) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~MemorySurface() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    HDC get() const { return dc; }
    Image pixels() const { return platform::testing::contextPixels(dc); }

private:
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

// Pixels of the image inside the rectangle (right and bottom excluded) that have the colour.
inline int countColor(const Image& image, int left, int top, int right, int bottom,
                      std::uint32_t rgb) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += image.at(x, y) == rgb ? 1 : 0;
        }
    }
    return count;
}

// The smallest rectangle around the pixels that differ from the background colour, with
// right and bottom inclusive; left > right when there are none.
struct Bounds {
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;
};

inline Bounds boundsOfNot(const Image& image, std::uint32_t background) {
    Bounds bounds;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != background) {
                bounds.left = std::min(bounds.left, x);
                bounds.right = std::max(bounds.right, x);
                bounds.top = std::min(bounds.top, y);
                bounds.bottom = std::max(bounds.bottom, y);
            }
        }
    }
    return bounds;
}

// A view that writes into a shared log what the frame asks of it.
class RecordingView : public View {
public:
    RecordingView(const Rect& size, std::string name, std::vector<std::string>& log)
        : View(size), name(std::move(name)), log(log) {}
    ~RecordingView() override { log.push_back(name + ".destroyed"); }

    void draw(DrawContext&) override { log.push_back(name + ".draw"); }
    void onMouseDown(DrawContext&, const Point& where) override {
        log.push_back(name + ".press " + std::to_string(where.h) + "," + std::to_string(where.v));
    }
    void drawIfChanged(DrawContext&) override { log.push_back(name + ".changed"); }
    void endEditing() override { log.push_back(name + ".endEditing"); }

private:
    std::string name;
    std::vector<std::string>& log;
};

// A control that counts its draws.
class CountingControl : public Control {
public:
    CountingControl(const Rect& size, ControlListener* listener, std::int32_t tag)
        : Control(size, listener, tag) {}
    void draw(DrawContext&) override { ++draws; }
    int draws = 0;
};

// Every test starts and ends with released input and the real clock.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::resetInput(); }
    void TearDown() override { platform::testing::resetInput(); }
};

} // namespace guitest
