#include <algorithm>
#include <string>

#include "framework/effect/lv2/Lv2Plugin.h"

namespace lv2 {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string uiUri(const EffectInfo& info) {
    return std::string(info.lv2Uri) + ":ui";
}

std::string trimmedName(const char* name) {
    std::string text = name != nullptr ? name : "";
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace lv2
