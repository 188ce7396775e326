// The effects at every sample rate a host may use sound as at 44,100 Hz. Each case renders a
// test signal made at the rate (the same sound at every rate: RateMeasures.h) through one
// effect at fixed settings and measures one thing of the output; the same case rendered by the
// core itself at 44,100 Hz is the reference. Rendered by the core (setSampleRate, then resume),
// and by the VST 2 library, the LV2 bundle and the CLAP file through `plughost render`, which
// runs a plug-in at its input file's rate:
//
// - echo and delay times within 1 ms of the reference;
// - the frequency where a filter or resonator rings (the oscillation its response to an impulse
//   dies away with) within 3 %, where it rings below 16 kHz at 44,100 Hz and below a third of
//   the rate;
// - the periods of the oscillators and sweeps (the period of the output's envelope for a
//   steady tone) within 1 %, and the envelope follower's release within 3 %;
// - the level of a band-limited signal (sines below 16 kHz and below 0.45 of the rate)
//   within 1 dB;
// - at every rate, odd ones too: hostile settings and full-scale noise give finite output
//   within the bounds the effects' headers state, and the effect settles to silence once the
//   settings are back to calm ones and the input stops.
//
// A time, frequency or length scaled by the rate not at all, or twice, is off by the ratio of
// the rates: 8.8 % at 48 kHz (a 44 ms echo of 500 ms, 3.5 ms of 40 ms), every other rate
// more; each tolerance above lies well inside that.
//
// A test prints one line "rate-measure FORMAT CASE RATE: VALUE (44100 Hz: VALUE)" for the
// record. RateReference checks each case's measure at 44,100 Hz against what the settings
// are known to give, so that a measure that finds nothing cannot pass for one that agrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fileformats/Wav.h"
#include "plugins/ombrel/OmbrelEffect.h"
#include "plugins/quisel/QuiselEffect.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/host/CommandRunner.h"
#include "tests/rates/RateMeasures.h"
#include "tests/support/EffectFiles.h"

namespace {

using effect::EffectCore;
using rates::Stereo;

constexpr double kReferenceRate = 44100.0;
// The rates where every measure must agree with 44,100 Hz, and the odd ones where only finite,
// bounded output that settles is asked for.
constexpr double kMeasuredRates[] = {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
constexpr double kOddRates[] = {8000, 11025, 384000};
constexpr std::int32_t kBlock = 512;

// One effect of the build's list.
using Effect = const effect::ListedEffect*;
enum class Format { core, vst2, lv2, clap };
// Quisel's adding processing is another signal path (a chorus), which only VST 2 hosts that
// call it play: its cases run on the core and the VST 2 library alone.
enum class Processing { replacing, adding };

// The effect of that name, for the cases of one effect's own settings.
Effect named(const char* name) {
    Effect effect = effect::findListedEffect(name);
    if (effect == nullptr) {
        std::abort();
    }
    return effect;
}

const char* nameOf(Format format) {
    switch (format) {
    case Format::core:
        return "Core";
    case Format::vst2:
        return "Vst2";
    case Format::lv2:
        return "Lv2";
    case Format::clap:
        return "Clap";
    }
    return "";
}

std::unique_ptr<EffectCore> makeCore(Effect effect) {
    return std::unique_ptr<EffectCore>(effect->parts.makeCore());
}

std::string pluginPath(Format format, Effect effect) {
    for (const test_support::EffectFiles& files : test_support::effectFiles()) {
        if (files.effect == effect) {
            return format == Format::vst2   ? files.vst2
                   : format == Format::lv2  ? files.lv2Bundle
                   : format == Format::clap ? files.clap
                                            : "";
        }
    }
    return "";
}

struct Setting {
    std::int32_t index;
    float value;
};
using Settings = std::vector<Setting>;

// A value a host sets during the render, at a time in seconds.
struct Change {
    double seconds;
    Setting setting;
};

// What a render is made of.
struct Job {
    Effect effect;
    Processing processing = Processing::replacing;
    Settings settings;
    std::vector<Change> changes;
};

std::int64_t frameAt(double seconds, double rate) {
    return std::llround(seconds * rate);
}

// The core's own render: the settings, then the rate and resume (as a host that restores a
// session and then starts), then the input in blocks, cut where a value changes.
Stereo coreRender(const Job& job, const std::vector<float>& input, double rate) {
    std::unique_ptr<EffectCore> core = makeCore(job.effect);
    EXPECT_TRUE(core->ready());
    for (const Setting& s : job.settings) {
        core->setParameter(s.index, s.value);
    }
    core->setSampleRate(static_cast<float>(rate));
    core->resume();
    Stereo out(2 * input.size());
    std::vector<float> in(kBlock), left(kBlock), right(kBlock);
    std::size_t next = 0;
    const auto total = static_cast<std::int64_t>(input.size());
    for (std::int64_t start = 0; start < total;) {
        while (next < job.changes.size() && frameAt(job.changes[next].seconds, rate) <= start) {
            core->setParameter(job.changes[next].setting.index, job.changes[next].setting.value);
            ++next;
        }
        std::int64_t end = std::min(total, start + kBlock);
        if (next < job.changes.size()) {
            end = std::min(end, frameAt(job.changes[next].seconds, rate));
        }
        const auto n = static_cast<std::int32_t>(end - start);
        std::copy_n(input.begin() + start, n, in.begin());
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        float* inputs[] = {in.data()};
        float* outputs[] = {left.data(), right.data()};
        if (job.processing == Processing::adding) {
            core->process(inputs, outputs, n);
        } else {
            core->processReplacing(inputs, outputs, n);
        }
        for (std::int32_t i = 0; i < n; ++i) {
            out[2 * static_cast<std::size_t>(start + i)] = left[static_cast<std::size_t>(i)];
            out[2 * static_cast<std::size_t>(start + i) + 1] = right[static_cast<std::size_t>(i)];
        }
        start = end;
    }
    return out;
}

std::string valueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// `plughost render` of the input as a file at the rate, in a folder of the test's own.
Stereo plughostRender(Format format, const Job& job, const std::vector<float>& input, double rate) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string folder = freshOutputFolder(name);
    const std::string in = folder + "/in.wav", out = folder + "/out.wav";
    EXPECT_TRUE(fileformats::writeFloatWav(in, input, 1, static_cast<int>(rate)));
    std::vector<std::string> arguments{"render", pluginPath(format, job.effect), in, out};
    for (const Setting& s : job.settings) {
        arguments.insert(arguments.end(),
                         {"--set", std::to_string(s.index) + "=" + valueText(s.value)});
    }
    for (const Change& c : job.changes) {
        arguments.insert(arguments.end(), {"--at", std::to_string(frameAt(c.seconds, rate)) + ":" +
                                                       std::to_string(c.setting.index) + "=" +
                                                       valueText(c.setting.value)});
    }
    if (job.processing == Processing::adding) {
        arguments.insert(arguments.end(), {"--mode", "add"});
    }
    const CommandResult run = runPlughost(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    fileformats::WavAudio audio;
    if (run.exitCode != 0 || !fileformats::readWav(out, audio)) {
        ADD_FAILURE() << "no render in " << out;
        return {};
    }
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleRate, static_cast<int>(rate));
    EXPECT_EQ(audio.samples.size(), 2 * input.size());
    return audio.samples;
}

Stereo render(Format format, const Job& job, const std::vector<float>& input, double rate) {
    return format == Format::core ? coreRender(job, input, rate)
                                  : plughostRender(format, job, input, rate);
}

// ---- the measured cases

enum class Agreement { withinMilliseconds, withinShare, withinDecibels };

struct Tolerance {
    Agreement kind;
    double amount;

    bool holds(double value, double reference) const {
        switch (kind) {
        case Agreement::withinMilliseconds:
            return std::fabs(value - reference) * 1000.0 <= amount;
        case Agreement::withinShare:
            return std::fabs(value - reference) <= amount * std::fabs(reference);
        case Agreement::withinDecibels:
            return std::fabs(value - reference) <= amount;
        }
        return false;
    }
};

constexpr Tolerance kEchoTolerance{Agreement::withinMilliseconds, 1.0};
constexpr Tolerance kRingTolerance{Agreement::withinShare, 0.03};
constexpr Tolerance kPeriodTolerance{Agreement::withinShare, 0.01};
constexpr Tolerance kTimeConstantTolerance{Agreement::withinShare, 0.03};
constexpr Tolerance kLevelTolerance{Agreement::withinDecibels, 1.0};

// Where a filter or resonator rings at 44,100 Hz and at `rate`: below 16 kHz and below a third
// of the rate. Above a third of a rate below 44.1 kHz the rate cannot carry the filters' shape
// (the handbook's sample rates: Tarvik at 8.4 kHz rings 8 % low at 22.05 kHz).
bool ringsWithin(double hz, double rate) {
    return hz < 16000.0 && hz < rate / 3.0;
}

struct MeasuredCase {
    std::string name;
    Job job;
    // The input at `rate` for a test at `testRate` (the reference renders the one at 44,100 Hz
    // for the test's own rate).
    std::function<std::vector<float>(double rate, double testRate)> input;
    std::function<double(const Stereo& out, double rate)> measure;
    Tolerance tolerance;
    const char* unit; // "ms", "Hz" or "dB": values in seconds, hertz and decibels
    // What the measure gives at 44,100 Hz where that is known, and within what share of it.
    double expected = std::numeric_limits<double>::quiet_NaN();
    double expectedWithin = 0.0;
    bool ringing = false;
};

void PrintTo(const MeasuredCase& c, std::ostream* out) {
    *out << c.name;
}

double shown(double value, const char* unit) {
    return std::string(unit) == "ms" ? 1000.0 * value : value;
}

// The click of the echo cases: 2 ms at half scale, 50 ms in.
constexpr double kClickAt = 0.05;

MeasuredCase echoCase(std::string name, Job job, int channel, double after, double seconds,
                      double expected) {
    MeasuredCase c;
    c.name = std::move(name);
    c.job = std::move(job);
    c.input = [seconds](double rate, double) {
        return rates::pulse(rate, seconds, kClickAt, 0.002, 0.5f);
    };
    // The time from the click to the first sample at half the largest after `after` seconds.
    c.measure = [channel, after](const Stereo& out, double rate) {
        const std::size_t from = rates::pulseStart(rate, kClickAt + after);
        const double onset = rates::onsetAfter(out, channel, rate, from);
        const double lead = static_cast<double>(from - rates::pulseStart(rate, kClickAt)) / rate;
        return onset < 0.0 ? -1.0 : lead + onset;
    };
    c.tolerance = kEchoTolerance;
    c.unit = "ms";
    c.expected = expected;
    c.expectedWithin = 0.002;
    return c;
}

constexpr double kImpulseAt = 0.01;

MeasuredCase ringCase(std::string name, Job job, double expected = 0.0) {
    MeasuredCase c;
    c.name = std::move(name);
    c.job = std::move(job);
    c.input = [](double rate, double) { return rates::pulse(rate, 0.25, kImpulseAt, 0.0, 0.5f); };
    c.measure = [](const Stereo& out, double rate) {
        return rates::ringingHz(out, 0, rate, rates::pulseStart(rate, kImpulseAt));
    };
    c.tolerance = kRingTolerance;
    c.unit = "Hz";
    if (expected > 0.0) {
        c.expected = expected;
        c.expectedWithin = 0.02;
    }
    c.ringing = true;
    return c;
}

// A steady tone of `hz` at a quarter of full scale; the period of the output's envelope after
// `skip` seconds (past an oscillator's first cycle, which starts at an extreme).
MeasuredCase periodCase(std::string name, Job job, int channel, double hz, double skip,
                        double expected) {
    MeasuredCase c;
    c.name = std::move(name);
    c.job = std::move(job);
    c.input = [hz](double rate, double) { return rates::sine(rate, 2.3, hz, 0.25f); };
    c.measure = [channel, skip](const Stereo& out, double rate) {
        return rates::envelopePeriod(rates::envelopeDb(out, channel, rate, skip));
    };
    c.tolerance = kPeriodTolerance;
    c.unit = "ms";
    c.expected = expected;
    c.expectedWithin = 0.01;
    return c;
}

// The sines below 16 kHz and below 0.45 of the lower rate; the level after half a second,
// once the delays are full.
MeasuredCase levelCase(std::string name, Job job) {
    MeasuredCase c;
    c.name = std::move(name);
    c.job = std::move(job);
    c.input = [](double rate, double testRate) {
        return rates::tones(rate, 1.2,
                            std::min(16000.0, 0.45 * std::min(testRate, kReferenceRate)));
    };
    c.measure = [](const Stereo& out, double rate) { return rates::levelDb(out, rate, 0.5); };
    c.tolerance = kLevelTolerance;
    c.unit = "dB";
    return c;
}

template <typename Effect> Settings soundSettings(const char* name) {
    for (const effect::Sound& sound : Effect::sounds) {
        if (std::string(sound.name) == name) {
            Settings settings;
            for (std::size_t i = 0; i < sound.count; ++i) {
                settings.push_back({static_cast<std::int32_t>(i), sound.stored[i]});
            }
            return settings;
        }
    }
    ADD_FAILURE() << "no sound " << name;
    return {};
}

using T = plugins::TarvikEffect;
using O = plugins::OmbrelEffect;
using Q = plugins::QuiselEffect;

Settings tarvikFilter(float freq) {
    return {{T::filterFreq, freq},     {T::filterRes, 0.7f}, {T::followMix, 0.0f},
            {T::fluctuateDepth, 0.0f}, {T::delaySize, 0.0f}, {T::delayFeedback, 0.0f}};
}

Settings ombrelResonators(float freq, float res) {
    return {{O::filterFreq, freq},   {O::filterRes, res},   {O::distDepth, 0.0f},
            {O::sweepRate, 0.0f},    {O::sweepDepth, 0.0f}, {O::delayTime, 0.0f},
            {O::delayFeedback, 0.0f}};
}

std::vector<MeasuredCase> measuredCases() {
    std::vector<MeasuredCase> cases;
    // Echoes: Tarvik's Size at the top gives 22050 samples on the left, half on the right
    // (`0=1 1=0 2=0 6=0 7=1 8=0`); the dry click comes first, and is over 10 ms on.
    const Settings tarvikEcho{{T::filterFreq, 1.0f}, {T::filterRes, 0.0f},
                              {T::followMix, 0.0f},  {T::fluctuateDepth, 0.0f},
                              {T::delaySize, 1.0f},  {T::delayFeedback, 0.0f}};
    cases.push_back(
        echoCase("TarvikEchoLeft", {named("Tarvik"), {}, tarvikEcho, {}}, 0, 0.01, 1.1, 0.5));
    cases.push_back(
        echoCase("TarvikEchoRight", {named("Tarvik"), {}, tarvikEcho, {}}, 1, 0.01, 1.1, 0.25));
    // Quisel's replacing processing is the wet delay alone: 1764 samples at the top.
    cases.push_back(echoCase(
        "QuiselEcho",
        {named("Quisel"), {}, {{Q::delayTime, 1.0f}, {Q::delayFeedback, 0.0f}, {Q::mix, 1.0f}}, {}},
        0, 0.0, 0.25, 0.04));
    // Ombrel at radius 0 passes the delay's output through its resonators unchanged, and with
    // no feedback the delay gives the click once: 1764 samples at the top.
    Settings ombrelDelay = ombrelResonators(0.2f, 0.0f);
    ombrelDelay.push_back({O::delayTime, 1.0f});
    cases.push_back(
        echoCase("OmbrelEcho", {named("Ombrel"), {}, ombrelDelay, {}}, 0, 0.0, 0.25, 0.04));
    // The chorus's left tap lies at 0.6 of the delay, after the dry click (2 ms).
    cases.push_back(echoCase(
        "QuiselChorusEcho",
        {named("Quisel"),
         Processing::adding,
         {{Q::delayTime, 1.0f}, {Q::delayFeedback, 0.0f}, {Q::mix, 1.0f}, {Q::lfoDepth, 0.0f}},
         {}},
        0, 0.003, 0.25, 0.024));

    // The level of Tarvik's echo, which carries the filter's input stage (scaled by the fourth
    // power of its tuning) as well as its output: a 20 ms burst of 1 kHz at 50 ms, its echo
    // alone from 400 ms on (the right tap's comes before); with the cutoff at the top and at
    // 0.45, where the input stage is 28 dB quieter.
    for (const float freq : {1.0f, 0.45f}) {
        Settings settings = tarvikEcho;
        settings[0] = {T::filterFreq, freq};
        MeasuredCase c = levelCase(freq == 1.0f ? "TarvikEchoLevel" : "TarvikEchoLevel045",
                                   {named("Tarvik"), {}, settings, {}});
        c.input = [](double rate, double) {
            return rates::toneBurst(rate, 0.9, kClickAt, 0.02, 1000.0, 0.5f);
        };
        c.measure = [](const Stereo& out, double rate) { return rates::levelDb(out, rate, 0.4); };
        cases.push_back(std::move(c));
    }

    // Ringing: Tarvik's filter at resonance 70 %, Ombrel's resonators at radius 0.8 (0.9 at
    // the lowest, where 0.8 damps the ringing before it shows as a peak in the spectrum; at
    // 0.05, as low as that, the peak at 820 Hz stands less than 1 dB above the low
    // frequencies, at 0.08 3 dB).
    cases.push_back(ringCase("TarvikRing015", {named("Tarvik"), {}, tarvikFilter(0.15f), {}}));
    // The slowest pair of the loop's poles at 70 % (q 2.8): 2697 Hz.
    cases.push_back(ringCase("TarvikRing030", {named("Tarvik"), {}, tarvikFilter(0.3f), {}}, 2697));
    cases.push_back(ringCase("TarvikRing050", {named("Tarvik"), {}, tarvikFilter(0.5f), {}}));
    cases.push_back(ringCase("TarvikRing070", {named("Tarvik"), {}, tarvikFilter(0.7f), {}}));
    // An all-pole pair rings at its angle: half the frequency value, in cycles per sample.
    cases.push_back(
        ringCase("OmbrelRing010", {named("Ombrel"), {}, ombrelResonators(0.1f, 0.9f), {}}, 2205));
    cases.push_back(
        ringCase("OmbrelRing020", {named("Ombrel"), {}, ombrelResonators(0.2f, 0.8f), {}}, 4410));
    cases.push_back(
        ringCase("OmbrelRing040", {named("Ombrel"), {}, ombrelResonators(0.4f, 0.8f), {}}));

    // Periods: Tarvik's oscillator at 4 Hz (100 Hz at 1) moves the cutoff from 0.4 down to
    // 0.22 and back (clear of its floor, 0.1) across a 2 kHz tone.
    cases.push_back(periodCase("TarvikFluctuation",
                               {named("Tarvik"),
                                {},
                                {{T::filterFreq, 0.4f},
                                 {T::filterRes, 0.5f},
                                 {T::followMix, 0.0f},
                                 {T::fluctuateFreq, 0.04f},
                                 {T::fluctuateDepth, 0.4f},
                                 {T::delaySize, 0.0f},
                                 {T::delayFeedback, 0.0f}},
                                {}},
                               0, 2000.0, 0.3, 0.25));
    // Ombrel's sweep one way in 5000 samples (1000 at 1): the left resonator moves down from
    // its centre (4.4 kHz) and back, about 4.4 times a second, away from a 5 kHz tone above
    // it. (Each tone is a whole number of cycles in the envelope's 1 ms frames, which would
    // otherwise ripple at a period of their own.)
    Settings ombrelSweep = ombrelResonators(0.2f, 0.8f);
    ombrelSweep.push_back({O::sweepRate, 0.2f});
    ombrelSweep.push_back({O::sweepDepth, 0.04f});
    cases.push_back(periodCase("OmbrelSweep", {named("Ombrel"), {}, ombrelSweep, {}}, 0, 5000.0,
                               0.1, 10002.0 / 44100.0));
    // The chorus's oscillator at 4 Hz (10 Hz at 1) moves a tap at no delay over a quarter of a
    // millisecond (1 ms at depth 1): against the dry 1 kHz tone its sum swings by 3 dB.
    cases.push_back(periodCase("QuiselChorusRate",
                               {named("Quisel"),
                                Processing::adding,
                                {{Q::delayTime, 0.0f},
                                 {Q::delayFeedback, 0.0f},
                                 {Q::mix, 1.0f},
                                 {Q::lfoFreq, 0.4f},
                                 {Q::lfoDepth, 0.25f}},
                                {}},
                               0, 1000.0, 0.3, 0.25));

    // Tarvik's follower: a 1 kHz tone falls from half scale to 0.05 at 0.5 s; the cutoff it
    // raised comes down at the release's pace (0.9995 a sample), and with it the output.
    {
        MeasuredCase c;
        c.name = "TarvikFollowerRelease";
        c.job = {named("Tarvik"),
                 {},
                 {{T::filterFreq, 0.05f},
                  {T::filterRes, 0.3f},
                  {T::followMix, 1.0f},
                  {T::followAttack, 0.9f},
                  {T::followRelease, 0.9995f},
                  {T::fluctuateDepth, 0.0f},
                  {T::delaySize, 0.0f},
                  {T::delayFeedback, 0.0f}},
                 {}};
        c.input = [](double rate, double) {
            return rates::steppedSine(rate, 1.0, 1000.0, 0.5f, 0.05f, 0.5);
        };
        c.measure = [](const Stereo& out, double rate) {
            return rates::halfwayTime(rates::envelopeDb(out, 0, rate, 0.0), 0.501);
        };
        c.tolerance = kTimeConstantTolerance;
        c.unit = "ms";
        cases.push_back(std::move(c));
    }

    // Levels: every effect at its defaults, and each at a busy factory sound.
    for (const effect::ListedEffect& listed : effect::listedEffects()) {
        cases.push_back(
            levelCase(std::string(listed.name) + "LevelDefaults", {&listed, {}, {}, {}}));
    }
    cases.push_back(
        levelCase("TarvikLevelDubEcho", {named("Tarvik"), {}, soundSettings<T>("Dub Echo"), {}}));
    cases.push_back(levelCase("OmbrelLevelGentleShimmer",
                              {named("Ombrel"), {}, soundSettings<O>("Gentle Shimmer"), {}}));
    cases.push_back(levelCase("QuiselLevelShortRoom",
                              {named("Quisel"), {}, soundSettings<Q>("Short Room"), {}}));
    return cases;
}

const std::vector<MeasuredCase>& allMeasuredCases() {
    static const std::vector<MeasuredCase> cases = measuredCases();
    return cases;
}

double referenceMeasure(const MeasuredCase& c, double testRate) {
    return c.measure(coreRender(c.job, c.input(kReferenceRate, testRate), kReferenceRate),
                     kReferenceRate);
}

// Each case at 44,100 Hz measures what its settings are known to give, and a ringing case
// rings: its peak stands well above the low frequencies.
class RateReference : public testing::TestWithParam<MeasuredCase> {};

TEST_P(RateReference, MeasuresWhatTheSettingsGive) {
    const MeasuredCase& c = GetParam();
    const Stereo out = coreRender(c.job, c.input(kReferenceRate, kReferenceRate), kReferenceRate);
    const double value = c.measure(out, kReferenceRate);
    std::printf("rate-reference %s: %.4g %s\n", c.name.c_str(), shown(value, c.unit), c.unit);
    EXPECT_TRUE(rates::extentOf(out).finite);
    if (std::string(c.unit) == "dB") {
        EXPECT_GT(value, -80.0) << "silent";
    } else {
        EXPECT_GT(value, 0.0) << "nothing found to measure";
    }
    if (!std::isnan(c.expected)) {
        EXPECT_NEAR(value, c.expected, c.expectedWithin * c.expected);
    }
    if (c.ringing) {
        const rates::Peak peak = rates::spectralPeak(out, 0, kReferenceRate,
                                                     rates::pulseStart(kReferenceRate, kImpulseAt),
                                                     50.0, 0.49 * kReferenceRate);
        EXPECT_GT(peak.aboveLowDb, 3.0) << "no resonant peak";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RateReference, testing::ValuesIn(allMeasuredCases()),
                         [](const auto& info) { return info.param.name; });

struct MeasuredRun {
    Format format;
    std::size_t index; // into allMeasuredCases()
    double rate;
};

std::string runName(Format format, const std::string& name, double rate) {
    return std::string(nameOf(format)) + "_" + name + "_" + std::to_string(std::lround(rate));
}

std::vector<MeasuredRun> measuredRuns() {
    std::vector<MeasuredRun> runs;
    for (Format format : {Format::core, Format::vst2, Format::lv2, Format::clap}) {
#if QMT_RATES_CORE_ONLY
        // A sanitizer build measures through the cores alone: the formats give the cores'
        // numbers (the release build shows it), and the safety runs below go through every
        // format there too.
        if (format != Format::core) {
            continue;
        }
#endif
        for (std::size_t i = 0; i < allMeasuredCases().size(); ++i) {
            const bool adding = allMeasuredCases()[i].job.processing == Processing::adding;
            if (adding && (format == Format::lv2 || format == Format::clap)) {
                continue;
            }
            for (double rate : kMeasuredRates) {
                runs.push_back({format, i, rate});
            }
        }
    }
    return runs;
}

void PrintTo(const MeasuredRun& r, std::ostream* out) {
    *out << runName(r.format, allMeasuredCases()[r.index].name, r.rate);
}

class RateMeasure : public testing::TestWithParam<MeasuredRun> {};

TEST_P(RateMeasure, AgreesWith44100) {
    const MeasuredRun& run = GetParam();
    const MeasuredCase& c = allMeasuredCases()[run.index];
    const double reference = referenceMeasure(c, run.rate);
    if (c.ringing && !ringsWithin(reference, run.rate)) {
        GTEST_SKIP() << "rings at " << reference << " Hz at 44100 Hz, beyond what " << run.rate
                     << " Hz carries";
    }
    const Stereo out = render(run.format, c.job, c.input(run.rate, run.rate), run.rate);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(rates::extentOf(out).finite);
    const double value = c.measure(out, run.rate);
    std::printf("rate-measure %s %s %.0f: %.5g %s (44100 Hz: %.5g %s)\n", nameOf(run.format),
                c.name.c_str(), run.rate, shown(value, c.unit), c.unit, shown(reference, c.unit),
                c.unit);
    EXPECT_TRUE(c.tolerance.holds(value, reference))
        << shown(value, c.unit) << " " << c.unit << " at " << run.rate << " Hz against "
        << shown(reference, c.unit) << " at 44100 Hz";
}

INSTANTIATE_TEST_SUITE_P(Runs, RateMeasure, testing::ValuesIn(measuredRuns()),
                         [](const auto& info) {
                             return runName(info.param.format,
                                            allMeasuredCases()[info.param.index].name,
                                            info.param.rate);
                         });

// ---- hostile settings at every rate

struct SafetyCase {
    std::string name;
    Job job; // hostile settings, and calm ones at kCalmAt
    // The bound the effect's header states for its outputs; infinity where it states only that
    // they stay finite.
    double ceiling;
};

constexpr double kCalmAt = 0.5;
constexpr double kSafetySeconds = 1.2;

std::vector<Change> calmAt(double seconds, const Settings& settings) {
    std::vector<Change> changes;
    for (const Setting& s : settings) {
        changes.push_back({seconds, s});
    }
    return changes;
}

std::vector<SafetyCase> safetyCases() {
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    std::vector<SafetyCase> cases;
    // The filter's loop unstable, from the defaults (the follower and the oscillator moving
    // it): at the top of the resonance with the cutoff low and the delay's feedback at the
    // top, where at 44,100 Hz the loop saturates and the line fills to its limit (the output
    // reaches the ceiling), and at resonance 0.95.
    const std::vector<Change> tarvikCalm = calmAt(kCalmAt, {{T::filterRes, 0.2f},
                                                            {T::followMix, 0.0f},
                                                            {T::fluctuateDepth, 0.0f},
                                                            {T::delaySize, 0.0f},
                                                            {T::delayFeedback, 0.0f}});
    cases.push_back({"TarvikRunaway",
                     {named("Tarvik"),
                      {},
                      {{T::filterFreq, 0.1f}, {T::filterRes, 1.0f}, {T::delayFeedback, 1.0f}},
                      tarvikCalm},
                     T::kOutputCeiling});
    cases.push_back({"TarvikResonance95",
                     {named("Tarvik"), {}, {{T::filterRes, 0.95f}}, tarvikCalm},
                     T::kOutputCeiling});
    // Everything at the top, and the centre and the sweep's rate thrown from end to end every
    // millisecond for 300 ms: faster than the resonators ring.
    {
        SafetyCase c{"OmbrelPumped",
                     {named("Ombrel"),
                      {},
                      {{O::filterFreq, 1.0f},
                       {O::filterRes, 1.0f},
                       {O::distDepth, 1.0f},
                       {O::sweepRate, 1.0f},
                       {O::sweepDepth, 1.0f},
                       {O::delayTime, 1.0f},
                       {O::delayFeedback, 1.0f}},
                      {}},
                     unbounded};
        for (int k = 0; k < 300; ++k) {
            const float end = k % 2 == 0 ? 0.0f : 1.0f;
            c.job.changes.push_back({0.1 + 0.001 * k, {O::filterFreq, end}});
            c.job.changes.push_back({0.1 + 0.001 * k, {O::sweepRate, 1.0f - end}});
        }
        for (const Change& calm : calmAt(kCalmAt, {{O::filterFreq, 0.3f},
                                                   {O::filterRes, 0.5f},
                                                   {O::distDepth, 0.0f},
                                                   {O::sweepRate, 0.0f},
                                                   {O::sweepDepth, 0.0f},
                                                   {O::delayFeedback, 0.0f}})) {
            c.job.changes.push_back(calm);
        }
        cases.push_back(std::move(c));
    }
    // Feedback at the top, at the longest delay and at a delay of two samples.
    cases.push_back({"QuiselFeedbackLong",
                     {named("Quisel"),
                      {},
                      {{Q::delayTime, 1.0f}, {Q::delayFeedback, 1.0f}, {Q::mix, 1.0f}},
                      calmAt(kCalmAt, {{Q::delayFeedback, 0.0f}})},
                     Q::kSignalLimit});
    cases.push_back({"QuiselFeedbackShort",
                     {named("Quisel"),
                      {},
                      {{Q::delayTime, 0.001f}, {Q::delayFeedback, 1.0f}, {Q::mix, 1.0f}},
                      calmAt(kCalmAt, {{Q::delayFeedback, 0.0f}})},
                     Q::kSignalLimit});
    // The chorus at the top of every range; its dry input (within full scale) comes on top of
    // the bounded wet signal.
    cases.push_back({"QuiselChorusRunaway",
                     {named("Quisel"),
                      Processing::adding,
                      {{Q::delayTime, 1.0f},
                       {Q::delayFeedback, 1.0f},
                       {Q::mix, 1.0f},
                       {Q::lfoFreq, 1.0f},
                       {Q::lfoDepth, 1.0f}},
                      calmAt(kCalmAt, {{Q::delayFeedback, 0.0f}})},
                     Q::kSignalLimit + 1.0});
    return cases;
}

const std::vector<SafetyCase>& allSafetyCases() {
    static const std::vector<SafetyCase> cases = safetyCases();
    return cases;
}

struct SafetyRun {
    Format format;
    std::size_t index; // into allSafetyCases()
    double rate;
};

std::vector<SafetyRun> safetyRuns() {
    std::vector<SafetyRun> runs;
    for (Format format : {Format::core, Format::vst2, Format::lv2, Format::clap}) {
        for (std::size_t i = 0; i < allSafetyCases().size(); ++i) {
            const bool adding = allSafetyCases()[i].job.processing == Processing::adding;
            if (adding && (format == Format::lv2 || format == Format::clap)) {
                continue;
            }
            for (double rate : kMeasuredRates) {
                runs.push_back({format, i, rate});
            }
            for (double rate : kOddRates) {
                runs.push_back({format, i, rate});
            }
        }
    }
    return runs;
}

void PrintTo(const SafetyRun& r, std::ostream* out) {
    *out << runName(r.format, allSafetyCases()[r.index].name, r.rate);
}

class RateSafety : public testing::TestWithParam<SafetyRun> {};

// Full-scale noise and a square wave under the hostile settings up to kCalmAt, then silence
// under calm ones: finite everywhere, within the ceiling, and silent over the last 200 ms. And
// not silent under the noise: every case passes its input on within a fraction of a second
// (a delay that a rate made seconds long, or a path that stopped, would not).
TEST_P(RateSafety, FiniteWithinCeilingAndSettles) {
    const SafetyRun& run = GetParam();
    const SafetyCase& c = allSafetyCases()[run.index];
    std::vector<float> input = rates::hostileInput(run.rate, kCalmAt);
    input.resize(static_cast<std::size_t>(std::lround(kSafetySeconds * run.rate)), 0.0f);
    const Stereo out = render(run.format, c.job, input, run.rate);
    ASSERT_FALSE(out.empty());
    const std::size_t calm = static_cast<std::size_t>(std::lround(kCalmAt * run.rate));
    const rates::Extent hostile = rates::extentOf(out, 0, calm);
    const rates::Extent tail = rates::extentOf(
        out, static_cast<std::size_t>(std::lround((kSafetySeconds - 0.2) * run.rate)));
    std::printf("rate-safety %s %s %.0f: largest %.6g, last 200 ms %.3g\n", nameOf(run.format),
                c.name.c_str(), run.rate, hostile.largest, tail.largest);
    EXPECT_TRUE(rates::extentOf(out).finite);
    EXPECT_LE(hostile.largest, c.ceiling);
    EXPECT_GT(hostile.largest, 0.01) << "silent under full-scale noise";
    EXPECT_LE(tail.largest, 1e-3) << "still sounding 500 ms after calm settings and silence";
}

INSTANTIATE_TEST_SUITE_P(Runs, RateSafety, testing::ValuesIn(safetyRuns()), [](const auto& info) {
    return runName(info.param.format, allSafetyCases()[info.param.index].name, info.param.rate);
});

} // namespace
