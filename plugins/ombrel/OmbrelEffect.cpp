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

} // namespace plugins
