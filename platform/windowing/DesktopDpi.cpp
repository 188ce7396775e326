#include "platform/windowing/DesktopDpi.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/api/User.h"
#include "platform/kernel/OutOfMemory.h"
#include "platform/windowing/WindowSystem.h"
#ifdef QMT_HAVE_X11
#include "platform/x11/X11Backend.h"
#endif

namespace platform::windowing {
namespace {

constexpr double lowestDpi = 24.0;
constexpr double highestDpi = 960.0;

std::atomic<UINT> dpiOverride{0};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The number at the start of the text, after blanks; false when there is none.
bool leadingNumber(const char* begin, const char* end, double& number) {
    while (begin < end && isBlank(*begin)) {
        ++begin;
    }
    const auto [rest, error] = std::from_chars(begin, end, number);
    return error == std::errc() && rest != begin;
}

// The value of the Xft.dpi line of a resource database text, or 0.
double xftDpi(const char* resources) {
    static constexpr char name[] = "Xft.dpi";
    const char* line = resources;
    while (line != nullptr && *line != 0) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) {
            end = line + std::strlen(line);
        }
        const char* p = line;
        while (p < end && isBlank(*p)) {
            ++p;
        }
        const std::size_t nameLength = sizeof(name) - 1;
        if (std::size_t(end - p) > nameLength && std::strncmp(p, name, nameLength) == 0) {
            p += nameLength;
            while (p < end && isBlank(*p)) {
                ++p;
            }
            double value = 0.0;
            if (p < end && *p == ':' && leadingNumber(p + 1, end, value) && value >= lowestDpi &&
                value <= highestDpi) {
                return value;
            }
        }
        line = *end == 0 ? nullptr : end + 1;
    }
    return 0.0;
}

} // namespace

UINT dpiFromDesktopSettings(const char* resources, const char* gdkScale) {
    if (const double dpi = xftDpi(resources); dpi > 0.0) {
        return UINT(dpi + 0.5);
    }
    if (gdkScale != nullptr) {
        const char* end = gdkScale + std::strlen(gdkScale);
        int scale = 0;
        const auto [rest, error] = std::from_chars(gdkScale, end, scale);
        if (error == std::errc() && rest == end && scale >= 1 && scale <= 10) {
            return UINT(scale) * defaultDpi;
        }
    }
    return defaultDpi;
}

void setDesktopDpiOverride(UINT dpi) {
    dpiOverride.store(dpi, std::memory_order_relaxed);
}

} // namespace platform::windowing

UINT GetDpiForWindow(HWND window) {
    using namespace platform::windowing;
    if (const UINT set = dpiOverride.load(std::memory_order_relaxed); set != 0) {
        return set;
    }
    const Window* found = findWindow(window);
#ifdef QMT_HAVE_X11
    if (found != nullptr && !platform::x11::x11Backend().hosts(*found)) {
        return defaultDpi;
    }
    // Out of memory, the desktop says nothing.
    std::string resources;
    const bool read = platform::kernel::failOnException(false, [&resources] {
        resources = platform::x11::x11Backend().desktopResources();
        return true;
    });
    return dpiFromDesktopSettings(read ? resources.c_str() : nullptr, std::getenv("GDK_SCALE"));
#else
    if (found != nullptr) {
        return defaultDpi;
    }
    return dpiFromDesktopSettings(nullptr, std::getenv("GDK_SCALE"));
#endif
}
