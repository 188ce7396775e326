#include "framework/effect/editors/GuiEditor.h"

#include <cstring>

#include "framework/effect/boundary/EffectBase.h"
#include "framework/effect/boundary/ExtendedEffect.h"
#include "framework/gui/Frame.h"
#include "platform/WinApi.h"

namespace {

constexpr std::uint32_t idleInterval = 50; // milliseconds

} // namespace

GuiEditor::GuiEditor(EffectBase* effect) : EditorBase(effect) {
    if (effect != nullptr) {
        effect->attachEditor(this);
    }
    lastIdleTime = GetTickCount();
}

GuiEditor::~GuiEditor() {
    if (frame != nullptr) {
        // The derived editor should have closed it; see the contract in the header.
        frame->forgetOwner();
        delete frame;
        frame = nullptr;
    }
    // Whoever destroys the editor, the effect must not destroy it a second time.
    if (effect != nullptr && effect->getEditor() == this) {
        effect->attachEditor(nullptr);
    }
}

std::int32_t GuiEditor::getRect(ERect** target) {
    if (target == nullptr) {
        return 0;
    }
    *target = &rect;
    return 1;
}

std::int32_t GuiEditor::open(void* parent) {
    postUpdate();
    return EditorBase::open(parent);
}

void GuiEditor::close() {
    EditorBase::close();
}

void GuiEditor::idle() {
    EditorBase::idle();
    if (frame != nullptr) {
        frame->idle();
    }
}

void GuiEditor::update() {
    EditorBase::update();
}

void GuiEditor::postUpdate() {
    EditorBase::postUpdate();
}

void GuiEditor::syncParameter(std::int32_t index, float) {
    parameterChanged(index);
}

void GuiEditor::redraw(void*) {
    if (frame != nullptr) {
        frame->redrawView(nullptr);
    }
}

void GuiEditor::throttledIdle() {
    // The unsigned difference stays right across the wrap of the 32-bit millisecond count.
    const std::uint32_t now = GetTickCount();
    if (now - lastIdleTime < idleInterval) {
        return;
    }
    lastIdleTime = now;
    idle();
    if (effect != nullptr) {
        effect->hostIdle();
    }
}

void* GuiEditor::openHostWindow(Frame& window, const HostWindowRequest& request) {
    auto* extended = dynamic_cast<ExtendedEffect*>(effect);
    if (extended == nullptr || hostWindowFrame != nullptr) {
        return nullptr;
    }
    hostWindowRecord = VstWindow{};
    static_assert(sizeof(hostWindowRecord.title) >= sizeof(request.title));
    std::memcpy(hostWindowRecord.title, request.title, sizeof(request.title));
    hostWindowRecord.title[sizeof(request.title) - 1] = 0;
    hostWindowRecord.xPos = request.x;
    hostWindowRecord.yPos = request.y;
    hostWindowRecord.width = request.width;
    hostWindowRecord.height = request.height;
    hostWindowRecord.style = request.style;
    void* parent = extended->askHostOpenWindow(&hostWindowRecord);
    if (parent != nullptr) {
        hostWindowFrame = &window;
    }
    return parent;
}

void GuiEditor::closeHostWindow(Frame& window) {
    if (hostWindowFrame != &window) {
        return;
    }
    hostWindowFrame = nullptr;
    if (auto* extended = dynamic_cast<ExtendedEffect*>(effect)) {
        extended->askHostCloseWindow(&hostWindowRecord);
    }
}
