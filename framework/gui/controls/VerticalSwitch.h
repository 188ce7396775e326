// The switch set by the vertical mouse position (see Switch).
#pragma once

#include "framework/gui/controls/Switch.h"

class VerticalSwitch : public Switch {
public:
    VerticalSwitch(const Rect& size, ControlListener* listener, std::int32_t tag,
                   std::int32_t imageHeight, std::int32_t positions, Bitmap* bitmap,
                   const Point& offset)
        : Switch(Orientation::vertical, size, listener, tag, imageHeight, positions, bitmap,
                 offset) {}
};
