// plughost render: an audio file through the plug-in, offline, into a float WAV, with
// parameter values set before and changed at their own frames.
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/InstanceSupport.h"
#include "host/plughost/OutputFile.h"
#include "host/plughost/RenderReport.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace plughost {

namespace {

constexpr std::int64_t largestBlock = 1 << 20;
// Files are read and written in chunks of about this many frames; processing runs on
// whole blocks inside a chunk.
constexpr int chunkTarget = 65536;
// A state file larger than this is not a state.
constexpr std::uintmax_t largestState = 64u << 20;

// Set by the signal handler, read by the audio thread: a lock-free atomic, which a handler
// may touch.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt(int) {
    interrupted.store(true);
}

struct TimedSetting {
    std::int64_t frame = 0;
    Setting setting;
    std::string text;
};

struct RenderOptions {
    std::string pluginPath;
    std::string inputPath;
    std::string outputPath;
    std::string pluginId;
    std::vector<Setting> settings;
    std::vector<TimedSetting> timedSettings;
    std::int64_t blockSize = 512;
    std::optional<double> rate;
    std::string loadState;
    std::string saveState;
    std::string preset;
};

const char* usage = "usage: plughost render PLUGIN IN OUT.wav [--id ID] [--set I=V ...] "
                    "[--at FRAME:I=V ...] [--block N] [--rate HZ] [--preset KEY] "
                    "[--load-state FILE] [--save-state FILE]";

bool parseOptions(const Arguments& arguments, const char* formatName, RenderOptions& options) {
    std::vector<std::string> positional;
    auto apply = [&options, formatName](const std::string& option, const std::string& value) {
        if (option == "--set") {
            return addValueSetting(value, options.settings);
        }
        if (option == "--at") {
            TimedSetting timed;
            timed.text = value;
            std::string rest;
            if (!splitTimedOption(value, timed.frame, rest) ||
                !parseValueSetting(rest, timed.setting)) {
                reportError("--at wants FRAME:INDEX=VALUE with FRAME 0 or more, got " + value);
                return false;
            }
            options.timedSettings.push_back(timed);
            return true;
        }
        if (option == "--block") {
            return readIntegerOption(option, value, "a frame count", 1, largestBlock,
                                     options.blockSize);
        }
        if (option == "--id") {
            options.pluginId = value;
            return true;
        }
        if (option == "--load-state") {
            options.loadState = value;
            return true;
        }
        if (option == "--save-state") {
            options.saveState = value;
            return true;
        }
        if (option == "--preset") {
            options.preset = value;
            return true;
        }
        if (option == "--program") {
            reportError(std::string("a ") + formatName +
                        " plug-in has no programs: --program does not apply (load one of "
                        "its presets with --preset KEY, or a state with --load-state)");
            return false;
        }
        if (option == "--mode") {
            reportError(std::string("a ") + formatName +
                        " plug-in has one process function: --mode does not apply");
            return false;
        }
        float rate = 0.0f;
        if (!readRateOption(value, rate)) {
            return false;
        }
        options.rate = static_cast<double>(rate);
        return true;
    };
    if (!scanArguments(arguments, {},
                       {"--set", "--at", "--block", "--rate", "--id", "--preset", "--load-state",
                        "--save-state", "--program", "--mode"},
                       positional, apply)) {
        return false;
    }
    if (!takeRenderFiles(positional, usage, options.pluginPath, options.inputPath,
                         options.outputPath)) {
        return false;
    }
    sortByFrame(options.timedSettings);
    return true;
}

bool readStateFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reportError("cannot read the state file " + path);
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > largestState) {
        reportError("the state file " + path + " is not a state (" +
                    (size < 0 ? std::string("unreadable size") : std::to_string(size) + " bytes") +
                    ")");
        return false;
    }
    file.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        reportError("cannot read the state file " + path);
        return false;
    }
    return true;
}

bool writeStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    OutputFile output(path);
    {
        output.opened();
        std::ofstream file(output.temporaryPath(), std::ios::binary | std::ios::trunc);
        if (!file ||
            !file.write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size())) ||
            !file.flush()) {
            reportError("cannot write the state file " + path);
            return false;
        }
    }
    std::string error;
    if (!output.commit(error)) {
        reportError(error);
        return false;
    }
    return true;
}

} // namespace

int renderCommand(const Arguments& arguments, pluginhost::Format format) {
    RenderOptions options;
    if (!parseOptions(arguments, pluginhost::formatName(format), options)) {
        return exitUsage;
    }

    SF_INFO inputInfo{};
    SNDFILE* input = sf_open(options.inputPath.c_str(), SFM_READ, &inputInfo);
    if (input == nullptr) {
        reportError("cannot read " + options.inputPath + ": " + sf_strerror(nullptr));
        return exitFailure;
    }
    struct InputCloser {
        SNDFILE* file;
        ~InputCloser() { sf_close(file); }
    } inputCloser{input};

    std::vector<std::uint8_t> state;
    if (!options.loadState.empty() && !readStateFile(options.loadState, state)) {
        return exitFailure;
    }

    const std::unique_ptr<pluginhost::Instance> instance =
        openPlugin(options.pluginPath, options.pluginId);
    if (instance == nullptr) {
        return exitFailure;
    }
    pluginhost::Instance& plugin = *instance;

    std::vector<Setting> timedAsSettings;
    for (const TimedSetting& timed : options.timedSettings) {
        timedAsSettings.push_back(timed.setting);
    }
    if (!settingsInRange(plugin, options.settings) || !settingsInRange(plugin, timedAsSettings)) {
        return exitUsage;
    }
    std::vector<TimedChange> timed;
    for (const TimedSetting& setting : options.timedSettings) {
        timed.push_back(TimedChange{setting.frame,
                                    static_cast<std::uint32_t>(setting.setting.index),
                                    setting.setting.value});
    }

    // The state first, then the preset, then the settings over them, all on the main thread
    // while inactive.
    std::string error;
    if (!options.loadState.empty() && !plugin.loadState(state, error)) {
        reportError(error + ": " + options.loadState);
        return exitFailure;
    }
    if (!options.preset.empty()) {
        pluginhost::Preset preset{options.preset, ""};
        if (!plugin.loadPreset(preset, error)) {
            reportError(error);
            return exitFailure;
        }
    }
    if (!applySettings(plugin, options.settings)) {
        return exitFailure;
    }

    const double rate = options.rate.value_or(static_cast<double>(inputInfo.samplerate));
    const auto blockSize = static_cast<int>(options.blockSize);
    const int chunkFrames = std::max(1, chunkTarget / blockSize) * blockSize;
    const int inputChannels = std::max(inputInfo.channels, 1);
    if (!plugin.activate(pluginhost::ProcessSetup{rate, static_cast<std::uint32_t>(blockSize),
                                                  pluginhost::ProcessingUse::offline},
                         error)) {
        reportError(error);
        return exitFailure;
    }

    OutputFile output(options.outputPath);
    SF_INFO outputInfo{};
    outputInfo.samplerate = inputInfo.samplerate;
    outputInfo.channels = 2;
    outputInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    output.opened();
    SNDFILE* written = sf_open(output.temporaryPath().c_str(), SFM_WRITE, &outputInfo);
    if (written == nullptr) {
        reportError("cannot write " + options.outputPath + ": " + sf_strerror(nullptr));
        return exitFailure;
    }

    // Everything the processing loop touches is allocated here, before the first block.
    std::vector<float> interleavedInput(static_cast<std::size_t>(chunkFrames) *
                                        static_cast<std::size_t>(inputChannels));
    std::vector<float> interleavedOutput(static_cast<std::size_t>(chunkFrames) * 2);
    std::vector<float> mono(static_cast<std::size_t>(chunkFrames));
    BlockRunner processor(plugin, blockSize, chunkFrames);
    processor.setTimedChanges(timed);

    auto previousHandler = std::signal(SIGINT, onInterrupt);
    StereoStatistics statistics;
    std::chrono::steady_clock::duration processingTime{};
    std::int64_t framesDone = 0;
    bool failed = false;
    const bool ran = plugin.runOnAudioThread(
        [&] {
            while (!interrupted) {
                const sf_count_t got = sf_readf_float(input, interleavedInput.data(), chunkFrames);
                if (got <= 0) {
                    break;
                }
                const int frames = static_cast<int>(got);
                for (int f = 0; f < frames; ++f) {
                    mono[static_cast<std::size_t>(f)] =
                        interleavedInput[static_cast<std::size_t>(f) *
                                         static_cast<std::size_t>(inputChannels)];
                }
                const auto start = std::chrono::steady_clock::now();
                processor.run(mono.data(), frames);
                processingTime += std::chrono::steady_clock::now() - start;
                for (int f = 0; f < frames; ++f) {
                    for (int c = 0; c < 2; ++c) {
                        const float sample =
                            c < processor.outputChannels() ? processor.output(c)[f] : 0.0f;
                        interleavedOutput[static_cast<std::size_t>(f) * 2 +
                                          static_cast<std::size_t>(c)] = sample;
                        statistics[static_cast<std::size_t>(c)].add(sample);
                    }
                }
                if (sf_writef_float(written, interleavedOutput.data(), got) != got) {
                    reportError("cannot write " + options.outputPath + ": " + sf_strerror(written));
                    failed = true;
                    break;
                }
                framesDone += frames;
            }
        },
        error);
    std::signal(SIGINT, previousHandler);
    plugin.deactivate();
    const int closeResult = sf_close(written);
    if (interrupted) {
        reportError("interrupted; " + options.outputPath + " not written");
        return exitFailure;
    }
    if (!ran) {
        reportError(error);
        return exitFailure;
    }
    if (sf_error(input) != SF_ERR_NO_ERROR && !failed) {
        reportError("cannot read " + options.inputPath + ": " + sf_strerror(input));
        failed = true;
    }
    if (processor.failedBlocks() > 0) {
        reportError("the plug-in's process failed in " + std::to_string(processor.failedBlocks()) +
                    " blocks; " + options.outputPath + " not written");
        failed = true;
    }
    for (const std::string& fault : plugin.ruleBreaks()) {
        reportError("the plug-in broke a " + fault);
        failed = true;
    }
    if (failed) {
        return exitFailure;
    }
    if (closeResult != 0) {
        reportError("cannot write " + options.outputPath + ": " + sf_error_number(closeResult));
        return exitFailure;
    }
    if (!options.saveState.empty()) {
        std::vector<std::uint8_t> saved;
        if (!plugin.saveState(saved, error)) {
            reportError(error);
            return exitFailure;
        }
        if (!writeStateFile(options.saveState, saved)) {
            return exitFailure;
        }
    }
    if (!output.commit(error)) {
        reportError(error);
        return exitFailure;
    }

    for (std::size_t i = processor.timedChangesApplied(); i < options.timedSettings.size(); ++i) {
        std::fprintf(stderr, "plughost: note: --at %s lies after the last frame; not applied\n",
                     options.timedSettings[i].text.c_str());
    }

    const double seconds = std::chrono::duration<double>(processingTime).count();
    std::printf("rendered      %s -> %s\n", options.pluginPath.c_str(), options.outputPath.c_str());
    std::printf("plug-in       %s\n", plugin.pluginId().c_str());
    std::printf("input         %s, %d Hz, %d channel%s%s\n", options.inputPath.c_str(),
                inputInfo.samplerate, inputInfo.channels, inputInfo.channels == 1 ? "" : "s",
                inputInfo.channels > 1 ? " (channel 0 used)" : "");
    std::printf("settings      block %d, plug-in rate %s Hz\n", blockSize,
                doubleText(rate).c_str());
    if (!options.loadState.empty()) {
        std::printf("state loaded  %s (%zu bytes)\n", options.loadState.c_str(), state.size());
    }
    if (!options.preset.empty()) {
        std::printf("preset        %s\n", options.preset.c_str());
    }
    if (!options.saveState.empty()) {
        std::printf("state saved   %s\n", options.saveState.c_str());
    }
    printLevels(statistics, framesDone, inputInfo.samplerate, seconds);
    return finiteOutputStatus(statistics, framesDone, options.outputPath);
}

} // namespace plughost
