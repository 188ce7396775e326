/*
 * Shared pieces of the sweeps. planFor turns a check level into rates, a count of random sets,
 * lengths and durations, and narrowed trims that plan; settingsOf and apply turn it into program
 * and parameter values on an instance. started makes and starts an instance, and Runner::run feeds
 * one signal through it block by block, collecting and checking what comes out. signalOf builds
 * the test inputs from a fixed seed so every call gives the same samples, while outOfBounds,
 * largestMagnitude and firstDifference judge outputs; problems travel as descriptive strings,
 * empty meaning none, which the checks wrap with fail.
 */
#include "host/plughost/Sweeps.h"

#include "host/plughost/PluginSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plughost::sweep {

CheckOutcome fail(const std::string& detail) {
    return CheckOutcome{false, detail};
}

// Level 4, for example, gives five rates, 1 << 2 = 4 random sets, 8192 frames, 10 s of silence and
// 500 ms for the editor; level 1 or lower gives 44100 Hz alone and no random sets.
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
    // From level 2 the random sets double with each level: 1, 2, 4, 8 and so on.
    plan.randomSets = level <= 1 ? 0 : 1 << (level - 2);
    plan.frames = level <= 3 ? 4096 : level <= 6 ? 8192 : 22050;
    plan.silenceSeconds = level <= 1 ? 3 : level <= 5 ? 10 : 30;
    plan.editorMilliseconds = level <= 1 ? 200 : level <= 5 ? 500 : 2000;
    return plan;
}

// The same plan over fewer settings, for the checks that render each one several times.
Plan narrowed(const Plan& plan, int randomSets, bool everyProgram) {
    Plan fewer = plan;
    // Programs are swept only when both the plan and the caller want them; randomSets is capped,
    // never raised.
    fewer.everyProgram = plan.everyProgram && everyProgram;
    fewer.randomSets = std::min(plan.randomSets, randomSets);
    return fewer;
}

std::uint32_t nextRandom(std::uint32_t& seed) {
    // Xorshift with shifts 13, 17 and 5: the same seed gives the same sequence, which keeps every
    // render reproducible.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

// A value from -1 to 1, exact in 32 bits.
float randomSample(std::uint32_t& seed) {
    // The top 24 bits minus 2^23 give -8388608 to 8388607, so the result runs from -1 to just
    // under 1; 24-bit integers fit a float's mantissa, so each value is exact.
    return static_cast<float>(static_cast<std::int32_t>(nextRandom(seed) >> 8) - 8388608) /
           8388608.0f;
}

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
    // Reached only for a value outside the listed inputs.
    return "";
}

// frames samples of an input at a rate: full-scale noise, an impulse of 1 every tenth of a
// second, silence, a full-scale 100 Hz square wave, or 1 throughout.
std::vector<float> signalOf(Input input, int frames, float rate) {
    std::vector<float> samples(static_cast<std::size_t>(frames), 0.0f);
    // The seed is reset on every call, so noise of a given length is the same samples at any rate.
    std::uint32_t seed = 0x2545F491u;
    // At 44100 Hz an impulse comes every 4410 frames, and the square wave flips every 220 frames
    // (44100 / 200 = 220.5, truncated). The max keeps both at least 1 for tiny rates.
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

// Every program (or program 0 alone), then the random sets. The random sets of a level are
// the first ones of every level above it.
std::vector<Settings> settingsOf(const AEffect& record, const Plan& plan) {
    std::vector<Settings> all;
    // A plug-in with no programs still gets one entry for program 0, which apply then does not
    // select.
    const std::int32_t programs = plan.everyProgram ? std::max(record.numPrograms, 1) : 1;
    for (std::int32_t k = 0; k < programs; ++k) {
        all.push_back(Settings{k, {}, "program " + std::to_string(k)});
    }
    std::uint32_t seed = 0x9E3779B9u;
    for (int set = 0; set < plan.randomSets; ++set) {
        // Random sets stay on program 0 and give each parameter a value from 0 to 1 inclusive: a
        // 24-bit number over 16777215.
        Settings s{0, {}, "random set " + std::to_string(set)};
        for (std::int32_t i = 0; i < record.numParams; ++i) {
            s.values.push_back(static_cast<float>(nextRandom(seed) >> 8) / 16777215.0f);
        }
        all.push_back(std::move(s));
    }
    return all;
}

void apply(PluginInstance& plugin, const Settings& settings) {
    // The program is selected only if the plug-in has it, and before the values, so the values
    // win.
    if (plugin.record()->numPrograms > settings.program) {
        plugin.setProgram(settings.program);
    }
    for (std::size_t i = 0; i < settings.values.size(); ++i) {
        plugin.setParameter(static_cast<std::int32_t>(i), settings.values[i]);
    }
}

bool canReplace(const AEffect& record) {
    // Needs both the flag and the function pointer.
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
    // Truncates the rate: 22050.0 becomes "22050 Hz".
    return std::to_string(static_cast<long>(rate)) + " Hz";
}

std::unique_ptr<PluginInstance> started(const Library& library, float rate, std::int32_t block,
                                        std::string& error) {
    // On failure the null pointer comes back with error as create left it.
    auto plugin = PluginInstance::create(library, error);
    if (plugin) {
        PluginSetup setup;
        setup.sampleRate = rate;
        setup.blockSize = block;
        startPlugin(*plugin, setup);
    }
    return plugin;
}

// The first sample of an output that is not finite or lies beyond the ceiling, described;
// empty when there is none.
std::string outOfBounds(const Output& output, float ceiling) {
    for (std::size_t c = 0; c < output.size(); ++c) {
        for (std::size_t i = 0; i < output[c].size(); ++i) {
            const float value = output[c][i];
            // NaN fails isfinite; a magnitude exactly at the ceiling passes.
            if (!std::isfinite(value) || std::fabs(value) > ceiling) {
                return "channel " + std::to_string(c) + " frame " + std::to_string(i) + " is " +
                       valueText(value);
            }
        }
    }
    return "";
}

float largestMagnitude(const Output& output) {
    float largest = 0.0f;
    for (const auto& channel : output) {
        for (const float value : channel) {
            // Non-finite values are skipped; an empty output gives 0.
            if (std::isfinite(value)) {
                largest = std::max(largest, std::fabs(value));
            }
        }
    }
    return largest;
}

std::string magnitudeText(float magnitude) {
    char text[48];
    std::snprintf(text, sizeof text, "largest magnitude %g", static_cast<double>(magnitude));
    return text;
}

// The first frame where two outputs differ bit for bit, described; empty when they agree.
std::string firstDifference(const Output& got, const Output& expected) {
    // Channel counts are compared first, then each channel over the frames both have, then its
    // length; a shorter channel that agrees so far is reported by its length.
    if (got.size() != expected.size()) {
        return std::to_string(got.size()) + " channels, not " + std::to_string(expected.size());
    }
    for (std::size_t c = 0; c < got.size(); ++c) {
        const std::size_t frames = std::min(got[c].size(), expected[c].size());
        for (std::size_t i = 0; i < frames; ++i) {
            // memcmp compares bits, so -0 and +0 differ, while two NaNs with the same bits agree.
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

std::string Runner::run(const std::vector<float>& signal, Output* output,
                        const std::vector<std::int32_t>& sizes) {
    const auto frames = static_cast<std::int32_t>(signal.size());
    if (output != nullptr) {
        // Samples already in output are kept, and new ones are appended after them.
        output->resize(static_cast<std::size_t>(std::max(out.channels(), 0)));
    }
    std::vector<float> part(static_cast<std::size_t>(capacity), 0.0f);
    std::size_t next = 0;
    for (std::int32_t at = 0; at < frames;) {
        // sizes are used in turn and wrap around; without them each block is the full capacity.
        // The min then cuts any size to the capacity and to the frames left.
        std::int32_t n = sizes.empty() ? capacity : sizes[next++ % sizes.size()];
        n = std::min({n, capacity, frames - at});
        // Cleared first, so on a short block the frames past n are zeros rather than the previous
        // block's samples.
        std::fill(part.begin(), part.end(), 0.0f);
        std::copy(signal.begin() + at, signal.begin() + at + n, part.begin());
        in.fill(part.data());
        // The output starts at zero on every block, so process, which adds into its output in VST
        // 2, and processReplacing start alike.
        out.fill(0.0f);
        if (replacing) {
            plugin.processReplacing(in.data(), out.data(), n);
        } else {
            plugin.process(in.data(), out.data(), n);
        }
        // Output damage is reported before input damage, and the first damaged block ends the run.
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

} // namespace plughost::sweep
