// The X11 backend: a window created inside an X11 window id (what a Linux host hands to the
// editor) becomes a real X11 child window of it. Its pixel buffer is put on screen after each
// drawing; the editor's idle reads the pending X events without waiting and turns them into
// paint and button messages; the button, modifier and cursor state come from the server.
//
// Only what drawing changed goes to the server: the window system's surfaces record the
// rectangles their drawing touched, and a put sends those and forgets them.
//
// One connection per loaded library, opened when the first window asks for an X11 parent and
// closed when the last such window is gone. A connection that broke (the server ended, or Xlib
// or libxcb failed to allocate) takes its windows with it and is dropped once none is left,
// so the next window opens a new one. No X error reaches the host's handlers, and a
// parent destroyed by the host takes our window with it as the system would (WM_DESTROY). Our
// window announces itself to XEmbed embedders (_XEMBED_INFO).
//
// Input: each message carries the buttons and keys of its event (GetKeyState answers them while
// it is delivered); the wheel (buttons 4 and 5) comes as WM_MOUSEWHEEL, a second press of the
// left button soon after the first and near it as WM_LBUTTONDBLCLK to a class that asks for it.
// Our window takes the keyboard focus when one of ours is given it (a click in the editor): from
// the server, or, inside an XEmbed embedder, by asking the embedder, which then hands keys on;
// keys then come as WM_KEYDOWN, WM_CHAR and WM_KEYUP to the window with the focus, and a key
// that window has no use for (it reaches the default procedure) goes on to the host's window.
// The focus leaving the window takes it from ours (WM_KILLFOCUS).
#pragma once

#include "platform/windowing/Backend.h"
#include "platform/windowing/WindowSystem.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct _XDisplay;

namespace platform::x11 {

class X11Backend : public windowing::Backend {
public:
    SHORT asyncKeyState(int key) override;
    POINT cursorPosition() override;
    bool windowCreated(windowing::Window& window) override;
    void windowDestroyed(windowing::Window& window) override;
    void windowChanged(windowing::Window& window) override;
    void windowDrawn(windowing::Window& window) override;
    void focusChanged(windowing::Window* window) override;
    bool nextEvent(MSG& message) override;

    // Whether the value names a window of the X server (opening the connection on first use).
    bool acceptsParent(std::uintptr_t parent);
    // Whether the window, or the window it lies in, is one of ours inside an X11 parent.
    bool hosts(const windowing::Window& window) const;
    // There are windows inside X11 parents: the input devices are the server's.
    bool active() const { return !hosted.empty(); }
    // Reads the pending X events without waiting and delivers what they mean: paints, button
    // presses and releases, the destruction of windows whose parent went. Inside a message that
    // an earlier pump delivered (a drag's idle), only paints and destructions are delivered;
    // presses wait for the outer pump.
    void pump();

    bool connected() const { return display != nullptr; }
    // The X server's resource database text (the root window's RESOURCE_MANAGER, as xrdb
    // left it now), through our connection or, without one, a connection of the moment; empty
    // when there is no server or no database.
    std::string desktopResources();
    // Sets the window's base size hint (what an embedder takes as the size to give it, in its
    // own units), if it is one of ours inside an X11 parent.
    void setPreferredSize(const windowing::Window& window, int width, int height);
    // The X window id of one of our windows inside an X11 parent; 0 for any other.
    unsigned long nativeId(const windowing::Window& window) const;

private:
    struct Hosted {
        windowing::Window* window = nullptr;
        unsigned long id = 0;     // our X window
        unsigned long parent = 0; // the host's
        void* gc = nullptr;
        POINT parentOrigin{0, 0}; // the parent's top-left corner on the root window
        bool gone = false;        // destroyed by the server with its parent
        // The parent is an XEmbed embedder (it said so): the focus is asked of it, and it
        // hands the keys on.
        bool embedded = false;
        bool keys = false; // hears the keys (one of ours inside it has the focus)
        std::chrono::steady_clock::time_point putTime{};
    };

    // Opens the connection, or keeps the one open; a broken one is dropped first where no
    // window is on it any more.
    bool connect();
    void closeIfUnused();
    // Every window of ours goes as if its parent had been destroyed (the connection broke).
    void markAllGone();
    Hosted* find(const windowing::Window* window);
    const Hosted* find(const windowing::Window* window) const;
    Hosted* findById(unsigned long id);
    void readEvents();
    // A message and what its event carried.
    struct Pending {
        MSG message{};
        unsigned state = 0; // the event's buttons and modifiers, with its own button's change
        bool key = false;   // a key: delivered to the focus, passed to the host if not used
        unsigned keycode = 0;
        unsigned long time = 0;
        int character = 0; // the character the key types, or 0
        bool sent = false; // a key another client sent (an embedder handing it on)
    };
    void queueButton(Hosted& hosted, bool press, unsigned button, unsigned state, int x, int y,
                     int rootX, int rootY, unsigned long time);
    void queueKey(Hosted& hosted, const void* keyEvent);
    // The keyboard left the window: WM_KILLFOCUS for its editor.
    void loseKeyboard(const Hosted& hosted);
    void deliverKey(const Pending& p);
    // Passes a key our window did not use to the window of the host around it.
    void passKeyOn(const Pending& p, HWND target);
    // One pump's work: the events read and delivered, the invalid windows painted.
    void deliver();
    void destroyGoneWindows();
    void paintInvalidWindows();
    // Puts the parts of the window's picture that drawing changed (or the server lost) since
    // the last put; with nothing changed it costs no X request and looks at no pixel.
    void put(Hosted& hosted);
    const std::uint32_t* pixelsFor(Hosted& hosted, int& width, int& height);
    void queryPointer();

    _XDisplay* display = nullptr;
    unsigned long root = 0;
    void* visual = nullptr;
    int depth = 0;
    unsigned altMask = 0;
    unsigned long xembed = 0; // the _XEMBED atom
    std::vector<Hosted> hosted;
    std::deque<Pending> pending;
    // The last press of the left button, for double-clicks.
    HWND lastClickWindow = nullptr;
    unsigned long lastClickTime = 0;
    POINT lastClickPoint{0, 0};
    // Keys whose press one of our windows used, by key code.
    std::array<bool, 256> keysTaken{};
    int pumpDepth = 0;
    // The window of the press being delivered: a drag inside it draws without ending its
    // drawing, so the cursor polls put its picture now and then.
    HWND pressed = nullptr;
    std::vector<std::uint32_t> picture;   // a window composed with its children
    std::vector<std::uint32_t> converted; // pixels in the visual's format when it is not ours

    // The last pointer query, reused for a moment so that one button-state poll (six key
    // queries) costs one round trip and sees one coherent state.
    std::chrono::steady_clock::time_point queried{};
    bool queriedOnce = false;
    unsigned pointerMask = 0;
    POINT pointerRoot{0, 0};
};

X11Backend& x11Backend();

} // namespace platform::x11
