/*
 * Flips its value between 0 and 1 on each accepted press and draws the off or on half of its
 * bitmap.
 */
#include "framework/gui/controls/ToggleButton.h"

#include "framework/gui/Bitmap.h"
#include "framework/gui/controls/MouseTracking.h"
#include "framework/gui/controls/PixelMath.h"

namespace gui {

ToggleButton::ToggleButton(const Rect& size, ControlListener* listener, std::int32_t tag,
                           Bitmap* bitmap)
    : Control(size, listener, tag), bitmap(bitmap) {}

ToggleButton::~ToggleButton() = default;

void ToggleButton::draw(DrawContext& context) {
    if (bitmap != nullptr) {
        // Value 0 takes the top half; any other value, negatives included, takes the bottom half.
        const Point offset(0, value == 0.0f ? 0 : bitmap->getHeight() / 2);
        bitmap->draw(context, size, offset);
    }
    drawnValue = value;
}

void ToggleButton::onMouseDown(DrawContext& context, const Point&) {
    if (!acceptsMouse()) {
        return;
    }
    value = truncateToPixels(value) != 0 ? 0.0f : 1.0f;
    // The button is drawn before the listener is told, so the new image is already up when the
    // listener reacts.
    draw(context);
    tellListener(context, *this);
}

} // namespace gui
