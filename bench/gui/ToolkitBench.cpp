// What one control redraw costs on the software backend: a plain and a masked handle copy, an
// offscreen composition of a slider-sized picture, and a whole frame paint.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fileformats/Bmp.h"
#include "framework/gui/Bitmap.h"
#include "framework/gui/Frame.h"
#include "framework/gui/OffscreenContext.h"
#include "platform/ModuleHandle.h"
#include "platform/Resources.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"

using namespace gui;

namespace {

// The ids under which the pictures are registered and then loaded by the benchmarks; each names
// one picture, so they must differ.
constexpr int bodyId = 3401;
constexpr int handleId = 3402;
constexpr int backgroundId = 3403;

// Rows counted from the bottom, as the file stores them.
std::vector<unsigned char> solidBmp(int width, int height, bool keyNotch) {
    return fileformats::encodeBmp24(width, height, [&](int x, int top) {
        // With the notch on the 14x12 handle, rows y = 5, 6 and 7 (y > 4 and y < 8) are white, the
        // key colour; elsewhere red is 90, green the low byte of y * 3, blue the low byte of x *
        // 9.
        const int y = height - 1 - top;
        const bool key = keyNotch && y > height / 3 && y < height * 2 / 3;
        return key ? 0xFFFFFFu
                   : 90u << 16 | std::uint32_t(std::uint8_t(y * 3)) << 8 | std::uint8_t(x * 9);
    });
}

void registerBitmaps() {
    // Every benchmark calls this, and the static flag keeps the later calls from registering the
    // same ids again.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const auto body = solidBmp(16, 160, false);
    const auto handle = solidBmp(14, 12, true);
    const auto background = solidBmp(340, 300, false);
    auto module = static_cast<HINSTANCE>(moduleHandle);
    registerBitmapResource(module, bodyId, body.data(), body.size());
    registerBitmapResource(module, handleId, handle.data(), handle.size());
    registerBitmapResource(module, backgroundId, background.data(), background.size());
}

void BM_HandleDraw(benchmark::State& state) {
    registerBitmaps();
    Bitmap* handle = new Bitmap(handleId);
    // A 16x160 picture, the slider body's size; Rect(1, 70, 15, 82) is 14 by 12, the handle's own
    // size.
    OffscreenContext target(nullptr, 16, 160, colorBlack);
    for (auto _ : state) {
        handle->draw(target, Rect(1, 70, 15, 82), Point(0, 0));
    }
    handle->release();
}
BENCHMARK(BM_HandleDraw);

void BM_HandleDrawMasked(benchmark::State& state) {
    registerBitmaps();
    Bitmap* handle = new Bitmap(handleId);
    OffscreenContext target(nullptr, 16, 160, colorBlack);
    for (auto _ : state) {
        // The masked draw leaves out the handle's white key rows, which the plain draw above
        // copies.
        handle->drawMasked(target, Rect(1, 70, 15, 82), Point(0, 0));
    }
    handle->release();
}
BENCHMARK(BM_HandleDrawMasked);

// The whole of one slider redraw: offscreen context, body, masked handle, copy out.
void BM_SliderComposition(benchmark::State& state) {
    registerBitmaps();
    Bitmap* body = new Bitmap(bodyId);
    Bitmap* handle = new Bitmap(handleId);
    OffscreenContext window(nullptr, 340, 300, colorBlack);
    for (auto _ : state) {
        // Made inside the loop, so each iteration pays for a new offscreen context, as a redraw
        // does.
        OffscreenContext offscreen(nullptr, 16, 160, colorBlack);
        body->draw(offscreen, Rect(0, 0, 16, 160), Point(0, 0));
        handle->drawMasked(offscreen, Rect(1, 70, 15, 82), Point(0, 0));
        // The 16x160 slider picture goes to (31, 79) of the 340x300 window.
        offscreen.blitTo(window, Rect(31, 79, 47, 239), Point(0, 0));
    }
    body->release();
    handle->release();
}
BENCHMARK(BM_SliderComposition);

// A paint message of an editor-sized frame with only its background.
void BM_FramePaint(benchmark::State& state) {
    registerBitmaps();
    // A class with the default window procedure, so the host window does nothing of its own when
    // painted.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "GuiBenchHost";
    RegisterClassA(&windowClass);
    HWND host = CreateWindowExA(0, "GuiBenchHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 340, 300,
                                nullptr, nullptr, nullptr, nullptr);
    Bitmap* background = new Bitmap(backgroundId);
    {
        Frame frame(Rect(0, 0, 340, 300), host, nullptr);
        frame.setBackgroundBitmap(background);
        for (auto _ : state) {
            platform::testing::paint(frame.getWindowHandle());
        }
    }
    background->release();
    DestroyWindow(host);
}
BENCHMARK(BM_FramePaint);

} // namespace

BENCHMARK_MAIN();
