#include "framework/effect/editors/GuiEditor.h"

#include "framework/gui/Frame.h"
#include "platform/NativeEvents.h"
#include "platform/WinApi.h"

namespace {

constexpr std::uint32_t idleInterval = 50; // milliseconds

} // namespace

GuiEditor::GuiEditor(EditController& controller) : controller(controller) {
    lastIdleTime = GetTickCount();
}

GuiEditor::~GuiEditor() {
    if (frame != nullptr) {
        // The derived editor should have closed it; see the contract in the header.
        frame->forgetOwner();
        delete frame;
        frame = nullptr;
    }
}

bool GuiEditor::getSize(std::int32_t& w, std::int32_t& h) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    w = width;
    h = height;
    return true;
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

void* GuiEditor::nativeWindow() const {
    if (frame == nullptr || frame->getWindowHandle() == nullptr) {
        return nullptr;
    }
#ifdef _WIN32
    return frame->getWindowHandle();
#else
    return nativeWindowOf(frame->getWindowHandle());
#endif
}

void GuiEditor::throttledIdle() {
    // The unsigned difference stays right across the wrap of the 32-bit millisecond count.
    const std::uint32_t now = GetTickCount();
    if (now - lastIdleTime < idleInterval) {
        return;
    }
    lastIdleTime = now;
    idle();
    controller.hostIdle();
}

void* GuiEditor::openHostWindow(Frame& window, const HostWindowRequest& request) {
    if (hostWindowFrame != nullptr) {
        return nullptr;
    }
    void* parent = controller.openHostWindow(request);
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
    controller.closeHostWindow();
}
