// One moment of the input devices of the headless window system, as its polls see it: the
// buttons and keys held, and where the cursor is.
#pragma once

#include "platform/WinApi.h"
#include "platform/windowing/WindowSystem.h"

namespace platform::headless {

struct InputState : windowing::MessageKeys {
    POINT cursor{0, 0}; // screen coordinates
};

} // namespace platform::headless
