/*
 * Parses INDEX=VALUE parameter settings, opens a plug-in instance, checks settings against its
 * parameter count and applies them, then drives audio through it in blocks. BlockRunner sizes its
 * channel buffers from the plug-in's ports when it is built. run then cuts the caller's input into
 * blocks of at most blockSize frames and hands each block, with its timed parameter changes, to
 * process. Failures go to reportError, and callers see only false or null.
 */
#include "host/plughost/InstanceSupport.h"

#include "host/plughost/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace plughost {

namespace {

// The most changes one block takes; more wait for the next block.
constexpr std::size_t changesPerBlock = 4096;

} // namespace

// "3=0.5" gives index 3 and value 0.5, while "3=" or "3=0.5x" fails; setting is written only on
// success.
bool parseValueSetting(const std::string& text, Setting& setting) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    std::int64_t index = 0;
    // A negative index is read, to be reported as out of the plug-in's range.
    if (!parseInteger(text.substr(0, equals), index)) {
        return false;
    }
    const std::string valueText = text.substr(equals + 1);
    if (valueText.empty()) {
        return false;
    }
    // strtod takes "inf" and "nan" too, which a test of a plug-in may well want to send.
    char* stop = nullptr;
    const double value = std::strtod(valueText.c_str(), &stop);
    // strtod must consume the whole value text, so trailing characters fail the parse.
    if (stop != valueText.c_str() + valueText.size()) {
        return false;
    }
    setting.index = index;
    setting.value = value;
    return true;
}

bool addValueSetting(const std::string& value, std::vector<Setting>& settings) {
    Setting setting;
    if (!parseValueSetting(value, setting)) {
        // The error is reported here, so callers need only check the result.
        reportError("--set wants INDEX=VALUE, got " + value);
        return false;
    }
    settings.push_back(setting);
    return true;
}

std::unique_ptr<pluginhost::Instance> openPlugin(const std::string& location,
                                                 const std::string& pluginId) {
    std::string error;
    auto instance = pluginhost::openInstance(location, pluginId, error);
    // openInstance fills error on failure; the null result still goes back to the caller.
    if (instance == nullptr) {
        reportError(error);
    }
    return instance;
}

bool settingsInRange(const pluginhost::Instance& plugin, const std::vector<Setting>& settings) {
    const std::size_t count = plugin.parameters().size();
    for (const Setting& setting : settings) {
        if (setting.index < 0 || setting.index >= static_cast<std::int64_t>(count)) {
            reportError("parameter index " + std::to_string(setting.index) +
                        " out of range: the plug-in's parameters are " +
                        (count == 0 ? std::string("none") : "0 to " + std::to_string(count - 1)));
            return false;
        }
    }
    return true;
}

bool applySettings(pluginhost::Instance& plugin, const std::vector<Setting>& settings) {
    // Every index is checked before any is applied, so one bad index leaves the plug-in untouched.
    if (!settingsInRange(plugin, settings)) {
        return false;
    }
    for (const Setting& setting : settings) {
        std::string error;
        if (!plugin.setValue(static_cast<std::uint32_t>(setting.index), setting.value, error)) {
            reportError(error);
            return false;
        }
    }
    return true;
}

BlockRunner::BlockRunner(pluginhost::Instance& plugin, int blockSize, int outputFrames)
    : plugin(plugin), blockSize(blockSize), outputFrames(outputFrames) {
    std::size_t inputs = 0;
    for (const pluginhost::AudioPort& port : plugin.inputs()) {
        inputs += port.channels;
    }
    std::size_t outputs = 0;
    for (const pluginhost::AudioPort& port : plugin.outputs()) {
        outputs += port.channels;
    }
    // Inputs hold one block per channel; outputs hold outputFrames each, and run writes into them
    // at an offset.
    inputStorage.assign(inputs, std::vector<float>(static_cast<std::size_t>(blockSize), 0.0f));
    outputStorage.assign(outputs, std::vector<float>(static_cast<std::size_t>(outputFrames), 0.0f));
    for (std::vector<float>& channel : inputStorage) {
        // These pointers stay fixed because the input storage is never resized; output pointers
        // are set anew for each block in run.
        inputPointers.push_back(channel.data());
    }
    outputPointers.assign(outputs, nullptr);
    changes.reserve(changesPerBlock);
}

void BlockRunner::run(const float* input, int frames) {
    for (int done = 0; done < frames;) {
        const int count = std::min(blockSize, frames - done);
        const std::int64_t blockStart = framesDone;
        // With blockSize 256 and outputFrames 1024, the block at done 1024 writes at place 0
        // again.
        const int place = done % outputFrames;
        if (!inputStorage.empty()) {
            // Only channel 0 takes the caller's samples, read from input at offset done.
            std::copy_n(input + done, count, inputStorage[0].data());
            // A plug-in may have written into its inputs; every further channel is silence.
            for (std::size_t c = 1; c < inputStorage.size(); ++c) {
                std::fill_n(inputStorage[c].data(), count, 0.0f);
            }
        }
        for (std::size_t c = 0; c < outputStorage.size(); ++c) {
            outputPointers[c] = outputStorage[c].data() + place;
            std::fill_n(outputPointers[c], count, 0.0f);
        }
        changes.clear();
        // Changes beyond the cap stay for the next block, where a frame before blockStart is
        // clamped to offset 0; frame 1000 in a block at 768 gets offset 232.
        while (nextTimed < timed.size() && timed[nextTimed].frame < blockStart + count &&
               changes.size() < changesPerBlock) {
            const TimedChange& change = timed[nextTimed];
            changes.push_back(pluginhost::ParameterChange{
                static_cast<std::uint32_t>(std::max<std::int64_t>(change.frame - blockStart, 0)),
                change.index, change.value});
            ++nextTimed;
        }
        pluginhost::Block block;
        block.inputs = inputPointers;
        block.outputs = outputPointers;
        block.frames = static_cast<std::uint32_t>(count);
        block.changes = changes;
        // A failed block is counted, not fatal; framesDone still advances, so later change offsets
        // stay aligned.
        if (!plugin.process(block)) {
            ++errorBlocks;
        }
        framesDone += count;
        done += count;
    }
}

} // namespace plughost
