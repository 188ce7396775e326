// Bounded copies into the fixed text buffers that hosts hand over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace effect {

// Copies at most maxCharacters characters of source and a terminator into destination,
// which must hold maxCharacters + 1 bytes.
inline void copyText(char* destination, const char* source, std::size_t maxCharacters) {
    std::size_t length = 0;
    while (length < maxCharacters && source[length] != 0) {
        ++length;
    }
    std::memcpy(destination, source, length);
    destination[length] = 0;
}

// The text without the white space around it: a parameter's name as the formats that have
// room for a name of their own show it (LV2 port names, CLAP parameter names).
inline std::string trimmedName(const char* name) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    std::string text = name != nullptr ? name : "";
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace effect
