#include "plugins/tarvik/TarvikEffect.h"

namespace plugins {

QMT_CHECK_DESCRIPTION(TarvikEffect::description);

namespace {
constexpr EffectInfo effectInfo = TarvikEffect::description.info();
} // namespace

TarvikEffect::TarvikEffect() : EffectCore(effectInfo) {
    finishConstruction();
}

} // namespace plugins
