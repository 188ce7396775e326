// What the LV2 adapter answers when an effect asks its host something. The effects ask few
// questions (the host's version when they start, the sample rate and block size); the answers
// come from what the LV2 host told the adapter, and everything else is answered "no" (0).
#pragma once

#include <cstdint>

#include "framework/effect/vst2/Interface.h"

namespace lv2 {

struct HostAnswers {
    void* owner = nullptr; // the adapter's instance that made the effect
    float sampleRate = 44100.0f;
    std::int32_t blockSize = 1024;
};

// The version of the interface the adapter plays the host of.
constexpr std::intptr_t kHostVersion = 2400;

// The answer to the questions any effect may ask, from the answers the record's user field
// points to (none yet while the effect is being made).
inline std::intptr_t commonAnswer(const AEffect* record, std::int32_t opcode) {
    const auto* answers =
        record != nullptr ? static_cast<const HostAnswers*>(record->user) : nullptr;
    switch (opcode) {
    case audioMasterVersion:
        return kHostVersion;
    case audioMasterGetSampleRate:
        return answers != nullptr ? static_cast<std::intptr_t>(answers->sampleRate) : 0;
    case audioMasterGetBlockSize:
        return answers != nullptr ? answers->blockSize : 0;
    default:
        return 0;
    }
}

} // namespace lv2
