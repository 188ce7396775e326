/*
 * Click-toggled popup: an accepted click on the hidden control claims the frame's exclusive view
 * and swaps its rectangle for the larger popup rectangle, so clicks in that area reach it; the
 * next click restores the saved rectangle, releases the view and repaints the frame.
 */
#include "framework/gui/controls/PopupImage.h"

#include "framework/gui/Bitmap.h"
#include "framework/gui/Frame.h"
#include "framework/gui/controls/MouseTracking.h"

namespace gui {

PopupImage::PopupImage(const Rect& size, ControlListener* listener, std::int32_t tag,
                       Bitmap* bitmap, const Rect& popupRect, const Point& offset)
    : Control(size, listener, tag), popupRect(popupRect), bitmap(bitmap), backgroundOffset(offset) {
}

PopupImage::~PopupImage() = default;

void PopupImage::draw(DrawContext& context) {
    if (value != 0.0f && bitmap != nullptr) {
        bitmap->draw(context, popupRect, backgroundOffset);
    }
    // Updated even while hidden, so the drawn value tracks the value in both states.
    drawnValue = value;
}

void PopupImage::onMouseDown(DrawContext& context, const Point&) {
    if (!acceptsMouse()) {
        return;
    }
    if (value == 0.0f) {
        // If the view is refused, nothing changes and nothing is reported.
        if (frame == nullptr || !frame->setExclusiveView(this)) {
            return;
        }
        value = 1.0f;
        // Kept so the hide branch can give back the control's own bounds.
        savedRect = size;
        size = popupRect;
        draw(context);
        tellListener(context, *this);
        return;
    }
    value = 0.0f;
    size = savedRect;
    if (frame != nullptr) {
        frame->setExclusiveView(nullptr);
        frame->draw(context); // paints over the image
    }
    tellListener(context, *this);
}

} // namespace gui
