// Any event list into CLAP process: events of every size, type and space, times out of order
// or beyond the block, ids that are no parameter, values of every kind, null entries; blocks
// of any length up to the largest, processed in place or with ports missing. Every event is
// allocated to exactly the size its header claims, so that reading past it is caught. After
// each block every value is a finite number in 0..1, and a block the plug-in accepted holds
// only finite samples.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "tests/fuzz/ClapFuzzHost.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/ClapTestHost.h"

namespace {

constexpr std::size_t kMostEvents = 24;

struct EventList {
    std::vector<std::unique_ptr<unsigned char[]>> events;
    std::vector<bool> missing; // get answers null for these
};

std::uint32_t CLAP_CALL listSize(const clap_input_events* list) {
    return static_cast<std::uint32_t>(static_cast<const EventList*>(list->ctx)->events.size());
}

const clap_event_header* CLAP_CALL listGet(const clap_input_events* list, std::uint32_t index) {
    const auto& self = *static_cast<const EventList*>(list->ctx);
    if (index >= self.events.size() || self.missing[index]) {
        return nullptr;
    }
    return reinterpret_cast<const clap_event_header*>(self.events[index].get());
}

bool CLAP_CALL pushNothing(const clap_output_events*, const clap_event_header*) {
    return false;
}

bool CLAP_CALL pushAny(const clap_output_events*, const clap_event_header* event) {
    return event != nullptr;
}

double takeValue(FuzzInput& in) {
    switch (in.takeByte() % 12) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return std::numeric_limits<double>::infinity();
    case 2:
        return -std::numeric_limits<double>::infinity();
    case 3:
        return std::numeric_limits<double>::max();
    case 4:
        return std::numeric_limits<double>::denorm_min();
    case 5:
        return -0.0;
    case 6: {
        std::uint64_t bits = in.takeU32();
        bits |= static_cast<std::uint64_t>(in.takeU32()) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 7:
        return 1.0 + in.takeU16() / 65535.0; // just past the top
    case 8:
        return -in.takeU16() / 65535.0; // just past the bottom
    default:
        return in.takeU16() / 65535.0;
    }
}

// One event as a host might hand it over, allocated to the size its header claims.
std::unique_ptr<unsigned char[]> takeEvent(FuzzInput& in, std::uint32_t& time,
                                           std::uint32_t parameters) {
    clap_event_param_value event{};
    const std::uint8_t shape = in.takeByte();
    // Mostly in order, within or just past the block; sometimes anywhere.
    if ((shape & 3) == 0) {
        time = in.takeU32();
    } else {
        time += in.takeByte() % 64;
    }
    event.header.time = time;
    event.header.space_id = (shape & 4) != 0 ? in.takeU16() : CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = (shape & 8) != 0 ? in.takeU16() % 16 : CLAP_EVENT_PARAM_VALUE;
    event.header.flags = (shape & 16) != 0 ? in.takeU32() : 0;
    event.param_id = (shape & 32) != 0 ? in.takeU32() : in.takeByte() % (parameters + 2);
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = takeValue(in);
    std::uint32_t claimed = sizeof event;
    if ((shape & 64) != 0) {
        // A size of any other event, a short one or a longer one.
        claimed = sizeof(clap_event_header) + in.takeByte() % (sizeof event + 16);
    }
    event.header.size = claimed;
    const std::size_t allocated = std::max<std::size_t>(claimed, sizeof(clap_event_header));
    auto bytes = std::make_unique<unsigned char[]>(allocated);
    std::memset(bytes.get(), 0xA5, allocated);
    std::memcpy(bytes.get(), &event, std::min(allocated, sizeof event));
    return bytes;
}

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "clap_events: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    FuzzClap& clap = fuzzClap(in.takeByte());
    if (!fuzzLoad(clap, clap.fresh)) {
        fault("the plug-in's own state was refused");
    }
    const std::uint32_t parameters = clap.params->count(clap.plugin);

    static float input[kFuzzLargestBlock];
    static float left[kFuzzLargestBlock];
    static float right[kFuzzLargestBlock];
    for (int block = 0; block < 8 && !in.empty(); ++block) {
        const std::uint32_t frames = in.takeU16() % (kFuzzLargestBlock + 1);
        const std::uint8_t layout = in.takeByte();
        for (std::uint32_t k = 0; k < kFuzzLargestBlock; ++k) {
            input[k] = std::sin(0.05f * static_cast<float>(k));
        }

        EventList list;
        const std::size_t count = in.takeByte() % (kMostEvents + 1);
        std::uint32_t time = 0;
        for (std::size_t e = 0; e < count; ++e) {
            list.events.push_back(takeEvent(in, time, parameters));
            list.missing.push_back(in.takeByte() == 0xFF);
        }
        const clap_input_events events{&list, listSize, listGet};
        const clap_output_events out{nullptr, (layout & 64) != 0 ? pushAny : pushNothing};

        float* inputs[1] = {input};
        // In place on either channel, or separate buffers.
        float* outputs[2] = {(layout & 3) == 1 ? input : left, (layout & 3) == 2 ? input : right};
        const clap_audio_buffer inBuffer{(layout & 4) != 0 ? nullptr : inputs, nullptr,
                                         (layout & 8) != 0 ? 0u : 1u, 0, 0};
        clap_audio_buffer outBuffer{(layout & 16) != 0 ? nullptr : outputs, nullptr,
                                    (layout & 32) != 0 ? 1u : 2u, 0, 0};
        clap_process process = clapBlock(inBuffer, outBuffer, frames);
        process.in_events = (layout & 128) != 0 ? nullptr : &events;
        process.out_events = &out;
        const clap_process_status status = clap.plugin->process(clap.plugin, &process);

        if (status != CLAP_PROCESS_ERROR) {
            for (std::uint32_t k = 0; k < frames; ++k) {
                if (!std::isfinite(outputs[0][k]) || !std::isfinite(outputs[1][k])) {
                    fault("a block gave a sample that is not finite");
                }
            }
        } else if (frames > 0 && (layout & (4 | 8 | 16 | 32)) == 0) {
            fault("a block with its ports in place was refused");
        }
        for (std::uint32_t id = 0; id < parameters; ++id) {
            double value = 0.0;
            if (!clap.params->get_value(clap.plugin, id, &value) || !(value >= 0.0) ||
                !(value <= 1.0)) {
                fault("an event left a value that is not a number in 0..1");
            }
        }
    }
    return 0;
}
