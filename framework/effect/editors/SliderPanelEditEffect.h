// An effect with its slider-panel editor: the class a plug-in's entry point makes. It keeps
// the editor's sliders and displays in step with every parameter change, program switch and
// rename, whoever makes it and on whichever thread: the change only leaves a mark, and the
// editor shows it at its next idle (see SliderPanelEditor).
// Each plug-in gives its own unique identifier: hosts key their plug-in lists and saved
// sessions by it, so two plug-ins sharing one would be taken for each other.
#pragma once

#include <cstdint>
#include <new>

#include "framework/effect/boundary/Module.h"
#include "framework/effect/editors/GuiEditor.h"
#include "framework/effect/vst2/Interface.h"

template <class Effect, class Editor, std::int32_t UniqueId>
class SliderPanelEditEffect : public Effect {
public:
    explicit SliderPanelEditEffect(audioMasterCallback hostCallback) : Effect(hostCallback) {
        this->setUniqueId(UniqueId);
        // The editor attaches itself to this effect, which owns it from then on. Without it
        // the entry point hands out no record.
        if (new (std::nothrow) Editor(this) == nullptr) {
            outOfMemory = true;
        }
    }

    void setParameter(std::int32_t index, float value) override {
        Effect::setParameter(index, value);
        if (this->editor != nullptr) {
            this->editor->parameterChanged(index);
        }
    }

    void setProgram(std::int32_t program) override {
        Effect::setProgram(program);
        if (this->editor != nullptr) {
            this->editor->postUpdate();
        }
    }

    void setProgramName(char* text) override {
        Effect::setProgramName(text);
        if (this->editor != nullptr) {
            this->editor->postUpdate();
        }
    }
};
