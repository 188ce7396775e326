/*
 * Spring-back switch: the press position picks -1 or +1 by which half of the control it lands in,
 * the drag loop reports each change, and the release always sets the value back to 0 and reports
 * it.
 */
#include "framework/gui/controls/RockerSwitch.h"

#include "framework/gui/Bitmap.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/controls/MouseTracking.h"

namespace gui {

RockerSwitch::RockerSwitch(const Rect& size, ControlListener* listener, std::int32_t tag,
                           std::int32_t imageHeight, Bitmap* bitmap, const Point& offset)
    : Control(size, listener, tag), bitmap(bitmap), backgroundOffset(offset),
      imageHeight(imageHeight) {}

RockerSwitch::~RockerSwitch() = default;

void RockerSwitch::draw(DrawContext& context) {
    if (bitmap != nullptr) {
        Point source = backgroundOffset;
        // Exact comparisons: only 1 and 0 move down from the top image.
        if (value == 1.0f) {
            source.v += 2 * imageHeight;
        } else if (value == 0.0f) {
            source.v += imageHeight;
        }
        bitmap->draw(context, size, source);
    }
    drawnValue = value;
}

float RockerSwitch::valueAt(const Point& where, float outside) const {
    // Width 41 gives half 20; with left 100, columns 100 to 120 give -1 (120 matches both tests
    // and the first wins), 121 to 141 give +1.
    const std::int32_t half = (size.right - size.left) / 2;
    // Top and bottom rows are inclusive, as are both side edges.
    if (where.v < size.top || where.v > size.bottom) {
        return outside;
    }
    if (where.h >= size.left && where.h <= size.left + half) {
        return -1.0f;
    }
    if (where.h >= size.left + half && where.h <= size.right) {
        return 1.0f;
    }
    return outside;
}

void RockerSwitch::onMouseDown(DrawContext& context, const Point& where) {
    if (!acceptsMouse()) {
        return;
    }
    // Kept so a drag leaving both halves shows the value from before the press.
    const float atPress = value;
    // If the button was released before this handler ran, only the press point is judged, once.
    if (context.getButtonState() != 0) {
        followMouseWhileHeld(context, *this, where, [&](const Point& cursor) {
            value = valueAt(cursor, atPress);
            tellListenerIfChanged(context, *this);
        });
    } else {
        value = valueAt(where, value);
        tellListener(context, *this);
    }
    // Reported without a change check, so every press ends with the listener hearing 0.
    value = 0.0f;
    tellListener(context, *this);
}

} // namespace gui
