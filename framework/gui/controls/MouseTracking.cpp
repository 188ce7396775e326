/*
 * Helpers shared by controls that follow the mouse: listener notification, two scopes that bracket
 * mouse tracking on the frame's owner and one gesture on the listener, and a loop that runs a step
 * per polled position until release or a close request.
 */
#include "framework/gui/controls/MouseTracking.h"

#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/controls/Control.h"
#include "framework/gui/controls/ControlListener.h"
#include "platform/WinApi.h"

void tellListener(DrawContext& context, Control& control) {
    if (control.getListener() != nullptr) {
        control.getListener()->valueChanged(context, &control);
    }
}

void tellListenerIfChanged(DrawContext& context, Control& control) {
    // Compares against the value last drawn, not the last reported, so it stays quiet only while
    // the control redraws between calls.
    if (control.getValue() != control.getDrawnValue()) {
        tellListener(context, control);
    }
}

// With no frame or no owner nothing is begun, and closeRequested then stays false.
MouseTrackingScope::MouseTrackingScope(Control& control) : owner(nullptr) {
    if (Frame* frame = control.getFrame()) {
        owner = frame->getOwner();
    }
    if (owner != nullptr) {
        owner->beginMouseTracking();
    }
}

// Ends tracking only when the constructor began it, keeping the calls paired.
MouseTrackingScope::~MouseTrackingScope() {
    if (owner != nullptr) {
        owner->endMouseTracking();
    }
}

bool MouseTrackingScope::closeRequested() const {
    return owner != nullptr && owner->closeRequested();
}

EditScope::EditScope(Control& control) : control(control) {
    if (control.getListener() != nullptr) {
        control.getListener()->beginEdit(&control);
    }
}

EditScope::~EditScope() {
    if (control.getListener() != nullptr) {
        control.getListener()->endEdit(&control);
    }
}

void followMouseWhileHeld(DrawContext& context, Control& control, Point where,
                          const std::function<void(const Point& where)>& step) {
    // Held for the whole loop, so endMouseTracking runs after the last step even if a step throws.
    const MouseTrackingScope tracking(control);
    // A do-while, so step always sees the press point once, even when the button was already up.
    do {
        step(where);
        // The devices are polled directly; the short sleep keeps a held button from spinning
        // a core.
        Sleep(1);
        context.getMousePosition(where);
        control.idleTick();
    } while (context.getButtonState() != 0 && !tracking.closeRequested());
}
