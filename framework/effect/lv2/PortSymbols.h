// The names and symbols of an LV2 plug-in's ports. A port's symbol is what hosts store in
// sessions and presets, so it is derived from the parameter's name by a fixed rule and never
// from its position: renaming a parameter changes it, reordering parameters does not.
#pragma once

#include <string>
#include <vector>

namespace lv2 {

// The symbols of the audio ports, in port order.
inline constexpr const char* kAudioSymbols[] = {"in", "out_left", "out_right"};

// The name without the spaces around it.
std::string trimmedName(const char* name);

// One symbol per name, in the same order: lower case letters, digits and "_" (runs of other
// characters become one "_"), not starting with a digit, never empty, never an audio port's;
// a symbol that an earlier name already gave gets "_2", "_3"... appended.
std::vector<std::string> controlSymbols(const std::vector<std::string>& names);

} // namespace lv2
