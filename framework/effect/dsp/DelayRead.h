// How the effects turn a delay parameter and a read position into a slot of their lines.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace effect {

// The delay-length term of a read position uses the parameter within 0 to 1 (NaN as 0), so
// that no host value can move a read outside the line; values inside 0 to 1 pass unchanged.
inline float delayLengthTerm(float value) {
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

// The slot of a read position already known to lie from 0 to the line's end: its whole part.
inline std::int32_t slotOf(float position) {
    return static_cast<std::int32_t>(position);
}

// How far behind the write position an effect's taps lie for a delay parameter value: each
// tap its share of the delay length at the value's term. The value rarely changes within a
// block, so the distances are worked out again only when its bits do; they start as those of
// the value 0.
template <std::size_t Taps> class TapDistances {
public:
    // `length`: the distance at the term 1 of a tap whose share is 1.
    TapDistances(float length, const std::array<float, Taps>& shares)
        : length(length), shares(shares) {}

    void update(float value) {
        const auto valueBits = std::bit_cast<std::uint32_t>(value);
        if (valueBits == bits) [[likely]] {
            return;
        }
        bits = valueBits;
        const float term = delayLengthTerm(value);
        for (std::size_t tap = 0; tap < Taps; ++tap) {
            distances[tap] = term * shares[tap] * length;
        }
    }

    float operator[](std::size_t tap) const { return distances[tap]; }

private:
    float length;
    std::array<float, Taps> shares;
    std::uint32_t bits = 0;
    std::array<float, Taps> distances{};
};

} // namespace effect
