// The checks of plughost check that sweep what a host may vary: sample rates, block sizes,
// inputs, programs and parameter sets, both processing functions, suspend and resume, and an
// editor open while other threads process and automate. How far each sweep goes depends on
// the check level.
#include "host/plughost/ConformanceChecks.h"

#include "host/GuardedChannels.h"
#include "host/PluginInstance.h"
#include "host/plughost/CheckFixture.h"

#ifdef PLUGHOST_SHOT
#include "host/plughost/X11HostWindow.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define PLUGHOST_MXCSR 1
#endif

namespace plughost {

namespace {

using vsthost::GuardedChannels;
using vsthost::PluginInstance;

constexpr int announcedBlock = 512;
constexpr std::int32_t blockSizes[] = {1, 7, 64, 100, 512, 1024, 4096};

CheckOutcome fail(const std::string& detail) {
    return CheckOutcome{false, detail};
}

// What a level covers. Each level covers at least what the one below it does.
struct Plan {
    std::vector<float> rates;
    bool everyProgram = true;
    int randomSets = 0;
    int frames = 0;         // per input and run
    int silenceSeconds = 0; // before the subnormal check looks
    int editorMilliseconds = 0;
};

Plan planFor(int level) {
    Plan plan;
    if (level <= 1) {
        plan.rates = {44100.0f};
    } else if (level <= 3) {
        plan.rates = {22050.0f, 44100.0f, 192000.0f};
    } else if (level <= 5) {
        plan.rates = {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};
    } else {
        plan.rates = {22050.0f, 32000.0f, 44100.0f,  48000.0f,
                      88200.0f, 96000.0f, 176400.0f, 192000.0f};
    }
    plan.randomSets = level <= 1 ? 0 : 1 << (level - 2);
    plan.frames = level <= 3 ? 4096 : level <= 6 ? 8192 : 22050;
    plan.silenceSeconds = level <= 1 ? 3 : level <= 5 ? 10 : 30;
    plan.editorMilliseconds = level <= 1 ? 200 : level <= 5 ? 500 : 2000;
    return plan;
}

// The same plan over fewer settings, for the checks that render each one several times.
Plan narrowed(const Plan& plan, int randomSets, bool everyProgram) {
    Plan fewer = plan;
    fewer.everyProgram = plan.everyProgram && everyProgram;
    fewer.randomSets = std::min(plan.randomSets, randomSets);
    return fewer;
}

std::uint32_t nextRandom(std::uint32_t& seed) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

// A value from -1 to 1, exact in 32 bits.
float randomSample(std::uint32_t& seed) {
    return static_cast<float>(static_cast<std::int32_t>(nextRandom(seed) >> 8) - 8388608) /
           8388608.0f;
}

enum class Input { noise, impulses, silence, square, dc };
constexpr Input inputs[] = {Input::noise, Input::impulses, Input::silence, Input::square,
                            Input::dc};

const char* nameOf(Input input) {
    switch (input) {
    case Input::noise:
        return "noise";
    case Input::impulses:
        return "impulses";
    case Input::silence:
        return "silence";
    case Input::square:
        return "full-scale square wave";
    case Input::dc:
        return "DC";
    }
    return "";
}

// frames samples of an input at a rate: full-scale noise, an impulse of 1 every tenth of a
// second, silence, a full-scale 100 Hz square wave, or 1 throughout.
std::vector<float> signalOf(Input input, int frames, float rate) {
    std::vector<float> samples(static_cast<std::size_t>(frames), 0.0f);
    std::uint32_t seed = 0x2545F491u;
    const int tenth = std::max(1, static_cast<int>(rate / 10.0f));
    const int halfPeriod = std::max(1, static_cast<int>(rate / 200.0f));
    for (int i = 0; i < frames; ++i) {
        float& sample = samples[static_cast<std::size_t>(i)];
        switch (input) {
        case Input::noise:
            sample = randomSample(seed);
            break;
        case Input::impulses:
            sample = i % tenth == 0 ? 1.0f : 0.0f;
            break;
        case Input::silence:
            break;
        case Input::square:
            sample = (i / halfPeriod) % 2 == 0 ? 1.0f : -1.0f;
            break;
        case Input::dc:
            sample = 1.0f;
            break;
        }
    }
    return samples;
}

// A program and, for a random set, a value for every parameter.
struct Settings {
    std::int32_t program = 0;
    std::vector<float> values;
    std::string label;
};

// Every program (or program 0 alone), then the random sets. The random sets of a level are
// the first ones of every level above it.
std::vector<Settings> settingsOf(const AEffect& record, const Plan& plan) {
    std::vector<Settings> all;
    const std::int32_t programs = plan.everyProgram ? std::max(record.numPrograms, 1) : 1;
    for (std::int32_t k = 0; k < programs; ++k) {
        all.push_back(Settings{k, {}, "program " + std::to_string(k)});
    }
    std::uint32_t seed = 0x9E3779B9u;
    for (int set = 0; set < plan.randomSets; ++set) {
        Settings s{0, {}, "random set " + std::to_string(set)};
        for (std::int32_t i = 0; i < record.numParams; ++i) {
            s.values.push_back(static_cast<float>(nextRandom(seed) >> 8) / 16777215.0f);
        }
        all.push_back(std::move(s));
    }
    return all;
}

void apply(PluginInstance& plugin, const Settings& settings) {
    if (plugin.record()->numPrograms > settings.program) {
        plugin.setProgram(settings.program);
    }
    for (std::size_t i = 0; i < settings.values.size(); ++i) {
        plugin.setParameter(static_cast<std::int32_t>(i), settings.values[i]);
    }
}

bool canReplace(const AEffect& record) {
    return (record.flags & effFlagsCanReplacing) != 0 && record.processReplacing != nullptr;
}

// The processing functions the plug-in has, replacing first.
std::vector<bool> functionsOf(const AEffect& record) {
    std::vector<bool> functions;
    if (canReplace(record)) {
        functions.push_back(true);
    }
    if (record.process != nullptr) {
        functions.push_back(false);
    }
    return functions;
}

const char* functionName(bool replacing) {
    return replacing ? "processReplacing" : "process";
}

std::string rateText(float rate) {
    return std::to_string(static_cast<long>(rate)) + " Hz";
}

// Every output channel's frames, channel by channel.
using Output = std::vector<std::vector<float>>;

// Runs one plug-in instance through one processing function in blocks of at most a size.
class Runner {
public:
    Runner(PluginInstance& plugin, bool replacing, std::int32_t capacity)
        : plugin(plugin), replacing(replacing), capacity(capacity),
          in(plugin.record()->numInputs, capacity), out(plugin.record()->numOutputs, capacity) {}

    // Runs the signal through in blocks of the capacity, or of the given sizes in turn (each
    // at most the capacity; the last block may be shorter), appending each output channel's
    // frames to output; returns what went wrong with the buffers, or nothing.
    std::string run(const std::vector<float>& signal, Output* output = nullptr,
                    const std::vector<std::int32_t>& sizes = {}) {
        const auto frames = static_cast<std::int32_t>(signal.size());
        if (output != nullptr) {
            output->resize(static_cast<std::size_t>(std::max(out.channels(), 0)));
        }
        std::vector<float> part(static_cast<std::size_t>(capacity), 0.0f);
        std::size_t next = 0;
        for (std::int32_t at = 0; at < frames;) {
            std::int32_t n = sizes.empty() ? capacity : sizes[next++ % sizes.size()];
            n = std::min({n, capacity, frames - at});
            std::fill(part.begin(), part.end(), 0.0f);
            std::copy(signal.begin() + at, signal.begin() + at + n, part.begin());
            in.fill(part.data());
            out.fill(0.0f);
            if (replacing) {
                plugin.processReplacing(in.data(), out.data(), n);
            } else {
                plugin.process(in.data(), out.data(), n);
            }
            std::string damage = out.damage();
            if (!damage.empty()) {
                return std::string(functionName(replacing)) + ": output " + damage;
            }
            damage = in.damage();
            if (!damage.empty()) {
                return std::string(functionName(replacing)) + ": input " + damage;
            }
            if (output != nullptr) {
                for (int c = 0; c < out.channels(); ++c) {
                    const float* samples = out.channel(c);
                    (*output)[static_cast<std::size_t>(c)].insert(
                        (*output)[static_cast<std::size_t>(c)].end(), samples, samples + n);
                }
            }
            at += n;
        }
        return "";
    }

private:
    PluginInstance& plugin;
    bool replacing;
    std::int32_t capacity;
    GuardedChannels in;
    GuardedChannels out;
};

std::unique_ptr<PluginInstance> started(const Library& library, float rate, std::int32_t block,
                                        std::string& error) {
    auto plugin = PluginInstance::create(library, error);
    if (plugin) {
        plugin->open();
        plugin->setSampleRate(rate);
        plugin->setBlockSize(block);
        plugin->resume();
    }
    return plugin;
}

// The first sample of an output that is not finite or lies beyond the ceiling, described;
// empty when there is none.
std::string outOfBounds(const Output& output, float ceiling) {
    for (std::size_t c = 0; c < output.size(); ++c) {
        for (std::size_t i = 0; i < output[c].size(); ++i) {
            const float value = output[c][i];
            if (!std::isfinite(value) || std::fabs(value) > ceiling) {
                return "channel " + std::to_string(c) + " frame " + std::to_string(i) + " is " +
                       valueText(value);
            }
        }
    }
    return "";
}

// The first frame where two outputs differ bit for bit, described; empty when they agree.
std::string firstDifference(const Output& got, const Output& expected) {
    if (got.size() != expected.size()) {
        return std::to_string(got.size()) + " channels, not " + std::to_string(expected.size());
    }
    for (std::size_t c = 0; c < got.size(); ++c) {
        const std::size_t frames = std::min(got[c].size(), expected[c].size());
        for (std::size_t i = 0; i < frames; ++i) {
            if (std::memcmp(&got[c][i], &expected[c][i], sizeof(float)) != 0) {
                return "channel " + std::to_string(c) + " frame " + std::to_string(i) + " is " +
                       valueText(got[c][i]) + ", not " + valueText(expected[c][i]);
            }
        }
        if (got[c].size() != expected[c].size()) {
            return "channel " + std::to_string(c) + " has " + std::to_string(got[c].size()) +
                   " frames, not " + std::to_string(expected[c].size());
        }
    }
    return "";
}

CheckOutcome finiteWithinCeiling(const Library& library, const CheckOptions& options,
                                 const AEffect& record) {
    const Plan plan = planFor(options.level);
    std::string error;
    const std::vector<Settings> all = settingsOf(record, plan);
    const std::vector<bool> functions = functionsOf(record);
    int runs = 0;
    std::size_t sizeIndex = 0;
    for (const Settings& settings : all) {
        for (const float rate : plan.rates) {
            for (const bool replacing : functions) {
                const std::int32_t block = blockSizes[sizeIndex++ % std::size(blockSizes)];
                auto plugin = started(library, rate, block, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                Runner runner(*plugin, replacing, block);
                // One instance takes the inputs one after the other, so that each starts
                // from the state the one before left.
                for (const Input input : inputs) {
                    Output output;
                    const std::string damage =
                        runner.run(signalOf(input, plan.frames, rate), &output);
                    const std::string where = settings.label + ", " + rateText(rate) + ", " +
                                              functionName(replacing) + " in blocks of " +
                                              std::to_string(block) + ", " + nameOf(input);
                    if (!damage.empty()) {
                        return fail(where + ": " + damage);
                    }
                    const std::string bad = outOfBounds(output, options.ceiling);
                    if (!bad.empty()) {
                        return fail(where + ": " + bad);
                    }
                    ++runs;
                }
            }
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " runs of " + std::to_string(plan.frames) +
                                  " frames"};
}

// Whether this processor flushes subnormal results to zero when told to. Plug-ins rely on
// that mode; an emulator that ignores it (valgrind does) shows subnormal numbers the
// plug-in never makes on a real processor.
bool flushToZeroHonoured() {
#ifdef PLUGHOST_MXCSR
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u);
    volatile float tiny = 1e-30f;
    volatile float product = tiny * 1e-10f;
    _mm_setcsr(saved);
    return product == 0.0f;
#else
    return true;
#endif
}

CheckOutcome noSubnormalsAfterSilence(const Library& library, const CheckOptions& options,
                                      const AEffect& record) {
    const Plan plan = planFor(options.level);
    if (!flushToZeroHonoured()) {
        return CheckOutcome{true, "not judged: this processor ignores the flush-to-zero mode"};
    }
    std::string error;
    // Every program at the lowest level, a few random sets above it.
    const std::vector<Settings> all = settingsOf(record, narrowed(plan, 4, true));
    constexpr float rate = 44100.0f;
    for (const Settings& settings : all) {
        for (const bool replacing : functionsOf(record)) {
            auto plugin = started(library, rate, announcedBlock, error);
            if (!plugin) {
                return fail(error);
            }
            apply(*plugin, settings);
            Runner runner(*plugin, replacing, announcedBlock);
            std::string damage = runner.run(signalOf(Input::noise, 44100, rate));
            const std::vector<float> silence(static_cast<std::size_t>(announcedBlock), 0.0f);
            const int blocks = plan.silenceSeconds * 44100 / announcedBlock;
            for (int b = 0; b < blocks && damage.empty(); ++b) {
                damage = runner.run(silence);
            }
            // Then one more second, looked at sample by sample.
            Output output;
            if (damage.empty()) {
                damage = runner.run(signalOf(Input::silence, 44100, rate), &output);
            }
            const std::string where = settings.label + ", " + functionName(replacing);
            if (!damage.empty()) {
                return fail(where + ": " + damage);
            }
            for (std::size_t c = 0; c < output.size(); ++c) {
                for (std::size_t i = 0; i < output[c].size(); ++i) {
                    if (std::fpclassify(output[c][i]) == FP_SUBNORMAL) {
                        return fail(where + ": after " + std::to_string(plan.silenceSeconds) +
                                    " s of silence, channel " + std::to_string(c) + " frame " +
                                    std::to_string(i) + " is the subnormal " +
                                    valueText(output[c][i]));
                    }
                }
            }
        }
    }
    return CheckOutcome{true, std::to_string(all.size()) + " settings, " +
                                  std::to_string(plan.silenceSeconds) + " s of silence"};
}

CheckOutcome sameWhateverTheBlockSize(const Library& library, const CheckOptions& options,
                                      const AEffect& record) {
    const Plan plan = planFor(options.level);
    std::string error;
    constexpr float rate = 44100.0f;
    const std::vector<float> signal = signalOf(Input::noise, std::max(plan.frames, 8192), rate);
    // The sizes one after the other, also with blocks larger than the announced size.
    const std::vector<std::int32_t> mixed = {1, 7, 64, 100, 512, 1024, 4096, 3, 511, 2048};
    int compared = 0;
    for (const Settings& settings : settingsOf(record, narrowed(plan, 8, false))) {
        for (const bool replacing : functionsOf(record)) {
            Output reference;
            {
                auto plugin = started(library, rate, announcedBlock, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                Runner runner(*plugin, replacing, announcedBlock);
                const std::string damage = runner.run(signal, &reference);
                if (!damage.empty()) {
                    return fail(settings.label + ": " + damage);
                }
            }
            std::vector<std::vector<std::int32_t>> sequences;
            for (const std::int32_t size : blockSizes) {
                sequences.push_back({size});
            }
            sequences.push_back(mixed);
            for (const auto& sizes : sequences) {
                const std::int32_t capacity = *std::max_element(sizes.begin(), sizes.end());
                // The host announces 512 whatever it then sends.
                auto plugin = started(library, rate, announcedBlock, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                Runner runner(*plugin, replacing, capacity);
                Output output;
                const std::string described = sizes.size() == 1
                                                  ? "blocks of " + std::to_string(sizes[0])
                                                  : std::string("blocks of mixed sizes");
                std::string problem = runner.run(signal, &output, sizes);
                if (problem.empty()) {
                    problem = firstDifference(output, reference);
                    if (!problem.empty()) {
                        problem += " in blocks of 512";
                    }
                }
                if (!problem.empty()) {
                    return fail(settings.label + ", " + functionName(replacing) + ", " + described +
                                ": " + problem);
                }
                ++compared;
            }
        }
    }
    return CheckOutcome{true, std::to_string(compared) + " renders compared with blocks of 512"};
}

CheckOutcome suspendResumeAndRates(const Library& library, const CheckOptions& options,
                                   const AEffect& record) {
    const Plan plan = planFor(options.level);
    std::string error;
    int runs = 0;
    for (const Settings& settings : settingsOf(record, narrowed(plan, 4, false))) {
        for (const bool replacing : functionsOf(record)) {
            // Two instances through the same history must give the same output: what a
            // resume leaves must not depend on memory the plug-in never wrote.
            Output outputs[2];
            for (Output& output : outputs) {
                auto plugin = started(library, plan.rates.front(), announcedBlock, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                for (std::size_t r = 0; r <= plan.rates.size(); ++r) {
                    const float rate = plan.rates[r % plan.rates.size()];
                    if (r > 0) {
                        plugin->suspend();
                        plugin->setSampleRate(rate);
                        plugin->setBlockSize(announcedBlock);
                        plugin->resume();
                    }
                    Runner runner(*plugin, replacing, announcedBlock);
                    Output part;
                    const std::string where = settings.label + ", " + functionName(replacing) +
                                              ", resumed at " + rateText(rate);
                    std::string damage = runner.run(signalOf(Input::noise, 4096, rate), &part);
                    if (damage.empty()) {
                        damage = outOfBounds(part, options.ceiling);
                    }
                    if (!damage.empty()) {
                        return fail(where + ": " + damage);
                    }
                    output.resize(part.size());
                    for (std::size_t c = 0; c < part.size(); ++c) {
                        output[c].insert(output[c].end(), part[c].begin(), part[c].end());
                    }
                    ++runs;
                }
                plugin->suspend();
            }
            const std::string difference = firstDifference(outputs[1], outputs[0]);
            if (!difference.empty()) {
                return fail(settings.label + ", " + functionName(replacing) +
                            ": two instances through the same suspends, resumes and rate "
                            "changes differ: " +
                            difference);
            }
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " runs after suspends and rate changes"};
}

CheckOutcome stateCopiedIntoFreshInstance(const Library& library, const CheckOptions& options) {
    const Plan plan = planFor(options.level);
    std::string error;
    auto original = started(library, 44100.0f, announcedBlock, error);
    auto copy = original ? started(library, 44100.0f, announcedBlock, error) : nullptr;
    if (!original || !copy) {
        return fail(error);
    }
    const AEffect& record = *original->record();
    const std::int32_t programs = record.numPrograms;
    const std::int32_t params = record.numParams;
    // Every program gets its own values and a name; the session ends on the last but one.
    std::uint32_t seed = 0x51ED270Bu + static_cast<std::uint32_t>(options.level);
    for (std::int32_t k = 0; k < programs; ++k) {
        original->setProgram(k);
        for (std::int32_t i = 0; i < params; ++i) {
            original->setParameter(i, static_cast<float>(nextRandom(seed) >> 8) / 16777215.0f);
        }
        original->setProgramName("Copy " + std::to_string(k));
    }
    const std::int32_t current = programs > 1 ? programs - 2 : 0;
    if (programs > 0) {
        original->setProgram(current);
    }
    // What a host saves without chunks: per program its name and every parameter's value.
    struct Saved {
        std::string name;
        std::vector<float> values;
    };
    std::vector<Saved> saved;
    for (std::int32_t k = 0; k < programs; ++k) {
        original->setProgram(k);
        Saved s{original->programName(), {}};
        for (std::int32_t i = 0; i < params; ++i) {
            s.values.push_back(original->parameter(i));
        }
        saved.push_back(std::move(s));
    }
    if (programs > 0) {
        original->setProgram(current);
    }
    for (std::int32_t k = 0; k < programs; ++k) {
        copy->setProgram(k);
        for (std::int32_t i = 0; i < params; ++i) {
            copy->setParameter(i, saved[static_cast<std::size_t>(k)].values[std::size_t(i)]);
        }
        copy->setProgramName(saved[static_cast<std::size_t>(k)].name);
    }
    if (programs > 0) {
        copy->setProgram(current);
    }
    for (std::int32_t k = 0; k < programs; ++k) {
        copy->setProgram(k);
        if (copy->programName() != saved[static_cast<std::size_t>(k)].name) {
            return fail("program " + std::to_string(k) + " came back named \"" +
                        copy->programName() + "\", not \"" +
                        saved[static_cast<std::size_t>(k)].name + "\"");
        }
        for (std::int32_t i = 0; i < params; ++i) {
            const float value = copy->parameter(i);
            const float expected = saved[static_cast<std::size_t>(k)].values[std::size_t(i)];
            if (std::memcmp(&value, &expected, sizeof value) != 0) {
                return fail("program " + std::to_string(k) + " parameter " + std::to_string(i) +
                            " came back as " + valueText(value) + ", not " + valueText(expected));
            }
        }
    }
    if (programs > 0) {
        copy->setProgram(current);
        original->setProgram(current);
    }
    const std::vector<float> signal = signalOf(Input::noise, plan.frames, 44100.0f);
    for (const bool replacing : functionsOf(record)) {
        Output outputs[2];
        Runner first(*original, replacing, announcedBlock);
        Runner second(*copy, replacing, announcedBlock);
        std::string damage = first.run(signal, &outputs[0]);
        if (damage.empty()) {
            damage = second.run(signal, &outputs[1]);
        }
        if (!damage.empty()) {
            return fail(damage);
        }
        const std::string difference = firstDifference(outputs[1], outputs[0]);
        if (!difference.empty()) {
            return fail(std::string(functionName(replacing)) + ": the copy's " + difference +
                        " as in the original");
        }
    }
    return CheckOutcome{true, std::to_string(programs) + " programs of " + std::to_string(params) +
                                  " parameters"};
}

bool hasEditor(const AEffect& record) {
    return (record.flags & effFlagsHasEditor) != 0;
}

CheckOutcome editorWhileProcessingAndAutomating(const Library& library,
                                                const CheckOptions& options) {
    const Plan plan = planFor(options.level);
    std::string error;
    auto plugin = started(library, 44100.0f, announcedBlock, error);
    if (!plugin) {
        return fail(error);
    }
    const AEffect& record = *plugin->record();
    if (!hasEditor(record)) {
        return CheckOutcome{true, "no editor"};
    }
    // The editor's parent: a window of ours where there is a display, none where there is
    // not (the plug-in then draws into memory). Windows hosts always give one; a window id
    // no system knows stands in for it there.
    void* parent = nullptr;
    std::string parentText = "no parent window";
#ifdef PLUGHOST_SHOT
    X11HostWindow window;
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != 0) {
        std::string windowError;
        if (!window.connect(windowError) || !window.create(0, 0, 800, 600, 0x202020, windowError)) {
            return fail(windowError);
        }
        parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.id()));
        parentText = "an X11 parent window";
    }
#elif defined(_WIN32)
    parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x3FFFFF01u));
    parentText = "a parent window id";
#endif
    plugin->dispatch(effEditOpen, 0, 0, parent);

    std::atomic<bool> stop{false};
    std::string damage;
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        Runner runner(*plugin, canReplace(record), announcedBlock);
        const std::vector<float> signal = signalOf(Input::noise, announcedBlock, 44100.0f);
        while (!stop.load() && damage.empty()) {
            Output output;
            damage = runner.run(signal, &output);
            for (const auto& channel : output) {
                for (const float value : channel) {
                    if (damage.empty() && !std::isfinite(value)) {
                        damage = "an output sample is " + valueText(value);
                    }
                }
            }
            blocks.fetch_add(1);
        }
    });
    std::atomic<int> changes{0};
    std::thread automation([&] {
        std::uint32_t seed = 0xA5A5A5A5u;
        while (!stop.load()) {
            nextRandom(seed);
            if (record.numParams > 0) {
                plugin->setParameter(
                    static_cast<std::int32_t>(seed % static_cast<std::uint32_t>(record.numParams)),
                    static_cast<float>(seed >> 8) / 16777215.0f);
            }
            // As fast as automation playback or a controller can send them.
            if (changes.fetch_add(1) % 16 == 15) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
    });
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(plan.editorMilliseconds);
    int idles = 0;
    int opens = 1;
    while (std::chrono::steady_clock::now() < end) {
        // The user closes and opens the editor now and then, as the others keep going.
        if (idles % 8 == 7) {
            plugin->dispatch(effEditClose);
            plugin->dispatch(effEditOpen, 0, 0, parent);
            ++opens;
        }
        plugin->dispatch(effEditIdle);
#ifdef PLUGHOST_SHOT
        if (parent != nullptr) {
            window.drainEvents();
        }
#endif
        ++idles;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    stop = true;
    audio.join();
    automation.join();
    plugin->dispatch(effEditClose);
    if (!damage.empty()) {
        return fail(damage);
    }
    return CheckOutcome{true, parentText + ": " + std::to_string(opens) + " opens, " +
                                  std::to_string(idles) + " idles, " +
                                  std::to_string(blocks.load()) + " blocks, " +
                                  std::to_string(changes.load()) + " parameter changes"};
}

} // namespace

void addSweepChecks(std::vector<ConformanceCheck>& checks, const Library& library,
                    const CheckOptions& options) {
    auto add = [&](std::string name, LibrarySweep run) {
        checks.push_back(ConformanceCheck{
            std::move(name), [library, options, run] { return run(library, options); }});
    };
    char ceiling[32];
    std::snprintf(ceiling, sizeof ceiling, "%g", static_cast<double>(options.ceiling));
    add(std::string("finite output within ") + ceiling +
            " over rates, block sizes, inputs, programs and parameter sets",
        onRecord(finiteWithinCeiling));
    add("no subnormal numbers in the output after a long silence",
        onRecord(noSubnormalsAfterSilence));
    add("the same output whatever the block size, also beyond the announced 512",
        onRecord(sameWhateverTheBlockSize));
    add("suspend, resume and sample-rate changes between runs", onRecord(suspendResumeAndRates));
    add("state copied by parameters and program names gives the same output",
        stateCopiedIntoFreshInstance);
    add("editor: open while one thread processes and another sets parameters",
        editorWhileProcessingAndAutomating);
}

} // namespace plughost
