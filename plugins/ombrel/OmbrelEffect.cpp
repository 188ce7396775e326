/*
 * Builds Ombrel from its checked description and, on a sample-rate change, rescales the path's
 * rate-dependent constants.
 */
#include "plugins/ombrel/OmbrelEffect.h"

namespace plugins {

using namespace effect;

QMT_CHECK_DESCRIPTION(OmbrelEffect::description);

namespace {
constexpr EffectInfo effectInfo = OmbrelEffect::description.info();
} // namespace

OmbrelEffect::OmbrelEffect() : SinglePathEffect(effectInfo) {
    finishConstruction();
}

void OmbrelEffect::rateChanged(const RateScale& newScale) {
    sweepDivisor = newScale.divisor(1000.0f);
    delayLength = newScale.samples(1764.0f);
    cyclesPerDesignCycle = newScale.cycles(1.0f);
    // The cached radius and both coefficient caches go back to their start (radius 0, frequency
    // 0), so nothing worked out for the old rate is reused.
    radiusBits = 0;
    hostRadius = 0.0f;
    leftCoefficients = {};
    rightCoefficients = {};
    restartSignal();
}

} // namespace plugins
