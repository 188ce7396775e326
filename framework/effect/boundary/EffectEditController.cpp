/*
 * Carries an editor's parameter and window requests to the effect it wraps. An edit goes through
 * automateParameter, bracketed by the effect's begin and end calls; text parsing, idles and
 * resizes pass straight through. Only one host window is tracked, through a flag and the record
 * the host was given.
 */
#include "framework/effect/boundary/EffectEditController.h"

#include <cstring>

#include "framework/gui/FrameOwner.h"

namespace effect {

using namespace gui;

float EffectEditController::parameterValue(std::int32_t index) {
    return effect.getParameter(index);
}

void EffectEditController::beginEdit(std::int32_t index) {
    effect.beginEdit(index);
}

void EffectEditController::performEdit(std::int32_t index, float value) {
    effect.automateParameter(index, value);
}

void EffectEditController::endEdit(std::int32_t index) {
    effect.endEdit(index);
}

bool EffectEditController::valueOfText(std::int32_t index, const char* text, float& value) {
    return effect.valueOfParameterText(index, text, value);
}

void EffectEditController::hostIdle() {
    effect.hostIdle();
}

bool EffectEditController::resizeHostWindow(std::int32_t width, std::int32_t height) {
    return effect.askHostToResizeWindow(width, height);
}

void* EffectEditController::openHostWindow(const HostWindowRequest& request) {
    // A second open is refused with null while the first is open, because the single record is
    // still in the host's hands.
    if (hostWindowOpen) {
        return nullptr;
    }
    hostWindowRecord = VstWindow{};
    static_assert(sizeof(hostWindowRecord.title) >= sizeof(request.title));
    // The title is copied whole and its last byte forced to zero, so the host reads a terminated
    // string even from an unterminated request title.
    std::memcpy(hostWindowRecord.title, request.title, sizeof(request.title));
    hostWindowRecord.title[sizeof(request.title) - 1] = 0;
    hostWindowRecord.xPos = request.x;
    hostWindowRecord.yPos = request.y;
    hostWindowRecord.width = request.width;
    hostWindowRecord.height = request.height;
    hostWindowRecord.style = request.style;
    void* parent = effect.askHostOpenWindow(&hostWindowRecord);
    hostWindowOpen = parent != nullptr;
    return parent;
}

void EffectEditController::closeHostWindow() {
    if (!hostWindowOpen) {
        return;
    }
    // The flag drops before the host call, so a repeated close does nothing.
    hostWindowOpen = false;
    effect.askHostCloseWindow(&hostWindowRecord);
}

} // namespace effect
