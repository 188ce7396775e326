#include "framework/gui/controls/ButtonPress.h"

#include "framework/gui/Bitmap.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/controls/Control.h"
#include "framework/gui/controls/MouseTracking.h"

namespace gui {

namespace {

float opposite(float value) {
    return value == 0.0f ? 1.0f : 0.0f;
}

} // namespace

void trackButtonPress(DrawContext& context, Control& control, const Point& where) {
    const float atPress = control.getValue();
    if (context.getButtonState() == 0) {
        control.setValue(opposite(control.getValue()));
        tellListener(context, control);
        return;
    }
    followMouseWhileHeld(context, control, where, [&](const Point& cursor) {
        control.setValue(cursor.isInside(control.getSize()) ? opposite(atPress) : atPress);
        tellListenerIfChanged(context, control);
    });
}

ReleaseButton::ReleaseButton(const Rect& size, ControlListener* listener, std::int32_t tag,
                             std::int32_t imageHeight, Bitmap* bitmap, const Point& offset)
    : Control(size, listener, tag), bitmap(bitmap), backgroundOffset(offset),
      imageHeight(imageHeight) {}

ReleaseButton::~ReleaseButton() = default;

void ReleaseButton::drawFrom(DrawContext& context, const Point& source) {
    if (value > 1.0f) {
        value = 1.0f;
    } else if (value < 0.0f) {
        value = 0.0f;
    }
    if (bitmap != nullptr) {
        Point from = source;
        if (value != 0.0f) {
            from.v += imageHeight;
        }
        bitmap->draw(context, size, from);
    }
    drawnValue = value;
}

void ReleaseButton::onMouseDown(DrawContext& context, const Point& where) {
    if (!acceptsMouse()) {
        return;
    }
    trackButtonPress(context, *this, where);
}

} // namespace gui
