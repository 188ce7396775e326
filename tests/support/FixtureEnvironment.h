// What the fixture plug-ins read of their environment, to play a plug-in with a latency.
#pragma once

#include <cstdlib>

namespace fixture {

// A frame count from the environment variable `name`, at most `longest`; `fallback` where it
// is unset or not a count.
inline long framesFromEnvironment(const char* name, long fallback, long longest) {
    const char* text = std::getenv(name);
    if (text == nullptr || text[0] == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    if (*end != '\0' || frames < 0) {
        return fallback;
    }
    return frames > longest ? longest : frames;
}

} // namespace fixture
