/*
 * Builds what the control tests share: bitmaps registered as resources and then loaded, input
 * states for scripted mouse sequences, and a host window for each test with a frame and a drawing
 * context. SetUp creates the window, frame, device context and drawing context in that order, and
 * TearDown undoes them in reverse. Both reset scripted input, so one test's script cannot carry
 * into the next. The drag and click helpers put the input in place first and only then press, so
 * the control finds those states once the press reaches it.
 */
#include "tests/controls/ControlFixture.h"

namespace controlstest {

Bitmap* makeBitmap(int id, int width, int height, const PixelFunction& pixel) {
    guitest::registerBitmap(id, width, height, pixel);
    return new Bitmap(id);
}

Bitmap* makeCoordinateBitmap(int id, int width, int height) {
    return makeBitmap(id, width, height,
                      [](int x, int y) { return std::uint32_t(y) * 256 + std::uint32_t(x); });
}

InputState held(const Point& where, bool shift, bool control, bool alt) {
    InputState state;
    state.left = true;
    state.shift = shift;
    state.control = control;
    state.alt = alt;
    state.cursor = POINT{where.h, where.v};
    return state;
}

InputState released(const Point& where) {
    InputState state;
    state.cursor = POINT{where.h, where.v};
    return state;
}

void ControlsTest::SetUp() {
    platform::testing::resetInput();
    platform::testing::setSleepFree(true);
    // A zero result from RegisterClassA leaves the flag false, so a later SetUp tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass{};
        // The host has no behaviour of its own; default handling is enough.
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = "ControlsTestHost";
        registered = RegisterClassA(&windowClass) != 0;
    }
    // A popup at (0, 0) has no caption or border, so client, window and screen coordinates
    // coincide, as held() assumes.
    hostWindow = CreateWindowExA(0, "ControlsTestHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
    frame = new Frame(Rect(0, 0, 400, 300), hostWindow, nullptr);
    deviceContext = GetDC(frame->getWindowHandle());
    context = std::make_unique<DrawContext>(frame, deviceContext, frame->getWindowHandle());
}

void ControlsTest::TearDown() {
    // The drawing context was built on the device context and the frame, so it goes first.
    context.reset();
    ReleaseDC(frame->getWindowHandle(), deviceContext);
    delete frame;
    DestroyWindow(hostWindow);
    platform::testing::resetInput();
}

void ControlsTest::drag(Control& control, const std::vector<Point>& path, bool shift,
                        bool controlKey) {
    std::vector<InputState> states;
    for (const Point& where : path) {
        states.push_back(held(where, shift, controlKey));
    }
    // The path must not be empty: back() and front() are read unchecked.
    states.push_back(released(path.back()));
    platform::testing::scriptInput(states);
    // The press goes straight to the control rather than through the window.
    control.onMouseDown(*context, path.front());
}

void ControlsTest::drag(const std::vector<InputState>& states) {
    platform::testing::scriptInput(states);
    const POINT& at = states.front().cursor;
    // Unlike the other drag, the press travels through the frame's window, so hit testing picks
    // the control.
    platform::testing::pressMouse(window(), at.x, at.y);
}

void ControlsTest::click(Control& control, const Point& where) {
    // The only scripted state has the button up, so any tracking ends at its first look.
    platform::testing::setInput(released(where));
    control.onMouseDown(*context, where);
}

Image ControlsTest::picture() const {
    return platform::testing::windowPicture(frame->getWindowHandle());
}

} // namespace controlstest
