// Ombrel's editor: the common slider panel with the columns of Ombrel's description.
#pragma once

#include "framework/effect/editors/SliderPanelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

class OmbrelEditor : public SliderPanelEditor {
public:
    static constexpr SliderPanelLayout layout =
        sliderPanelLayoutOf(OmbrelEffect::description.info());

    explicit OmbrelEditor(EditController& controller) : SliderPanelEditor(controller, layout) {}
};
