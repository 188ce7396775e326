// The short texts the host shows as parameter values: at most 8 characters and the
// terminator, into a buffer the caller supplies.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "framework/effect/core/ValueTexts.h"

namespace effect {

namespace {

constexpr int kTextWidth = 8;
constexpr char kHugeText[] = " Huge!  ";

char digitOf(double x) {
    return static_cast<char>('0' + static_cast<int>(x));
}

void writeHuge(char* text) {
    std::memcpy(text, kHugeText, sizeof(kHugeText));
}

} // namespace

void floatToText(float value, char* text) {
    double v = value;
    int count = 0;
    const bool negative = v < 0;
    // Values whose integer digits would not fit beside the sign and the point would lose
    // their leading digit and show a different number, so they count as too large.
    if (std::isnan(v) || (negative && -v >= 1000000.0) || (!negative && v >= 10000000.0)) {
        writeHuge(text);
        return;
    }
    if (negative) {
        v = -v;
        count = 1;
    }

    // Integer digits and the point, built from the right.
    char integerPart[kTextWidth + 1];
    int start = kTextWidth;
    integerPart[start] = 0;
    integerPart[--start] = '.';
    ++count;
    double n = std::floor(v);
    integerPart[--start] = digitOf(std::fmod(n, 10.0));
    n /= 10.0;
    ++count;
    while (n >= 1.0 && count < kTextWidth) {
        integerPart[--start] = digitOf(std::fmod(n, 10.0));
        n /= 10.0;
        ++count;
    }
    if (negative) {
        integerPart[--start] = '-';
    }
    const int integerLength = kTextWidth - start;
    std::memcpy(text, integerPart + start, integerLength + 1);
    if (count >= kTextWidth) {
        return;
    }

    // Fraction digits, truncated, built from the right.
    const int fractionLength = kTextWidth - count;
    double f = std::fmod(v, 1.0) * std::pow(10.0, fractionLength);
    char* fraction = text + integerLength;
    for (int i = fractionLength - 1; i >= 0; --i) {
        if (f <= 0) {
            fraction[i] = '0';
        } else {
            fraction[i] = digitOf(std::fmod(f, 10.0));
            f /= 10.0;
        }
    }
    fraction[fractionLength] = 0;
}

void decibelToText(float gain, char* text) {
    if (!(gain > 0.0f)) {
        std::memcpy(text, "  -oo   ", 9);
        return;
    }
    floatToText(static_cast<float>(20.0 * std::log10(static_cast<double>(gain))), text);
}

void samplesToHzText(float samples, float rate, char* text) {
    if (samples == 0.0f) {
        floatToText(0.0f, text);
        return;
    }
    floatToText(static_cast<float>(static_cast<double>(rate) / samples), text);
}

void samplesToMsText(float samples, float rate, char* text) {
    floatToText(static_cast<float>((samples * 1000.0) / rate), text);
}

float mappedNumber(ValueText kind, ValueRange range, double value) {
    const double low = range.low;
    const double high = range.high;
    double number = value;
    switch (kind) {
    case ValueText::linear:
        number = low + (high - low) * value;
        break;
    case ValueText::logarithmic:
        number = low * std::exp(value * std::log(high / low));
        break;
    case ValueText::asFloat:
    case ValueText::asDecibels:
    case ValueText::asInteger:
        break;
    }
    // A double beyond the floats has no float to round to.
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::fabs(number) > largest) {
        return number > 0.0 ? std::numeric_limits<float>::infinity()
                            : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(number);
}

double valueOfMappedNumber(ValueText kind, ValueRange range, double number) {
    const double low = range.low;
    const double high = range.high;
    switch (kind) {
    case ValueText::linear:
        return (number - low) / (high - low);
    case ValueText::logarithmic:
        if (!(number > 0.0)) {
            return std::isnan(number) ? number : -std::numeric_limits<double>::infinity();
        }
        return std::log(number / low) / std::log(high / low);
    case ValueText::asFloat:
    case ValueText::asDecibels:
    case ValueText::asInteger:
        break;
    }
    return number;
}

void integerToText(std::int32_t value, char* text) {
    // Below -9,999,999 the text would need more than 8 characters and be cut to a
    // different number.
    if (value >= 100000000 || value < -9999999) {
        writeHuge(text);
        return;
    }
    char scratch[16];
    std::snprintf(scratch, sizeof(scratch), "%7d", static_cast<int>(value));
    scratch[kTextWidth] = 0;
    std::memcpy(text, scratch, std::strlen(scratch) + 1);
}

} // namespace effect
