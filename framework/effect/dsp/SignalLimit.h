// Keeps a signal value that feeds back into an effect's state finite and within a limit.
// Below the limit the value passes unchanged, so a path that never reaches it sounds as if
// the limit were not there; a value that is not a number becomes 0, so that one bad sample
// or setting cannot stay in a filter or a delay line for good.
#pragma once

#include <cmath>

namespace effect {

inline float withinLimit(float value, float limit) {
    if (std::fabs(value) <= limit) [[likely]] {
        return value;
    }
    if (value > 0.0f) {
        return limit;
    }
    return value < 0.0f ? -limit : 0.0f;
}

// An oscillator phase pushed out of -1 to 1 by a rate outside what the parameter allows
// (or by a rate that is not a number) goes back to its place within one cycle, 0 to 1, so
// that it moves again as soon as the rate does.
inline float phaseWithinCycle(float phase) {
    if (phase >= -1.0f && phase <= 1.0f) [[likely]] {
        return phase;
    }
    if (!std::isfinite(phase)) {
        return 0.0f;
    }
    return phase - std::floor(phase);
}

} // namespace effect
