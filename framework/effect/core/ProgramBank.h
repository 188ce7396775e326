// One program of the bank: a value per parameter and a name. Any host thread may read or
// write either while another does (automation stores values while the user renames or
// switches programs), so both are made of atomics and no call ever waits.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

static_assert(std::atomic<char>::is_always_lock_free);
static_assert(std::atomic<float>::is_always_lock_free);

// A program name that one thread may rename while others read it, without a lock. The
// characters are atomics, so a read that overlaps a rename is no data race; what remains is
// to keep a reader from taking half of one name and half of another, without making either
// side wait for the other.
//
// The name lives in three slots. A rename writes the slot after the one readers are shown,
// then shows that one; a reader copies the slot shown. So a rename that is slow or stopped
// half-way (its thread preempted) never disturbs a reader: the slot being written is not
// the one shown. Only when renames finish twice and start a third time while one reader
// copies does a slot it copies change under it; each slot counts the renames that started
// and finished writing it, and the reader copies again when they tell it so. A reader
// tries a bounded number of times and then keeps its last copy, still a terminated text of
// characters some rename wrote; no host renames that fast. Two renames at the same moment
// may write one slot together and leave a mixture of the two names, still a terminated
// text; the next rename replaces it.
class ProgramName {
public:
    static constexpr std::size_t capacity = 24; // terminator included: 23 characters

    explicit ProgramName(const char* text = "Init") { set(text); }
    ProgramName(const ProgramName&) = delete;
    ProgramName& operator=(const ProgramName&) = delete;

    // Stores at most capacity - 1 characters of text.
    void set(const char* text) {
        const std::uint32_t next = (shown.load(std::memory_order_relaxed) + 1) % slotCount;
        Slot& slot = slots[next];
        slot.started.fetch_add(1, std::memory_order_relaxed);
        // Each character is stored with release: a reader that copies it also sees the
        // start counted above.
        std::size_t length = 0;
        for (; length < capacity - 1 && text[length] != 0; ++length) {
            slot.characters[length].store(text[length], std::memory_order_release);
        }
        slot.characters[length].store(0, std::memory_order_release);
        slot.finished.fetch_add(1, std::memory_order_release);
        shown.store(next, std::memory_order_release);
    }

    // Copies the name and its terminator into text, which holds capacity bytes.
    void get(char* text) const {
        for (int attempt = 0; attempt < 64; ++attempt) {
            const Slot& slot = slots[shown.load(std::memory_order_acquire)];
            const std::uint32_t done = slot.finished.load(std::memory_order_acquire);
            const std::uint32_t begun = slot.started.load(std::memory_order_relaxed);
            copy(slot, text);
            // Had a rename written any character copied, its start is counted here.
            if (begun == done && slot.started.load(std::memory_order_relaxed) == begun) {
                return;
            }
        }
    }

private:
    static constexpr std::uint32_t slotCount = 3;

    struct Slot {
        std::array<std::atomic<char>, capacity> characters{};
        std::atomic<std::uint32_t> started{0};
        std::atomic<std::uint32_t> finished{0};
    };

    static void copy(const Slot& slot, char* text) {
        std::size_t length = 0;
        for (; length < capacity - 1; ++length) {
            text[length] = slot.characters[length].load(std::memory_order_acquire);
            if (text[length] == 0) {
                return;
            }
        }
        text[length] = 0;
    }

    std::array<Slot, slotCount> slots{};
    std::atomic<std::uint32_t> shown{0};
};

// The most parameters an effect has (and its editor shows).
inline constexpr std::int32_t kMaxParameters = 16;

struct ProgramRecord {
    // Relaxed: each value is stored and read whole, on its own. The first parameter-count
    // values are used.
    std::array<std::atomic<float>, kMaxParameters> values{};
    ProgramName name;

    void setName(const char* text) { name.set(text); }
};
