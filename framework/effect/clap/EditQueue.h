// The editor's edits on their way to the host: the user-interface thread pushes, the thread
// that processes (or flushes) takes them. One writer, one reader, no lock, no allocation; a
// full queue drops the edit's message to the host (the value itself is already in the core).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace effect {

namespace clap {

struct Edit {
    enum Kind : std::uint8_t { begin, value, end };
    Kind kind = value;
    std::int32_t index = 0;
    float amount = 0.0f;
};

class EditQueue {
public:
    bool push(const Edit& edit) {
        const std::uint32_t tail = written.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) == slots.size()) {
            return false;
        }
        slots[tail % slots.size()] = edit;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool pop(Edit& edit) {
        const std::uint32_t head = taken.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire)) {
            return false;
        }
        edit = slots[head % slots.size()];
        taken.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<Edit, 256> slots{};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> taken{0};
};

} // namespace clap

} // namespace effect
