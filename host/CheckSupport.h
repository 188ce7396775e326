// What plughost's battery and the checks a format adds to it share: how far a check level
// goes, the test signals, and the judging of outputs (finite, within a ceiling, equal bit for
// bit) in the words every check reports them in.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pluginhost::checks {

// By default the output must only be finite; a ceiling also bounds its magnitude.
constexpr float noCeiling = std::numeric_limits<float>::infinity();

// The block sizes the sweeps go through, in turn.
constexpr std::int32_t blockSizes[] = {1, 7, 64, 100, 512, 1024, 4096};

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

// Every output channel's frames, channel by channel.
using Output = std::vector<std::vector<float>>;

// "44100 Hz".
std::string rateText(float rate);
// How the checks write a sample or parameter value: NaN, +inf, -inf, or as printf's %g.
std::string valueText(float value);
// "finite output", or "finite output within C" under a ceiling, for the name of a check.
std::string finiteOutputName(float ceiling);

// The first sample of an output that is not finite or lies beyond the ceiling, described;
// empty when there is none.
std::string outOfBounds(const Output& output, float ceiling);
// The largest magnitude of the finite samples of an output, and "largest magnitude X" for it.
float largestMagnitude(const Output& output);
std::string magnitudeText(float magnitude);
// The first frame where two outputs differ bit for bit, described; empty when they agree.
std::string firstDifference(const Output& got, const Output& expected);

} // namespace pluginhost::checks
