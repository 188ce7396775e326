// What the commands written over the instance interface share: opening a plug-in of any
// format with a one-line error, parameter settings by index in each parameter's own range,
// and a runner that feeds a mono signal through the plug-in in blocks with changes at their
// frames.
#pragma once

#include "host/Instance.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plughost {

// "INDEX=VALUE": the index in the plug-in's parameter list, the value in the parameter's
// own range (0 to 1 for VST 2).
struct Setting {
    std::int64_t index = 0;
    double value = 0.0;
};
bool parseValueSetting(const std::string& text, Setting& setting);
// --set INDEX=VALUE, added to the settings in command-line order; reports a bad value.
bool addValueSetting(const std::string& value, std::vector<Setting>& settings);

// Chooses the loader by the location and makes an instance; reports the one-line reason and
// returns null on failure.
std::unique_ptr<pluginhost::Instance> openPlugin(const std::string& location,
                                                 const std::string& pluginId);

// Reports the first setting whose index is not one of the plug-in's parameters.
bool settingsInRange(const pluginhost::Instance& plugin, const std::vector<Setting>& settings);
// Sets the values, on the main thread while inactive; reports a refusal.
bool applySettings(pluginhost::Instance& plugin, const std::vector<Setting>& settings);

// A parameter value due at a frame of the whole run.
struct TimedChange {
    std::int64_t frame = 0;
    std::uint32_t index = 0;
    double value = 0.0;
};

// Feeds a mono signal through an active plug-in in blocks, on the audio thread: channel 0
// gets the signal, every other input channel silence. Everything it touches is allocated when
// it is made, so running it allocates nothing.
class BlockRunner {
public:
    // outputFrames is how many frames the output buffers hold, a multiple of blockSize: each
    // block's output is written at its offset within the run, modulo outputFrames.
    BlockRunner(pluginhost::Instance& plugin, int blockSize, int outputFrames);

    // Changes in frame order; the span must outlive the runner's runs.
    void setTimedChanges(std::span<const TimedChange> sorted) { timed = sorted; }
    std::size_t timedChangesApplied() const { return nextTimed; }

    // Processes frames frames of the signal, continuing the frame count of earlier runs.
    void run(const float* input, int frames);

    int outputChannels() const { return static_cast<int>(outputStorage.size()); }
    const float* output(int channel) const {
        return outputStorage[static_cast<std::size_t>(channel)].data();
    }
    std::int64_t position() const { return framesDone; }
    // Blocks the plug-in reported an error for.
    std::int64_t failedBlocks() const { return errorBlocks; }

private:
    pluginhost::Instance& plugin;
    int blockSize;
    int outputFrames;
    std::vector<std::vector<float>> inputStorage;
    std::vector<std::vector<float>> outputStorage;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<pluginhost::ParameterChange> changes;
    std::span<const TimedChange> timed;
    std::size_t nextTimed = 0;
    std::int64_t framesDone = 0;
    std::int64_t errorBlocks = 0;
};

} // namespace plughost
