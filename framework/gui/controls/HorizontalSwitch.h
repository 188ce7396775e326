// The switch set by the horizontal mouse position (see Switch).
#pragma once

#include "framework/gui/controls/Switch.h"

class HorizontalSwitch : public Switch {
public:
    HorizontalSwitch(const Rect& size, ControlListener* listener, std::int32_t tag,
                     std::int32_t imageHeight, std::int32_t positions, Bitmap* bitmap,
                     const Point& offset)
        : Switch(Orientation::horizontal, size, listener, tag, imageHeight, positions, bitmap,
                 offset) {}
};
