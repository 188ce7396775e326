// plughost bench: what processing costs per sample, measured as a host calls the plug-in, on
// the host's audio thread.
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/InstanceSupport.h"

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

// Upper bound for --block: 1 << 20 = 1048576 frames. Because parseOptions rejects anything larger,
// measure can narrow blockSize to int without overflow.
constexpr std::int64_t largestBlock = 1 << 20;

// The parsed bench command line. When --seconds and --block are absent, the defaults give a 5 s
// signal processed in 512-frame blocks.
struct BenchOptions {
    // Kept here rather than in parseOptions: GCC 12 misreads the destruction of a local
    // vector of strings there as freeing the options (-Wfree-nonheap-object).
    std::vector<std::string> positional;
    std::string pluginPath;
    std::string pluginId;
    float seconds = 5.0f;
    std::int64_t blockSize = 512;
    std::vector<Setting> settings;
    bool json = false;
};

const char* usage = "usage: plughost bench PLUGIN [--id ID] [--seconds S] [--block N] "
                    "[--set I=V ...] [--json]";

// Fills options from the arguments. It returns false when scanArguments or apply rejects an
// option, and it prints usage unless there is exactly one positional argument. Both "bench a b"
// and a bare "bench" are refused that way. In apply, --json is the only flag without a value; the
// last branch handles --seconds, the one valued option not tested before it.
bool parseOptions(const Arguments& arguments, BenchOptions& options) {
    std::vector<std::string>& positional = options.positional;
    auto apply = [&options](const std::string& option, const std::string& value) {
        if (option == "--json") {
            options.json = true;
            return true;
        }
        if (option == "--id") {
            options.pluginId = value;
            return true;
        }
        if (option == "--set") {
            // --set may be given more than once. Each occurrence adds one entry through
            // addValueSetting, and a false result from it rejects the whole command line.
            return addValueSetting(value, options.settings);
        }
        if (option == "--block") {
            // Block sizes outside 1..largestBlock are refused here, so every later division by
            // blockSize has a nonzero divisor.
            return readIntegerOption(option, value, "a frame count", 1, largestBlock,
                                     options.blockSize);
        }
        // Only --seconds reaches this line, since the other three options all return earlier.
        return readSecondsOption(value, options.seconds);
    };
    if (!scanArguments(arguments, {"--json"}, {"--seconds", "--block", "--set", "--id"}, positional,
                       apply)) {
        return false;
    }
    if (positional.size() != 1) {
        reportError(usage);
        return false;
    }
    options.pluginPath = positional[0];
    return true;
}

// The median time per sample of processing one signal, each repetition a pass over the
// whole signal in blocks, on a fresh instance, with the process variant given (-1: the
// format's one way).
std::optional<double> measure(const BenchOptions& options, std::ptrdiff_t variant,
                              const std::vector<float>& signal) {
    // Every call opens its own instance and applies the settings again. This way the noise and
    // silence runs, and each variant, start from the same freshly opened plug-in rather than from
    // state left by an earlier pass.
    const std::unique_ptr<pluginhost::Instance> instance =
        openPlugin(options.pluginPath, options.pluginId);
    if (instance == nullptr) {
        return std::nullopt;
    }
    pluginhost::Instance& plugin = *instance;
    if (!applySettings(plugin, options.settings)) {
        return std::nullopt;
    }
    std::string error;
    // A negative variant skips the selection and keeps the format's default way of processing. A
    // non-negative one indexes processVariants in the order benchCommand listed them from its
    // probe.
    if (variant >= 0 && !plugin.useProcessVariant(static_cast<std::size_t>(variant), error)) {
        reportError(error);
        return std::nullopt;
    }
    const auto blockSize = static_cast<int>(options.blockSize);
    // The instance is activated at benchRate with the block size from the options, in realtime
    // use, before anything is processed.
    if (!plugin.activate(pluginhost::ProcessSetup{static_cast<double>(benchRate),
                                                  static_cast<std::uint32_t>(blockSize),
                                                  pluginhost::ProcessingUse::realtime},
                         error)) {
        reportError(error);
        return std::nullopt;
    }
    // processor feeds the signal through the plug-in in blocks and counts the blocks whose
    // processing failed. That count is checked only after the audio thread has finished.
    BlockRunner processor(plugin, blockSize, blockSize);
    const auto frames = static_cast<int>(signal.size());
    std::vector<double> times;
    times.reserve(benchRepetitions);
    // The warm-up and all timed passes run inside runOnAudioThread, so the cost is measured on the
    // thread a host would call from. times is captured by reference and filled there.
    const bool ran = plugin.runOnAudioThread(
        [&] {
            // A warm-up pass first: caches, branch predictors, the first touch of the state.
            processor.run(signal.data(), frames);
            for (int r = 0; r < benchRepetitions; ++r) {
                const auto start = std::chrono::steady_clock::now();
                processor.run(signal.data(), frames);
                const auto stop = std::chrono::steady_clock::now();
                // Nanoseconds per frame of the signal. For example, a pass over 240000 frames that
                // takes 12 ms gives 12e6 / 240000 = 50 ns per sample.
                times.push_back(std::chrono::duration<double, std::nano>(stop - start).count() /
                                static_cast<double>(frames));
            }
        },
        error);
    // Deactivation comes before ran is tested, so the plug-in is stopped whether or not the
    // audio-thread run succeeded.
    plugin.deactivate();
    if (!ran) {
        reportError(error);
        return std::nullopt;
    }
    // Timings are thrown away if any block failed, because the numbers would not describe normal
    // processing.
    if (processor.failedBlocks() > 0) {
        reportError("the plug-in's processing failed in " +
                    std::to_string(processor.failedBlocks()) + " blocks");
        return std::nullopt;
    }
    // Median of the sorted repetitions. With 5 times the result is times[2]; with an even count,
    // size / 2 picks the upper of the two middle values.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The timings of one way of processing; none where the plug-in lacks it.
struct Row {
    std::string name;
    // False when the plug-in lists the variant as unavailable. Such a row is never measured and
    // prints as "(not offered)".
    bool available = true;
    // Both timings stay empty until measure fills them, and they remain empty for unavailable
    // rows.
    std::optional<double> noise;
    std::optional<double> silence;
};

} // namespace

// Returns exitUsage for bad options or out-of-range settings. It returns exitFailure when the
// plug-in cannot be opened or any measurement fails, and exitSuccess after printing the table or
// the JSON.
int benchCommand(const Arguments& arguments) {
    BenchOptions options;
    if (!parseOptions(arguments, options)) {
        return exitUsage;
    }
    // Each way of processing the format offers, or its one.
    std::vector<Row> rows;
    {
        // One instance to check the options against the plug-in before measuring.
        const std::unique_ptr<pluginhost::Instance> probe =
            openPlugin(options.pluginPath, options.pluginId);
        if (probe == nullptr) {
            return exitFailure;
        }
        // Settings outside the plug-in's accepted range count as a usage error rather than a
        // plug-in failure.
        if (!settingsInRange(*probe, options.settings)) {
            return exitUsage;
        }
        // One row per listed variant, in the plug-in's order, so a row's index doubles as the
        // variant index passed to measure. The probe goes out of scope at the closing brace, so it
        // is released before any timed instance opens.
        for (const pluginhost::ProcessVariant& variant : probe->processVariants()) {
            rows.push_back(Row{variant.name, variant.available, {}, {}});
        }
    }
    // variants records whether the format listed any ways of processing. With none, a single
    // "process" row is measured with variant -1.
    const bool variants = !rows.empty();
    if (!variants) {
        rows.push_back(Row{"process", true, {}, {}});
    }
    // Signal length is seconds times benchRate, rounded, and at least 1 frame. At a rate of 44100,
    // for instance, 2 s gives 88200 frames.
    const auto frames = std::max<std::size_t>(
        static_cast<std::size_t>(
            std::llround(static_cast<double>(options.seconds) * static_cast<double>(benchRate))),
        1);
    const std::vector<float> noise = benchSignal(true, frames);
    const std::vector<float> silence = benchSignal(false, frames);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        if (!row.available) {
            continue;
        }
        // The row index is used as the variant only when the rows came from processVariants.
        const std::ptrdiff_t variant = variants ? static_cast<std::ptrdiff_t>(i) : -1;
        row.noise = measure(options, variant, noise);
        // Silence is measured only after noise succeeded. Either failing ends the whole command
        // with exitFailure, so no partial table is ever printed.
        row.silence = row.noise ? measure(options, variant, silence) : std::nullopt;
        if (!row.noise || !row.silence) {
            return exitFailure;
        }
    }

    // The JSON object holds blockSize and seconds first, then one key per row name. Unavailable
    // rows map to null; the others hold their noise and silence times.
    if (options.json) {
        auto time = [](const std::optional<double>& value) {
            return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
        };
        nlohmann::ordered_json json;
        json["blockSize"] = options.blockSize;
        json["seconds"] = floatAsDecimal(options.seconds);
        for (const Row& row : rows) {
            json[row.name] = row.available ? nlohmann::ordered_json{{"noise", time(row.noise)},
                                                                    {"silence", time(row.silence)}}
                                           : nlohmann::ordered_json();
        }
        std::cout << json.dump() << '\n';
        return exitSuccess;
    }
    // Formats a timing right-aligned in 10 columns with 2 decimals, or a right-aligned "-" when
    // the value is empty.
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
    // Blocks per run is the ceiling of frames / blockSize. For example, 88200 frames in 512-frame
    // blocks gives 173: 172 full blocks plus one of 136 frames.
    std::printf("runs              %d blocks of %lld frames, %s s of audio per run, median of %d\n",
                static_cast<int>((frames + static_cast<std::size_t>(options.blockSize) - 1) /
                                 static_cast<std::size_t>(options.blockSize)),
                static_cast<long long>(options.blockSize), floatText(options.seconds).c_str(),
                benchRepetitions);
    std::printf("ns per sample     %10s %10s\n", "noise", "silence");
    for (const Row& row : rows) {
        // Row names are left-aligned in 17 columns to line up with the "ns per sample" header
        // label.
        std::printf("%-17s %s %s%s\n", row.name.c_str(), cell(row.noise).c_str(),
                    cell(row.silence).c_str(), row.available ? "" : "  (not offered)");
    }
    return exitSuccess;
}

} // namespace plughost
