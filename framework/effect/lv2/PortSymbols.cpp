/*
 * Turns names into LV2 port symbols. Each name is lowercased and keeps only ASCII letters and
 * digits, with any run of other characters becoming one underscore. A symbol already taken by an
 * audio port or an earlier control gets a numbered suffix.
 */
#include "framework/effect/lv2/PortSymbols.h"

#include <algorithm>

namespace lv2 {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string baseSymbol(const std::string& name) {
    std::string symbol;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            symbol += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            symbol += c;
        } else if (!symbol.empty() && symbol.back() != '_') {
            symbol += '_';
        }
    }
    while (!symbol.empty() && symbol.back() == '_') {
        symbol.pop_back();
    }
    if (symbol.empty()) {
        return "parameter";
    }
    // A symbol may not open with a digit, so "2nd" becomes "_2nd".
    if (symbol[0] >= '0' && symbol[0] <= '9') {
        symbol.insert(symbol.begin(), '_');
    }
    return symbol;
}

} // namespace

std::string trimmedName(const char* name) {
    std::string text = name != nullptr ? name : "";
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    // Empty or all-blank text gives an empty string, since first then does not come before last.
    return first < last ? std::string(first, last) : std::string();
}

std::vector<std::string> controlSymbols(const std::vector<std::string>& names) {
    std::vector<std::string> taken(std::begin(kAudioSymbols), std::end(kAudioSymbols));
    std::vector<std::string> symbols;
    for (const std::string& name : names) {
        const std::string base = baseSymbol(name);
        std::string symbol = base;
        // Numbers start at 2: two names "Gain" give "gain" and "gain_2"; a name "In" gives "in_2",
        // since "in" is the audio input's.
        for (int n = 2; std::find(taken.begin(), taken.end(), symbol) != taken.end(); ++n) {
            symbol = base + "_" + std::to_string(n);
        }
        taken.push_back(symbol);
        symbols.push_back(symbol);
    }
    return symbols;
}

} // namespace lv2
