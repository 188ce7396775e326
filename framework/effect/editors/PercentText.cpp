#include "framework/effect/editors/PercentText.h"

#include <cmath>
#include <cstdio>

#include "platform/WholeNumber.h"

namespace effect {

void percentText(float value, char* text) {
    // In double precision, so that the float nearest 0.29 reads 28%, not 29%.
    const double percent = static_cast<double>(value) * 100.0;
    // A value from outside (host automation is not range-checked) must not reach an
    // undefined conversion: NaN reads 0%, values beyond the integer range read its ends.
    const int whole = wholeNumberOf<int>(percent);
    std::snprintf(text, 16, "%d%%", whole);
}

void decimalText(float value, char* text) {
    // 99.995 and above would round up to six characters with two decimals.
    const double shown = static_cast<double>(value);
    if (std::fabs(shown) >= 99.995) {
        std::snprintf(text, 16, "%.1f", shown);
    } else {
        std::snprintf(text, 16, "%2.2f", shown);
    }
}

void rangeText(float value, char* text) {
    const double shown = static_cast<double>(value);
    if (!std::isfinite(shown)) {
        std::snprintf(text, 16, "--");
    } else if (std::fabs(shown) >= 99999.5) {
        std::snprintf(text, 16, "%.3g", shown);
    } else if (std::fabs(shown) >= 999.95) {
        std::snprintf(text, 16, "%.0f", shown);
    } else {
        decimalText(value, text);
    }
}

} // namespace effect
