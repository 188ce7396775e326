// plughost shot on Linux: the editor inside a top-level X11 window, its picture saved as PNG.
#pragma once

#include "host/plughost/Commands.h"

namespace plughost {

// Over the instance interface, for every format.
int shotCommand(const Arguments& arguments);
// A VST 2 library's editor, with --program.
int vst2ShotCommand(const Arguments& arguments);

extern const char* shotCommandUsage;

} // namespace plughost
