// The LV2 adapter: any of our effect cores as an LV2 plug-in, and its editor as the plug-in's
// X11 user interface. Both sides reach the effect through its description and its core only.
//
// Ports, in this order: the audio input (0), the left and right audio outputs (1, 2), then one
// control input per parameter (3 + parameter index), from 0 to 1, with the symbols of the
// description.
//
// The processing side makes the core. Each run first passes the control ports whose value
// changed since the last run to the core's setParameter, in parameter order, then processes
// the block through the replacing processing. Nothing in a run allocates, locks or calls the
// system.
//
// The user-interface side makes no effect: it keeps the value of each control port as the
// host last sent it, which is what its editor shows (at the editor's next idle); a slider the
// user moves writes its control port through the host's write function, between touch grabs
// where the host offers the touch feature.
#pragma once

#include <cstdint>
#include <string>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "framework/effect/core/TextCopy.h"
#include "framework/effect/editors/PluginParts.h"

namespace effect {

namespace lv2 {

constexpr std::uint32_t kInputPort = 0;
constexpr std::uint32_t kLeftPort = 1;
constexpr std::uint32_t kRightPort = 2;
constexpr std::uint32_t kFirstControlPort = 3;

// The symbols of the audio ports, in port order.
inline constexpr const char* kAudioSymbols[] = {"in", "out_left", "out_right"};

// What the adapter makes the plug-in from.
using PluginDescription = PluginParts;

// The user interface's URI: the plug-in's followed by ":ui".
std::string uiUri(const EffectInfo& info);
// The name without the spaces around it: the port names hosts show.
using ::effect::trimmedName;

// The descriptors the library exports, for the description the plug-in gives.
const LV2_Descriptor* pluginDescriptor(const PluginDescription& description);
const LV2UI_Descriptor* uiDescriptor(const PluginDescription& description);

} // namespace lv2

// Each plug-in's LV2 entry file defines this: its description, which the library's entry
// points and the bundle generator both read.
const lv2::PluginDescription& lv2Description();

} // namespace effect

// Exports the two LV2 entry points of a library, for the function that gives the plug-in's
// description.
#define LV2_EXPORT_ENTRY(describe)                                                                 \
    extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(        \
        std::uint32_t index) {                                                                     \
        return index == 0 ? ::effect::lv2::pluginDescriptor(describe()) : nullptr;                 \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(    \
        std::uint32_t index) {                                                                     \
        return index == 0 ? ::effect::lv2::uiDescriptor(describe()) : nullptr;                     \
    }
