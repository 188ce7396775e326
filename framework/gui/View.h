// The base of everything a frame shows, the frame included: a rectangle in the frame window's
// coordinates, the link to the frame, and the operations through which the frame paints,
// passes presses, asks for redraws of changed state and moves the editing focus. A frame owns
// the views attached to it and destroys them through this class.
#pragma once

#include <cstdint>

#include "framework/gui/Point.h"
#include "framework/gui/Rect.h"

namespace gui {

class DrawContext;
class Frame;
class OffscreenContext;

class View {
public:
    explicit View(const Rect& size);
    virtual ~View();

    // Paints the whole view.
    virtual void draw(DrawContext& context);
    // A press inside the view's rectangle; may track the mouse until the button is released.
    virtual void onMouseDown(DrawContext& context, const Point& where);
    // A turn of the wheel over the view: notches up (negative down; fine wheels give
    // fractions) with the modifier keys (getButtonState bits). True when the view used it.
    virtual bool onWheel(DrawContext& context, const Point& where, float notches,
                         std::int32_t modifiers);
    // The second press of a double-click inside the view. False when the view has no use for
    // it: the frame then hands it on as a plain press.
    virtual bool onDoubleClick(DrawContext& context, const Point& where, std::int32_t modifiers);
    // A key (a Windows virtual key code) while the view has the frame's keyboard focus; true
    // when the view used it.
    virtual bool onKeyDown(DrawContext& context, std::int32_t key, std::int32_t modifiers);
    // Whether the view takes the keyboard focus (Tab moves it among such views).
    virtual bool takesFocus() const;
    // The run of wheel notches the view began (Frame::continueWheelRun) is over.
    virtual void endWheelGesture();
    // Paints only when what the view shows differs from what it last painted.
    virtual void drawIfChanged(DrawContext& context);
    // Whether drawIfChanged may paint now; the frame's idle takes a device context only when a
    // view says so. True unless the view knows better (a control compares its values).
    virtual bool changedSinceDrawn() const;
    // The frame calls this when a press lands outside the view that holds the editing focus.
    virtual void endEditing();
    virtual void beginEditing();
    // Kept only when it is at least as large as the view; otherwise the previous one stays.
    virtual void setBackingStore(OffscreenContext* store);

    const Rect& getSize() const { return size; }
    Frame* getFrame() const { return frame; }
    OffscreenContext* getBackingStore() const { return backingStore; }

    // Draws this view at once through its frame; nothing when not attached.
    void redrawNow();

    View(const View&) = delete;
    View& operator=(const View&) = delete;

protected:
    Rect size;
    Frame* frame = nullptr;                   // not owned; set by the frame on attach
    OffscreenContext* backingStore = nullptr; // not owned

    friend class Frame;
};

} // namespace gui
