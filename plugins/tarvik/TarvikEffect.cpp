/*
 * Allocates the delay line once at its longest size; each rate change rescales the path's
 * constants, retunes the filter away from 44,100 Hz, and clears the signal and line.
 */
#include "plugins/tarvik/TarvikEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace plugins {

using namespace effect;

QMT_CHECK_DESCRIPTION(TarvikEffect::description);

namespace {
constexpr EffectInfo effectInfo = TarvikEffect::description.info();
} // namespace

TarvikEffect::TarvikEffect() : SinglePathEffect(effectInfo) {
    lineSlots = static_cast<std::size_t>(DelayLine::slotsFor(kLongestLine));
    // Zeroed: the slots past the last write slot are read but never written.
    line.reset(new (std::nothrow) float[lineSlots]());
    // On failed allocation the slot count drops to 0, so the later clear and delaySlots touch
    // nothing.
    if (line == nullptr) {
        lineSlots = 0;
        constructionFailed();
    }
    finishConstruction();
}

void TarvikEffect::rateChanged(const RateScale& newScale) {
    const double stretch = newScale.stretch();
    // Never below the 44,100 Hz last slot, even when stretch is under 1.
    lastLineSlot = std::max(DelayLine::kLastWriteSlot,
                            static_cast<std::int32_t>(std::ceil(DelayLine::kWrapLength * stretch)));
    fullTapLength = newScale.samples(22050.0f);
    oscillatorDivisor = newScale.divisor(441.0f);
    if (!newScale.atDesignRate()) {
        tuning.tune(stretch);
    }
    restartSignal();
    std::fill_n(line.get(), lineSlots, 0.0f);
}

} // namespace plugins
