// The CLAP adapter: any of our effect cores as a CLAP plug-in, its editor embedded in the
// host's window. One plug-in per library (<Name>.clap), like the VST 2 and LV2 ones.
//
// - Audio ports: one mono input, one stereo output; never processed in place.
// - Parameters: id = the parameter's index (ids never change), 0 to 1, the default program 0's
//   value, the VST 2 value texts both ways. A value event takes effect at its frame: the block
//   is processed in pieces between the events.
// - State: the current program, the current values and the whole bank with names, versioned;
//   a state that is not ours, is cut short or comes from a newer version is refused, and then
//   nothing changes.
// - GUI: X11 (Windows: win32) embedded, never floating, fixed size; the host's timer idles it.
//   An edit in the editor goes to the core at once and to the host as gesture and value
//   events at the next process or flush (a lock-free queue between the threads).
// - Programs: the 16 programs of the bank are presets of the plug-in's own (preset discovery,
//   location kind "plug-in", load keys "1" to "16"), loaded through preset-load.
// - Latency 0.
#pragma once

#include <cstdint>

#include "framework/effect/clapabi/Interface.h"
#include "framework/effect/editors/PluginParts.h"

namespace effect {

namespace clap {

// What the adapter makes the plug-in from.
using PluginDescription = PluginParts;

// What the library's clap_entry does, for the description.
bool entryInit(const PluginDescription& description);
void entryDeinit();
const void* entryFactory(const PluginDescription& description, const char* factoryId);

} // namespace clap

} // namespace effect

#if defined(_WIN32)
#define QMT_CLAP_EXPORT __declspec(dllexport)
#else
#define QMT_CLAP_EXPORT __attribute__((visibility("default")))
#endif

// Exports the library's clap_entry for the function that gives the plug-in's description.
#define CLAP_EXPORT_ENTRY(describe)                                                                \
    namespace {                                                                                    \
    bool CLAP_CALL clapEntryInit(const char*) {                                                    \
        return ::effect::clap::entryInit(describe());                                              \
    }                                                                                              \
    void CLAP_CALL clapEntryDeinit() {                                                             \
        ::effect::clap::entryDeinit();                                                             \
    }                                                                                              \
    const void* CLAP_CALL clapEntryFactory(const char* id) {                                       \
        return ::effect::clap::entryFactory(describe(), id);                                       \
    }                                                                                              \
    }                                                                                              \
    extern "C" QMT_CLAP_EXPORT const clap_plugin_entry clap_entry = {                              \
        clapVersionOfOurs, clapEntryInit, clapEntryDeinit, clapEntryFactory};
