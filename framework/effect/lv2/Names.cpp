/*
 * Builds the user interface's URI by appending ":ui" to the plug-in's LV2 URI.
 */
#include <string>

#include "framework/effect/lv2/Lv2Plugin.h"

namespace effect {

namespace lv2 {

std::string uiUri(const EffectInfo& info) {
    return std::string(info.lv2Uri) + ":ui";
}

} // namespace lv2

} // namespace effect
