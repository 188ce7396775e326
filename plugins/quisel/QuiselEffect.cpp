#include "plugins/quisel/QuiselEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/WholeNumber.h"

QMT_CHECK_DESCRIPTION(QuiselEffect::description);

namespace {

// The delay length in whole samples: 40 ms at full scale, like the adding processing's
// longest tap, within the ring.
std::int32_t delaySamplesFor(float value) {
    return std::clamp(wholeNumberOf(static_cast<double>(value) * 1764.0), 0,
                      QuiselEffect::kRingSize - 1);
}

constexpr EffectInfo effectInfo = QuiselEffect::description.info();

} // namespace

QuiselEffect::QuiselEffect() : EffectCore(effectInfo) {
    ring = new (std::nothrow) float[kRingSize];
    if (ring == nullptr) {
        constructionFailed();
    }
    finishConstruction();
    suspend();
}

QuiselEffect::~QuiselEffect() {
    delete[] ring;
}

void QuiselEffect::applyParameter(std::int32_t index, float value) {
    if (index == delayTime) {
        setDelay(value);
        return;
    }
    EffectCore::applyParameter(index, value);
}

void QuiselEffect::setDelay(float value) {
    storeParameter(delayTime, value);
    // The audio thread places its read position behind the cursor at its next run, so the
    // two threads never write the same position.
    delaySamples.store(delaySamplesFor(value), std::memory_order_relaxed);
}

void QuiselEffect::suspend() {
    if (ring == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < ringSize; ++i) {
        ring[i] = 0.0f;
    }
}

float QuiselEffect::valueForText(std::int32_t index) const {
    if (index == delayTime) {
        return static_cast<float>(delaySamples.load(std::memory_order_relaxed));
    }
    return EffectCore::valueForText(index);
}
