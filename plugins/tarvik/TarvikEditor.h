// Tarvik's editor: the common slider panel with the columns of Tarvik's description.
#pragma once

#include "framework/effect/editors/SliderPanelEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

namespace plugins {

class TarvikEditor : public effect::SliderPanelEditor {
public:
    static constexpr effect::SliderPanelLayout layout =
        effect::sliderPanelLayoutOf(TarvikEffect::description.info());

    explicit TarvikEditor(effect::EditController& controller)
        : effect::SliderPanelEditor(controller, layout) {}
};

} // namespace plugins
