// The host's user-interface thread sets parameters, switches programs and reads texts and
// the meter while its audio thread processes. Run under ThreadSanitizer (label tsan), the
// test must give no report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "plugins/ombrel/OmbrelEffect.h"
#include "plugins/quisel/QuiselEffect.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/effects/EffectHarness.h"

using namespace plugins;

using namespace effect;

namespace {

class Concurrency : public testing::TestWithParam<Kind> {};

TEST_P(Concurrency, ProcessingWhileTheUserInterfaceChangesParametersAndPrograms) {
    const Kind kind = GetParam();
    auto effect = newEffect(kind);
    std::atomic<bool> running{true};
    std::atomic<int> blocksDone{0};

    std::thread audio([&] {
        Noise noise;
        std::vector<float> in = noise.block(256), left(256), right(256);
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        while (running.load(std::memory_order_relaxed)) {
            effect->processReplacing(inputs, outputs, 256);
            effect->process(inputs, outputs, 256);
            effect->processReplacing(inputs, outputs, 100);
            blocksDone.fetch_add(1, std::memory_order_relaxed);
        }
    });

    Noise values;
    char text[64];
    const std::int32_t count = parameterCountOf(kind);
    for (int step = 0; step < 20000; ++step) {
        const auto index = static_cast<std::int32_t>((values.next() + 1.0f) * 0.5f * count);
        effect->setParameter(index < count ? index : count - 1, values.next() + 1.0f);
        if (step % 50 == 0) {
            effect->setProgram(step / 50 % 16);
        }
        effect->getParameter(index % count);
        effect->getParameterText(index % count, text);
        effect->getMeterLevel();
        effect->getProgramName(text);
        if (step % 1000 == 0) {
            // Give the audio thread a chance on a loaded machine.
            std::this_thread::yield();
        }
    }
    // Make sure the two really overlapped.
    while (blocksDone.load(std::memory_order_relaxed) < 50) {
        effect->setParameter(0, values.next());
        std::this_thread::yield();
    }
    running.store(false);
    audio.join();
    EXPECT_GE(blocksDone.load(), 50);
}

INSTANTIATE_TEST_SUITE_P(Effects, Concurrency, testing::ValuesIn(everyEffect()),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(nameOf(info.param));
                         });

// A host renames the current program on one thread while another reads its name: every
// name read is one of the names written, whole (never half of one and half of the other, nor
// a text without its end). The reader goes on until it has seen the name change under it a
// hundred times, so the reads surely fall among the renames; the renames come thousands of
// times a second, far faster than any user renames.
TEST(ProgramNames, AReadDuringARenameGivesOneWholeName) {
    auto effect = newEffect(effectNamed("tarvik"));
    const std::string longName(kProgramNameSize - 1, 'A');
    const std::string shortName = "bb";
    std::atomic<bool> running{true};
    std::thread renames([&] {
        std::vector<char> text(kProgramNameSize);
        for (int k = 0; running.load(std::memory_order_relaxed); ++k) {
            const std::string& name = k % 2 == 0 ? longName : shortName;
            std::copy(name.begin(), name.end(), text.begin());
            text[name.size()] = 0;
            effect->setProgramName(text.data());
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    constexpr int wantedChanges = 100;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int changesSeen = 0;
    int seenLong = 0;
    int seenShort = 0;
    std::string previous = "Init 1";
    std::string torn;
    while (changesSeen < wantedChanges && torn.empty() &&
           std::chrono::steady_clock::now() < deadline) {
        char text[kProgramNameSize + 1];
        text[kProgramNameSize] = 'X';
        effect->getProgramName(text);
        if (text[kProgramNameSize] != 'X') {
            torn = "a name written past its buffer";
            break;
        }
        const std::string name = text;
        if (name != longName && name != shortName && name != "Init 1") {
            torn = name;
            break;
        }
        changesSeen += name != previous ? 1 : 0;
        seenLong += name == longName ? 1 : 0;
        seenShort += name == shortName ? 1 : 0;
        previous = name;
    }
    running.store(false);
    renames.join();
    EXPECT_EQ(torn, "") << "a read gave a name nobody wrote";
    EXPECT_GE(changesSeen, wantedChanges) << "the reads did not see the renames";
    EXPECT_GT(seenLong, 0);
    EXPECT_GT(seenShort, 0);
}

// A value the user-interface thread sets while the audio thread waits at a block boundary is
// heard from the very next block on, whether the effect reads it once per block (Tarvik's
// follower coefficients) or at every sample (the cutoff): the output is exactly that of one
// thread processing the same blocks with the value set between them.
struct BoundaryCase {
    const char* name;
    const char* effect;
    std::int32_t index;
    float value;
    std::size_t blocksBefore;
};

void PrintTo(const BoundaryCase& c, std::ostream* out) {
    *out << c.name;
}

const BoundaryCase boundaryCases[] = {
    {"TarvikFollowAttack", "tarvik", TarvikEffect::followAttack, 0.05f, 3},
    {"TarvikFollowRelease", "tarvik", TarvikEffect::followRelease, 0.1f, 5},
    {"TarvikCutoff", "tarvik", TarvikEffect::filterFreq, 0.2f, 3},
    {"TarvikCutoffBeforeTheFirstBlock", "tarvik", TarvikEffect::filterFreq, 0.2f, 0},
    {"OmbrelCutoff", "ombrel", OmbrelEffect::filterFreq, 0.9f, 4},
    {"QuiselDelayTime", "quisel", QuiselEffect::delayTime, 0.9f, 2},
};

constexpr std::size_t kBlock = 512;
constexpr std::size_t kBlocks = 8;

class ChangeAtABlockBoundary : public testing::TestWithParam<BoundaryCase> {};

TEST_P(ChangeAtABlockBoundary, IsHeardFromTheNextBlock) {
    const BoundaryCase& c = GetParam();
    Noise noise;
    const std::vector<float> input = noise.block(kBlock * kBlocks);
    const auto split = input.begin() + static_cast<std::ptrdiff_t>(c.blocksBefore * kBlock);
    const std::vector<float> head(input.begin(), split);
    const std::vector<float> tail(split, input.end());

    // One thread: the blocks before, the change, the blocks after.
    auto reference = newEffect(effectNamed(c.effect));
    Stereo expected = render(*reference, Mode::replace, head, kBlock);
    reference->setParameter(c.index, c.value);
    const Stereo rest = render(*reference, Mode::replace, tail, kBlock);
    expected.left.insert(expected.left.end(), rest.left.begin(), rest.left.end());
    expected.right.insert(expected.right.end(), rest.right.begin(), rest.right.end());
    // The change must show, or the comparison below proves nothing.
    auto unchangedEffect = newEffect(effectNamed(c.effect));
    const Stereo unchanged = render(*unchangedEffect, Mode::replace, input, kBlock);
    ASSERT_NE(expected.left, unchanged.left);

    // Two threads: the audio thread stops at the boundary until the user-interface thread has
    // made the change.
    auto effect = newEffect(effectNamed(c.effect));
    std::promise<void> atBoundary;
    std::promise<void> changed;
    Stereo out;
    std::thread audio([&] {
        Stereo before = render(*effect, Mode::replace, head, kBlock);
        atBoundary.set_value();
        changed.get_future().wait();
        const Stereo after = render(*effect, Mode::replace, tail, kBlock);
        out = std::move(before);
        out.left.insert(out.left.end(), after.left.begin(), after.left.end());
        out.right.insert(out.right.end(), after.right.begin(), after.right.end());
    });
    atBoundary.get_future().wait();
    effect->setParameter(c.index, c.value);
    changed.set_value();
    audio.join();
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
}

INSTANTIATE_TEST_SUITE_P(Effects, ChangeAtABlockBoundary, testing::ValuesIn(boundaryCases),
                         [](const testing::TestParamInfo<BoundaryCase>& info) {
                             return std::string(info.param.name);
                         });

// The cutoff is read at every sample and the follower's coefficients once per block: when both
// change part-way through a block, the cutoff changes from the sample where it landed and the
// follower not at all before the next block. Where the change landed shows in the output (the
// first sample that differs from the block without it). The cutoff is changed first, so a
// change seen after the block's first sample came after the block had read the follower's
// coefficients. A change that lands before the block's first sample or after its last proves
// nothing: it is made again on a fresh effect, a few times at most, and the test fails if it
// never lands inside.
TEST(ChangeDuringABlock, CutoffFollowsFromTheSampleFollowerHoldsForTheBlock) {
    constexpr std::size_t longBlock = 1 << 21;
    constexpr float cutoff = 0.2f;
    constexpr float attack = 0.05f;
    Noise noise;
    const std::vector<float> input = noise.block(longBlock);
    auto plain = newEffect(effectNamed("tarvik"));
    const Stereo unchanged = processBlock(*plain, Mode::replace, input);
    // Both changes before the block read anything (the block may look over its input before
    // it reads the follower's coefficients): that proves nothing either.
    auto early = newEffect(effectNamed("tarvik"));
    early->setParameter(TarvikEffect::filterFreq, cutoff);
    early->setParameter(TarvikEffect::followAttack, attack);
    const Stereo changedBefore = processBlock(*early, Mode::replace, input);

    // How long to let the block run before the change: longer after a change that came too
    // early, shorter after one that came too late (a slow build, a loaded machine).
    std::chrono::microseconds wait{5000};
    constexpr int attempts = 16;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        auto effect = newEffect(effectNamed("tarvik"));
        // Everything is in place before the audio thread starts, so that the change lands in
        // the processing and not in the preparation.
        std::vector<float> in = input;
        Stereo out{std::vector<float>(longBlock, 0.0f), std::vector<float>(longBlock, 0.0f)};
        float* inputs[1] = {in.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        std::atomic<bool> started{false};
        std::thread audio([&] {
            started.store(true);
            effect->processReplacing(inputs, outputs, static_cast<std::int32_t>(longBlock));
        });
        while (!started.load()) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(wait);
        effect->setParameter(TarvikEffect::filterFreq, cutoff);
        effect->setParameter(TarvikEffect::followAttack, attack);
        audio.join();

        std::size_t k = 0;
        while (k < longBlock && out.left[k] == unchanged.left[k]) {
            ++k;
        }
        if (k == 0 || out.left == changedBefore.left) {
            wait *= 2;
            continue;
        }
        if (k == longBlock) {
            wait = wait * 2 / 3;
            continue;
        }
        // The same block processed in two calls, the cutoff changed between them at sample k
        // and the follower left as it was.
        auto split = newEffect(effectNamed("tarvik"));
        const auto at = input.begin() + static_cast<std::ptrdiff_t>(k);
        Stereo expected =
            processBlock(*split, Mode::replace, std::vector<float>(input.begin(), at));
        split->setParameter(TarvikEffect::filterFreq, cutoff);
        const Stereo rest =
            processBlock(*split, Mode::replace, std::vector<float>(at, input.end()));
        expected.left.insert(expected.left.end(), rest.left.begin(), rest.left.end());
        expected.right.insert(expected.right.end(), rest.right.begin(), rest.right.end());
        EXPECT_EQ(out.left, expected.left) << "changed at sample " << k;
        EXPECT_EQ(out.right, expected.right) << "changed at sample " << k;
        return;
    }
    FAIL() << "in " << attempts << " attempts the change never landed inside the block";
}

} // namespace
