// A switch of a few positions set by the mouse position along its orientation; its bitmap holds
// one image per position, position 0 at the top, and value k / (positions - 1) stands for
// position k. The bands a press falls into divide the bitmap's width (horizontal, a press on a
// band's right edge still counting for that band) or the image height (vertical), not the
// control's rectangle. Alt with a left click returns to the default value, which starts at 0.
#pragma once

#include <cstdint>

#include "framework/gui/Ref.h"
#include "framework/gui/controls/Control.h"

namespace gui {

class Bitmap;

class Switch : public Control {
public:
    enum class Orientation { horizontal, vertical };

    // Adds a reference to the bitmap. The offset is kept but the images are always taken from
    // the bitmap's left edge and the top of image 0.
    Switch(Orientation orientation, const Rect& size, ControlListener* listener, std::int32_t tag,
           std::int32_t imageHeight, std::int32_t positions, Bitmap* bitmap, const Point& offset);
    ~Switch() override;

    void draw(DrawContext& context) override;
    void onMouseDown(DrawContext& context, const Point& where) override;

    Orientation getOrientation() const { return orientation; }
    std::int32_t getPositions() const { return positions; }

private:
    Orientation orientation;
    Ref<Bitmap> bitmap;
    Point backgroundOffset;
    std::int32_t imageHeight;
    std::int32_t positions;
};

// The two orientations under the names the controls have always had.
template <Switch::Orientation direction> class OrientedSwitch : public Switch {
public:
    OrientedSwitch(const Rect& size, ControlListener* listener, std::int32_t tag,
                   std::int32_t imageHeight, std::int32_t positions, Bitmap* bitmap,
                   const Point& offset)
        : Switch(direction, size, listener, tag, imageHeight, positions, bitmap, offset) {}
};
using HorizontalSwitch = OrientedSwitch<Switch::Orientation::horizontal>;
using VerticalSwitch = OrientedSwitch<Switch::Orientation::vertical>;

} // namespace gui
