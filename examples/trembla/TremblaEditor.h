// Trembla's editor: the common slider panel with the columns of Trembla's description.
#pragma once

#include "examples/trembla/TremblaEffect.h"
#include "framework/effect/editors/SliderPanelEditor.h"

namespace plugins {

class TremblaEditor : public effect::SliderPanelEditor {
public:
    static constexpr effect::SliderPanelLayout layout =
        effect::sliderPanelLayoutOf(TremblaEffect::description.info());

    explicit TremblaEditor(effect::EditController& controller)
        : effect::SliderPanelEditor(controller, layout) {}
};

} // namespace plugins
