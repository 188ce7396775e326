// Quisel's editor: the common slider panel with the columns of Quisel's description.
#pragma once

#include "framework/effect/editors/SliderPanelEditor.h"
#include "plugins/quisel/QuiselEffect.h"

class QuiselEditor : public SliderPanelEditor {
public:
    static constexpr SliderPanelLayout layout =
        sliderPanelLayoutOf(QuiselEffect::description.info());

    explicit QuiselEditor(EditController& controller) : SliderPanelEditor(controller, layout) {}
};
