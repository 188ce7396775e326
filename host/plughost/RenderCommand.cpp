// plughost render: an audio file through the plug-in, offline, into a float WAV, with
// parameter values set before and changed at their own frames. The latency the plug-in reports
// is compensated as a sequencer does (the first frames it gives are dropped and it runs as much
// longer on silence), so the output lines up with the input; --raw keeps its output as it comes.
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
#include <span>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
// The Windows runtime names these with a leading underscore, so the progress check below can use
// the POSIX names on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace plughost {

namespace {

// The upper bound for --block, 1,048,576 frames. Since a chunk is at least one block, this keeps
// chunkFrames and the buffer sizes within int.
constexpr std::int64_t largestBlock = 1 << 20;
// Files are read and written in chunks of about this many frames; processing runs on
// whole blocks inside a chunk.
constexpr int chunkTarget = 65536;
// A state file larger than this is not a state.
constexpr std::uintmax_t largestState = 64u << 20;
// A reported latency longer than this is no latency to compensate: rendering that much
// silence after the input would only hide a plug-in's fault behind a long wait.
constexpr double longestLatencySeconds = 60.0;

// Set by the signal handler, read by the audio thread: a lock-free atomic, which a handler
// may touch.
std::atomic<bool> interrupted{false};
// The build fails wherever a bool atomic would need a lock, rather than letting the handler touch
// one.
static_assert(std::atomic<bool>::is_always_lock_free);

// Only stores the flag. The loops below poll it between chunks, so an interrupt takes effect at a
// chunk boundary and the output is then not committed.
void onInterrupt(int) {
    interrupted.store(true);
}

// One --at option: the frame and setting parsed from it, with the text kept verbatim for the note
// about changes never applied.
struct TimedSetting {
    std::int64_t frame = 0;
    Setting setting;
    std::string text;
};

// Empty strings mean the option was not given. An empty rate means the input file's own sample
// rate is used, and an empty mode means the format's first process variant.
struct RenderOptions {
    std::string pluginPath;
    std::string inputPath;
    std::string outputPath;
    std::string pluginId;
    std::vector<Setting> settings;
    std::vector<TimedSetting> timedSettings;
    // Held as int64 because readIntegerOption fills one; it is narrowed to int only after being
    // limited to 1..largestBlock.
    std::int64_t blockSize = 512;
    std::optional<double> rate;
    std::string loadState;
    std::string saveState;
    std::string preset;
    // --program K: the K-th of the plug-in's programs or presets.
    std::optional<std::int64_t> program;
    // --mode: the process variant render uses, where the format has several.
    std::string mode;
    // --raw: the plug-in's output as it comes, its reported latency not compensated.
    bool raw = false;
};

const char* usage = "usage: plughost render PLUGIN IN OUT.wav [--id ID] [--set I=V ...] "
                    "[--at FRAME:I=V ...] [--block N] [--rate HZ] [--program K | --preset KEY] "
                    "[--load-state FILE] [--save-state FILE] [--mode replace|add] [--raw]";

// scanArguments calls apply for each option, and the three remaining positional words become the
// plug-in, input and output paths. The timed settings are sorted by frame last, as
// BlockRunner::setTimedChanges requires.
bool parseOptions(const Arguments& arguments, RenderOptions& options) {
    std::vector<std::string> positional;
    auto apply = [&options](const std::string& option, const std::string& value) {
        if (option == "--set") {
            return addValueSetting(value, options.settings);
        }
        if (option == "--at") {
            TimedSetting timed;
            timed.text = value;
            std::string rest;
            // Both parts must parse: the frame before the colon and INDEX=VALUE after it. A
            // failure in either gives the same message.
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
            return readProgramOption(value, options.program);
        }
        if (option == "--raw") {
            options.raw = true;
            return true;
        }
        if (option == "--mode") {
            if (value != "replace" && value != "add") {
                reportError("--mode wants replace or add, got " + value);
                return false;
            }
            options.mode = value;
            return true;
        }
        // Every other option listed for scanArguments has returned above, so only --rate reaches
        // this point.
        float rate = 0.0f;
        if (!readRateOption(value, rate)) {
            return false;
        }
        options.rate = static_cast<double>(rate);
        return true;
    };
    // --raw is the one option without a value; the second list names the options that take one.
    if (!scanArguments(arguments, {"--raw"},
                       {"--set", "--at", "--block", "--rate", "--id", "--preset", "--load-state",
                        "--save-state", "--program", "--mode"},
                       positional, apply)) {
        return false;
    }
    if (!takeRenderFiles(positional, usage, options.pluginPath, options.inputPath,
                         options.outputPath)) {
        return false;
    }
    // Both choose the preset that is loaded, so giving both is refused rather than letting one
    // silently win.
    if (options.program && !options.preset.empty()) {
        reportError("--program and --preset both choose the preset: give one");
        return false;
    }
    // The order of the --at options on the command line therefore does not matter.
    sortByFrame(options.timedSettings);
    return true;
}

// The preset --program or --preset asks for; false (reported) when --program is not one of
// the plug-in's.
bool presetAskedFor(const pluginhost::Instance& plugin, const RenderOptions& options,
                    std::optional<pluginhost::Preset>& preset) {
    // A --preset key is taken as the preset id with an empty name. parseOptions has already ruled
    // out --program alongside it.
    if (!options.preset.empty()) {
        preset = pluginhost::Preset{options.preset, ""};
    }
    if (!options.program) {
        return true;
    }
    // The presets are fetched only for --program. With 3 presets, --program 3 is refused with
    // "programs are 0 to 2"; with none, the message says "none".
    const std::vector<pluginhost::Preset> presets = plugin.presets();
    if (*options.program < 0 || *options.program >= static_cast<std::int64_t>(presets.size())) {
        reportError(
            "program " + std::to_string(*options.program) +
            " out of range: the plug-in's programs are " +
            (presets.empty() ? std::string("none") : "0 to " + std::to_string(presets.size() - 1)));
        return false;
    }
    preset = presets[static_cast<std::size_t>(*options.program)];
    return true;
}

// Chooses the process variant --mode asks for, or the format's first where it has several;
// false (reported) when the plug-in lacks it. name is set to the variant's text for the report.
bool useMode(pluginhost::Instance& plugin, const std::string& mode, std::string& name) {
    // No variants means the format has a single process function, so an explicit --mode is an
    // error rather than being ignored.
    const std::vector<pluginhost::ProcessVariant> variants = plugin.processVariants();
    if (variants.empty()) {
        if (!mode.empty()) {
            reportError(std::string("a ") + pluginhost::formatName(plugin.format()) +
                        " plug-in has one process function: --mode does not apply");
            return false;
        }
        return true;
    }
    std::size_t chosen = 0;
    // The scan stops at the first variant whose mode matches, and stays at 0 when no --mode was
    // given. If chosen reaches the count, nothing matched.
    while (!mode.empty() && chosen < variants.size() && variants[chosen].mode != mode) {
        ++chosen;
    }
    std::string error;
    if (chosen == variants.size() || !plugin.useProcessVariant(chosen, error)) {
        reportError(chosen == variants.size() ? "no process function for --mode " + mode : error);
        return false;
    }
    name = variants[chosen].mode + " (" + variants[chosen].name + ")";
    return true;
}

// Redraws one stderr line through the carriage return. With done 30 and total 120, the fraction is
// 0.25, giving 10 '#', 30 '.' and 25%. A total of 0 or less draws nothing.
void showProgress(std::int64_t done, std::int64_t total) {
    if (total <= 0) {
        return;
    }
    constexpr int width = 40;
    // Capped at 1 so that a done count above the total cannot overflow the 40-character bar.
    const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    const int filled = static_cast<int>(fraction * width);
    std::fprintf(stderr, "\r[%s%s] %3d%%",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(),
                 static_cast<int>(fraction * 100.0));
    std::fflush(stderr);
}

// Sizes the file by seeking to its end, then refuses a failed tellg or anything above 64 MiB
// before allocating. An empty file gives an empty state, and no read is attempted.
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

// The inner scope closes the ofstream before commit runs, so the temporary file holds every byte,
// flushed, by the time it is committed.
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

// Returns exitUsage for faults in what was asked, exitFailure for I/O or plug-in faults, and
// otherwise whatever finiteOutputStatus decides.
int renderCommand(const Arguments& arguments) {
    RenderOptions options;
    if (!parseOptions(arguments, options)) {
        return exitUsage;
    }

    SF_INFO inputInfo{};
    SNDFILE* input = sf_open(options.inputPath.c_str(), SFM_READ, &inputInfo);
    if (input == nullptr) {
        reportError("cannot read " + options.inputPath + ": " + sf_strerror(nullptr));
        return exitFailure;
    }
    // Closes the input on every return from here on, including the early failures.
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

    // The --at settings are copied into plain settings so that their indices face the same range
    // test as --set.
    std::vector<Setting> timedAsSettings;
    for (const TimedSetting& timed : options.timedSettings) {
        timedAsSettings.push_back(timed.setting);
    }
    std::optional<pluginhost::Preset> preset;
    std::string modeName;
    // The checks run in order and stop at the first failure; useMode may already switch the
    // plug-in's process variant. Each failure is a fault in what was asked, hence exitUsage.
    if (!settingsInRange(plugin, options.settings) || !settingsInRange(plugin, timedAsSettings) ||
        !presetAskedFor(plugin, options, preset) || !useMode(plugin, options.mode, modeName)) {
        return exitUsage;
    }
    std::vector<TimedChange> timed;
    for (const TimedSetting& setting : options.timedSettings) {
        // The cast to uint32 comes after settingsInRange, which rejects any index that is not one
        // of the plug-in's parameters, negatives included.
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
    if (preset) {
        if (!plugin.loadPreset(*preset, error)) {
            reportError(error);
            return exitFailure;
        }
    }
    if (!applySettings(plugin, options.settings)) {
        return exitFailure;
    }

    // --rate only changes the rate the plug-in is told; the output file keeps the input's rate, as
    // set below.
    const double rate = options.rate.value_or(static_cast<double>(inputInfo.samplerate));
    const auto blockSize = static_cast<int>(options.blockSize);
    // Each chunk is whole blocks: block 512 gives 128 blocks, or 65536 frames, and block 1000
    // gives 65 blocks, or 65000 frames. A block larger than 65536 frames makes a chunk of one
    // block.
    const int chunkFrames = std::max(1, chunkTarget / blockSize) * blockSize;
    // At least 1, so the interleaved buffer is never empty and the stride used to pick channel 0
    // is never zero.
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
    // The output is always stereo: writeChunk fills a missing second plug-in channel with silence
    // and ignores channels past two.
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
    // The runner's output buffers hold one chunk, so writeChunk reads each chunk's output before
    // the next run reuses them.
    BlockRunner processor(plugin, blockSize, chunkFrames);
    processor.setTimedChanges(timed);

    // The bar is drawn only on a terminal, so redirected stderr gets no carriage-return lines.
    const bool progress = isatty(fileno(stderr)) != 0;
    // Every return after this point restores the previous handler first, at the latency refusal or
    // after the run.
    auto previousHandler = std::signal(SIGINT, onInterrupt);
    StereoStatistics statistics;
    std::chrono::steady_clock::duration processingTime{};
    // Frames read from the input, processed by the plug-in, and written; the latency, known
    // after the first chunk, is how many of the plug-in's first frames are still to drop and
    // how many frames of silence it gets after the input.
    std::int64_t framesRead = 0;
    std::int64_t framesProcessed = 0;
    std::int64_t framesDone = 0;
    std::int64_t latency = 0;
    std::int64_t toDrop = 0;
    bool inputEnded = false;
    bool failed = false;
    // One chunk through the plug-in: the input's next frames, or after its end the silence
    // the latency is owed; 0 when there is nothing left to process.
    auto processChunk = [&]() -> int {
        int frames = 0;
        if (!inputEnded) {
            // A chunk is read interleaved; only channel 0 of each frame is copied, stepping by the
            // channel count.
            const sf_count_t got = sf_readf_float(input, interleavedInput.data(), chunkFrames);
            if (got > 0) {
                frames = static_cast<int>(got);
                for (int f = 0; f < frames; ++f) {
                    mono[static_cast<std::size_t>(f)] =
                        interleavedInput[static_cast<std::size_t>(f) *
                                         static_cast<std::size_t>(inputChannels)];
                }
                framesRead += frames;
            } else {
                // A read of 0 frames, or an error, ends the input. sf_error is checked after the
                // run, since the two cases look alike here.
                inputEnded = true;
                // A change due after the input's last frame would only reach output that is
                // not written: it stays unapplied, as without a latency.
                const auto due = std::partition_point(
                    timed.begin(), timed.end(),
                    [&](const TimedChange& change) { return change.frame < framesRead; });
                processor.setTimedChanges(std::span<const TimedChange>(
                    timed.data(), static_cast<std::size_t>(due - timed.begin())));
            }
        }
        if (inputEnded) {
            // The silence still owed is framesRead + latency - framesProcessed. With 100000 read
            // and processed and a latency of 256, one chunk of 256 frames follows and the next
            // call returns 0. Under --raw the latency is 0, so the first call after the end
            // returns 0.
            frames = static_cast<int>(
                std::min<std::int64_t>(chunkFrames, framesRead + latency - framesProcessed));
            // The clamp keeps a negative remainder from reaching fill_n as a count.
            std::fill_n(mono.begin(), std::max(frames, 0), 0.0f);
        }
        if (frames <= 0) {
            return 0;
        }
        const auto start = std::chrono::steady_clock::now();
        processor.run(mono.data(), frames);
        processingTime += std::chrono::steady_clock::now() - start;
        framesProcessed += frames;
        return frames;
    };
    // Writes what the last chunk gave, less the frames still to drop.
    auto writeChunk = [&](int frames) {
        // With a latency of 256 and a first chunk of 65536 frames, 256 are dropped and 65280
        // written. A chunk shorter than toDrop is dropped whole, and the rest carries over to the
        // next chunk.
        const int from = static_cast<int>(std::min<std::int64_t>(toDrop, frames));
        toDrop -= from;
        const int count = frames - from;
        for (int f = 0; f < count; ++f) {
            for (int c = 0; c < 2; ++c) {
                const float sample =
                    c < processor.outputChannels() ? processor.output(c)[from + f] : 0.0f;
                interleavedOutput[static_cast<std::size_t>(f) * 2 + static_cast<std::size_t>(c)] =
                    sample;
                // Only written samples reach the statistics, so the dropped latency frames do not
                // count toward peak or RMS.
                statistics[static_cast<std::size_t>(c)].add(sample);
            }
        }
        // Setting failed also keeps a later read error from being reported on top of this one.
        // Returning false stops the loop.
        if (count > 0 && sf_writef_float(written, interleavedOutput.data(), count) != count) {
            reportError("cannot write " + options.outputPath + ": " + sf_strerror(written));
            failed = true;
            return false;
        }
        framesDone += count;
        if (progress) {
            // The total is the input's frames plus the latency, that is, everything the plug-in
            // will process.
            showProgress(framesProcessed, inputInfo.frames + latency);
        }
        return true;
    };
    // The first chunk alone: some formats tell their latency only once the plug-in has run
    // (an LV2 plug-in's latency port), and it is read on the main thread.
    int firstFrames = 0;
    // Only the first chunk runs here. The latency is read on the main thread between this call and
    // the rest of the render.
    bool ran = plugin.runOnAudioThread([&] { firstFrames = processChunk(); }, error);
    const auto reported = static_cast<std::int64_t>(plugin.latency());
    // At 48000 Hz, the limit is 2,880,000 frames. The check comes before any frame is written;
    // --raw bypasses it because nothing is compensated.
    if (ran && !options.raw && reported > static_cast<std::int64_t>(longestLatencySeconds * rate)) {
        std::signal(SIGINT, previousHandler);
        plugin.deactivate();
        sf_close(written);
        reportError("the plug-in reports a latency of " + std::to_string(reported) +
                    " frames, more than " + doubleText(longestLatencySeconds) + " s at " +
                    doubleText(rate) + " Hz; --raw renders its output as it comes");
        return exitFailure;
    }
    // Under --raw, latency and toDrop stay 0: no frame is dropped and no silence is appended.
    if (!options.raw) {
        latency = reported;
        toDrop = reported;
    }
    // The first chunk is written only now, once toDrop is known, so its leading frames can be
    // dropped. The rest runs in one audio-thread call until processChunk returns 0, a write fails,
    // or an interrupt arrives.
    if (ran && firstFrames > 0 && !interrupted && writeChunk(firstFrames)) {
        ran = plugin.runOnAudioThread(
            [&] {
                while (!interrupted) {
                    const int frames = processChunk();
                    if (frames == 0 || !writeChunk(frames)) {
                        break;
                    }
                }
            },
            error);
    }
    // Read again after the run so that a change can be noted; compensation used only the first
    // value.
    const auto reportedAtEnd = static_cast<std::int64_t>(plugin.latency());
    std::signal(SIGINT, previousHandler);
    if (progress) {
        std::fprintf(stderr, "\n");
    }
    plugin.deactivate();
    const int closeResult = sf_close(written);
    // Checked first, so an interrupted render is never committed, whatever else went wrong.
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
    // Any failed block keeps the output from being committed.
    if (processor.failedBlocks() > 0) {
        reportError("the plug-in's process failed in " + std::to_string(processor.failedBlocks()) +
                    " blocks; " + options.outputPath + " not written");
        failed = true;
    }
    // Every rule break is reported before returning, not just the first.
    for (const std::string& fault : plugin.ruleBreaks()) {
        reportError("the plug-in broke a " + fault);
        failed = true;
    }
    if (failed) {
        return exitFailure;
    }
    // A failed sf_close is reported only when nothing above failed.
    if (closeResult != 0) {
        reportError("cannot write " + options.outputPath + ": " + sf_error_number(closeResult));
        return exitFailure;
    }
    // The state is saved before the output is committed, so a failure here leaves the output
    // uncommitted too.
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

    // Only a note: the render has already succeeded, and the report says how the first value was
    // used.
    if (reportedAtEnd != reported) {
        std::fprintf(stderr,
                     "plughost: note: the plug-in's latency went from %lld to %lld frames during "
                     "the render; %lld %s\n",
                     static_cast<long long>(reported), static_cast<long long>(reportedAtEnd),
                     static_cast<long long>(reported),
                     options.raw ? "reported at its start" : "compensated");
    }
    // Both lists are in the same sorted order, so the changes from timedChangesApplied onward are
    // exactly those never reached.
    for (std::size_t i = processor.timedChangesApplied(); i < options.timedSettings.size(); ++i) {
        std::fprintf(stderr, "plughost: note: --at %s lies after the last frame; not applied\n",
                     options.timedSettings[i].text.c_str());
    }

    // processingTime covers only the runner's calls, not file reading or writing, so the speed
    // line measures the plug-in.
    const double seconds = std::chrono::duration<double>(processingTime).count();
    std::printf("rendered      %s -> %s\n", options.pluginPath.c_str(), options.outputPath.c_str());
    std::printf("plug-in       %s\n", plugin.pluginId().c_str());
    std::printf("input         %s, %d Hz, %d channel%s%s\n", options.inputPath.c_str(),
                inputInfo.samplerate, inputInfo.channels, inputInfo.channels == 1 ? "" : "s",
                inputInfo.channels > 1 ? " (channel 0 used)" : "");
    std::printf("settings      block %d, %splug-in rate %s Hz\n", blockSize,
                modeName.empty() ? "" : (modeName + ", ").c_str(), doubleText(rate).c_str());
    if (!options.loadState.empty()) {
        std::printf("state loaded  %s (%zu bytes)\n", options.loadState.c_str(), state.size());
    }
    if (reported > 0 || options.raw) {
        std::printf("latency       %lld frames reported, %s\n", static_cast<long long>(reported),
                    options.raw ? "not compensated (--raw)" : "compensated");
    }
    if (preset) {
        std::printf("preset        %s%s\n", preset->id.c_str(),
                    preset->name.empty() ? "" : (" " + quoted(preset->name)).c_str());
    }
    if (!options.saveState.empty()) {
        std::printf("state saved   %s\n", options.saveState.c_str());
    }
    printLevels(statistics, framesDone, inputInfo.samplerate, seconds);
    // The output is already committed here; non-finite samples only change the exit status.
    return finiteOutputStatus(statistics, framesDone, options.outputPath);
}

} // namespace plughost
