// Trembla's editor bitmaps, for builds without a resource section: the build embeds the
// BMP files in the library and generates this function, which registers them.
#pragma once

#include "platform/WinApi.h"

namespace plugins {

#ifndef _WIN32
// Registers the background (128), the slider track (129) and the slider handle (130) as
// bitmap resources of the module, and the same drawn at the editor's larger factors: id + 1000
// at 1.25, + 2000 at 1.5, + 3000 at 1.75, + 4000 at 2, + 5000 at 2.5, + 6000 at 3.
void registerTremblaBitmaps(HINSTANCE module);
#endif

} // namespace plugins
