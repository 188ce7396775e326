// The host's processing loop for a CLAP plug-in: a mono input in blocks through process,
// with parameter changes delivered as events at their own frames within the blocks.
// Everything it touches is allocated when it is made, so running it allocates nothing.
#pragma once

#include "host/clap/ClapInstance.h"

#include <cstdint>
#include <span>
#include <vector>

namespace claphost {

// A parameter value due at a frame of the whole run.
struct TimedChange {
    std::int64_t frame = 0;
    clap_id id = 0;
    void* cookie = nullptr;
    double value = 0.0;
};

class ClapProcessor {
public:
    // The channel counts of the plug-in's input and output ports, in their order.
    // outputFrames is how many frames the output buffers hold, a multiple of blockSize:
    // each block's output is written at its offset within the run, modulo outputFrames.
    ClapProcessor(ClapInstance& plugin, std::span<const std::uint32_t> inputChannels,
                  std::span<const std::uint32_t> outputChannels, int blockSize, int outputFrames);

    // Changes in frame order; the span must outlive the processor's runs.
    void setTimedChanges(std::span<const TimedChange> sorted) { timed = sorted; }
    std::size_t timedChangesApplied() const { return nextTimed; }

    // Processes frames frames of input, on the audio thread: channel 0 of the first input
    // port gets the input, every other input channel silence. Continues the frame count of
    // earlier runs.
    void run(const float* input, int frames);

    // Output channels counted across the output ports, in order.
    int outputChannels() const { return static_cast<int>(outputStorage.size()); }
    float* output(int channel) { return outputStorage[static_cast<std::size_t>(channel)].data(); }
    std::int64_t position() const { return framesDone; }
    // Blocks the plug-in answered with CLAP_PROCESS_ERROR.
    std::int64_t failedBlocks() const { return errorBlocks; }
    const OutputEvents& pluginEvents() const { return outEvents; }

private:
    ClapInstance& plugin;
    int blockSize;
    int outputFrames;
    std::vector<std::vector<float>> inputStorage;
    std::vector<std::vector<float>> outputStorage;
    std::vector<std::vector<float*>> inputPointers;
    std::vector<std::vector<float*>> outputPointers;
    std::vector<clap_audio_buffer> inputBuffers;
    std::vector<clap_audio_buffer> outputBuffers;
    InputEvents inEvents;
    OutputEvents outEvents;
    std::span<const TimedChange> timed;
    std::size_t nextTimed = 0;
    std::int64_t framesDone = 0;
    std::int64_t errorBlocks = 0;
};

} // namespace claphost
