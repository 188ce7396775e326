// What a frame and its controls ask of whoever owns the frame (an effect's editor): idle time
// while a control follows the mouse in its own loop, notice of when such a loop begins and ends,
// the close that was asked for meanwhile, and the window of the host for a frame that lives in
// one. The toolkit declares it; the owner implements it and hands itself to the frame.
#pragma once

#include <cstdint>

namespace gui {

class DrawContext;
class Frame;
struct Point;

// The window a frame in host-window mode asks for.
struct HostWindowRequest {
    char title[128] = {}; // at most 127 characters, always terminated
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int32_t style = 0;
};

class FrameOwner {
public:
    // Called again and again while a control follows the mouse; the owner decides how often
    // it actually does something.
    virtual void throttledIdle() = 0;

    // Bracket the loop of a control that follows the mouse. While a loop runs, a close the
    // owner was asked for is only remembered: closeRequested tells the loop to let go, and the
    // frame calls closeIfRequested once no control is on the stack any more (true when the
    // owner closed, after which the frame is gone).
    virtual void beginMouseTracking() = 0;
    virtual void endMouseTracking() = 0;
    virtual bool closeRequested() const = 0;
    virtual bool closeIfRequested() = 0;

    // Host-window mode: the owner has the host open a window as the request describes, and
    // returns it (the parent of the frame's window), or nothing. A frame that got a window
    // gives it back with closeHostWindow.
    virtual void* openHostWindow(Frame& frame, const HostWindowRequest& request) = 0;
    virtual void closeHostWindow(Frame& frame) = 0;

    // A press of the right button on the frame's own background (no view under it, no
    // exclusive view): where an owner offers its context menu. Nothing by default.
    virtual void contextPress(Frame& /*frame*/, DrawContext& /*context*/, const Point& /*where*/) {}

protected:
    FrameOwner() = default;
    ~FrameOwner() = default;
    FrameOwner(const FrameOwner&) = default;
    FrameOwner& operator=(const FrameOwner&) = default;
};

} // namespace gui
