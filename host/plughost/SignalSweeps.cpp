// The sweeps of the signal path: every output finite and within the ceiling over rates, block
// sizes, inputs, programs and parameter sets; no subnormal numbers after a long silence; the
// same output whatever the block size.
#include "host/plughost/Sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
// Defined only where the SSE control register can be read, which flushToZeroHonoured needs;
// elsewhere that test is skipped.
#define PLUGHOST_MXCSR 1
#endif

namespace plughost::sweep {

CheckOutcome finiteWithinCeiling(const Library& library, const CheckOptions& options,
                                 const AEffect& record) {
    const Plan plan = planFor(options.level);
    std::string error;
    // All programs the plan allows, then its random parameter sets; each is swept over every rate
    // and every processing function the plug-in has.
    const std::vector<Settings> all = settingsOf(record, plan);
    // Empty when the plug-in has neither function, and then the sweep passes with zero runs.
    const std::vector<bool> functions = functionsOf(record);
    int runs = 0;
    float largest = 0.0f;
    std::size_t sizeIndex = 0;
    for (const Settings& settings : all) {
        for (const float rate : plan.rates) {
            for (const bool replacing : functions) {
                // Each instance gets one block size, taken in turn across the whole sweep rather
                // than every size for each combination. sizeIndex keeps counting across settings,
                // rates and functions, so the size a combination gets shifts as the plan grows.
                const std::int32_t block = blockSizes[sizeIndex++ % std::size(blockSizes)];
                // A fresh instance for each combination, started at this rate and block size; on a
                // null result, error holds the reason.
                auto plugin = started(library, rate, block, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                // The runner's capacity is the block, so each call processes exactly block frames
                // except a shorter last one.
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
                    // Output that is finite but beyond options.ceiling fails as well as NaN or
                    // infinity.
                    const std::string bad = outOfBounds(output, options.ceiling);
                    if (!bad.empty()) {
                        return fail(where + ": " + bad);
                    }
                    // Only outputs that passed feed the reported magnitude.
                    largest = std::max(largest, largestMagnitude(output));
                    ++runs;
                }
            }
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " runs of " + std::to_string(plan.frames) +
                                  " frames; " + magnitudeText(largest)};
}

// Whether this processor flushes subnormal results to zero when told to. Plug-ins rely on
// that mode; an emulator that ignores it (valgrind does) shows subnormal numbers the
// plug-in never makes on a real processor.
bool flushToZeroHonoured() {
#ifdef PLUGHOST_MXCSR
    // The current control word is kept so the mode is set only for this test and then restored.
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u);
    // volatile keeps the compiler from folding the product at build time, so the multiply really
    // runs in the mode just set. 1e-30 × 1e-10 = 1e-40 lies below the smallest normal float, so
    // the result is either subnormal or flushed to 0.
    volatile float tiny = 1e-30f;
    volatile float product = tiny * 1e-10f;
    _mm_setcsr(saved);
    return product == 0.0f;
#else
    // Without that register nothing can be tested, so the processor is taken to honour the mode.
    return true;
#endif
}

CheckOutcome noSubnormalsAfterSilence(const Library& library, const CheckOptions& options,
                                      const AEffect& record) {
    const Plan plan = planFor(options.level);
    // This passes with the reason in the detail rather than failing, so a run under such an
    // emulator does not fail the check.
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
            // One second of full-scale noise first, so the plug-in holds state that the silence
            // then has to decay.
            std::string damage = runner.run(signalOf(Input::noise, 44100, rate));
            const std::vector<float> silence(static_cast<std::size_t>(announcedBlock), 0.0f);
            // At a block of 512, 10 s gives 10 × 44100 / 512 = 861 blocks; the integer division
            // drops the last partial block.
            const int blocks = plan.silenceSeconds * 44100 / announcedBlock;
            // These blocks are not inspected; the loop only stops early on damage.
            for (int b = 0; b < blocks && damage.empty(); ++b) {
                damage = runner.run(silence);
            }
            // Then one more second, looked at sample by sample.
            Output output;
            if (damage.empty()) {
                // Only this last second is kept and scanned, so a subnormal that shows up earlier
                // and has reached zero by then is not reported.
                damage = runner.run(signalOf(Input::silence, 44100, rate), &output);
            }
            const std::string where = settings.label + ", " + functionName(replacing);
            if (!damage.empty()) {
                return fail(where + ": " + damage);
            }
            for (std::size_t c = 0; c < output.size(); ++c) {
                for (std::size_t i = 0; i < output[c].size(); ++i) {
                    // Exact zero is FP_ZERO, not subnormal, so a plug-in that decays all the way
                    // to 0 passes.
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
    // At least 8192 frames, so even 4096-frame blocks take two calls; levels up to 6 give 8192,
    // higher ones 22050.
    const std::vector<float> signal = signalOf(Input::noise, std::max(plan.frames, 8192), rate);
    // The sizes one after the other, also with blocks larger than the announced size.
    const std::vector<std::int32_t> mixed = {1, 7, 64, 100, 512, 1024, 4096, 3, 511, 2048};
    int compared = 0;
    // Program 0 alone plus at most 8 random sets, since each setting is rendered once per
    // sequence.
    for (const Settings& settings : settingsOf(record, narrowed(plan, 8, false))) {
        for (const bool replacing : functionsOf(record)) {
            Output reference;
            {
                auto plugin = started(library, rate, announcedBlock, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                // With no sizes the runner sends full blocks of its capacity, announcedBlock.
                Runner runner(*plugin, replacing, announcedBlock);
                const std::string damage = runner.run(signal, &reference);
                if (!damage.empty()) {
                    return fail(settings.label + ": " + damage);
                }
            }
            // One sequence for each standard block size, repeated for the whole signal, then the
            // mixed one.
            std::vector<std::vector<std::int32_t>> sequences;
            for (const std::int32_t size : blockSizes) {
                sequences.push_back({size});
            }
            sequences.push_back(mixed);
            for (const auto& sizes : sequences) {
                // The runner needs room for the largest block of the sequence; for the mixed one
                // that is 4096.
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
                // For the mixed sizes on 8192 frames, the blocks run 1, 7, 64, 100, 512, 1024,
                // 4096, 3 and 511, which reach frame 6318. The tenth block, 2048, is cut to the
                // 1874 frames left.
                std::string problem = runner.run(signal, &output, sizes);
                if (problem.empty()) {
                    // The comparison is bit for bit, so a change in rounding from splitting the
                    // work differently counts as a difference.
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

} // namespace plughost::sweep
