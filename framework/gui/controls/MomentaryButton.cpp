/*
 * Spring-loaded button built on ReleaseButton: drawing goes to the base's drawFrom at the stored
 * offset, and a press runs the shared button tracking before forcing the value back to 0.
 */
#include "framework/gui/controls/MomentaryButton.h"

#include "framework/gui/controls/MouseTracking.h"

namespace gui {

MomentaryButton::MomentaryButton(const Rect& size, ControlListener* listener, std::int32_t tag,
                                 std::int32_t imageHeight, Bitmap* bitmap, const Point& offset)
    : ReleaseButton(size, listener, tag, imageHeight, bitmap, offset) {}

MomentaryButton::~MomentaryButton() = default;

void MomentaryButton::draw(DrawContext& context) {
    drawFrom(context, backgroundOffset);
}

void MomentaryButton::onMouseDown(DrawContext& context, const Point& where) {
    if (!acceptsMouse()) {
        return;
    }
    trackButtonPress(context, *this, where);
    // Reported without a change check, so the listener's last call for each press always carries
    // 0.
    value = 0.0f;
    tellListener(context, *this);
}

} // namespace gui
