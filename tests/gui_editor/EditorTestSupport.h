// Fixtures of the editor base tests: a minimal effect and an editor over the toolkit's frame.
#pragma once

#include <cstdint>

#include "framework/effect/boundary/EffectEditController.h"
#include "framework/effect/boundary/ExtendedEffect.h"
#include "framework/effect/editors/GuiEditor.h"
#include "framework/gui/Frame.h"
#include "tests/gui/GuiTestSupport.h"

namespace guitest {

class TestEffect : public ExtendedEffect {
public:
    explicit TestEffect(audioMasterCallback host) : ExtendedEffect(host, 1, 1) {}
    void process(float**, float**, std::int32_t) override {}
    EffectEditController controller{*this};
};

// A controller for an editor of no plug-in: every value 0, every edit dropped.
class NoController : public EditController {
public:
    float parameterValue(std::int32_t) override { return 0.0f; }
    void beginEdit(std::int32_t) override {}
    void performEdit(std::int32_t, float) override {}
    void endEdit(std::int32_t) override {}
};

// An editor that keeps the contract of derived editors: its destructor closes its frame. It
// goes to the effect, which owns it from then on.
class TestEditor : public GuiEditor {
public:
    explicit TestEditor(TestEffect* effect, const Rect& size = Rect(0, 0, 200, 100))
        : GuiEditor(effect->controller), size(size) {
        width = size.right - size.left;
        height = size.bottom - size.top;
        effect->attachEditor(this);
    }
    ~TestEditor() override {
        if (closesInDestructor) {
            close();
        }
    }

    std::int32_t open(void* parent) override {
        GuiEditor::open(parent);
        frame = new Frame(size, parent, this);
        return 1;
    }
    void close() override {
        delete frame;
        frame = nullptr;
    }
    void update() override { ++updates; }
    void idle() override {
        ++idles;
        GuiEditor::idle();
    }

    void setLastIdleTime(std::uint32_t time) { lastIdleTime = time; }
    std::uint32_t getLastIdleTime() const { return lastIdleTime; }
    bool isUpdatePending() const { return updatePending != 0; }
    void* getParentWindow() const { return parentWindow; }

    Rect size;
    int updates = 0;
    int idles = 0;
    // Off only to show what the base class does when a derived editor breaks the contract.
    bool closesInDestructor = true;
};

} // namespace guitest
