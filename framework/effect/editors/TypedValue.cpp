/*
 * Turns text typed over a display into a parameter value. Leading blanks are skipped and the text
 * must open like a decimal number; strtod then reads the number. The blank-trimmed rest picks a
 * plain, percent or unit reading, and the result is clamped.
 */
#include "framework/effect/editors/TypedValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/effect/editors/ColumnDisplay.h"

namespace effect {

namespace {

// Only blanks and tabs count here, so a trailing newline stays in the suffix and makes the text
// fail.
bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Only decimal numbers: strtod would also take "nan", "inf" and hexadecimal.
bool startsDecimalNumber(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    // A leading point is allowed, so ".5" and "-.5" pass; a digit must still follow it.
    if (*p == '.') {
        ++p;
    }
    // "0x1f" fails here, while "0" alone or "05" passes.
    return std::isdigit(static_cast<unsigned char>(*p)) != 0 &&
           !(p[0] == '0' && (p[1] == 'x' || p[1] == 'X'));
}

// A unit is 1 to 16 letters: "dB" passes, "dB/s" or "ms2" do not.
bool isUnit(const std::string& text) {
    return !text.empty() && text.size() <= 16 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
}

} // namespace

bool typedValue(EditController& controller, std::int32_t parameter, const SliderPanelColumn* column,
                const char* text, float& value) {
    return typedValue(controller, parameter, column, nullptr, text, value);
}

bool typedValue(EditController& controller, std::int32_t parameter, const SliderPanelColumn* column,
                const ParameterSpec* entry, const char* text, float& value) {
    if (text == nullptr) {
        return false;
    }
    while (isSpace(*text)) {
        ++text;
    }
    if (!startsDecimalNumber(text)) {
        return false;
    }
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == nullptr || end == text || !std::isfinite(number)) {
        return false;
    }
    // The controller gets the number without its unit, e.g. "-6" from "-6 dB".
    const std::string numberText(text, static_cast<std::size_t>(end - text));
    while (isSpace(*end)) {
        ++end;
    }
    std::string suffix(end);
    while (!suffix.empty() && isSpace(suffix.back())) {
        suffix.pop_back();
    }

    double result = 0.0;
    if (suffix.empty()) {
        result = valueOfDisplayNumber(column, entry, number);
    } else if (suffix == "%") {
        // "50 %" gives 0.5; "150%" gives 1.5, clamped to 1 below.
        result = number / 100.0;
    } else if (isUnit(suffix)) {
        float own = 0.0f;
        if (!controller.valueOfText(parameter, numberText.c_str(), own)) {
            return false;
        }
        result = static_cast<double>(own);
    } else {
        return false;
    }
    // A non-finite value from the display's mapping or the controller counts as no value, not as
    // an end of the range.
    if (!std::isfinite(result)) {
        return false;
    }
    value = static_cast<float>(std::clamp(result, 0.0, 1.0));
    return true;
}

} // namespace effect
