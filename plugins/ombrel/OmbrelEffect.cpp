#include "plugins/ombrel/OmbrelEffect.h"

QMT_CHECK_DESCRIPTION(OmbrelEffect::description);

namespace {
constexpr EffectInfo effectInfo = OmbrelEffect::description.info();
} // namespace

OmbrelEffect::OmbrelEffect() : EffectCore(effectInfo) {
    finishConstruction();
}
