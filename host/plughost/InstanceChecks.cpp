// plughost check over the instance interface: the battery every format shares, each check
// driving fresh instances the way some real host does, hostile but legal, with the checks
// only the plug-in's format has added by its loader.
#include "host/CheckSupport.h"
#include "host/GuardedChannels.h"
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/ConformanceChecks.h"
#include "host/plughost/InstanceSupport.h"
#ifdef PLUGHOST_SHOT
#include "host/plughost/X11HostWindow.h"
#elif defined(_WIN32)
#include "host/platform_win32/EditorWindow.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

namespace plughost {

namespace {

using pluginhost::Instance;
using pluginhost::checks::blockSizes;
using pluginhost::checks::Output;
using pluginhost::checks::rateText;
namespace sweep = pluginhost::checks;

constexpr std::uint32_t largestBlock = 4096;
constexpr std::uint32_t referenceBlock = 512;
constexpr float checkRates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};

CheckOutcome fail(const std::string& detail) {
    return CheckOutcome{false, detail};
}

struct Target {
    std::string location;
    std::string pluginId;
    CheckOptions options;
};

std::unique_ptr<Instance> fresh(const Target& target, std::string& error) {
    return pluginhost::openInstance(target.location, target.pluginId, error);
}

// Values for every parameter the host may set, by index.
using Values = std::vector<std::pair<std::uint32_t, double>>;

bool setValues(Instance& plugin, const Values& values, std::string& error) {
    for (const auto& [index, value] : values) {
        if (!plugin.setValue(index, value, error)) {
            return false;
        }
    }
    return true;
}

// The first rule of its format the plug-in broke since it had broken `before` of them; empty
// when it broke none.
std::string breakSince(const Instance& plugin, std::size_t before) {
    const std::vector<std::string> breaks = plugin.ruleBreaks();
    return breaks.size() <= before ? std::string() : breaks[before];
}

// How a render cuts the signal: blocks of the sizes in turn (the last may be shorter), after
// an activation that announced the largest block.
struct Blocks {
    std::vector<std::uint32_t> sizes;
    std::uint32_t announced = largestBlock;
};

Blocks blocksOf(std::uint32_t size) {
    return Blocks{{size}, largestBlock};
}

std::uint32_t channelCount(const std::vector<pluginhost::AudioPort>& ports) {
    std::uint32_t channels = 0;
    for (const pluginhost::AudioPort& port : ports) {
        channels += port.channels;
    }
    return channels;
}

// Called on the main thread after a render's first block; returns how many frames of silence
// to render after the signal.
using AfterFirstBlock = std::function<std::uint32_t()>;

// Renders a signal through a fresh activation, in every input channel, in guarded buffers
// (a plug-in that writes past a block's end is caught), with changes at their frames; the
// output channels, or what went wrong: the activation, the processing, the buffers or a
// rule of the format the plug-in broke meanwhile. afterFirstBlock, where given, comes between
// the first block and the rest, which then run on the audio thread apart.
std::string render(Instance& plugin, float rate, const Blocks& blocks,
                   const std::vector<float>& signal, Output& output,
                   std::span<const TimedChange> changes = {},
                   const AfterFirstBlock& afterFirstBlock = {}) {
    std::string error;
    const std::size_t breaksBefore = plugin.ruleBreaks().size();
    if (!plugin.activate(
            pluginhost::ProcessSetup{rate, blocks.announced, pluginhost::ProcessingUse::offline},
            error)) {
        return error;
    }
    const std::uint32_t capacity = *std::max_element(blocks.sizes.begin(), blocks.sizes.end());
    auto frames = static_cast<std::uint32_t>(signal.size());
    vsthost::GuardedChannels in(static_cast<int>(channelCount(plugin.inputs())),
                                static_cast<int>(capacity));
    vsthost::GuardedChannels out(static_cast<int>(channelCount(plugin.outputs())),
                                 static_cast<int>(capacity));
    std::vector<float> part(capacity, 0.0f);
    std::vector<pluginhost::ParameterChange> blockChanges;
    blockChanges.reserve(changes.size());
    output.assign(static_cast<std::size_t>(out.channels()), {});
    for (std::vector<float>& channel : output) {
        channel.reserve(frames);
    }
    std::int64_t failedBlocks = 0;
    std::string damage;
    std::size_t next = 0;
    std::size_t nextChange = 0;
    std::uint32_t at = 0;
    // Blocks until the frames or the block count run out, or the buffers are damaged.
    auto blocksUpTo = [&](std::size_t lastBlock) {
        return [&, lastBlock] {
            while (at < frames && damage.empty() && next < lastBlock) {
                const std::uint32_t n =
                    std::min(blocks.sizes[next++ % blocks.sizes.size()], frames - at);
                std::fill(part.begin(), part.end(), 0.0f);
                if (at < signal.size()) {
                    std::copy_n(signal.begin() + at, std::min<std::size_t>(n, signal.size() - at),
                                part.begin());
                }
                in.fill(part.data());
                out.fill(0.0f);
                blockChanges.clear();
                while (nextChange < changes.size() && changes[nextChange].frame < at + n) {
                    const TimedChange& change = changes[nextChange++];
                    blockChanges.push_back(pluginhost::ParameterChange{
                        static_cast<std::uint32_t>(std::max<std::int64_t>(change.frame - at, 0)),
                        change.index, change.value});
                }
                pluginhost::Block block;
                block.inputs = std::span<float* const>(in.data(), std::size_t(in.channels()));
                block.outputs = std::span<float* const>(out.data(), std::size_t(out.channels()));
                block.frames = n;
                block.changes = blockChanges;
                if (!plugin.process(block)) {
                    ++failedBlocks;
                }
                damage = out.damage();
                if (!damage.empty()) {
                    damage = "output " + damage;
                } else if (damage = in.damage(); !damage.empty()) {
                    damage = "input " + damage;
                }
                for (int c = 0; c < out.channels(); ++c) {
                    output[static_cast<std::size_t>(c)].insert(
                        output[static_cast<std::size_t>(c)].end(), out.channel(c),
                        out.channel(c) + n);
                }
                at += n;
            }
        };
    };
    constexpr std::size_t everyBlock = std::numeric_limits<std::size_t>::max();
    bool ran = false;
    if (afterFirstBlock) {
        ran = plugin.runOnAudioThread(blocksUpTo(1), error);
        if (ran && damage.empty()) {
            frames += afterFirstBlock();
            for (std::vector<float>& channel : output) {
                channel.reserve(frames);
            }
            ran = plugin.runOnAudioThread(blocksUpTo(everyBlock), error);
        }
    } else {
        ran = plugin.runOnAudioThread(blocksUpTo(everyBlock), error);
    }
    plugin.deactivate();
    if (!ran) {
        return error;
    }
    if (!damage.empty()) {
        return damage;
    }
    if (failedBlocks > 0) {
        return "processing failed in " + std::to_string(failedBlocks) + " blocks";
    }
    const std::string broken = breakSince(plugin, breaksBefore);
    return broken.empty() ? broken : "the plug-in broke a " + broken;
}

// The settings swept: the defaults, every preset, and random values for every writable
// parameter, from a fixed seed.
struct Settings {
    std::string label;
    const pluginhost::Preset* preset = nullptr;
    Values values;
};

std::vector<Settings> settingsOf(const Instance& plugin,
                                 const std::vector<pluginhost::Preset>& presets,
                                 const sweep::Plan& plan) {
    std::vector<Settings> sets{Settings{"defaults", nullptr, {}}};
    for (const pluginhost::Preset& preset : presets) {
        sets.push_back(Settings{"preset " + quoted(preset.name), &preset, {}});
    }
    std::uint32_t seed = 0x2545F491u;
    const std::vector<pluginhost::Parameter>& parameters = plugin.parameters();
    for (int r = 0; r < plan.randomSets; ++r) {
        Settings set{"random set " + std::to_string(r), nullptr, {}};
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const pluginhost::Parameter& p = parameters[i];
            if (p.readOnly) {
                continue;
            }
            const double unit = (sweep::randomSample(seed) + 1.0) / 2.0;
            double value = p.minimum + unit * (p.maximum - p.minimum);
            if (p.stepped) {
                value = std::round(value);
            }
            set.values.emplace_back(static_cast<std::uint32_t>(i), value);
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// What a check sweeps: a fresh instance's presets and the settings over them. The settings point
// into the presets, so the two travel together: moved, never copied.
struct SettingsSweep {
    std::vector<pluginhost::Preset> presets;
    std::vector<Settings> sets;

    SettingsSweep() = default;
    SettingsSweep(SettingsSweep&&) = default;
    SettingsSweep& operator=(SettingsSweep&&) = default;
    SettingsSweep(const SettingsSweep&) = delete;
    SettingsSweep& operator=(const SettingsSweep&) = delete;
};

// Opens a probe instance for the plan's settings and closes it again; `alsoRead` reads what
// else the check wants of it. False, with the error, when no instance opens.
bool probeSettings(const Target& target, const sweep::Plan& plan, SettingsSweep& sweep,
                   std::string& error,
                   const std::function<void(const Instance&)>& alsoRead = nullptr) {
    auto probe = fresh(target, error);
    if (probe == nullptr) {
        return false;
    }
    sweep.presets = probe->presets();
    sweep.sets = settingsOf(*probe, sweep.presets, plan);
    if (alsoRead) {
        alsoRead(*probe);
    }
    return true;
}

bool applySet(Instance& plugin, const Settings& set, std::string& error) {
    if (set.preset != nullptr && !plugin.loadPreset(*set.preset, error)) {
        return false;
    }
    return setValues(plugin, set.values, error);
}

// Runs a check of the parameters on a fresh instance; a plug-in without parameters skips it.
CheckOutcome onParameters(const Target& target, CheckOutcome (*check)(Instance&)) {
    std::string error;
    const auto plugin = fresh(target, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    if (plugin->parameters().empty()) {
        return skippedBecause("the plug-in has no parameters");
    }
    return check(*plugin);
}

CheckOutcome manyInstances(const Target& target) {
    std::string error;
    for (int i = 0; i < 16; ++i) {
        if (fresh(target, error) == nullptr) {
            return fail("instance " + std::to_string(i) + ": " + error);
        }
    }
    std::vector<std::unique_ptr<Instance>> alive;
    for (int i = 0; i < 8; ++i) {
        alive.push_back(fresh(target, error));
        if (alive.back() == nullptr) {
            return fail("instance " + std::to_string(i) + " of 8 at once: " + error);
        }
    }
    return CheckOutcome{true, "16 in turn, then 8 at once"};
}

CheckOutcome activationAtRates(const Target& target) {
    std::string error;
    auto plugin = fresh(target, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    int runs = 0;
    for (const float rate : checkRates) {
        for (const std::int32_t block : blockSizes) {
            Output output;
            const std::vector<float> signal = sweep::signalOf(sweep::Input::noise, 4096, rate);
            error =
                render(*plugin, rate, blocksOf(static_cast<std::uint32_t>(block)), signal, output);
            const std::string where = rateText(rate) + ", blocks of " + std::to_string(block);
            if (!error.empty()) {
                return fail(where + ": " + error);
            }
            const std::string bad = sweep::outOfBounds(output, target.options.ceiling);
            if (!bad.empty()) {
                return fail(where + ": " + bad);
            }
            ++runs;
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " activations of one instance"};
}

// Each block size alone and mixed sizes in turn, for the defaults and random parameter sets,
// against blocks of 512. A format whose hosts may send blocks larger than they announced is
// told 512 and sent up to 4096.
CheckOutcome sameWhateverTheBlockSize(const Target& target) {
    const sweep::Plan plan = sweep::narrowed(sweep::planFor(target.options.level), 8, false);
    const std::vector<float> signal =
        sweep::signalOf(sweep::Input::noise, std::max(plan.frames, 8192), 44100.0f);
    std::string error;
    auto probe = fresh(target, error);
    if (probe == nullptr) {
        return fail(error);
    }
    const std::vector<Settings> sets = settingsOf(*probe, {}, plan);
    const std::uint32_t announced = probe->takesLargerBlocks() ? referenceBlock : largestBlock;
    probe.reset();
    std::vector<Blocks> cuts;
    for (const std::int32_t size : blockSizes) {
        cuts.push_back(Blocks{{static_cast<std::uint32_t>(size)}, announced});
    }
    cuts.push_back(Blocks{{1, 7, 64, 100, 512, 1024, 4096, 3, 511, 2048}, announced});
    int compared = 0;
    for (const Settings& set : sets) {
        Output reference;
        {
            auto plugin = fresh(target, error);
            if (plugin == nullptr || !applySet(*plugin, set, error)) {
                return fail(set.label + ": " + error);
            }
            error =
                render(*plugin, 44100.0f, Blocks{{referenceBlock}, announced}, signal, reference);
            if (!error.empty()) {
                return fail(set.label + ", blocks of 512: " + error);
            }
        }
        for (const Blocks& cut : cuts) {
            auto plugin = fresh(target, error);
            if (plugin == nullptr || !applySet(*plugin, set, error)) {
                return fail(set.label + ": " + error);
            }
            Output output;
            error = render(*plugin, 44100.0f, cut, signal, output);
            if (error.empty()) {
                error = sweep::firstDifference(output, reference);
                if (!error.empty()) {
                    error += " in blocks of 512";
                }
            }
            if (!error.empty()) {
                const std::string described = cut.sizes.size() == 1
                                                  ? "blocks of " + std::to_string(cut.sizes[0])
                                                  : std::string("blocks of mixed sizes");
                return fail(set.label + ", " + described + ": " + error);
            }
            ++compared;
        }
    }
    return CheckOutcome{true, std::to_string(compared) + " renders compared with blocks of 512" +
                                  (announced < largestBlock ? ", 512 announced" : "")};
}

std::vector<float> loudTone(int frames, float rate) {
    std::vector<float> tone(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double phase = 2.0 * 3.141592653589793 * 1000.0 * static_cast<double>(i) / rate;
        tone[i] = static_cast<float>(4.0 * std::sin(phase));
    }
    return tone;
}

CheckOutcome finiteOutput(const Target& target) {
    const sweep::Plan plan = sweep::planFor(target.options.level);
    std::string error;
    SettingsSweep sweep;
    if (!probeSettings(target, plan, sweep, error)) {
        return fail(error);
    }
    const std::vector<Settings>& sets = sweep.sets;
    int runs = 0;
    float largest = 0.0f;
    std::size_t sizeIndex = 0;
    for (const Settings& set : sets) {
        auto plugin = fresh(target, error);
        if (plugin == nullptr || !applySet(*plugin, set, error)) {
            return fail(set.label + ": " + error);
        }
        for (const float rate : plan.rates) {
            for (const sweep::Input input : sweep::inputs) {
                const auto block =
                    static_cast<std::uint32_t>(blockSizes[sizeIndex++ % std::size(blockSizes)]);
                Output output;
                error = render(*plugin, rate, blocksOf(block),
                               sweep::signalOf(input, plan.frames, rate), output);
                const std::string where = set.label + ", " + rateText(rate) + ", " +
                                          sweep::nameOf(input) + " in blocks of " +
                                          std::to_string(block);
                if (error.empty()) {
                    error = sweep::outOfBounds(output, target.options.ceiling);
                }
                if (!error.empty()) {
                    return fail(where + ": " + error);
                }
                largest = std::max(largest, sweep::largestMagnitude(output));
                ++runs;
            }
            // A 1 kHz tone at four times full scale: the ceiling grows with it.
            Output loud;
            error =
                render(*plugin, rate, blocksOf(referenceBlock), loudTone(plan.frames, rate), loud);
            if (error.empty()) {
                error = sweep::outOfBounds(loud, 4.0f * target.options.ceiling);
            }
            if (!error.empty()) {
                return fail(rateText(rate) + ", " + set.label +
                            ", a 1 kHz tone at 4 x full scale: " + error);
            }
            ++runs;
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " runs of " + std::to_string(plan.frames) +
                                  " frames; " + sweep::magnitudeText(largest)};
}

// What the response to an impulse says of the latency a plug-in reports.
enum class LatencyVerdict { agrees, refutes, cannotTell };

struct LatencyReading {
    LatencyVerdict verdict = LatencyVerdict::cannotTell;
    std::uint32_t reported = 0;
    // Where the response starts, when it starts after the reported latency.
    std::optional<std::size_t> laterOnset;
    std::string detail;
};

// The impulse comes after two blocks of silence, in which a plug-in that sounds of itself shows
// it; output below `quiet` is silence, and the response starts at its first frame within 60 dB
// of its loudest sample.
constexpr std::uint32_t impulseAt = 2 * referenceBlock;
constexpr float quiet = 1.0e-5f;
constexpr float onsetShare = 1.0e-3f;
// A latency longer than this is none a host can compensate.
constexpr double longestLatencySeconds = 60.0;

// Renders an impulse through a fresh instance with the settings and reads where its response
// starts against the latency reported after the first block, with enough frames after the
// impulse for that latency and then 50 ms (at least 4096 frames). A reported latency agrees
// when the response starts there, or when it rings before it but peaks there (a linear-phase
// filter centred on it). It is refuted when most of the response comes before it: a host
// compensating it would move the plug-in's output ahead of its input. A response that starts
// later tells nothing: the effect's own delay (an echo with no dry signal) looks the same as a
// latency left unreported.
LatencyReading latencyFromImpulse(const Target& target, const Settings& set, float rate,
                                  std::string& error) {
    LatencyReading reading;
    auto plugin = fresh(target, error);
    if (plugin == nullptr || !applySet(*plugin, set, error)) {
        return reading;
    }
    std::vector<float> signal(impulseAt + 1, 0.0f);
    signal[impulseAt] = 1.0f;
    const auto window = std::max<std::uint32_t>(4096, static_cast<std::uint32_t>(rate / 20.0f));
    const auto longest = static_cast<std::uint32_t>(longestLatencySeconds * rate);
    Output output;
    error = render(*plugin, rate, blocksOf(referenceBlock), signal, output, {}, [&] {
        reading.reported = plugin->latency();
        return reading.reported > longest ? 0u : reading.reported + window;
    });
    if (!error.empty()) {
        return reading;
    }
    const std::string latencyText =
        std::to_string(reading.reported) + " frame" + (reading.reported == 1 ? "" : "s");
    if (reading.reported > longest) {
        reading.verdict = LatencyVerdict::refutes;
        reading.detail = "reports a latency of " + latencyText + ", more than " +
                         doubleText(longestLatencySeconds) + " s";
        return reading;
    }
    if (!sweep::outOfBounds(output, std::numeric_limits<float>::max()).empty()) {
        reading.detail = "the response to an impulse is not finite";
        return reading;
    }
    const std::size_t frames = output.empty() ? 0 : output[0].size();
    auto energyAt = [&](std::size_t frame) {
        double energy = 0.0;
        for (const std::vector<float>& channel : output) {
            energy += static_cast<double>(channel[frame]) * channel[frame];
        }
        return energy;
    };
    for (std::size_t f = 0; f < impulseAt && f < frames; ++f) {
        if (energyAt(f) > static_cast<double>(quiet) * quiet) {
            reading.detail = "the plug-in sounds with no input, before the impulse";
            return reading;
        }
    }
    double peak = 0.0;
    std::size_t loudest = 0;
    double total = 0.0;
    for (std::size_t f = impulseAt; f < frames; ++f) {
        const double energy = energyAt(f);
        total += energy;
        if (energy > peak) {
            peak = energy;
            loudest = f - impulseAt;
        }
    }
    if (peak <= static_cast<double>(quiet) * quiet) {
        reading.detail = "no response to an impulse within " + std::to_string(frames - impulseAt) +
                         " frames of it";
        return reading;
    }
    const double threshold = peak * static_cast<double>(onsetShare) * onsetShare;
    std::size_t onset = 0;
    while (energyAt(impulseAt + onset) <= threshold) {
        ++onset;
    }
    const std::string onsetText = "the response to an impulse starts " + std::to_string(onset) +
                                  " frame" + (onset == 1 ? "" : "s") + " after it";
    if (onset == reading.reported) {
        reading.verdict = LatencyVerdict::agrees;
        return reading;
    }
    if (onset > reading.reported) {
        reading.laterOnset = onset;
        reading.detail = onsetText + ", later than the reported latency of " + latencyText +
                         ", at every setting tried: the effect's own delay and an unreported "
                         "latency look alike";
        return reading;
    }
    if (loudest == reading.reported) {
        reading.verdict = LatencyVerdict::agrees;
        return reading;
    }
    double before = 0.0;
    for (std::size_t f = 0; f < reading.reported; ++f) {
        before += energyAt(impulseAt + f);
    }
    const std::string share = std::to_string(static_cast<int>(std::lround(100.0 * before / total)));
    if (before > total / 2.0) {
        reading.verdict = LatencyVerdict::refutes;
        reading.detail = onsetText + ", before the reported latency of " + latencyText + " (" +
                         share + " % of its energy earlier)";
        return reading;
    }
    reading.detail = onsetText + ", before the reported latency of " + latencyText +
                     ", but most of it comes later and its peak elsewhere";
    return reading;
}

// At each rate of the plan, the settings in turn (the defaults, then each preset, then random
// sets) until one's response tells: the check fails on one that refutes the reported latency.
// Where every response starts later than the latency, a start that moves with the settings
// is the effect's own delay (a latency stays where it is) and the latency stands; a start that
// stays put tells nothing. The check is skipped when nothing tells at any rate.
CheckOutcome reportedLatency(const Target& target) {
    // Random sets at every level: programs may all be alike, and a response that moves with
    // the settings needs settings that differ.
    sweep::Plan plan = sweep::planFor(target.options.level);
    plan.randomSets = std::max(plan.randomSets, 8);
    std::string error;
    SettingsSweep sweep;
    if (!probeSettings(target, plan, sweep, error)) {
        return fail(error);
    }
    const std::vector<Settings>& sets = sweep.sets;
    // What each rate told, rates that told alike together.
    std::vector<std::pair<std::string, std::string>> told;
    std::string firstUntold;
    std::string untoldRates;
    for (const float rate : plan.rates) {
        std::optional<std::string> settled;
        std::size_t earliest = std::numeric_limits<std::size_t>::max();
        std::size_t latest = 0;
        std::uint32_t reported = 0;
        std::string untold;
        for (const Settings& set : sets) {
            const LatencyReading reading = latencyFromImpulse(target, set, rate, error);
            const std::string where = rateText(rate) + ", " + set.label;
            if (!error.empty()) {
                return fail(where + ": " + error);
            }
            if (reading.verdict == LatencyVerdict::refutes) {
                return fail(where + ": " + reading.detail);
            }
            if (reading.verdict == LatencyVerdict::agrees) {
                settled = std::to_string(reading.reported) + " frames, where the response starts";
                break;
            }
            if (reading.laterOnset) {
                earliest = std::min(earliest, *reading.laterOnset);
                latest = std::max(latest, *reading.laterOnset);
                reported = reading.reported;
                // No response starts before 0: nothing further could refute no latency.
                if (reported == 0 && earliest < latest) {
                    break;
                }
            }
            if (untold.empty()) {
                untold = where + ": " + reading.detail;
            }
        }
        if (!settled && earliest < latest) {
            settled = std::to_string(reported) + " frames, before the response (" +
                      std::to_string(earliest) + " to " + std::to_string(latest) +
                      " frames by setting: the effect's own delay)";
        }
        if (settled) {
            auto alike = std::find_if(told.begin(), told.end(),
                                      [&](const auto& entry) { return entry.first == *settled; });
            if (alike == told.end()) {
                told.emplace_back(*settled, rateText(rate));
            } else {
                alike->second += ", " + rateText(rate);
            }
        } else {
            untoldRates += (untoldRates.empty() ? "" : ", ") + rateText(rate);
            if (firstUntold.empty()) {
                firstUntold = untold;
            }
        }
    }
    if (told.empty()) {
        return skippedBecause(firstUntold);
    }
    std::string detail;
    for (std::size_t i = 0; i < told.size(); ++i) {
        detail += (i == 0 ? "at " : "; at ") + told[i].second + ": " + told[i].first;
    }
    if (!untoldRates.empty()) {
        detail += "; nothing tells at " + untoldRates;
    }
    return CheckOutcome{true, detail};
}

// Every writable parameter changed to one end of its range at a frame inside a block, then
// noise: the output must stay finite.
CheckOutcome rangeEndsAsChanges(Instance& plugin) {
    const std::vector<pluginhost::Parameter>& parameters = plugin.parameters();
    std::string error;
    const std::vector<float> signal = sweep::signalOf(sweep::Input::noise, 8192, 44100.0f);
    int runs = 0;
    for (const bool maximum : {false, true}) {
        std::vector<TimedChange> changes;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (!parameters[i].readOnly) {
                changes.push_back(
                    TimedChange{100, static_cast<std::uint32_t>(i),
                                maximum ? parameters[i].maximum : parameters[i].minimum});
            }
        }
        Output output;
        error = render(plugin, 44100.0f, blocksOf(referenceBlock), signal, output, changes);
        if (error.empty()) {
            error = sweep::outOfBounds(output, std::numeric_limits<float>::max());
        }
        if (!error.empty()) {
            return fail(std::string(maximum ? "maxima" : "minima") + ": " + error);
        }
        ++runs;
    }
    return CheckOutcome{true, std::to_string(parameters.size()) + " parameters, " +
                                  std::to_string(runs) + " runs"};
}

// Saves what a host keeps of the instance: its state where it keeps one, or else the value of
// every parameter the host may set.
bool saveForCopy(Instance& plugin, std::vector<std::uint8_t>& state, Values& values,
                 std::string& error) {
    if (plugin.hasState()) {
        return plugin.saveState(state, error);
    }
    const std::vector<pluginhost::Parameter>& parameters = plugin.parameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (!parameters[i].readOnly) {
            const auto index = static_cast<std::uint32_t>(i);
            values.emplace_back(index, plugin.value(index));
        }
    }
    return true;
}

CheckOutcome stateIntoFreshInstance(const Target& target) {
    const sweep::Plan plan = sweep::narrowed(sweep::planFor(target.options.level), 2, true);
    std::string error;
    SettingsSweep sweep;
    bool ownState = false;
    if (!probeSettings(target, plan, sweep, error,
                       [&](const Instance& probe) { ownState = probe.hasState(); })) {
        return fail(error);
    }
    const std::vector<Settings>& sets = sweep.sets;
    const std::vector<float> signal = sweep::signalOf(sweep::Input::noise, 4096, 44100.0f);
    for (const Settings& set : sets) {
        auto source = fresh(target, error);
        std::vector<std::uint8_t> state;
        Values values;
        if (source == nullptr || !applySet(*source, set, error) ||
            !saveForCopy(*source, state, values, error)) {
            return fail(set.label + ": " + error);
        }
        Output expected;
        error = render(*source, 44100.0f, blocksOf(referenceBlock), signal, expected);
        if (!error.empty()) {
            return fail(set.label + ": " + error);
        }
        auto copy = fresh(target, error);
        if (copy == nullptr ||
            (ownState ? !copy->loadState(state, error) : !setValues(*copy, values, error))) {
            return fail(set.label + ": loading the state: " + error);
        }
        Output got;
        error = render(*copy, 44100.0f, blocksOf(referenceBlock), signal, got);
        if (error.empty()) {
            error = sweep::firstDifference(got, expected);
        }
        if (!error.empty()) {
            return fail(set.label + ": " + error);
        }
    }
    return CheckOutcome{true, std::to_string(sets.size()) +
                                  (ownState ? " states copied"
                                            : " states copied as parameter values (the plug-in "
                                              "keeps no state of its own)")};
}

CheckOutcome valueTexts(Instance& plugin) {
    const std::size_t breaksBefore = plugin.ruleBreaks().size();
    const std::vector<pluginhost::Parameter>& parameters = plugin.parameters();
    int texts = 0;
    int parsed = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const pluginhost::Parameter& p = parameters[i];
        const auto index = static_cast<std::uint32_t>(i);
        for (const double value : {p.minimum, p.defaultValue, p.maximum}) {
            std::string text;
            if (!plugin.valueText(index, value, text)) {
                continue;
            }
            ++texts;
            double back = 0.0;
            if (plugin.textValue(index, text, back)) {
                ++parsed;
                if (!std::isfinite(back)) {
                    return fail(p.name + ": the text " + quoted(text) + " reads back as " +
                                doubleText(back));
                }
            }
        }
    }
    const std::string broken = breakSince(plugin, breaksBefore);
    if (!broken.empty()) {
        return fail(broken);
    }
    return CheckOutcome{true,
                        std::to_string(texts) + " texts, " + std::to_string(parsed) + " read back"};
}

#ifdef PLUGHOST_SHOT
// Why no editor can be opened here; empty when a display is there to open it on.
std::string noDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display == nullptr || display[0] == 0
               ? "no display to open the editor on (DISPLAY is not set)"
               : "";
}

// An X11 window of ours, for the checks a format adds to open an editor in.
class CheckWindow final : public pluginhost::HostWindow {
public:
    pluginhost::NativeWindow id() const override { return window.id(); }
    void serve() override { window.drainEvents(); }
    int children() override {
        window.drainEvents();
        return window.childCount();
    }

    X11HostWindow window;
};

std::unique_ptr<pluginhost::HostWindow> checkWindow(pluginhost::EditorSize size,
                                                    pluginhost::CheckResult& why) {
    const std::string missing = noDisplay();
    if (!missing.empty()) {
        why = pluginhost::CheckResult{pluginhost::CheckStatus::skip, missing};
        return nullptr;
    }
    auto made = std::make_unique<CheckWindow>();
    std::string error;
    if (!made->window.connect(error) ||
        !made->window.create(0, 0, static_cast<int>(size.width), static_cast<int>(size.height),
                             0x202020, error)) {
        why = pluginhost::CheckResult{pluginhost::CheckStatus::fail, error};
        return nullptr;
    }
    return made;
}
#endif

#if defined(PLUGHOST_SHOT) || defined(_WIN32)
// One cycle of the editor in a window of ours: open, idle for a tenth of a second, close.
// The windows the editor had in ours while open and after closing; false with the reason
// when the window or the editor could not be opened.
bool editorCycle(Instance& plugin, int& open, int& left, std::string& error) {
#ifdef PLUGHOST_SHOT
    pluginhost::EditorSize size;
    if (!plugin.editorSize(size, error)) {
        return false;
    }
    X11HostWindow window;
    if (!window.connect(error) ||
        !window.create(0, 0, static_cast<int>(size.width), static_cast<int>(size.height), 0x000000,
                       error) ||
        !plugin.openEditor(window.id(), error)) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until) {
        plugin.idleEditor();
        window.drainEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    open = window.childCount();
    plugin.closeEditor();
    window.drainEvents();
    left = window.childCount();
#else
    EditorWindow window;
    if (!window.open(plugin, error)) {
        return false;
    }
    window.runFor(100);
    open = window.childWindowCount();
    window.closeEditor();
    left = window.childWindowCount();
#endif
    return true;
}
#endif

CheckOutcome editorCycles(const Target& target) {
    std::string error;
    auto plugin = fresh(target, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    if (!plugin->hasEditor()) {
        return skippedBecause("the plug-in has no editor");
    }
#if defined(PLUGHOST_SHOT) || defined(_WIN32)
#ifdef PLUGHOST_SHOT
    const std::string missing = noDisplay();
    if (!missing.empty()) {
        return skippedBecause(missing);
    }
    const char* windowKind = "an X11 window";
#else
    const char* windowKind = "a window";
#endif
    const std::size_t breaksBefore = plugin->ruleBreaks().size();
    constexpr int cycles = 4;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const std::string where = "cycle " + std::to_string(cycle) + ": ";
        int open = 0;
        int left = 0;
        if (!editorCycle(*plugin, open, left, error)) {
            return fail(where + error);
        }
        if (open != 1 || left != 0) {
            return fail(where + std::to_string(open) + " window(s) while open, " +
                        std::to_string(left) + " left after closing");
        }
        const std::vector<std::string> leftovers = plugin->editorLeftovers();
        if (!leftovers.empty()) {
            return fail(where + leftovers.front());
        }
    }
    const std::string broken = breakSince(*plugin, breaksBefore);
    if (!broken.empty()) {
        return fail(broken);
    }
    return CheckOutcome{true, std::to_string(cycles) + " cycles in " + windowKind};
#else
    return skippedBecause("plughost was built without X11: no window to open the editor in");
#endif
}

std::vector<ConformanceCheck> sharedChecks(const Target& target) {
    std::vector<ConformanceCheck> checks;
    auto add = [&](std::string name, CheckOutcome (*run)(const Target&)) {
        checks.push_back(ConformanceCheck{std::move(name), [target, run] { return run(target); }});
    };
    add("create and destroy 16 times; 8 instances at once", manyInstances);
    add("activate and deactivate at several rates with blocks of 1 to 4096 frames",
        activationAtRates);
    add("the same output in blocks of 1, 7, 64, 100, 512, 1024, 4096 and mixed sizes",
        sameWhateverTheBlockSize);
    add(target.options.finiteOutputName() +
            " over rates, block sizes, inputs, presets and parameter sets",
        finiteOutput);
    add("parameters changed to their minimum and maximum within a block, then noise",
        [](const Target& t) { return onParameters(t, rangeEndsAsChanges); });
    add("state saved and loaded into a fresh instance gives the same output",
        stateIntoFreshInstance);
    add("the reported latency is where the response to an impulse starts", reportedLatency);
    add("value texts of every parameter at its range's ends and default",
        [](const Target& t) { return onParameters(t, valueTexts); });
    add("editor: open, idle and close 4 times", editorCycles);
    return checks;
}

} // namespace

int checkCommand(const Arguments& arguments) {
    bool json = false;
    Target target;
    if (!parseCheckArguments(arguments, target.location, json, target.options, &target.pluginId)) {
        return exitUsage;
    }
    std::string error;
    const pluginhost::Loader* loader = pluginhost::loaderFor(target.location, error);
    if (loader == nullptr) {
        reportError(error);
        return exitFailure;
    }
    // The plug-in must be made at all before any check means anything.
    if (openPlugin(target.location, target.pluginId) == nullptr) {
        return exitFailure;
    }
    std::vector<ConformanceCheck> checks = sharedChecks(target);
    pluginhost::CheckContext context{
        target.location, target.pluginId, target.options.level, target.options.ceiling, {}};
#ifdef PLUGHOST_SHOT
    context.window = checkWindow;
#endif
    for (pluginhost::Check& check : loader->checks()) {
        checks.push_back(ConformanceCheck{
            check.name, [context, run = std::move(check.run)] {
                const pluginhost::CheckResult result = run(context);
                if (result.status == pluginhost::CheckStatus::skip) {
                    return skippedBecause(result.detail);
                }
                return CheckOutcome{result.status == pluginhost::CheckStatus::pass, result.detail};
            }});
    }
    return runChecks(target.location, checks, target.options, json);
}

} // namespace plughost
