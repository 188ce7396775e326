#include "examples/trembla/TremblaEffect.h"

namespace plugins {

using namespace effect;

QMT_CHECK_DESCRIPTION(TremblaEffect::description);

namespace {
constexpr EffectInfo effectInfo = TremblaEffect::description.info();
} // namespace

TremblaEffect::TremblaEffect() : SinglePathEffect(effectInfo) {
    finishConstruction();
}

void TremblaEffect::rateChanged(const RateScale&) {
    // The cycle's step is worked out from the rate at every block; only the cycle starts again.
    restartSignal();
}

} // namespace plugins
