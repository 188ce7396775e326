// The desktop's dots per inch as the X11 desktop states them: the Xft.dpi resource (what the
// desktop's scaling setting writes), else the integer GDK_SCALE of the environment times 96.
#pragma once

#include "platform/api/Types.h"

namespace platform::windowing {

inline constexpr UINT defaultDpi = 96;

// resources: the resource database's text (RESOURCE_MANAGER), or null; gdkScale: the
// variable's value, or null. Values outside 24 to 960 dpi, or not numbers, are ignored.
UINT dpiFromDesktopSettings(const char* resources, const char* gdkScale);

// What GetDpiForWindow reports for every window while set (0: the real answer again).
void setDesktopDpiOverride(UINT dpi);

} // namespace platform::windowing
