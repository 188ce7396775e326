// What the sweeping checks of plughost check share: the plan of a check level, the inputs,
// the settings swept, a runner that drives one instance through one processing function in
// guarded buffers, and the comparisons of outputs. The checks themselves are grouped by what
// they sweep: the signal path (SignalSweeps.cpp), state across runs and instances
// (StateSweeps.cpp) and the editor under load (EditorSweep.cpp).
#pragma once

#include "host/GuardedChannels.h"
#include "host/vst2/PluginInstance.h"
#include "host/plughost/CheckFixture.h"
#include "host/plughost/ConformanceChecks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plughost::sweep {

using vsthost::GuardedChannels;
using vsthost::PluginInstance;

constexpr int announcedBlock = 512;
constexpr std::int32_t blockSizes[] = {1, 7, 64, 100, 512, 1024, 4096};

CheckOutcome fail(const std::string& detail);

// What a level covers. Each level covers at least what the one below it does.
struct Plan {
    std::vector<float> rates;
    bool everyProgram = true;
    int randomSets = 0;
    int frames = 0;         // per input and run
    int silenceSeconds = 0; // before the subnormal check looks
    int editorMilliseconds = 0;
};

Plan planFor(int level);
// The same plan over fewer settings, for the checks that render each one several times.
Plan narrowed(const Plan& plan, int randomSets, bool everyProgram);

std::uint32_t nextRandom(std::uint32_t& seed);
// A value from -1 to 1, exact in 32 bits.
float randomSample(std::uint32_t& seed);

enum class Input { noise, impulses, silence, square, dc };
constexpr Input inputs[] = {Input::noise, Input::impulses, Input::silence, Input::square,
                            Input::dc};
const char* nameOf(Input input);
// frames samples of an input at a rate: full-scale noise, an impulse of 1 every tenth of a
// second, silence, a full-scale 100 Hz square wave, or 1 throughout.
std::vector<float> signalOf(Input input, int frames, float rate);

// A program and, for a random set, a value for every parameter.
struct Settings {
    std::int32_t program = 0;
    std::vector<float> values;
    std::string label;
};

// Every program (or program 0 alone), then the random sets. The random sets of a level are
// the first ones of every level above it.
std::vector<Settings> settingsOf(const AEffect& record, const Plan& plan);
void apply(PluginInstance& plugin, const Settings& settings);

bool canReplace(const AEffect& record);
// The processing functions the plug-in has, replacing first.
std::vector<bool> functionsOf(const AEffect& record);
const char* functionName(bool replacing);
std::string rateText(float rate);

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
                    const std::vector<std::int32_t>& sizes = {});

private:
    PluginInstance& plugin;
    bool replacing;
    std::int32_t capacity;
    GuardedChannels in;
    GuardedChannels out;
};

// A fresh instance, opened, at the rate and block size, resumed; null with the reason if the
// library makes none.
std::unique_ptr<PluginInstance> started(const Library& library, float rate, std::int32_t block,
                                        std::string& error);

// The first sample of an output that is not finite or lies beyond the ceiling, described;
// empty when there is none.
std::string outOfBounds(const Output& output, float ceiling);
// The largest magnitude of the finite samples of an output, and "largest magnitude X" for it.
float largestMagnitude(const Output& output);
std::string magnitudeText(float magnitude);
// The first frame where two outputs differ bit for bit, described; empty when they agree.
std::string firstDifference(const Output& got, const Output& expected);

// The checks, by theme.
CheckOutcome finiteWithinCeiling(const Library& library, const CheckOptions& options,
                                 const AEffect& record);
CheckOutcome noSubnormalsAfterSilence(const Library& library, const CheckOptions& options,
                                      const AEffect& record);
CheckOutcome sameWhateverTheBlockSize(const Library& library, const CheckOptions& options,
                                      const AEffect& record);
CheckOutcome suspendResumeAndRates(const Library& library, const CheckOptions& options,
                                   const AEffect& record);
CheckOutcome stateCopiedIntoFreshInstance(const Library& library, const CheckOptions& options);
CheckOutcome editorWhileProcessingAndAutomating(const Library& library,
                                                const CheckOptions& options);

} // namespace plughost::sweep
