// Ombrel's editor: the common slider panel with the columns of Ombrel's description.
#pragma once

#include "framework/effect/editors/SliderPanelEditor.h"
#include "plugins/ombrel/OmbrelEffect.h"

namespace plugins {

class OmbrelEditor : public effect::SliderPanelEditor {
public:
    static constexpr effect::SliderPanelLayout layout =
        effect::sliderPanelLayoutOf(OmbrelEffect::description.info());

    explicit OmbrelEditor(effect::EditController& controller)
        : effect::SliderPanelEditor(controller, layout) {}
};

} // namespace plugins
