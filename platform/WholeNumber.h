// A floating-point value's whole part (the fraction dropped, toward zero) as an integer, without
// the undefined cases of a plain cast: NaN gives 0, values beyond the integer's range give its
// ends. For values the host or the user sends unchecked. Header only, on every target.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

template <typename Integer = std::int32_t> Integer wholeNumberOf(double value) {
    static_assert(std::numeric_limits<Integer>::is_integer &&
                  std::numeric_limits<Integer>::is_signed);
    if (std::isnan(value)) {
        return 0;
    }
    // Both ends are powers of two (less one at the top), so the double bounds are exact.
    constexpr double top = -static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double bottom = static_cast<double>(std::numeric_limits<Integer>::min());
    if (value >= top) {
        return std::numeric_limits<Integer>::max();
    }
    if (value <= bottom) {
        return std::numeric_limits<Integer>::min();
    }
    return static_cast<Integer>(value);
}
