// Tarvik's editor: the common slider panel with the columns of Tarvik's description.
#pragma once

#include "framework/effect/editors/SliderPanelEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

class TarvikEditor : public SliderPanelEditor {
public:
    static constexpr SliderPanelLayout layout =
        sliderPanelLayoutOf(TarvikEffect::description.info());

    explicit TarvikEditor(EditController& controller) : SliderPanelEditor(controller, layout) {}
};
