// The editor's top-level view. It owns the child window that the editor puts into the host's
// window, turns the window's paint, press, double-click, wheel and key messages into calls on
// its views, owns the views attached to it, and gives the editor an idle pass that redraws only
// what changed.
//
// A press is handed on with the buttons and keys its message carried (DrawContext's event
// state), and takes the keyboard for the window; keys go to the view with the keyboard focus.
//
// Painting is direct: every paint message draws the background and then every view in attach
// order over the whole window, however small the part that asked for the paint. Between paints the
// editor's idle calls idle(), which redraws the controls whose values changed, and only after the
// first paint; with none changed it draws nothing and takes no device context.
//
// The frame's size and its views are in logical pixels; the frame draws at its scale (fixed
// when it is made): its window is the device size (toDevice of the logical size), its draw
// contexts draw at the scale, and the mouse positions of its messages reach the views in
// logical pixels (the logical pixel the device pixel lies in).
#pragma once

#include <cstdint>

#include "framework/gui/FrameOwner.h"
#include "framework/gui/Ref.h"
#include "framework/gui/View.h"
#include "platform/WinApi.h"

namespace gui {

class Bitmap;

class Frame : public View {
public:
    // A child window of the parent window, made at once. Without a parent window there is no
    // window; the frame still counts as open, and redraws and idle passes draw nothing. A
    // window that cannot be made (out of memory, or refused by the host's window system)
    // leaves the frame not open.
    // The scale is one of editorScales (anything else gives the nearest).
    Frame(const Rect& size, void* parentWindow, FrameOwner* owner, double scale = 1.0);
    // A frame whose window the host provides on openHostWindow (through the owner), with the
    // given title and window style; the request carries the device size.
    Frame(const Rect& size, const char* title, FrameOwner* owner, std::int32_t style,
          double scale = 1.0);
    ~Frame() override;

    double getScale() const { return scale; }

    void draw(DrawContext& context) override;
    void onMouseDown(DrawContext& context, const Point& where) override;
    // To the view under the point (the exclusive view, if any, alone).
    bool onWheel(DrawContext& context, const Point& where, float notches,
                 std::int32_t modifiers) override;
    // To the view under the point; one that has no use for it gets a plain press instead.
    bool onDoubleClick(DrawContext& context, const Point& where, std::int32_t modifiers) override;
    // Tab and Shift-Tab move the keyboard focus among the views that take it, in attach order;
    // other keys go to the view with the focus. True when used.
    bool onKeyDown(DrawContext& context, std::int32_t key, std::int32_t modifiers) override;
    // The same with a context of the frame's own: for keys the host hands over. False without
    // a window.
    bool keyPressed(std::int32_t key, std::int32_t modifiers);
    void drawIfChanged(DrawContext& context) override;
    bool changedSinceDrawn() const override;

    // Appends the view and makes this its frame; the frame destroys it. False (and nothing
    // changes) when the list cannot grow or no view is given.
    virtual bool attachView(View* view);
    // Removes the view, keeping the order of the others; the caller owns it again. A view that
    // is not attached changes nothing. Always true.
    virtual bool detachView(View* view);

    // False when there is no parent window or the window could not be made.
    bool createWindow();
    HWND getWindowHandle() const { return window; }

    // Draws the view at once, or the whole frame when the view is not attached (or none).
    void redrawView(View* view);
    void idle();

    // A view in a run of wheel notches: true when the run begins with this notch (the view
    // then begins its edit). The run ends (View::endWheelGesture) at the frame's idle once
    // wheelRunEndMs passed since its last notch or the cursor left the view, and at a press, a
    // key, a run on another view or the frame's end.
    bool continueWheelRun(View* view);
    void endWheelRun();
    // Forgets a run of wheel notches without ending it: for an owner going away, whose edits
    // can no longer reach anyone.
    void dropWheelRun() { wheelView = nullptr; }
    View* getWheelView() const { return wheelView; }
    static constexpr DWORD wheelRunEndMs = 500;

    // The keyboard: whether the frame's window has it, and the view that keys go to. The focus
    // mark shows on that view only while the window has the keyboard and the keyboard was
    // used since the last press, so a click draws nothing new.
    bool hasKeyboard() const { return keyboard; }
    void setKeyboard(bool has);
    View* getFocusView() const { return focusView; }
    void setFocusView(View* view);
    bool showsFocusOn(const View* view) const {
        return keyboard && markShown && view != nullptr && view == focusView;
    }

    // False when a view is given while another one is the exclusive view; none clears it.
    bool setExclusiveView(View* view);
    View* getExclusiveView() const { return exclusiveView; }
    void setEditingView(View* view) { editingView = view; }
    View* getEditingView() const { return editingView; }

    void setBackgroundBitmap(Bitmap* bitmap);
    Bitmap* getBackgroundBitmap() const { return background.get(); }

    bool getWindowPosition(std::int32_t& x, std::int32_t& y);
    bool getWindowRect(Rect& rect);
    // The new logical size; the windows grow by its device size.
    bool resizeWindow(std::int32_t width, std::int32_t height);

    bool openHostWindow(const Point* where);
    bool closeHostWindow();

    FrameOwner* getOwner() const { return owner; }
    // Cuts the frame off from an owner that is going away: no idle tick, host request or
    // editing callback reaches it any more.
    void forgetOwner();

    bool isOpen() const { return open; }
    bool isFirstPaintPending() const { return firstPaintPending; }
    bool isHostWindowMode() const { return hostWindowMode; }
    // Whether the frame's idle is handing the window system's events to the window (a view
    // may be acting on one further up the stack).
    bool isDeliveringEvents() const { return deliveringEvents; }
    const HostWindowRequest& getHostWindow() const { return hostWindow; }
    std::int32_t getViewCount() const { return viewCount; }
    std::int32_t getViewCapacity() const { return capacity; }
    View* getView(std::int32_t index) const;
    // Whether a press there lands on the background: no view under it, no exclusive view.
    bool isBackgroundAt(const Point& where) const;

    // The name of this library's window class ("Plugin" and the module handle in hex).
    static const char* windowClassName();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void releaseWindowClass();
    void moveFocus(bool backwards);
    void showFocusChange(View* before);
    // The view the point lands in, the one attached last on top; none when an exclusive view
    // is set and the point is outside it.
    View* viewAt(const Point& where) const;

    FrameOwner* owner;
    double scale = 1.0;
    HWND parentWindow = nullptr;
    Ref<Bitmap> background;
    std::int32_t viewCount = 0;
    std::int32_t capacity = 0;
    View** views = nullptr; // owned, and the views in it
    View* exclusiveView = nullptr;
    View* editingView = nullptr;
    View* wheelView = nullptr;
    DWORD wheelTick = 0;
    View* focusView = nullptr;
    bool keyboard = false;
    bool markShown = false;
    // The key whose press a view used: its release and character are taken too.
    WPARAM keyTaken = 0;
    bool firstPaintPending = true;
    bool open = false;
    // While idle hands the window system's events to the window: a close the host asked for
    // during a drag then waits for the idle to return (the frame is still on the stack).
    bool deliveringEvents = false;
    HWND window = nullptr;
    bool hostWindowMode = false;
    HostWindowRequest hostWindow{};
    // Whether this frame holds one count of the window class, apart from whether its window
    // still exists: the system may destroy the window before the frame goes.
    bool holdsWindowClass = false;
};

} // namespace gui
