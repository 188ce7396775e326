/*
 * Feeds input through the plug-in one block at a time: run cuts each call into blocks of
 * blockSize, applies the timed parameter changes due at each block's start, points the channel
 * views at the input and output storage, and calls process or processReplacing.
 */
#include "host/vst2/BlockProcessor.h"

#include <algorithm>

namespace vsthost {

// blockSize is at least 1 and the output is rounded down to whole blocks: outputFrames 1000 with
// blocks of 256 holds 768 frames, anything under one block still holds one.
BlockProcessor::BlockProcessor(PluginInstance& instance, int frames, Mode processMode,
                               int outputFrames)
    : plugin(instance), blockSize(std::max(frames, 1)), mode(processMode),
      spareInputs(std::max(instance.record()->numInputs, 0), blockSize),
      outputs(std::max(instance.record()->numOutputs, 0),
              std::max(outputFrames / blockSize, 1) * blockSize),
      inputView(std::max(instance.record()->numInputs, 0), 0),
      outputView(std::max(instance.record()->numOutputs, 0), 0) {
    // Input channels from 1 on point at spare silence once; channel 0 is pointed at the input for
    // each block.
    for (int c = 1; c < inputView.channels(); ++c) {
        inputView.point(c, spareInputs.channel(c));
    }
}

void BlockProcessor::run(const float* input, int frames) {
    const int outputFrames = outputs.frames();
    for (int offset = 0; offset < frames; offset += blockSize) {
        const int length = std::min(blockSize, frames - offset);
        const std::int64_t blockStart = framesDone + offset;
        // A change due mid-block waits for the next block's start.
        while (nextTimed < timed.size() && timed[nextTimed].frame <= blockStart) {
            plugin.setParameter(timed[nextTimed].index, timed[nextTimed].value);
            ++nextTimed;
        }
        if (inputView.channels() > 0) {
            // The interface passes non-const pointers; the plug-in is trusted not to write
            // into its input, and a copy per block would cost more than the plug-in.
            inputView.point(0, const_cast<float*>(input) + offset);
        }
        if (inputView.channels() > 1) {
            spareInputs.clear(length);
        }
        // Offset and outputFrames are both multiples of blockSize, so a block never runs past the
        // buffer; with 768 frames, offset 768 writes at 0 again.
        const int at = offset % outputFrames;
        for (int c = 0; c < outputView.channels(); ++c) {
            outputView.point(c, outputs.channel(c) + at);
        }
        // process adds to its outputs, so they are cleared first.
        if (mode == Mode::add) {
            outputView.clear(length);
            plugin.process(inputView.data(), outputView.data(), length);
        } else {
            plugin.processReplacing(inputView.data(), outputView.data(), length);
        }
    }
    framesDone += frames;
}

} // namespace vsthost
