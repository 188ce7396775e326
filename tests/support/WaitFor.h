// Polling for something a test cannot be told about: a window appearing, a picture settling,
// a file being written by another process.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace support {

// Whether the condition came true within the limit, asked every step (and once more at the
// limit).
inline bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                    std::chrono::milliseconds step = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace support
