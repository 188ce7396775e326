// The bare interface of an editor, whatever the plug-in's format: its size, open in a
// parent window, close, idle; and deferred updates: the plug-in says "this parameter
// changed" or "everything changed" from any thread (as its ParameterObserver), and the
// editor acts on it on its own thread, at its next idle.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/effect/core/ParameterObserver.h"

namespace effect {

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::int32_t>::is_always_lock_free);

class EditorBase : public ParameterObserver {
public:
    EditorBase();
    virtual ~EditorBase();

    // The editor's size in pixels; false when it has none (nothing could be loaded).
    virtual bool getSize(std::int32_t& width, std::int32_t& height);
    virtual std::int32_t open(void* parentWindow);
    virtual void close();
    virtual void idle();
    // A key the host hands over (a Windows virtual key code, modifier bits as the toolkit's
    // button state); true when the editor used it. The release is taken with its press.
    virtual bool keyDown(std::int32_t /*key*/, std::int32_t /*modifiers*/) { return false; }
    virtual bool keyUp(std::int32_t /*key*/) { return false; }
    // Brings the whole editor up to date with the plug-in; runs on the editor's thread.
    virtual void update();
    // Brings the parameters of the mask (bit p for parameter p) up to date; by default the
    // whole editor.
    virtual void updateParameters(std::uint32_t changed);

    // Any thread, the audio thread included: these only leave a mark (lock-free, no
    // allocation, no system call) that the next idle takes. postUpdate marks everything;
    // parameterChanged one parameter, or everything for a parameter beyond the mask.
    virtual void postUpdate();
    void parameterChanged(std::int32_t index) override;
    void everythingChanged() override { postUpdate(); }

    EditorBase(const EditorBase&) = delete;
    EditorBase& operator=(const EditorBase&) = delete;

    // The host's open and close, as its format passes them on. A control that follows
    // the mouse runs a loop nested inside the editor's window, and that loop gives the host
    // idle time: a host that closed the editor from there would pull the controls from under
    // it. So while the mouse is tracked a close is only remembered (the loop then lets go)
    // and done by closeIfRequested once the loop has unwound (where the press came in, at
    // the next editor idle, or before the next open), and an open is refused.
    std::int32_t openFromHost(void* parentWindow);
    void closeFromHost();

    void beginMouseTracking() { ++trackingDepth; }
    bool isTrackingMouse() const { return trackingDepth > 0; }
    void endMouseTracking() { --trackingDepth; }
    bool closeRequested() const { return closePending; }
    // Where no tracking control is on the stack any more: the close the host asked for, if
    // any. Returns whether it closed.
    bool closeIfRequested();

protected:
    void* parentWindow = nullptr;
    // Written by whichever thread makes a change, taken on the editor's thread. The marks
    // are set after the value is stored and taken before it is read back, with release and
    // acquire, so an idle that takes a mark reads the new value or a newer one.
    std::atomic<std::int32_t> updatePending{0};
    std::atomic<std::uint32_t> changedParameters{0};

private:
    std::int32_t trackingDepth = 0;
    bool closePending = false;
};

} // namespace effect
