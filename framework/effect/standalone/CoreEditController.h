// An editor's parameter calls straight onto an effect core, for a player that is its own
// host: an edit sets the value, and the core marks the editor as it does for any change. The
// editor's new size (its factor changed while open) goes to the player's window, if it said
// how to resize it.
#pragma once

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/editors/EditController.h"

namespace effect {

namespace standalone {

class CoreEditController final : public EditController {
public:
    explicit CoreEditController(EffectCore& core) : core(core) {}

    float parameterValue(std::int32_t index) override { return core.getParameter(index); }
    void beginEdit(std::int32_t) override {}
    void performEdit(std::int32_t index, float value) override { core.setParameter(index, value); }
    void endEdit(std::int32_t) override {}
    bool valueOfText(std::int32_t index, const char* text, float& value) override {
        return core.parameterValueOfText(index, text, value);
    }

    using Resize = bool (*)(void* window, std::int32_t width, std::int32_t height);
    void setWindowResize(Resize resize, void* window) {
        resizeWindow = resize;
        resizedWindow = window;
    }
    bool resizeHostWindow(std::int32_t width, std::int32_t height) override {
        return resizeWindow != nullptr && resizeWindow(resizedWindow, width, height);
    }

private:
    EffectCore& core;
    Resize resizeWindow = nullptr;
    void* resizedWindow = nullptr;
};

} // namespace standalone

} // namespace effect
