/*
 * Drives a CLAP plug-in's process over a mono input in fixed blocks. The constructor allocates one
 * float vector per channel, counted flat across ports, plus per-port pointer arrays and
 * clap_audio_buffer records pointing into them, so run only rewires pointers and fills data. run
 * copies each block into the first input channel, points each output channel at the block's place
 * in a ring of outputFrames frames, and moves the timed changes due in the block into inEvents
 * before calling process.
 */
#include "host/clap/ClapProcessor.h"

#include <algorithm>
#include <cstring>

namespace claphost {

namespace {

// A block carries at most this many parameter events; more due in one block wait for the
// next one (a render with that many changes per block is no render a test makes).
constexpr std::size_t eventsPerBlock = 1024;

} // namespace

ClapProcessor::ClapProcessor(ClapInstance& plugin, std::span<const std::uint32_t> inputChannels,
                             std::span<const std::uint32_t> outputChannels, int blockSize,
                             int outputFrames)
    : plugin(plugin), blockSize(blockSize), outputFrames(outputFrames), inEvents(eventsPerBlock) {
    auto setUp = [](std::span<const std::uint32_t> channels, int frames,
                    std::vector<std::vector<float>>& storage,
                    std::vector<std::vector<float*>>& pointers,
                    std::vector<clap_audio_buffer>& buffers) {
        for (const std::uint32_t count : channels) {
            // Each port gets at least one pointer slot, so data32 points into a real array even
            // for a port with zero channels.
            pointers.emplace_back(std::max<std::uint32_t>(count, 1), nullptr);
            for (std::uint32_t c = 0; c < count; ++c) {
                storage.emplace_back(static_cast<std::size_t>(frames), 0.0f);
            }
        }
        buffers.resize(channels.size());
        for (std::size_t p = 0; p < channels.size(); ++p) {
            buffers[p] = clap_audio_buffer{};
            // Taken after every pointer array exists; the outer vector is not resized later, so
            // these addresses stay put.
            buffers[p].data32 = pointers[p].data();
            buffers[p].channel_count = channels[p];
        }
    };
    setUp(inputChannels, blockSize, inputStorage, inputPointers, inputBuffers);
    setUp(outputChannels, outputFrames, outputStorage, outputPointers, outputBuffers);
    // The input channels never move; the output ones are pointed at each block's place.
    std::size_t flat = 0;
    for (std::size_t p = 0; p < inputChannels.size(); ++p) {
        for (std::uint32_t c = 0; c < inputChannels[p]; ++c) {
            inputPointers[p][c] = inputStorage[flat++].data();
        }
    }
}

void ClapProcessor::run(const float* input, int frames) {
    clap_process call{};
    call.transport = nullptr;
    call.audio_inputs = inputBuffers.empty() ? nullptr : inputBuffers.data();
    call.audio_outputs = outputBuffers.empty() ? nullptr : outputBuffers.data();
    call.audio_inputs_count = static_cast<std::uint32_t>(inputBuffers.size());
    call.audio_outputs_count = static_cast<std::uint32_t>(outputBuffers.size());
    call.in_events = inEvents.list();
    call.out_events = outEvents.list();

    for (int done = 0; done < frames;) {
        const int count = std::min(blockSize, frames - done);
        const std::int64_t blockStart = framesDone;
        // The ring position comes from done within this run: with blockSize 64 and outputFrames
        // 128, the blocks of a 256-frame run land at 0, 64, 0, 64.
        const int place = done % outputFrames;

        if (!inputStorage.empty()) {
            std::memcpy(inputStorage[0].data(), input + done,
                        static_cast<std::size_t>(count) * sizeof(float));
            // A plug-in may have written into its inputs; every further channel is silence.
            for (std::size_t c = 1; c < inputStorage.size(); ++c) {
                std::fill_n(inputStorage[c].data(), count, 0.0f);
            }
        }
        std::size_t flat = 0;
        for (std::size_t p = 0; p < outputPointers.size(); ++p) {
            for (std::uint32_t c = 0; c < outputBuffers[p].channel_count; ++c) {
                outputPointers[p][c] = outputStorage[flat++].data() + place;
            }
        }
        // Zeroed before process so a plug-in that writes nothing leaves silence there, not the
        // previous lap's output.
        for (std::size_t c = 0; c < outputStorage.size(); ++c) {
            std::fill_n(outputStorage[c].data() + place, count, 0.0f);
        }

        inEvents.clear();
        while (nextTimed < timed.size() && timed[nextTimed].frame < blockStart + count) {
            const TimedChange& change = timed[nextTimed];
            const auto offset =
                static_cast<std::uint32_t>(std::max<std::int64_t>(change.frame - blockStart, 0));
            if (!inEvents.addValue(offset, change.id, change.cookie, change.value)) {
                // A full list stops here; nextTimed is not advanced, so the rest go out from the
                // next block on.
                break;
            }
            ++nextTimed;
        }

        call.steady_time = blockStart;
        call.frames_count = static_cast<std::uint32_t>(count);
        // The last block may be shorter than blockSize, so the output list is given the frame
        // count each block.
        outEvents.blockFrames = call.frames_count;
        if (plugin.process(call) == CLAP_PROCESS_ERROR) {
            ++errorBlocks;
        }
        framesDone += count;
        done += count;
    }
}

} // namespace claphost
