/*
 * Adapts two fixed-size host objects to the CLAP event-list callbacks. InputEvents hands the
 * plug-in the parameter-value events the host queued for a block, and OutputEvents tallies by kind
 * whatever the plug-in pushes back. Each list stores a pointer to its owner in ctx, and the
 * captureless lambdas cast ctx back to reach their state. A copy would still carry the original's
 * ctx, which is why both classes forbid copying.
 */
#include "host/clap/ClapEvents.h"

namespace claphost {

InputEvents::InputEvents(std::size_t capacity) : storage(capacity) {
    events.ctx = this;
    // size and get read count and storage through ctx on every call, so clear and addValue between
    // process calls change what the plug-in sees without rebuilding the list struct.
    events.size = [](const clap_input_events* list) {
        return static_cast<std::uint32_t>(static_cast<const InputEvents*>(list->ctx)->count);
    };
    events.get = [](const clap_input_events* list,
                    std::uint32_t index) -> const clap_event_header* {
        const auto* self = static_cast<const InputEvents*>(list->ctx);
        // An index past the filled part gives null rather than a stale record from an earlier,
        // longer block.
        if (index >= self->count) {
            return nullptr;
        }
        return &self->storage[index].header;
    };
}

bool InputEvents::addValue(std::uint32_t time, clap_id id, void* cookie, double value) {
    // Storage is sized at construction and never grows. With a capacity of 4, the first four
    // events of a block are taken and the fifth returns false until clear.
    if (count >= storage.size()) {
        return false;
    }
    clap_event_param_value& event = storage[count++];
    // The record is zeroed first so that any field not set below holds no value left from an
    // earlier block.
    event = clap_event_param_value{};
    event.header.size = sizeof(clap_event_param_value);
    event.header.time = time;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.header.flags = 0;
    event.param_id = id;
    event.cookie = cookie;
    // -1 in note id, port, channel and key is the CLAP wildcard, so the value applies to the
    // parameter as a whole rather than to one note or channel.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return true;
}

OutputEvents::OutputEvents() {
    events.ctx = this;
    events.try_push = [](const clap_output_events* list, const clap_event_header* event) {
        auto* self = static_cast<OutputEvents*>(list->ctx);
        // A rejected event is counted and refused with false. The time check applies only once
        // blockFrames is nonzero: with blockFrames 64, time 63 passes and time 64 is malformed.
        if (event == nullptr || event->size < sizeof(clap_event_header) ||
            (self->blockFrames > 0 && event->time >= self->blockFrames)) {
            ++self->malformed;
            return false;
        }
        // Events from other spaces are accepted and counted, and nothing past their header is
        // read.
        if (event->space_id != CLAP_CORE_EVENT_SPACE_ID) {
            ++self->others;
            return true;
        }
        switch (event->type) {
        case CLAP_EVENT_PARAM_VALUE: {
            // The size is checked before the cast so that a shorter record is never read as a full
            // parameter-value event.
            if (event->size < sizeof(clap_event_param_value)) {
                ++self->malformed;
                return false;
            }
            const auto* value = reinterpret_cast<const clap_event_param_value*>(event);
            ++self->values;
            self->lastValueId = value->param_id;
            self->lastValue = value->value;
            return true;
        }
        case CLAP_EVENT_PARAM_GESTURE_BEGIN:
        case CLAP_EVENT_PARAM_GESTURE_END:
            if (event->size < sizeof(clap_event_param_gesture)) {
                ++self->malformed;
                return false;
            }
            // The event type picks which of the two counters is incremented.
            ++(event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? self->gestureBegins
                                                             : self->gestureEnds);
            return true;
        default:
            ++self->others;
            return true;
        }
    };
}

} // namespace claphost
