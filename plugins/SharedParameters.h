// Parameter entries that more than one of our plug-ins declares. The plug-ins grew from one
// table of parameter texts, so the same entry stands at a different position, and for a
// different role, in each (Tarvik's filter cutoff shows as " Delay  "); a description lists
// these by name and the plug-in gives each its role. The LV2 symbols are published with them:
// an entry here never changes.
#pragma once

#include "framework/effect/core/Description.h"

namespace plugins::shared_parameters {

using effect::longText;
using effect::ParameterSpec;
using effect::ValueText;

// name, unit, value text, program default, initial value, LV2 symbol
inline constexpr ParameterSpec delay{" Delay  ", "samples ", ValueText::asFloat,
                                     0.5f,       0.0f,       "delay"};
inline constexpr ParameterSpec feedback{"FeedBack", " amount ", ValueText::asFloat,
                                        0.5f,       0.0f,       "feedback"};
inline constexpr ParameterSpec volume{" Volume ", "   dB   ", ValueText::asDecibels,
                                      0.75f,      0.0f,       "volume"};
inline constexpr ParameterSpec freq{" freq ", "   fr   ", ValueText::asFloat, 0.5f, 0.5f, "freq"};
inline constexpr ParameterSpec depth{
    " depth ", longText("   dep   "), ValueText::asFloat, 0.5f, 0.8f, "depth"};
inline constexpr ParameterSpec mfreq{
    " Mfreq ", longText("  M fr   "), ValueText::asFloat, 0.5f, 0.5f, "mfreq"};
inline constexpr ParameterSpec mdepth{
    " Mdepth ", longText("  M dep   "), ValueText::asFloat, 0.5f, 0.5f, "mdepth"};
inline constexpr ParameterSpec delay2{
    " Delay ", longText("  Delay  "), ValueText::asFloat, 0.5f, 0.5f, "delay_2"};
inline constexpr ParameterSpec dFeed{
    " D Feed ", longText("  D Feed   "), ValueText::asFloat, 0.5f, 0.5f, "d_feed"};

} // namespace plugins::shared_parameters
