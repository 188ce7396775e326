// Ombrel with its editor: what the library's entry point makes.
#pragma once

#include "framework/effect/editors/SliderPanelEditEffect.h"
#include "plugins/ombrel/OmbrelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

class OmbrelEditEffect
    : public SliderPanelEditEffect<OmbrelEffect, OmbrelEditor, fourCharCode("QmtO")> {
public:
    using SliderPanelEditEffect::SliderPanelEditEffect;
};
