// Every listed effect as a CLAP host holds it: one instance each, made through the adapter's
// factory, initialised and active, for the fuzz targets that feed them outside bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/effect/clapabi/Interface.h"

struct FuzzClap {
    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    // The instance's state right after it was made, to start every input from.
    std::vector<unsigned char> fresh;
};

constexpr std::uint32_t kFuzzLargestBlock = 512;

// The instance of the listed effect which % their number; made, active at 48 kHz for blocks up to
// kFuzzLargestBlock, and processing on the first call. Aborts when it cannot be made.
FuzzClap& fuzzClap(std::uint8_t which);

// The instance's state through a stream that takes it whole; aborts when saving fails.
std::vector<unsigned char> fuzzSave(const FuzzClap& clap);

// Loads bytes through a stream that hands them out whole.
bool fuzzLoad(const FuzzClap& clap, const std::vector<unsigned char>& bytes);

// Processes one block of silence-free input with no events and tells whether every output
// sample is finite; aborts when processing fails.
bool fuzzOutputIsFinite(const FuzzClap& clap, std::uint32_t frames);
