// The LV2 boundary: any of our effects as an LV2 plug-in, and its editor as the plug-in's X11
// user interface. The effect classes are the ones the VST 2 libraries make; this adapter only
// plays their host.
//
// Ports, in this order: the audio input (0), the left and right audio outputs (1, 2), then one
// control input per parameter (3 + parameter index), from 0 to 1.
//
// The processing side makes the effect without its editor. Each run first passes the control
// ports whose value changed since the last run to setParameter, in parameter order, then
// processes the block through processReplacing. Nothing in a run allocates, locks or calls the
// system.
//
// The user-interface side makes its own effect with its editor, for the parameters only: the
// host's port events set that effect's parameters (the editor shows them at its next idle),
// and a slider the user moves writes its control port through the host's write function,
// between touch grabs where the host offers the touch feature.
#pragma once

#include <cstdint>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "framework/effect/boundary/PluginEntry.h"

namespace lv2 {

constexpr std::uint32_t kInputPort = 0;
constexpr std::uint32_t kLeftPort = 1;
constexpr std::uint32_t kRightPort = 2;
constexpr std::uint32_t kFirstControlPort = 3;

struct PluginDescription {
    // The plug-in's URI. Hosts keep it in their sessions: it never changes.
    const char* uri;
    // The user interface's URI.
    const char* uiUri;
    // The name hosts list.
    const char* name;
    // The effect alone, for the processing and the description; the effect with its editor,
    // for the user interface.
    EffectFactory makeEffect;
    EffectFactory makeEditEffect;
};

template <class Effect> EffectBase* makeEffect(audioMasterCallback host) {
    return new (std::nothrow) Effect(host);
}

// The descriptors the library exports, for the description the plug-in gives.
const LV2_Descriptor* pluginDescriptor(const PluginDescription& description);
const LV2UI_Descriptor* uiDescriptor(const PluginDescription& description);

} // namespace lv2

// Each plug-in's LV2 entry file defines this: its description, which the library's entry
// points and the bundle generator both read.
const lv2::PluginDescription& lv2Description();

// Exports the two LV2 entry points of a library, for the function that gives the plug-in's
// description.
#define LV2_EXPORT_ENTRY(describe)                                                                 \
    extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(        \
        std::uint32_t index) {                                                                     \
        return index == 0 ? lv2::pluginDescriptor(describe()) : nullptr;                           \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(    \
        std::uint32_t index) {                                                                     \
        return index == 0 ? lv2::uiDescriptor(describe()) : nullptr;                               \
    }
