// Quisel's editor: the common slider panel with the columns of Quisel's description.
#pragma once

#include "framework/effect/editors/SliderPanelEditor.h"
#include "plugins/quisel/QuiselEffect.h"

namespace plugins {

class QuiselEditor : public effect::SliderPanelEditor {
public:
    static constexpr effect::SliderPanelLayout layout =
        effect::sliderPanelLayoutOf(QuiselEffect::description.info());

    explicit QuiselEditor(effect::EditController& controller)
        : effect::SliderPanelEditor(controller, layout) {}
};

} // namespace plugins
