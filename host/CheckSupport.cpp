/*
 * Supplies shared pieces for plugin checks. These are a test plan scaled by a level, a seeded
 * xorshift generator, fixed test signals, and texts that report where an output leaves its bounds
 * or differs from an expected one. Signals start from a fixed seed, so each call returns the same
 * samples.
 */
#include "host/CheckSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pluginhost::checks {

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
    // Random sets double with each level from 2 on: level 2 gives 1, level 5 gives 8, and level 1
    // and below give none.
    plan.randomSets = level <= 1 ? 0 : 1 << (level - 2);
    // Levels up to 3 run 4096 frames, levels 4 to 6 run 8192, and higher levels run 22050.
    plan.frames = level <= 3 ? 4096 : level <= 6 ? 8192 : 22050;
    plan.silenceSeconds = level <= 1 ? 3 : level <= 5 ? 10 : 30;
    plan.editorMilliseconds = level <= 1 ? 200 : level <= 5 ? 500 : 2000;
    return plan;
}

Plan narrowed(const Plan& plan, int randomSets, bool everyProgram) {
    Plan fewer = plan;
    // Narrowing only removes work. everyProgram stays on only if both ask for it, and the set
    // count never grows.
    fewer.everyProgram = plan.everyProgram && everyProgram;
    fewer.randomSets = std::min(plan.randomSets, randomSets);
    return fewer;
}

std::uint32_t nextRandom(std::uint32_t& seed) {
    // Updates the caller's seed in place, so successive calls continue one sequence.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

float randomSample(std::uint32_t& seed) {
    // The top 24 bits, less 2^23 and divided by 2^23, give -1 for the smallest draw and 1 - 2^-23
    // for the largest, so samples lie in [-1, 1).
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
    // Reached only for a value outside the enumerators.
    return "";
}

std::vector<float> signalOf(Input input, int frames, float rate) {
    std::vector<float> samples(static_cast<std::size_t>(frames), 0.0f);
    std::uint32_t seed = 0x2545F491u;
    // At 44100 Hz, impulses come every 4410 frames and the square wave flips every 220 frames, a
    // period of 440. The floor of 1 keeps very low rates from using a step of 0.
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
        // Silence leaves the zeros the vector was filled with.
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

std::string rateText(float rate) {
    // The rate is truncated: 22050.5 prints as "22050 Hz".
    return std::to_string(static_cast<long>(rate)) + " Hz";
}

std::string outOfBounds(const Output& output, float ceiling) {
    for (std::size_t c = 0; c < output.size(); ++c) {
        for (std::size_t i = 0; i < output[c].size(); ++i) {
            const float value = output[c][i];
            // A non-finite value fails whatever the ceiling, while a value exactly at the ceiling
            // passes. The first failure in channel-then-frame order is reported.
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
            // Non-finite values are skipped, so an empty or all-NaN output gives 0.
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

std::string firstDifference(const Output& got, const Output& expected) {
    if (got.size() != expected.size()) {
        return std::to_string(got.size()) + " channels, not " + std::to_string(expected.size());
    }
    for (std::size_t c = 0; c < got.size(); ++c) {
        const std::size_t frames = std::min(got[c].size(), expected[c].size());
        for (std::size_t i = 0; i < frames; ++i) {
            // Samples are compared bit for bit: identical NaNs match, while 0 and -0 differ.
            if (std::memcmp(&got[c][i], &expected[c][i], sizeof(float)) != 0) {
                return "channel " + std::to_string(c) + " frame " + std::to_string(i) + " is " +
                       valueText(got[c][i]) + ", not " + valueText(expected[c][i]);
            }
        }
        // Lengths are checked after the shared frames, so a differing sample among them is
        // reported first.
        if (got[c].size() != expected[c].size()) {
            return "channel " + std::to_string(c) + " has " + std::to_string(got[c].size()) +
                   " frames, not " + std::to_string(expected[c].size());
        }
    }
    return "";
}

std::string valueText(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+inf" : "-inf";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string finiteOutputName(float ceiling) {
    // An exact match with noCeiling picks the name without a bound.
    if (ceiling == noCeiling) {
        return "finite output";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(ceiling));
    return std::string("finite output within ") + text;
}

} // namespace pluginhost::checks
