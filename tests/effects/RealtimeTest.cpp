// Real-time safety of the processing: no allocation, no subnormal numbers left in the state
// however long the silence after a sound, and the host's floating-point mode given back.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "framework/effect/dsp/DenormalGuard.h"
#include "plugins/ombrel/OmbrelEffect.h"
#include "plugins/quisel/QuiselEffect.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/effects/EffectHarness.h"

using namespace plugins;

using namespace effect;

namespace {

// Counting is on only inside a CountAllocations scope. While it is off, the replaced operators
// still allocate but nothing is charged.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which operator new would turn into bad_alloc. Asking for at least
    // one byte gives a distinct non-null block for a zero-size request.
    void* p = std::malloc(size == 0 ? 1 : size);
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

} // namespace

// Every form of the global allocation functions counts while counting is on.
void* operator new(std::size_t size) {
    // The throwing forms throw bad_alloc when the allocation fails, while the nothrow forms pass
    // the null back.
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = allocateAligned(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
// Every delete form frees with free, which matches both malloc and aligned_alloc, so a pointer
// from any of the forms above may reach any of them.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

class CountAllocations {
public:
    // The count is reset before counting is turned on, so a new scope starts at zero. Scopes must
    // not nest, since an inner scope's destructor would switch counting off for the outer one.
    CountAllocations() {
        allocations.store(0);
        counting.store(true);
    }
    ~CountAllocations() { counting.store(false); }
    int count() const { return allocations.load(); }
};

TEST(Realtime, TheAllocationCounterSeesAnAllocation) {
    // A volatile static holds the pointer, so the result of the call is stored rather than
    // discarded.
    static void* volatile sink = nullptr;
    CountAllocations counter;
    sink = ::operator new(16);
    ::operator delete(sink);
    // Exactly one, since the delete does not count. A zero would mean the replaced operators are
    // not the ones in use.
    EXPECT_EQ(counter.count(), 1);
}

TEST(Realtime, ProcessingAllocatesNothing) {
    // At 44.1 kHz and at rates whose paths convert their constants.
    std::vector<std::pair<Kind, float>> runs;
    for (Kind kind : everyEffect()) {
        for (float rate : {44100.0f, 96000.0f, 8000.0f}) {
            runs.push_back({kind, rate});
        }
    }
    for (const auto& [kind, rate] : runs) {
        auto effect = newEffect(kind);
        effect->setSampleRate(rate);
        effect->resume();
        Noise noise;
        std::vector<float> in = noise.block(512);
        std::vector<float> left(512), right(512);
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        // 0 and 1 are the ends of the range and 2.0 lies beyond it. Each value goes to every
        // parameter before 200 rounds of processing.
        const float settings[] = {0.0f, 0.3f, 1.0f, 2.0f};
        // Counting starts after the effect, buffers and pointer arrays are built, so only
        // setParameter and the processing calls below are charged.
        CountAllocations counter;
        for (float value : settings) {
            for (std::int32_t index = 0; index < parameterCountOf(kind); ++index) {
                effect->setParameter(index, value);
            }
            for (int block = 0; block < 200; ++block) {
                effect->processReplacing(inputs, outputs, 512);
                effect->process(inputs, outputs, 512);
                effect->processReplacing(inputs, outputs, 37);
            }
        }
        EXPECT_EQ(counter.count(), 0) << nameOf(kind) << " at " << rate;
    }
}

bool subnormal(float value) {
    return std::fpclassify(value) == FP_SUBNORMAL;
}

template <typename Container> int subnormalsIn(const Container& values) {
    int count = 0;
    for (float v : values) {
        count += subnormal(v) ? 1 : 0;
    }
    return count;
}

// The subnormals in the signal state of an effect whose state this test knows; the others are
// judged by their output alone.
int subnormalsInState(EffectCore& effect, Kind kind) {
    // Each branch casts to the class its name selects, so the name and the concrete type must
    // agree for the cast to be valid.
    const std::string name = kind->lower;
    if (name == "tarvik") {
        const auto& tarvik = static_cast<TarvikEffect&>(effect);
        const auto& s = tarvik.signalState();
        return subnormal(s.envelope) + subnormal(s.fluctuatePhase) + subnormal(s.writePosition) +
               subnormalsIn(s.stageOut) + subnormalsIn(s.stageIn) +
               subnormalsIn(tarvik.delaySlots());
    }
    if (name == "ombrel") {
        const auto& s = static_cast<OmbrelEffect&>(effect).signalState();
        return subnormal(s.sweepPosition) + subnormal(s.writePosition) +
               subnormalsIn(s.leftHistory) + subnormalsIn(s.rightHistory) +
               subnormalsIn(s.delayLine);
    }
    if (name == "quisel") {
        auto& quisel = static_cast<QuiselEffect&>(effect);
        const auto& s = quisel.chorusState();
        int count = subnormal(s.lfoPhase) + subnormal(s.writePosition) + subnormalsIn(s.chorusLine);
        for (std::int32_t i = 0; i < QuiselEffect::kRingSize; ++i) {
            count += subnormal(quisel.ringData()[i]) ? 1 : 0;
        }
        return count;
    }
    return 0;
}

struct DecayCase {
    std::string effect; // lower case
    friend void PrintTo(const DecayCase& c, std::ostream* os) { *os << c.name; }
    // Index and value pairs on top of program 0.
    std::vector<std::pair<std::int32_t, float>> settings;
    std::string name;
};

class SubnormalDecay : public testing::TestWithParam<DecayCase> {};

TEST_P(SubnormalDecay, ImpulseThenSixtySecondsOfSilenceLeavesNoSubnormal) {
    // Without flush-to-zero control the processor can leave subnormals however the effect is
    // written, so the check would not test the effect.
    if (!DenormalGuard::effective) {
        GTEST_SKIP() << "no flush-to-zero control on this processor";
    }
    const DecayCase c = GetParam();
    for (Mode mode : {Mode::replace, Mode::add}) {
        const Kind kind = effectNamed(c.effect.c_str());
        auto effect = newEffect(kind);
        for (const auto& [index, value] : c.settings) {
            effect->setParameter(index, value);
        }
        std::vector<float> in(512, 0.0f), left(512), right(512);
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        in[0] = 1.0f;
        int outputSubnormals = 0;
        // 60 * 44100 / 512 = 5167 whole blocks, or 2645504 samples, just under sixty seconds at
        // 44.1 kHz.
        const int blocks = 60 * 44100 / 512;
        for (int block = 0; block < blocks; ++block) {
            // The outputs are cleared before each block, so in adding mode each block holds only
            // that block's output. The count then sees nothing carried over from the previous
            // block.
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            if (mode == Mode::replace) {
                effect->processReplacing(inputs, outputs, 512);
            } else {
                effect->process(inputs, outputs, 512);
            }
            // The impulse is only the first sample of the first block; every later block is
            // silence.
            in[0] = 0.0f;
            outputSubnormals += subnormalsIn(left) + subnormalsIn(right);
        }
        EXPECT_EQ(subnormalsInState(*effect, kind), 0) << c.name << " " << nameOf(mode);
        EXPECT_EQ(outputSubnormals, 0) << c.name << " " << nameOf(mode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, SubnormalDecay, testing::ValuesIn([] {
        // Every effect at program 0, and settings that ring long in one effect or another.
        std::vector<DecayCase> cases;
        for (Kind kind : everyEffect()) {
            cases.push_back({kind->lower, {}, std::string(kind->lower) + "_program0"});
        }
        cases.push_back({"tarvik",
                         {{TarvikEffect::filterRes, 1.0f},
                          {TarvikEffect::delayFeedback, 0.9f},
                          {TarvikEffect::delaySize, 0.01f}},
                         "tarvik_resonant"});
        // An unmoving sweep leaves one resonator at frequency 0, a double real pole that decays
        // slowly, and the other fixed at high radius.
        cases.push_back({"ombrel",
                         {{OmbrelEffect::sweepRate, 0.0f},
                          {OmbrelEffect::filterRes, 0.9f},
                          {OmbrelEffect::delayFeedback, 0.99f},
                          {OmbrelEffect::distDepth, 0.0f}},
                         "ombrel_unswept"});
        // A 17-sample ring at feedback 0.99: 0.99 to the power n falls below 1e-38 near n = 8700
        // passes. That is about 153000 samples or 3.5 seconds, so the echo crosses the subnormal
        // range well inside the minute.
        cases.push_back({"quisel",
                         {{QuiselEffect::delayFeedback, 0.99f}, {QuiselEffect::delayTime, 0.01f}},
                         "quisel_long_feedback"});
        return cases;
    }()),
    [](const testing::TestParamInfo<DecayCase>& info) { return std::string(info.param.name); });

#if QMT_DENORMAL_GUARD_MXCSR
// Built only when QMT_DENORMAL_GUARD_MXCSR is set. The test reads and writes the SSE control
// register MXCSR through _mm_getcsr and _mm_setcsr.
class HostMode : public testing::TestWithParam<unsigned> {};

TEST_P(HostMode, ProcessingGivesTheHostsFloatingPointModeBack) {
    // The runner's own mode is restored after each effect, so every later effect and test starts
    // from it.
    const unsigned saved = _mm_getcsr();
    for (Kind kind : everyEffect()) {
        auto effect = newEffect(kind);
        std::vector<float> in(64, 0.5f), left(64), right(64);
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        _mm_setcsr(GetParam());
        effect->processReplacing(inputs, outputs, 64);
        const unsigned afterReplacing = _mm_getcsr();
        effect->process(inputs, outputs, 64);
        const unsigned afterAdding = _mm_getcsr();
        _mm_setcsr(saved);
        // Exception flags may have been raised on the way; the modes must be the host's.
        constexpr unsigned flags = 0x3F;
        // The low six MXCSR bits are the sticky exception flags. Every other bit (exception masks,
        // rounding control, flush-to-zero and denormals-are-zero) must come back exactly as the
        // host set it, after both processing calls.
        EXPECT_EQ(afterReplacing & ~flags, GetParam() & ~flags) << nameOf(kind);
        EXPECT_EQ(afterAdding & ~flags, GetParam() & ~flags) << nameOf(kind);
    }
}

// 0x8040 sets flush-to-zero (bit 15) and denormals-are-zero (bit 6), so an effect must not clear
// them on leaving. 0x6000 sets both rounding-control bits.
INSTANTIATE_TEST_SUITE_P(Realtime, HostMode,
                         testing::Values(0x1F80u,           // the default: all masked, no flushing
                                         0x1F80u | 0x8040u, // a host that flushes already
                                         0x1F80u | 0x6000u)); // round toward zero
#endif

} // namespace
