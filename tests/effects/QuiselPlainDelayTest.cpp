// Quisel's plain delay (the replacing processing) against a one-sample-at-a-time model of it,
// for the delays, block sizes and buffer layouts where its wider forms take over or must
// not: delays shorter than the vector width, blocks that end mid-vector, outputs on the
// input, overlapping host buffers, and values that reach the ring's limit or are not
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plugins/quisel/QuiselEffect.h"
#include "tests/effects/EffectHarness.h"

using namespace plugins;

namespace {

using P = QuiselEffect::Parameter;

// The plain delay as the sample loop runs it, over a ring of its own.
class PlainDelayModel {
public:
    PlainDelayModel(std::int32_t delay, float feedback, float wet)
        : delay(delay), feedback(feedback), wet(wet),
          ring(static_cast<std::size_t>(QuiselEffect::kRingSize), 0.0f) {}

    // Processes in the order a host's buffers see it: input sample, then left, then right.
    void process(const float* input, float* left, float* right, std::int32_t frames) {
        for (std::int32_t i = 0; i < frames; ++i) {
            const float x = input[i];
            std::int32_t read = cursor - delay;
            if (read < 0) {
                read += QuiselEffect::kRingSize;
            }
            const float y = ring[static_cast<std::size_t>(read)] * wet;
            if (y > level) {
                level = y;
            }
            float z = y * feedback + x;
            if (z != z) {
                z = 0.0f;
            }
            z = std::fmin(std::fmax(z, -QuiselEffect::kSignalLimit), QuiselEffect::kSignalLimit);
            ring[static_cast<std::size_t>(cursor)] = z;
            left[i] = y;
            right[i] = y;
            cursor = cursor + 1 == QuiselEffect::kRingSize ? 0 : cursor + 1;
        }
    }

    float takeLevel() {
        const float taken = level;
        level = 0.0f;
        return taken;
    }

private:
    std::int32_t delay;
    float feedback;
    float wet;
    std::vector<float> ring;
    std::int32_t cursor = 0;
    float level = 0.0f;
};

// Where the input and the two outputs lie in one host buffer, in samples from its start.
struct Layout {
    const char* name;
    std::size_t input;
    std::size_t left;
    std::size_t right;
};

struct Case {
    std::int32_t delay;
    std::int32_t block;
    float feedback;
};

class QuiselPlainDelay : public testing::TestWithParam<Case> {};

TEST_P(QuiselPlainDelay, EqualsTheSampleLoop) {
    const Case c = GetParam();
    // Long enough for what was written to come back twice (with no delay it comes back after
    // a whole ring); the host's buffers hold one block.
    const std::int32_t frames = 2 * (c.delay > 0 ? c.delay : QuiselEffect::kRingSize) + 3000;
    const std::size_t b = static_cast<std::size_t>(c.block);
    const Layout layouts[] = {
        {"apart", 0, 2 * b, 4 * b},
        {"outputs on the input", 0, 0, 0},
        {"left on the input", 0, 0, 2 * b},
        {"left one sample after the input", 0, 1, 2 * b},
        {"input one sample after the left", 1, 0, 2 * b},
        {"right three samples after the left", 0, 2 * b, 2 * b + 3},
        {"misaligned", 1, 2 * b + 3, 4 * b + 5},
    };
    for (const Layout& layout : layouts) {
        QuiselEffect effect;
        // A whole number of samples, whatever the rounding of the parameter's scale.
        effect.setParameter(P::delayTime, (static_cast<float>(c.delay) + 0.5f) / 1764.0f);
        effect.setParameter(P::delayFeedback, c.feedback);
        effect.setParameter(P::mix, 0.75f);
        PlainDelayModel model(c.delay, c.feedback, 0.75f);

        Noise noise;
        std::vector<float> signal = noise.block(static_cast<std::size_t>(frames));
        // Samples far beyond full scale and one that is not a number.
        signal[100] = 1e5f;
        signal[101] = -3e4f;
        signal[200] = std::numeric_limits<float>::quiet_NaN();

        std::vector<float> buffer(6 * b + 16, 0.0f);
        std::vector<float> expected = buffer;
        for (std::int32_t at = 0; at < frames; at += c.block) {
            const std::int32_t n = std::min(c.block, frames - at);
            for (std::vector<float>* b : {&buffer, &expected}) {
                std::copy(signal.begin() + at, signal.begin() + at + n, b->data() + layout.input);
            }
            float* inputs[1] = {buffer.data() + layout.input};
            float* outputs[2] = {buffer.data() + layout.left, buffer.data() + layout.right};
            effect.processReplacing(inputs, outputs, n);
            model.process(expected.data() + layout.input, expected.data() + layout.left,
                          expected.data() + layout.right, n);
            for (std::size_t i = 0; i < buffer.size(); ++i) {
                const bool same =
                    buffer[i] == expected[i] || (std::isnan(buffer[i]) && std::isnan(expected[i]));
                ASSERT_TRUE(same) << layout.name << ", block at " << at << ", sample " << i << ": "
                                  << buffer[i] << " against " << expected[i];
            }
            ASSERT_EQ(effect.getMeterLevel(), model.takeLevel())
                << layout.name << ", block at " << at;
        }
    }
}

// Delays below, at and beyond the widths of four and eight samples; blocks that end
// mid-vector and long ones; a feedback that makes the ring run into its limit.
INSTANTIATE_TEST_SUITE_P(Quisel, QuiselPlainDelay,
                         testing::Values(Case{0, 512, 0.5f}, Case{1, 512, 0.5f}, Case{3, 100, 0.5f},
                                         Case{4, 7, 0.5f}, Case{5, 512, 1.5f}, Case{7, 1, 0.5f},
                                         Case{8, 64, 0.5f}, Case{9, 1000, 1.5f}, Case{16, 13, 0.5f},
                                         Case{882, 512, 1.5f}, Case{1763, 4096, -1.5f},
                                         // The longest delays a host value beyond the range
                                         // gives: the read lies just in front of the write.
                                         Case{44094, 7, 1.5f}, Case{44099, 512, 0.5f}),
                         [](const auto& info) {
                             return "delay" + std::to_string(info.param.delay) + "_block" +
                                    std::to_string(info.param.block);
                         });

} // namespace
