// plughost bench: what each processing function costs per sample, measured through the
// interface as a host calls it.
#include "host/vst2/BlockProcessor.h"
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/PluginSetup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace plughost {

namespace {

// The upper bound that --block accepts is 1 << 20 = 1048576 frames. readIntegerOption is given 1
// as the lower bound, so a block is never empty.
constexpr std::int64_t largestBlock = 1 << 20;

// Filled by parseOptions. positional collects the words that are not options and must end up
// holding exactly one, the plug-in path.
struct BenchOptions {
    std::vector<std::string> positional;
    std::string pluginPath;
    // The length of the measured signal. vst2BenchCommand multiplies it by benchRate and rounds it
    // to a frame count.
    float seconds = 5.0f;
    // Kept as int64 so readIntegerOption can range-check it before it is narrowed to the int32 of
    // setup.blockSize. The cap of 1 << 20 fits in an int32.
    std::int64_t blockSize = 512;
    // --set; the rate is benchRate and the block size --block.
    PluginSetup setup;
    // Set by --json, which takes no value. It selects printJson over printTable.
    bool json = false;
};

// Which AEffect function a measurement times. measure maps process to the BlockProcessor's add
// mode and processReplacing to its replace mode.
enum class Function { processReplacing, process };
const char* usage =
    "usage: plughost bench PLUGIN [--seconds S] [--block N] [--set I=V ...] [--json]";

// Returns false after reporting a bad option or a wrong count of positional words, and the caller
// turns that into exitUsage. The sample rate, block size and realtime use are written into setup
// only after the scan, so they overwrite whatever the scan left there.
bool parseOptions(const Arguments& arguments, BenchOptions& options) {
    // Called for the options that scanArguments recognises. The lists passed to it name only
    // --json, --seconds, --block and --set, so the last case is read as --seconds.
    auto apply = [&options](const std::string& option, const std::string& value) {
        if (option == "--json") {
            options.json = true;
            return true;
        }
        if (option == "--set") {
            return applySetupOption(option, value, options.setup);
        }
        if (option == "--block") {
            return readIntegerOption(option, value, "a frame count", 1, largestBlock,
                                     options.blockSize);
        }
        return readSecondsOption(value, options.seconds);
    };
    if (!scanArguments(arguments, {"--json"}, {"--seconds", "--block", "--set"}, options.positional,
                       apply)) {
        return false;
    }
    // Zero positional words, or two or more, print the usage line.
    if (options.positional.size() != 1) {
        reportError(usage);
        return false;
    }
    options.pluginPath = options.positional[0];
    // benchRate and realtime use are the same for every bench run; only the block size comes from
    // the command line.
    options.setup.sampleRate = benchRate;
    // This narrowing cannot overflow, because --block is capped at largestBlock.
    options.setup.blockSize = static_cast<std::int32_t>(options.blockSize);
    options.setup.use = ProcessingUse::realtime;
    return true;
}

// One instance to check the record and the options against it: exitSuccess, or the status
// to end with after the one-line error.
int checkAgainstRecord(const std::shared_ptr<vsthost::PluginLibrary>& library,
                       const BenchOptions& options, bool& canReplace) {
    std::string error;
    // A probe instance that is only read and never started; each measurement later creates its own
    // instance.
    auto probe = vsthost::PluginInstance::create(library, error);
    if (probe == nullptr) {
        reportError(error);
        return exitFailure;
    }
    const AEffect& record = *probe->record();
    // An out-of-range --set index is a problem with the options rather than with the plug-in,
    // hence exitUsage rather than exitFailure.
    if (const ParameterSetting* bad = settingOutOfRange(options.setup.settings, record.numParams)) {
        reportError("parameter index " + std::to_string(bad->index) +
                    " out of range: the plug-in has " + std::to_string(record.numParams) +
                    " parameters");
        return exitUsage;
    }
    // Channel counts outside 0 to 256 are rejected here, before any instance is started or
    // processes audio.
    if (record.numInputs < 0 || record.numInputs > 256 || record.numOutputs < 0 ||
        record.numOutputs > 256) {
        reportError("the plug-in record claims " + std::to_string(record.numInputs) +
                    " inputs and " + std::to_string(record.numOutputs) + " outputs");
        return exitFailure;
    }
    // processReplacing is timed only when both the flag and the pointer are present. Otherwise its
    // row stays empty and the table marks it "(cannot replace)"; that is not an error.
    canReplace = (record.flags & effFlagsCanReplacing) != 0 && record.processReplacing != nullptr;
    // process is required in every case, because the add mode is always measured.
    if (record.process == nullptr) {
        reportError("the plug-in record has no process function");
        return exitFailure;
    }
    return exitSuccess;
}

// The median time per sample of one processing function on one signal, each repetition
// a pass over the whole signal in blocks, on a fresh instance.
std::optional<double> measure(const std::shared_ptr<vsthost::PluginLibrary>& library,
                              const BenchOptions& options, Function function,
                              const std::vector<float>& signal) {
    std::string error;
    // A fresh instance for each call, so plug-in state left by one measurement does not carry into
    // the next.
    auto plugin = vsthost::PluginInstance::create(library, error);
    if (plugin == nullptr) {
        reportError(error);
        return std::nullopt;
    }
    startPlugin(*plugin, options.setup);
    // process is driven through the add mode and processReplacing through the replace mode.
    vsthost::BlockProcessor processor(*plugin, options.setup.blockSize,
                                      function == Function::process
                                          ? vsthost::BlockProcessor::Mode::add
                                          : vsthost::BlockProcessor::Mode::replace,
                                      options.setup.blockSize);
    const auto frames = static_cast<int>(signal.size());
    auto pass = [&]() { processor.run(signal.data(), frames); };

    pass(); // warm-up: caches, branch predictors, the first touch of the plug-in's state
    std::vector<double> times;
    times.reserve(benchRepetitions);
    for (int r = 0; r < benchRepetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const auto stop = std::chrono::steady_clock::now();
        // Nanoseconds per frame of the whole pass. For example, a 24000-frame pass that takes 1.2
        // ms gives 1200000 / 24000 = 50 ns per sample.
        times.push_back(std::chrono::duration<double, std::nano>(stop - start).count() /
                        static_cast<double>(frames));
    }
    stopPlugin(*plugin);
    // The middle element after sorting: with 5 repetitions it is index 2, the third smallest. With
    // an even count it is the upper of the two middle values. benchRepetitions must be at least 1,
    // or the index falls outside times.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The two timings of one processing function; none where it was not measured.
struct Row {
    // The time per sample on the noise signal and on the silent one, in nanoseconds.
    std::optional<double> noise;
    std::optional<double> silence;
};

// Prints one JSON line whose keys always appear, in insertion order. An unmeasured timing is null,
// and so is the whole processReplacing entry when the plug-in cannot replace.
void printJson(const BenchOptions& options, bool canReplace, const Row& replacing,
               const Row& adding) {
    auto row = [](const Row& r) {
        nlohmann::ordered_json json;
        json["noise"] = r.noise ? nlohmann::ordered_json(*r.noise) : nlohmann::ordered_json();
        json["silence"] = r.silence ? nlohmann::ordered_json(*r.silence) : nlohmann::ordered_json();
        return json;
    };
    nlohmann::ordered_json json;
    json["blockSize"] = options.blockSize;
    json["seconds"] = floatAsDecimal(options.seconds);
    json["processReplacing"] = canReplace ? row(replacing) : nlohmann::ordered_json();
    json["process"] = row(adding);
    std::cout << json.dump() << '\n';
}

// The run line shows the block count by ceiling division. For example, 24000 frames at block 512
// gives (24000 + 511) / 512 = 47 blocks: 46 full blocks and one of 448 frames.
void printTable(const BenchOptions& options, std::size_t frames, bool canReplace,
                const Row& replacing, const Row& adding) {
    // Right-aligns each value to 10 characters so it sits under its header; "-" marks a timing
    // that was not measured.
    auto cell = [](const std::optional<double>& value) {
        char text[32];
        if (value) {
            std::snprintf(text, sizeof text, "%10.2f", *value);
        } else {
            std::snprintf(text, sizeof text, "%10s", "-");
        }
        return std::string(text);
    };
    std::printf("plug-in           %s\n", options.pluginPath.c_str());
    std::printf("runs              %d blocks of %lld frames, %s s of audio per run, median of %d\n",
                static_cast<int>((frames + static_cast<std::size_t>(options.blockSize) - 1) /
                                 static_cast<std::size_t>(options.blockSize)),
                static_cast<long long>(options.blockSize), floatText(options.seconds).c_str(),
                benchRepetitions);
    std::printf("ns per sample     %10s %10s\n", "noise", "silence");
    std::printf("processReplacing  %s %s%s\n", cell(replacing.noise).c_str(),
                cell(replacing.silence).c_str(), canReplace ? "" : "  (cannot replace)");
    std::printf("process           %s %s\n", cell(adding.noise).c_str(),
                cell(adding.silence).c_str());
}

} // namespace

// The steps run in this order: parse, load the library, check the record on a probe, build the two
// signals, then measure up to four combinations, each on its own instance.
int vst2BenchCommand(const Arguments& arguments) {
    BenchOptions options;
    if (!parseOptions(arguments, options)) {
        return exitUsage;
    }
    std::string error;
    auto library = vsthost::PluginLibrary::load(options.pluginPath, error);
    if (library == nullptr) {
        reportError(error);
        return exitFailure;
    }
    // Written by checkAgainstRecord; it decides whether the processReplacing rows are measured and
    // how they are printed.
    bool canReplace = false;
    if (const int status = checkAgainstRecord(library, options, canReplace);
        status != exitSuccess) {
        return status;
    }

    // The frame count is seconds × benchRate rounded to the nearest frame. For example, 0.5 s at
    // 48000 Hz would give 24000 frames. A product that rounds to 0 is raised to 1, so the signal
    // is never empty.
    const auto frames = std::max<std::size_t>(
        static_cast<std::size_t>(
            std::llround(static_cast<double>(options.seconds) * static_cast<double>(benchRate))),
        1);
    // Both signals have the same length, so the noise and silence columns time the same number of
    // frames.
    std::vector<float> noise = benchSignal(true, frames);
    std::vector<float> silence = benchSignal(false, frames);

    Row replacing;
    Row adding;
    if (canReplace) {
        replacing.noise = measure(library, options, Function::processReplacing, noise);
        replacing.silence = measure(library, options, Function::processReplacing, silence);
    }
    adding.noise = measure(library, options, Function::process, noise);
    adding.silence = measure(library, options, Function::process, silence);
    // measure has already reported its own failure, so any missing timing ends with exitFailure
    // and prints no results.
    if ((canReplace && (!replacing.noise || !replacing.silence)) || !adding.noise ||
        !adding.silence) {
        return exitFailure;
    }

    if (options.json) {
        printJson(options, canReplace, replacing, adding);
    } else {
        printTable(options, frames, canReplace, replacing, adding);
    }
    return exitSuccess;
}

} // namespace plughost
