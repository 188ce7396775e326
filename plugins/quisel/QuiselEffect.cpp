#include "plugins/quisel/QuiselEffect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "platform/WholeNumber.h"

namespace plugins {

using namespace effect;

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

void QuiselEffect::rateChanged(const RateScale& newScale) {
    chorusLength = newScale.samples(1764.0f);
    sweepSamples = newScale.samples(44.1f);
    oscillatorDivisor = newScale.divisor(4410.0f);
    std::destroy_at(&chorus);
    std::construct_at(&chorus);
    cursor = 0;
    readPosition = 0;
    suspend();
}

void QuiselEffect::suspend() {
    if (ring == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < ringSize; ++i) {
        ring[i] = 0.0f;
    }
}

float QuiselEffect::valueForText(std::int32_t index, float value) const {
    if (index == delayTime) {
        // The length the processing uses, in whole samples within the ring.
        return static_cast<float>(delaySamplesFor(value));
    }
    return EffectCore::valueForText(index, value);
}

bool QuiselEffect::valueOfWholeNumber(std::int32_t index, double number, float& value) const {
    if (index == delayTime) {
        // The value that gives that many samples of delay.
        value = static_cast<float>(number / 1764.0);
        return true;
    }
    return EffectCore::valueOfWholeNumber(index, number, value);
}

} // namespace plugins
