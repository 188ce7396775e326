// VerticalSwitch, the switch set by the vertical mouse position: see Switch.h.
#pragma once

#include "framework/gui/controls/Switch.h"
