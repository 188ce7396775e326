#include "plugins/tarvik/TarvikEffect.h"

QMT_CHECK_DESCRIPTION(TarvikEffect::description);

namespace {
constexpr EffectInfo effectInfo = TarvikEffect::description.info();
} // namespace

TarvikEffect::TarvikEffect() : EffectCore(effectInfo) {
    finishConstruction();
}
