#include "plugins/tarvik/TarvikEffect.h"

namespace plugins {

using namespace effect;

QMT_CHECK_DESCRIPTION(TarvikEffect::description);

namespace {
constexpr EffectInfo effectInfo = TarvikEffect::description.info();
} // namespace

TarvikEffect::TarvikEffect() : SinglePathEffect(effectInfo) {
    finishConstruction();
}

} // namespace plugins
