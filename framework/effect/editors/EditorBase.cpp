#include "framework/effect/editors/EditorBase.h"

EditorBase::EditorBase() = default;

EditorBase::~EditorBase() = default;

bool EditorBase::getSize(std::int32_t&, std::int32_t&) {
    return false;
}

std::int32_t EditorBase::open(void* parent) {
    parentWindow = parent;
    return 0;
}

void EditorBase::close() {}

void EditorBase::idle() {
    // Taken before the update so that a change marked during the update is not lost: it
    // waits for the next idle.
    const std::uint32_t changed = changedParameters.exchange(0, std::memory_order_acquire);
    if (updatePending.exchange(0, std::memory_order_acquire) != 0) {
        update();
    } else if (changed != 0) {
        updateParameters(changed);
    }
}

void EditorBase::update() {}

void EditorBase::updateParameters(std::uint32_t) {
    update();
}

void EditorBase::postUpdate() {
    updatePending.store(1, std::memory_order_release);
}

void EditorBase::parameterChanged(std::int32_t index) {
    if (index >= 0 && index < 32) {
        changedParameters.fetch_or(std::uint32_t{1} << index, std::memory_order_release);
    } else {
        postUpdate();
    }
}

std::int32_t EditorBase::openFromHost(void* parent) {
    if (trackingDepth > 0) {
        return 0;
    }
    closeIfRequested();
    return open(parent);
}

void EditorBase::closeFromHost() {
    if (trackingDepth > 0) {
        closePending = true;
        return;
    }
    close();
}

bool EditorBase::closeIfRequested() {
    if (!closePending || trackingDepth > 0) {
        return false;
    }
    closePending = false;
    close();
    return true;
}
