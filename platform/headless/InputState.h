// One moment of the input devices of the headless window system, as its polls see it.
#pragma once

#include "platform/WinApi.h"

namespace platform::headless {

struct InputState {
    bool left = false;
    bool middle = false;
    bool right = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
    POINT cursor{0, 0}; // screen coordinates
};

} // namespace platform::headless
