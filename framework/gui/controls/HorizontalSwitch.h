// HorizontalSwitch, the switch set by the horizontal mouse position: see Switch.h.
#pragma once

#include "framework/gui/controls/Switch.h"
