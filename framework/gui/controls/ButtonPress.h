// The press of the two buttons that act on release (the filmstrip and the momentary button),
// and what else they share.
#pragma once

#include <cstdint>

#include "framework/gui/Ref.h"
#include "framework/gui/controls/Control.h"

namespace gui {

class Bitmap;
class DrawContext;
struct Point;

// While anything is held, the value is the opposite of the one at the press as long as the
// cursor is over the control (all edges count) and the value at the press elsewhere, and the
// listener hears of each change. A press that finds nothing held any more flips the value and
// reports at once. The value reached at the release stays.
void trackButtonPress(DrawContext& context, Control& control, const Point& where);

// A button that acts on release: its bitmap holds the off image with the on image one image
// height below it, and a press is tracked by trackButtonPress.
class ReleaseButton : public Control {
public:
    void onMouseDown(DrawContext& context, const Point& where) override;

protected:
    // Adds a reference to the bitmap.
    ReleaseButton(const Rect& size, ControlListener* listener, std::int32_t tag,
                  std::int32_t imageHeight, Bitmap* bitmap, const Point& offset);
    ~ReleaseButton() override;

    // Limits the value to 0..1 and draws the off image from `source`, or for anything but 0
    // the on image below it.
    void drawFrom(DrawContext& context, const Point& source);

    Ref<Bitmap> bitmap;
    Point backgroundOffset;
    std::int32_t imageHeight;
};

} // namespace gui
