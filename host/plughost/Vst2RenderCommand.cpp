// plughost render: an audio file through the plug-in, offline, into a float WAV.
#include "host/vst2/BlockProcessor.h"
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/OutputFile.h"
#include "host/plughost/PluginSetup.h"
#include "host/plughost/RenderReport.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
// Windows names for the POSIX calls that renderChunks uses to decide whether to draw progress.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace plughost {

namespace {

constexpr std::int64_t largestBlock = 1 << 20;
// Files are read and written in chunks of about this many frames; processing runs on
// whole blocks inside a chunk.
constexpr int chunkTarget = 65536;
// More channels than this is a corrupt record rather than a plug-in.
constexpr std::int32_t channelLimit = 256;

// replace drives processReplacing and add drives process; checkAgainstRecord checks the matching
// function, and renderChunks maps the mode onto the BlockProcessor.
enum class Mode { replace, add };

// A --at setting. frame counts input frames from the start, and text keeps the original argument
// for the note about settings that were never reached.
struct TimedSetting {
    std::int64_t frame = 0;
    ParameterSetting setting;
    std::string text;
};

struct RenderOptions {
    std::string pluginPath;
    std::string inputPath;
    std::string outputPath;
    // --set and --program; the rate and block size are filled in once the input is open.
    PluginSetup setup;
    // Sorted by frame at the end of parseOptions. renderChunks relies on that order when it
    // reports the entries from index timedParametersApplied() onward as unapplied.
    std::vector<TimedSetting> timedSettings;
    std::int64_t blockSize = 512;
    Mode mode = Mode::replace;
    // When unset, the plug-in is given the input file's sample rate.
    std::optional<float> rate;
};

// Written only by onInterrupt. renderChunks checks it before each chunk, and vst2RenderCommand
// checks it after closing the output.
volatile std::sig_atomic_t interrupted = 0;

// Only sets the flag; the render loop notices it at its next chunk.
void onInterrupt(int) {
    interrupted = 1;
}

const char* usage = "usage: plughost render PLUGIN IN OUT.wav [--set I=V ...] [--program K] "
                    "[--at FRAME:I=V ...] [--block N] [--mode replace|add] [--rate HZ]";

bool parseOptions(const Arguments& arguments, RenderOptions& options) {
    std::vector<std::string> positional;
    auto apply = [&options](const std::string& option, const std::string& value) {
        // Covers the options that fill setup, --set and --program among them.
        if (isSetupOption(option)) {
            return applySetupOption(option, value, options.setup);
        }
        if (option == "--at") {
            TimedSetting timed;
            timed.text = value;
            std::string rest;
            // For example, "48000:3=0.5" splits into frame 48000 and "3=0.5", which parseSetting
            // reads as index 3 and value 0.5.
            if (!splitTimedOption(value, timed.frame, rest) || !parseSetting(rest, timed.setting)) {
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
        if (option == "--mode") {
            if (value == "replace") {
                options.mode = Mode::replace;
            } else if (value == "add") {
                options.mode = Mode::add;
            } else {
                reportError("--mode wants replace or add, got " + value);
                return false;
            }
            return true;
        }
        // The option lists passed to scanArguments leave only --rate to reach this point.
        float rate = 0.0f;
        if (!readRateOption(value, rate)) {
            return false;
        }
        options.rate = rate;
        return true;
    };
    if (!scanArguments(arguments, {}, {"--set", "--program", "--at", "--block", "--mode", "--rate"},
                       positional, apply)) {
        return false;
    }
    if (!takeRenderFiles(positional, usage, options.pluginPath, options.inputPath,
                         options.outputPath)) {
        return false;
    }
    // The sort is done here, once, so the timed settings reach the processor in frame order.
    sortByFrame(options.timedSettings);
    return true;
}

// For example, a count of 8 gives "0 to 7", and a count of 0 or less gives "none".
std::string rangeText(std::int32_t count) {
    return count > 0 ? "0 to " + std::to_string(count - 1) : "none";
}

// Checks everything the plug-in's record decides before any output exists.
bool checkAgainstRecord(const RenderOptions& options, const AEffect& record) {
    // Reports the error and returns false, so each check can return its result directly.
    auto indexOutOfRange = [&](std::int32_t index) {
        reportError("parameter index " + std::to_string(index) +
                    " out of range: the plug-in's parameters are " + rangeText(record.numParams));
        return false;
    };
    if (const ParameterSetting* bad = settingOutOfRange(options.setup.settings, record.numParams)) {
        return indexOutOfRange(bad->index);
    }
    for (const TimedSetting& timed : options.timedSettings) {
        // Each timed setting is checked as a one-element list, so it meets the same range rule as
        // --set.
        if (settingOutOfRange({timed.setting}, record.numParams) != nullptr) {
            return indexOutOfRange(timed.setting.index);
        }
    }
    if (programOutOfRange(options.setup.program, record.numPrograms)) {
        reportError("program " + std::to_string(*options.setup.program) +
                    " out of range: the plug-in's programs are " + rangeText(record.numPrograms));
        return false;
    }
    if (record.numInputs < 0 || record.numInputs > channelLimit || record.numOutputs < 0 ||
        record.numOutputs > channelLimit) {
        reportError("the plug-in record claims " + std::to_string(record.numInputs) +
                    " inputs and " + std::to_string(record.numOutputs) + " outputs");
        return false;
    }
    // There is no fallback from replace to add; the message asks the user to choose --mode add.
    if (options.mode == Mode::replace) {
        if ((record.flags & effFlagsCanReplacing) == 0 || record.processReplacing == nullptr) {
            reportError("the plug-in cannot replace its outputs (no effFlagsCanReplacing); "
                        "use --mode add");
            return false;
        }
    } else if (record.process == nullptr) {
        reportError("the plug-in record has no process function");
        return false;
    }
    // setParameter is needed only when at least one setting, fixed or timed, is to be applied.
    if (record.setParameter == nullptr &&
        (!options.setup.settings.empty() || !options.timedSettings.empty())) {
        reportError("the plug-in record has no setParameter function");
        return false;
    }
    return true;
}

// Redraws a 40-character bar on one line of stderr by starting with \r. For example, 30000 done of
// 120000 gives a fraction of 0.25: 10 '#', 30 '.' and 25%. A total of 0 or less draws nothing.
void showProgress(std::int64_t done, std::int64_t total) {
    if (total <= 0) {
        return;
    }
    constexpr int width = 40;
    // Clamped at 1 so that reading more frames than the header claims never overfills the bar.
    const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    const int filled = static_cast<int>(fraction * width);
    std::fprintf(stderr, "\r[%s%s] %3d%%",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(),
                 static_cast<int>(fraction * 100.0));
    std::fflush(stderr);
}

// The input file, closed when it goes.
struct InputFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};

    // Closes the input on every return path of vst2RenderCommand, early ones included.
    ~InputFile() {
        if (file != nullptr) {
            sf_close(file);
        }
    }
};

// What a render measured on its way.
struct RenderTotals {
    // One entry per output channel, 0 and 1, fed with exactly the samples that are written.
    StereoStatistics statistics;
    // Only the time spent inside processor.run; file reading and writing are not counted.
    std::chrono::steady_clock::duration processingTime{};
    std::int64_t framesDone = 0;
    // Set after a read or write error has already been reported.
    bool failed = false;
    // The --at texts whose frame lies after the last block.
    std::vector<std::string> unappliedTimedSettings;
};

// Reads channel 0 of the input in chunks, processes each through the plug-in in blocks and
// writes the two outputs, until the input ends, a write fails or the user interrupts.
RenderTotals renderChunks(vsthost::PluginInstance& plugin, const RenderOptions& options,
                          InputFile& input, SNDFILE* written) {
    const auto blockSize = static_cast<int>(options.blockSize);
    // A whole number of blocks. For example, block 512 gives 128 × 512 = 65536, block 1000 gives
    // 65 × 1000 = 65000, and block 100000 gives 1 × 100000.
    const int chunkFrames = std::max(1, chunkTarget / blockSize) * blockSize;
    // At least 1, so the stride into the interleaved input is never 0.
    const int inputChannels = std::max(input.info.channels, 1);

    // Everything the processing loop touches is allocated here, before the first block.
    std::vector<float> interleavedInput(static_cast<std::size_t>(chunkFrames) *
                                        static_cast<std::size_t>(inputChannels));
    std::vector<float> interleavedOutput(static_cast<std::size_t>(chunkFrames) * 2);
    std::vector<float> mono(static_cast<std::size_t>(chunkFrames));
    // Converted to the processor's form in the same sorted order.
    std::vector<vsthost::TimedParameter> timed;
    for (const TimedSetting& t : options.timedSettings) {
        timed.push_back(vsthost::TimedParameter{t.frame, t.setting.index, t.setting.value});
    }
    vsthost::BlockProcessor processor(plugin, blockSize,
                                      options.mode == Mode::add
                                          ? vsthost::BlockProcessor::Mode::add
                                          : vsthost::BlockProcessor::Mode::replace,
                                      chunkFrames);
    processor.setTimedParameters(timed);

    // Progress is drawn only when stderr is a terminal, so redirected output gets no \r lines.
    const bool progress = isatty(fileno(stderr)) != 0;
    // The previous handler is saved and restored after the loop, so SIGINT sets the flag only
    // while chunks are being processed.
    auto previousHandler = std::signal(SIGINT, onInterrupt);
    RenderTotals totals;
    while (!interrupted) {
        // got counts frames, and the last chunk may be short. A result of 0 or less ends the loop;
        // whether it was the end of the file or an error is decided after the loop.
        const sf_count_t got = sf_readf_float(input.file, interleavedInput.data(), chunkFrames);
        if (got <= 0) {
            break;
        }
        const int frames = static_cast<int>(got);
        // Takes channel 0 only, by stepping through the interleaved frames with a stride of
        // inputChannels; for stereo input that is samples 0, 2, 4 and so on.
        for (int f = 0; f < frames; ++f) {
            mono[static_cast<std::size_t>(f)] =
                interleavedInput[static_cast<std::size_t>(f) *
                                 static_cast<std::size_t>(inputChannels)];
        }

        const auto start = std::chrono::steady_clock::now();
        processor.run(mono.data(), frames);
        totals.processingTime += std::chrono::steady_clock::now() - start;

        // The file always has two channels. A one-output plug-in leaves channel 1 at zero, and
        // outputs beyond the second are dropped.
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < 2; ++c) {
                const float sample = c < processor.outputChannels() ? processor.output(c)[f] : 0.0f;
                interleavedOutput[static_cast<std::size_t>(f) * 2 + static_cast<std::size_t>(c)] =
                    sample;
                totals.statistics[static_cast<std::size_t>(c)].add(sample);
            }
        }
        // A short write counts as a failure and ends the loop.
        if (sf_writef_float(written, interleavedOutput.data(), got) != got) {
            reportError("cannot write " + options.outputPath + ": " + sf_strerror(written));
            totals.failed = true;
            break;
        }
        totals.framesDone += frames;
        if (progress) {
            // The total is the frame count that libsndfile reported when the input was opened.
            showProgress(totals.framesDone, input.info.frames);
        }
    }
    std::signal(SIGINT, previousHandler);
    if (progress) {
        std::fprintf(stderr, "\n");
    }
    // A read error is told apart from the end of the file here. It is skipped when a write has
    // already failed, so only one error is shown.
    if (sf_error(input.file) != SF_ERR_NO_ERROR && !totals.failed) {
        reportError("cannot read " + options.inputPath + ": " + sf_strerror(input.file));
        totals.failed = true;
    }
    // In the sorted list, entries from index timedParametersApplied() onward were never reached by
    // the processor.
    for (std::size_t i = processor.timedParametersApplied(); i < options.timedSettings.size();
         ++i) {
        totals.unappliedTimedSettings.push_back(options.timedSettings[i].text);
    }
    return totals;
}

// The summary on stdout; fails the render when any output sample is not finite.
int reportRender(const RenderOptions& options, const SF_INFO& inputInfo,
                 const RenderTotals& totals) {
    // These are notes, not errors; they do not change the exit status.
    for (const std::string& text : totals.unappliedTimedSettings) {
        std::fprintf(stderr, "plughost: note: --at %s lies after the last block; not applied\n",
                     text.c_str());
    }

    const std::int64_t framesDone = totals.framesDone;
    const double seconds = std::chrono::duration<double>(totals.processingTime).count();
    std::printf("rendered      %s -> %s\n", options.pluginPath.c_str(), options.outputPath.c_str());
    std::printf("input         %s, %d Hz, %d channel%s%s\n", options.inputPath.c_str(),
                inputInfo.samplerate, inputInfo.channels, inputInfo.channels == 1 ? "" : "s",
                inputInfo.channels > 1 ? " (channel 0 used)" : "");
    std::printf("settings      block %d, %s, plug-in rate %s Hz\n", options.setup.blockSize,
                options.mode == Mode::add ? "add (process)" : "replace (processReplacing)",
                floatText(options.setup.sampleRate).c_str());
    printLevels(totals.statistics, framesDone, inputInfo.samplerate, seconds);
    // The exit status comes from finiteOutputStatus, so output that is not finite fails the render
    // after the summary is printed.
    return finiteOutputStatus(totals.statistics, framesDone, options.outputPath);
}

} // namespace

// Everything is checked against the record before the output file is created, so bad options leave
// nothing behind. Audio is written to a temporary path and reaches the output path only through
// commit, after every step has succeeded.
int vst2RenderCommand(const Arguments& arguments) {
    RenderOptions options;
    if (!parseOptions(arguments, options)) {
        return exitUsage;
    }

    InputFile input;
    input.file = sf_open(options.inputPath.c_str(), SFM_READ, &input.info);
    if (input.file == nullptr) {
        // sf_strerror(nullptr) describes the error from the failed open.
        reportError("cannot read " + options.inputPath + ": " + sf_strerror(nullptr));
        return exitFailure;
    }
    auto plugin = loadPlugin(options.pluginPath);
    if (plugin == nullptr) {
        return exitFailure;
    }
    // Every failure from checkAgainstRecord ends with exitUsage, including a record with bad
    // channel counts.
    if (!checkAgainstRecord(options, *plugin->record())) {
        return exitUsage;
    }

    OutputFile output(options.outputPath);
    SF_INFO outputInfo{};
    // The file takes the input's rate even when --rate gives the plug-in a different one.
    outputInfo.samplerate = input.info.samplerate;
    outputInfo.channels = 2;
    outputInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    output.opened();
    SNDFILE* written = sf_open(output.temporaryPath().c_str(), SFM_WRITE, &outputInfo);
    if (written == nullptr) {
        reportError("cannot write " + options.outputPath + ": " + sf_strerror(nullptr));
        return exitFailure;
    }

    // The rate and block size are filled in only now that the input is open.
    options.setup.sampleRate = options.rate.value_or(static_cast<float>(input.info.samplerate));
    options.setup.blockSize = static_cast<std::int32_t>(options.blockSize);
    options.setup.use = ProcessingUse::offline;
    startPlugin(*plugin, options.setup);
    const RenderTotals totals = renderChunks(*plugin, options, input, written);
    stopPlugin(*plugin);

    // The written file is closed before the interrupt and failure checks, so it is closed on every
    // path; only a later commit makes it the output.
    const int closeResult = sf_close(written);
    // An interrupt is checked first and takes precedence over a read, write or close error.
    if (interrupted) {
        reportError("interrupted; " + options.outputPath + " not written");
        return exitFailure;
    }
    if (totals.failed) {
        return exitFailure;
    }
    if (closeResult != 0) {
        reportError("cannot write " + options.outputPath + ": " + sf_error_number(closeResult));
        return exitFailure;
    }
    std::string error;
    if (!output.commit(error)) {
        reportError(error);
        return exitFailure;
    }
    return reportRender(options, input.info, totals);
}

} // namespace plughost
