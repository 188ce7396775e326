// Keeps a signal value that feeds back into an effect's state finite and within a limit.
// Below the limit the value passes unchanged, so a path that never reaches it sounds as if
// the limit were not there; a value that is not a number becomes 0, so that one bad sample
// or setting cannot stay in a filter or a delay line for good.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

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
    if (std::fabs(phase) <= 1.0f) [[likely]] {
        return phase;
    }
    if (!std::isfinite(phase)) {
        return 0.0f;
    }
    return phase - std::floor(phase);
}

// Whether every one of `count` samples lies within -limit to limit (none is a value that is not
// a number): one pass that compares the magnitudes' bits, which the compiler runs several
// samples at a time, so that a loop may leave out its test at each sample.
inline bool allWithinLimit(const float* samples, std::int32_t count, float limit) {
    const auto limitBits = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(limit));
    std::int32_t beyond = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto magnitude =
            static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(samples[i]) & 0x7fffffffu);
        beyond |= magnitude > limitBits ? 1 : 0;
    }
    return beyond == 0;
}
