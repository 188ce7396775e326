// One program of the bank: a value per parameter and a name. Any host thread may read or
// write either while another does (automation stores values while the user renames or
// switches programs), so both are made of atomics and no call ever waits.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/effect/vst2/Interface.h"

static_assert(std::atomic<char>::is_always_lock_free);
static_assert(std::atomic<float>::is_always_lock_free);

// A program name that one thread may rename while others read it, without a lock. The
// characters are atomics, so a read that overlaps a rename is no data race; what
// remains is to keep a reader from taking half of one name and half of another. Two counters
// do that: a rename counts itself started before it writes and finished after it, and a
// reader copies again when a rename was running before or during its copy. A rename never
// waits. A reader tries a bounded number of times and then keeps its last copy: no host
// renames that fast, and even that copy is a terminated text of characters some rename
// wrote. (Two renames of one program at the same moment may leave a mixture of the two,
// still a terminated text; the last rename either thread makes afterwards wins.)
class ProgramName {
public:
    static constexpr std::size_t capacity = kProgramNameSize; // terminator included

    explicit ProgramName(const char* text = "Init") { set(text); }
    ProgramName(const ProgramName&) = delete;
    ProgramName& operator=(const ProgramName&) = delete;

    // Stores at most capacity - 1 characters of text.
    void set(const char* text) {
        started.fetch_add(1, std::memory_order_relaxed);
        // Each character is stored with release: a reader that sees it also sees the start
        // counted above.
        std::size_t length = 0;
        for (; length < capacity - 1 && text[length] != 0; ++length) {
            characters[length].store(text[length], std::memory_order_release);
        }
        characters[length].store(0, std::memory_order_release);
        finished.fetch_add(1, std::memory_order_release);
    }

    // Copies the name and its terminator into text, which holds capacity bytes.
    void get(char* text) const {
        for (int attempt = 0; attempt < 64; ++attempt) {
            const std::uint32_t done = finished.load(std::memory_order_acquire);
            const std::uint32_t begun = started.load(std::memory_order_relaxed);
            copy(text);
            // Had a rename written any character copied, its start is counted here.
            if (begun == done && started.load(std::memory_order_relaxed) == begun) {
                return;
            }
        }
    }

private:
    void copy(char* text) const {
        std::size_t length = 0;
        for (; length < capacity - 1; ++length) {
            text[length] = characters[length].load(std::memory_order_acquire);
            if (text[length] == 0) {
                return;
            }
        }
        text[length] = 0;
    }

    std::array<std::atomic<char>, capacity> characters{};
    std::atomic<std::uint32_t> started{0};
    std::atomic<std::uint32_t> finished{0};
};

template <int N> struct ProgramRecord {
    // Relaxed: each value is stored and read whole, on its own.
    std::array<std::atomic<float>, N> values{};
    ProgramName name;

    void setName(const char* text) { name.set(text); }
};
