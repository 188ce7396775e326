// The event lists of a process or flush call: parameter values going in, whatever the
// plug-in sends back counted coming out. Both hold their storage from construction on, so
// filling and reading them allocates nothing.
#pragma once

#include "framework/effect/clapabi/Interface.h"

#include <cstddef>
#include <vector>

namespace claphost {

class InputEvents {
public:
    explicit InputEvents(std::size_t capacity);
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    const clap_input_events* list() const { return &events; }
    void clear() { count = 0; }
    // False when the list is full.
    bool addValue(std::uint32_t time, clap_id id, void* cookie, double value);
    std::size_t size() const { return count; }

private:
    std::vector<clap_event_param_value> storage;
    std::size_t count = 0;
    clap_input_events events{};
};

class OutputEvents {
public:
    OutputEvents();
    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;

    const clap_output_events* list() const { return &events; }

    // What the plug-in pushed, by kind; malformed counts events with a null pointer, a size
    // smaller than their type's record, or a time beyond the block.
    std::size_t values = 0;
    std::size_t gestureBegins = 0;
    std::size_t gestureEnds = 0;
    std::size_t others = 0;
    std::size_t malformed = 0;
    clap_id lastValueId = CLAP_INVALID_ID;
    double lastValue = 0.0;
    // The frame count of the current block, for the time check.
    std::uint32_t blockFrames = 0;

private:
    clap_output_events events{};
};

} // namespace claphost
