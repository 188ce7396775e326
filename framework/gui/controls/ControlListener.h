// What a control tells when the user changes its value: the editors implement it.
#pragma once

namespace gui {

class Control;
class DrawContext;

class ControlListener {
public:
    // The context is the one of the mouse event, so the listener can redraw at once.
    virtual void valueChanged(DrawContext& context, Control* control);
    // Bracket one gesture of the user on the control (a drag, a reset click): the changes
    // in between are one edit.
    virtual void beginEdit(Control* control);
    virtual void endEdit(Control* control);
    // The user asks to type the control's value (a double-click on a display, Enter on a
    // slider). True when the listener opened somewhere to type it.
    virtual bool textEntryRequested(DrawContext& context, Control* control);

protected:
    // Nobody destroys a listener through this interface.
    ~ControlListener() = default;
};

inline void ControlListener::valueChanged(DrawContext&, Control*) {}
inline void ControlListener::beginEdit(Control*) {}
inline void ControlListener::endEdit(Control*) {}
inline bool ControlListener::textEntryRequested(DrawContext&, Control*) {
    return false;
}

} // namespace gui
