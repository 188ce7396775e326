// The VST 2 face of an editor's parameter calls: a value is read back from the effect, an
// edit sets the parameter and tells the host (automate), bracketed by the host's begin and
// end of an edit; a drag's idle lets the host idle, and a host window comes from the host's
// open-window call.
#pragma once

#include <cstdint>

#include "framework/effect/boundary/ExtendedEffect.h"
#include "framework/effect/editors/EditController.h"

namespace effect {

class EffectEditController : public EditController {
public:
    explicit EffectEditController(ExtendedEffect& effect) : effect(effect) {}

    float parameterValue(std::int32_t index) override;
    void beginEdit(std::int32_t index) override;
    void performEdit(std::int32_t index, float value) override;
    void endEdit(std::int32_t index) override;
    bool valueOfText(std::int32_t index, const char* text, float& value) override;
    void hostIdle() override;
    void* openHostWindow(const gui::HostWindowRequest& request) override;
    void closeHostWindow() override;
    // audioMasterSizeWindow with the editor's new size.
    bool resizeHostWindow(std::int32_t width, std::int32_t height) override;

    // The record the host was given for the open host window.
    const VstWindow& getHostWindowRecord() const { return hostWindowRecord; }

private:
    ExtendedEffect& effect;
    VstWindow hostWindowRecord{};
    bool hostWindowOpen = false;
};

} // namespace effect
