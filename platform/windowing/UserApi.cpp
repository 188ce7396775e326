// The windowing calls under their Windows names, over the common window code and the active
// backend.
#include "platform/api/Gdi.h"
#include "platform/api/Kernel.h"
#include "platform/api/User.h"
#include "platform/kernel/OutOfMemory.h"
#include "platform/raster/DeviceContext.h"
#include "platform/windowing/Backend.h"
#include "platform/windowing/WindowSystem.h"

#include <algorithm>
#include <cstring>

using namespace platform::windowing;
namespace raster = platform::raster;

namespace {

// Sets ERROR_INVALID_WINDOW_HANDLE when the lookup fails, so callers need only return their
// failure value.
Window* window(HWND handle) {
    Window* found = findWindow(handle);
    if (!found) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return found;
}

// Stand-ins for the brushes of system colours; they are not deleted, but go with the library.
struct SystemBrushes {
    // One brush per system colour index, 0 through 30, each made on first use by systemBrush.
    HBRUSH brushes[31] = {};
    SystemBrushes() = default;
    SystemBrushes(const SystemBrushes&) = delete;
    SystemBrushes& operator=(const SystemBrushes&) = delete;
    // At exit a brush is destroyed only when its selection count is zero or less; one still
    // selected into a context is left alone.
    ~SystemBrushes() {
        for (HBRUSH brush : brushes) {
            raster::GdiObject* object = raster::findObject(brush);
            if (object && object->selections <= 0) {
                raster::destroyObject(object);
            }
        }
    }
};

// Indices outside 0 to 30 give null; a new brush is flagged as stock in the raster object table.
HBRUSH systemBrush(int index) {
    static SystemBrushes table;
    if (index < 0 || index > 30) {
        return nullptr;
    }
    HBRUSH& brush = table.brushes[index];
    if (!brush) {
        brush = CreateSolidBrush(GetSysColor(index));
        if (auto* object = raster::findObject(brush)) {
            object->stock = true;
        }
    }
    return brush;
}

struct Cursor {
    int id;
};
// The only cursor object; LoadCursorA hands out its address for every system cursor.
Cursor arrowCursor{32512};

// The focus and capture handles may outlive their windows, so each use checks them with findWindow
// first.
HWND focusWindow = nullptr;
bool messageKeysSet = false;
platform::windowing::MessageKeys messageKeys;
// Set by DefWindowProcA when a key or character message reaches it; takeKeyDeclined reads and
// clears it.
bool keyDeclined = false;
HWND captureWindow = nullptr;

// Each call makes a new context drawing onto the window's surface, clipped to clip when one is
// given; ReleaseDC destroys it.
HDC windowContext(Window* w, const RECT* clip) {
    raster::DeviceContext* dc = raster::createContext(false);
    dc->window = handleOf(w);
    dc->windowSurface = w->surface;
    dc->clipped = clip != nullptr;
    if (clip) {
        dc->clip = *clip;
    }
    return raster::handleOf(dc);
}

// A zero-size 32-bit surface shared by every context for the null window.
HDC screenContext() {
    static std::shared_ptr<platform::raster::Surface> screen =
        std::make_shared<platform::raster::Surface>(0, 0, 32);
    raster::DeviceContext* dc = raster::createContext(false);
    dc->windowSurface = screen;
    return raster::handleOf(dc);
}

} // namespace

// A null pointer sends GetKeyState back to the backend's asynchronous state for every key.
void platform::windowing::setMessageKeys(const MessageKeys* keys) {
    messageKeysSet = keys != nullptr;
    if (keys != nullptr) {
        messageKeys = *keys;
    }
}

bool platform::windowing::takeKeyDeclined() {
    const bool declined = keyDeclined;
    keyDeclined = false;
    return declined;
}

// ---- classes

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    // failOnException returns its first argument when the body throws, here 0 for failure.
    return platform::kernel::failOnException<ATOM>(ATOM(0), [&]() -> ATOM {
        if (!windowClass) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return registerClass(*windowClass);
    });
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE module) {
    return platform::kernel::failOnException<BOOL>(
        FALSE, [&]() -> BOOL { return unregisterClass(className, module) ? TRUE : FALSE; });
}

BOOL GetClassInfoA(HINSTANCE module, LPCSTR className, LPWNDCLASSA windowClass) {
    return platform::kernel::failOnException<BOOL>(FALSE, [&]() -> BOOL {
        WindowClass* found = findClass(className, module);
        if (!found || !windowClass) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return FALSE;
        }
        *windowClass = found->description;
        // The class name is set to the caller's pointer, so it points at memory the caller owns.
        windowClass->lpszClassName = className;
        return TRUE;
    });
}

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) {
    // Only the system's cursors exist; any of them is the arrow here.
    if (module || !IS_INTRESOURCE(name) || !name) {
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}

HCURSOR SetCursor(HCURSOR cursor) {
    // Only remembers the handle and returns the previous one; nothing is drawn.
    static HCURSOR current = nullptr;
    HCURSOR previous = current;
    current = cursor;
    return previous;
}

DWORD GetSysColor(int index) {
    // A fixed palette; indices not listed fall to the default case.
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(200, 200, 200);
    case COLOR_BACKGROUND:
        return RGB(0, 0, 0);
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    default:
        return RGB(192, 192, 192);
    }
}

HBRUSH GetSysColorBrush(int index) {
    return systemBrush(index);
}

// ---- windows

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE module,
                     LPVOID parameter) {
    return platform::kernel::failOnException<HWND>(nullptr, [&]() -> HWND {
        return handleOf(createWindow(exStyle, className, windowName, style, x, y, width, height,
                                     parent, menu, module, parameter));
    });
}

BOOL DestroyWindow(HWND handle) {
    return platform::kernel::failOnException<BOOL>(FALSE, [&]() -> BOOL {
        Window* w = window(handle);
        if (!w) {
            return FALSE;
        }
        // The focus leaves a window that is destroyed, or whose ancestor is, with WM_KILLFOCUS.
        for (Window* f = findWindow(focusWindow); f; f = f->parent) {
            if (f == w) {
                const HWND lost = focusWindow;
                focusWindow = nullptr;
                SendMessageA(lost, WM_KILLFOCUS, 0, 0);
                break;
            }
        }
        // The WM_KILLFOCUS handler may already have destroyed the window, which counts as success.
        if (!findWindow(handle)) {
            return TRUE;
        }
        // Only a capture held by this window itself is released here.
        if (captureWindow == handle) {
            captureWindow = nullptr;
        }
        return destroyWindow(w) ? TRUE : FALSE;
    });
}

BOOL IsWindow(HWND handle) {
    return findWindow(handle) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
    // Visible only when the window and every ancestor carry WS_VISIBLE.
    for (Window* w = findWindow(handle); w; w = w->parent) {
        if (!w->visible()) {
            return FALSE;
        }
        if (!w->parent) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL ShowWindow(HWND handle, int command) {
    Window* w = window(handle);
    if (!w) {
        return FALSE;
    }
    // Returns the previous visibility. Every command but SW_HIDE shows the window, and showing a
    // hidden one invalidates it with erase so it gets painted.
    const BOOL wasVisible = w->visible() ? TRUE : FALSE;
    if (command == SW_HIDE) {
        w->style &= ~DWORD(WS_VISIBLE);
    } else {
        w->style |= WS_VISIBLE;
        if (!wasVisible) {
            invalidate(w, nullptr, true);
        }
    }
    backend().windowChanged(*w);
    return wasVisible;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(handle);
    if (!w) {
        return 0;
    }
    switch (message) {
    // TRUE lets creation go on.
    case WM_NCCREATE:
        return TRUE;
    case WM_ERASEBKGND: {
        const HBRUSH brush = w->windowClass ? w->windowClass->description.hbrBackground : nullptr;
        // Without a class background brush nothing is erased, and 0 makes BeginPaint report that
        // the window must still erase.
        if (!brush) {
            return 0;
        }
        RECT client{0, 0, w->width(), w->height()};
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // An empty paint validates the window so WM_PAINT stops coming.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // Key messages reaching here are recorded as declined for takeKeyDeclined.
        keyDeclined = true;
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) {
            return 0;
        }
        // The size counts the terminator: wParam 4 with "hello" copies "hel" and returns 3.
        const std::size_t n = std::min(std::size_t(wParam) - 1, w->text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return LRESULT(n);
    }
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    Window* w = window(handle);
    if (!w) {
        return 0;
    }
    LONG_PTR previous = 0;
    // GWLP_HINSTANCE and GWLP_HWNDPARENT can be read but not set here; setting them fails with
    // ERROR_INVALID_PARAMETER.
    switch (index) {
    case GWLP_USERDATA:
        previous = w->userData;
        w->userData = value;
        break;
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(w->procedure);
        // A null procedure is ignored: the old one stays and is still returned.
        if (value) {
            w->procedure = reinterpret_cast<WNDPROC>(value);
        }
        break;
    case GWLP_ID:
        previous = w->id;
        w->id = value;
        break;
    case GWL_STYLE:
        previous = LONG_PTR(w->style);
        w->style = DWORD(value);
        // Style changes reach the backend; extended style changes do not.
        backend().windowChanged(*w);
        break;
    case GWL_EXSTYLE:
        previous = LONG_PTR(w->exStyle);
        w->exStyle = DWORD(value);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Clearing the last error lets a caller tell a previous value of 0 from failure.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
    Window* w = window(handle);
    if (!w) {
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_ID:
        return w->id;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->module);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent);
    case GWL_STYLE:
        return LONG_PTR(w->style);
    case GWL_EXSTYLE:
        return LONG_PTR(w->exStyle);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// The 32-bit slots keep the low 32 bits, as they do on 64-bit Windows.
LONG SetWindowLongA(HWND handle, int index, LONG value) {
    return LONG(SetWindowLongPtrA(handle, index, LONG_PTR(value)));
}

LONG GetWindowLongA(HWND handle, int index) {
    return LONG(GetWindowLongPtrA(handle, index));
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    return findWindow(handle)
               ? BOOL(SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)))
               : FALSE;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int size) {
    if (!findWindow(handle) || !buffer || size <= 0) {
        return 0;
    }
    // The size includes the terminator; the result is the count of characters copied.
    return int(SendMessageA(handle, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

// ---- the window tree

HWND GetParent(HWND handle) {
    Window* w = window(handle);
    return w && w->parent ? handleOf(w->parent) : nullptr;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
    Window* w = window(handle);
    if (!w || !rect) {
        return FALSE;
    }
    // In screen coordinates from screenOrigin; the client rectangle below has the same size at
    // 0,0.
    const POINT origin = screenOrigin(w);
    *rect = RECT{origin.x, origin.y, origin.x + w->width(), origin.y + w->height()};
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
    Window* w = window(handle);
    if (!w || !rect) {
        return FALSE;
    }
    *rect = RECT{0, 0, w->width(), w->height()};
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return platform::kernel::failOnException<BOOL>(FALSE, [&]() -> BOOL {
        Window* w = window(handle);
        if (!w) {
            return FALSE;
        }
        // A position or size equal to the current one counts as no change and sends no WM_MOVE or
        // WM_SIZE; negative sizes are clamped to 0.
        const bool moved = !(flags & SWP_NOMOVE) && (x != w->x || y != w->y);
        const bool sized = !(flags & SWP_NOSIZE) &&
                           (std::max(width, 0) != w->width() || std::max(height, 0) != w->height());
        if (moved) {
            w->x = x;
            w->y = y;
        }
        if (sized) {
            resize(w, std::max(width, 0), std::max(height, 0));
        }
        // Only HWND_TOP reorders; any other insertAfter leaves the order.
        if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) {
            raise(w);
        }
        if (flags & SWP_SHOWWINDOW) {
            w->style |= WS_VISIBLE;
        }
        if (flags & SWP_HIDEWINDOW) {
            w->style &= ~DWORD(WS_VISIBLE);
        }
        // The backend hears of the change before the messages go out, with the final geometry and
        // visibility.
        backend().windowChanged(*w);
        if (sized) {
            SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(w->width(), w->height()));
        }
        // The WM_SIZE handler may destroy the window, so it is looked up again before WM_MOVE.
        if (moved && findWindow(handle)) {
            SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(x, y));
        }
        return TRUE;
    });
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    // SWP_NOZORDER keeps the stacking order.
    if (!SetWindowPos(handle, nullptr, x, y, width, height, SWP_NOZORDER)) {
        return FALSE;
    }
    if (repaint) {
        InvalidateRect(handle, nullptr, TRUE);
    }
    return TRUE;
}

// A null window stands for the screen at 0,0. Points move by from's origin minus to's: from at
// 100,50 and to at 30,20 shift each point by 70,30, returned as 70 in the low word and 30 in the
// high.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = window(from);
        if (!w) {
            return 0;
        }
        a = screenOrigin(w);
    }
    if (to) {
        Window* w = window(to);
        if (!w) {
            return 0;
        }
        b = screenOrigin(w);
    }
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(WORD(dx), WORD(dy));
}

BOOL ScreenToClient(HWND handle, LPPOINT point) {
    Window* w = window(handle);
    if (!w || !point) {
        return FALSE;
    }
    const POINT origin = screenOrigin(w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point) {
    Window* w = window(handle);
    if (!w || !point) {
        return FALSE;
    }
    const POINT origin = screenOrigin(w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL BringWindowToTop(HWND handle) {
    Window* w = window(handle);
    if (!w) {
        return FALSE;
    }
    raise(w);
    backend().windowChanged(*w);
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return raster::screenWidth;
    case SM_CYSCREEN:
        return raster::screenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

// An unknown handle fails, but null clears the focus. The backend hears first, then the old window
// gets WM_KILLFOCUS and the new one WM_SETFOCUS, each checked again because a handler may destroy
// windows.
HWND SetFocus(HWND handle) {
    if (handle && !findWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const HWND previous = focusWindow;
    if (previous == handle) {
        return previous;
    }
    focusWindow = handle;
    backend().focusChanged(findWindow(handle));
    if (previous && findWindow(previous)) {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    }
    if (handle && findWindow(handle)) {
        SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() {
    // A focus handle whose window is gone reads as null.
    return findWindow(focusWindow) ? focusWindow : nullptr;
}

HWND SetCapture(HWND handle) {
    const HWND previous = captureWindow;
    // A handle that is not a live window releases the capture.
    captureWindow = findWindow(handle) ? handle : nullptr;
    return previous;
}

BOOL ReleaseCapture() {
    captureWindow = nullptr;
    return TRUE;
}

HWND GetCapture() {
    return findWindow(captureWindow) ? captureWindow : nullptr;
}

// ---- painting

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    // A null handle invalidates every top-level window.
    if (!handle) {
        for (Window* w : allWindows()) {
            if (!w->parent) {
                invalidate(w, rect, erase != FALSE);
            }
        }
        return TRUE;
    }
    Window* w = window(handle);
    if (!w) {
        return FALSE;
    }
    invalidate(w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    Window* w = window(handle);
    if (!w) {
        return FALSE;
    }
    validate(w, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase) {
    return platform::kernel::failOnException<BOOL>(FALSE, [&]() -> BOOL {
        Window* w = window(handle);
        if (!w) {
            return FALSE;
        }
        if (rect) {
            *rect = w->invalid ? w->update : RECT{0, 0, 0, 0};
        }
        // Erasing happens once per invalidation: erasePending is cleared first, then WM_ERASEBKGND
        // goes out through a context clipped to the update area.
        if (w->invalid && erase && w->erasePending) {
            w->erasePending = false;
            HDC dc = windowContext(w, &w->update);
            SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            ReleaseDC(handle, dc);
        }
        // The erase handler may destroy the window, so it is looked up again.
        w = findWindow(handle);
        return w && w->invalid ? TRUE : FALSE;
    });
}

BOOL UpdateWindow(HWND handle) {
    Window* w = window(handle);
    if (!w) {
        return FALSE;
    }
    if (w->invalid) {
        // WM_PAINT is sent directly and only while the window has an invalid area.
        SendMessageA(handle, WM_PAINT, 0, 0);
    }
    return TRUE;
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    return platform::kernel::failOnException<HDC>(nullptr, [&]() -> HDC {
        Window* w = window(handle);
        if (!w || !paint) {
            return nullptr;
        }
        *paint = PAINTSTRUCT{};
        // Taken before validate clears it; a window with no invalid area gets an empty rectangle.
        const RECT area = w->invalid ? w->update : RECT{0, 0, 0, 0};
        const bool erase = w->invalid && w->erasePending;
        // The context first: without one the window stays invalid, to be painted later.
        HDC dc = windowContext(w, &area);
        // Validated before the erase is sent, so an invalidation made by the erase handler or the
        // painting after it is kept for a later paint.
        validate(w, nullptr);
        paint->hdc = dc;
        paint->rcPaint = area;
        paint->fErase = TRUE;
        if (erase) {
            // fErase tells the window whether it still has to erase: the default erase did it.
            paint->fErase =
                SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
        } else {
            paint->fErase = FALSE;
        }
        return dc;
    });
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    if (!paint) {
        return FALSE;
    }
    ReleaseDC(handle, paint->hdc);
    return TRUE;
}

HDC GetDC(HWND handle) {
    return platform::kernel::failOnException<HDC>(nullptr, [&]() -> HDC {
        if (!handle) {
            // The null window gets a context on the shared zero-size screen surface.
            return screenContext();
        }
        Window* w = window(handle);
        return w ? windowContext(w, nullptr) : nullptr;
    });
}

int ReleaseDC(HWND handle, HDC dc) {
    raster::DeviceContext* found = raster::findContext(dc);
    // Memory contexts are not released here, and 0 reports it; window and screen contexts give 1.
    if (!found || found->memory) {
        return 0;
    }
    raster::destroyContext(found);
    if (Window* w = findWindow(handle)) {
        // Released either way; out of memory, the picture reaches the screen at a later one.
        platform::kernel::failOnException(false, [&] {
            backend().windowDrawn(*w);
            return true;
        });
    }
    return 1;
}

HWND WindowFromDC(HDC dc) {
    raster::DeviceContext* found = raster::findContext(dc);
    // A context whose window is gone gives null.
    return found && findWindow(found->window) ? found->window : nullptr;
}

// ---- messages

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::kernel::failOnException<BOOL>(FALSE, [&]() -> BOOL {
        // A null handle is allowed; such a message is queued with no window, and DispatchMessageA
        // later drops it.
        if (handle && !findWindow(handle)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        MSG posted{};
        posted.hwnd = handle;
        posted.message = message;
        posted.wParam = wParam;
        posted.lParam = lParam;
        posted.time = GetTickCount();
        GetCursorPos(&posted.pt);
        messageQueue().push_back(posted);
        return TRUE;
    });
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::kernel::failOnException<LRESULT>(LRESULT(0), [&]() -> LRESULT {
        Window* w = window(handle);
        // A window without a procedure answers 0, like a missing one.
        if (!w || !w->procedure) {
            return 0;
        }
        return w->procedure(handle, message, wParam, lParam);
    });
}

namespace {

// A filter matches its window or any descendant: the walk goes up from the message's window
// checking each ancestor. A range of 0,0 takes every message.
bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter && m.hwnd != filter) {
        bool child = false;
        for (Window* w = findWindow(m.hwnd); w; w = w->parent) {
            child = child || handleOf(w) == filter;
        }
        if (!child) {
            return false;
        }
    }
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

} // namespace

BOOL PeekMessageA(LPMSG message, HWND handle, UINT first, UINT last, UINT remove) {
    return platform::kernel::failOnException<BOOL>(FALSE, [&]() -> BOOL {
        if (!message) {
            return FALSE;
        }
        MSG native{};
        // Backend events are appended behind messages already posted before the search starts.
        while (backend().nextEvent(native)) {
            messageQueue().push_back(native);
        }
        auto& queue = messageQueue();
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            // The first match is taken, so messages come out in queue order.
            if (matches(*it, handle, first, last)) {
                *message = *it;
                if (remove & PM_REMOVE) {
                    queue.erase(it);
                }
                return TRUE;
            }
        }
        // Paint requests come after every posted message and stay until the window is validated.
        if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last)) {
            // The WM_PAINT made here is never queued, so PM_REMOVE cannot remove it; it keeps
            // coming until painting validates the window.
            if (Window* w = windowNeedingPaint(handle ? findWindow(handle) : nullptr)) {
                *message = MSG{};
                message->hwnd = handleOf(w);
                message->message = WM_PAINT;
                message->time = GetTickCount();
                return TRUE;
            }
        }
        return FALSE;
    });
}

BOOL GetMessageA(LPMSG message, HWND handle, UINT first, UINT last) {
    // Nothing arrives on its own in memory: an empty queue reads as the end of the loop.
    if (!PeekMessageA(message, handle, first, last, PM_REMOVE)) {
        if (message) {
            *message = MSG{};
            message->message = WM_QUIT;
        }
        return FALSE;
    }
    // A posted WM_QUIT also ends the loop, with its exit code in wParam.
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* message) {
    return message ? FALSE : FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd) {
        return 0;
    }
    // Dispatch goes through SendMessageA, so a window destroyed since posting answers 0.
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    MSG quit{};
    quit.message = WM_QUIT;
    quit.wParam = WPARAM(exitCode);
    // If the queue cannot grow, the quit message is dropped.
    platform::kernel::failOnException(false, [&] {
        messageQueue().push_back(quit);
        return true;
    });
}

// ---- input

SHORT GetAsyncKeyState(int key) {
    return backend().asyncKeyState(key);
}

SHORT GetKeyState(int key) {
    // With message keys set, mouse buttons, Shift, Ctrl and Alt come from the recorded state and
    // other keys from the backend; recorded keys only ever set the high bit.
    if (!messageKeysSet) {
        return backend().asyncKeyState(key);
    }
    bool down = false;
    switch (key) {
    case VK_LBUTTON:
        down = messageKeys.left;
        break;
    case VK_MBUTTON:
        down = messageKeys.middle;
        break;
    case VK_RBUTTON:
        down = messageKeys.right;
        break;
    case VK_SHIFT:
        down = messageKeys.shift;
        break;
    case VK_CONTROL:
        down = messageKeys.control;
        break;
    case VK_MENU:
        down = messageKeys.alt;
        break;
    default:
        return backend().asyncKeyState(key);
    }
    return down ? SHORT(0x8000) : SHORT(0);
}

UINT GetDoubleClickTime() {
    return 500;
}

BOOL GetCursorPos(LPPOINT point) {
    return platform::kernel::failOnException<BOOL>(FALSE, [&]() -> BOOL {
        if (!point) {
            return FALSE;
        }
        *point = backend().cursorPosition();
        return TRUE;
    });
}

// ---- rectangles

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) {
        return FALSE;
    }
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect) {
    // Null counts as empty, as does any rectangle with zero or negative width or height.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) {
        return FALSE;
    }
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) {
        return FALSE;
    }
    // Positive amounts grow every side: 10,10,20,20 inflated by 2,3 becomes 8,7,22,23.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b) {
    if (!result || !a || !b) {
        return FALSE;
    }
    // Example: 0,0,10,10 and 5,5,20,20 give 5,5,10,10; disjoint rectangles give an empty result
    // and FALSE.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(result);
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL UnionRect(LPRECT result, const RECT* a, const RECT* b) {
    if (!result || !a || !b) {
        return FALSE;
    }
    // An empty input is ignored, so its corners do not stretch the union.
    if (IsRectEmpty(a)) {
        *result = *b;
    } else if (IsRectEmpty(b)) {
        *result = *a;
    } else {
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                       std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(result) ? FALSE : TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    // Left and top edges are inside, right and bottom outside: 0,0,10,10 holds 0,0 but not 10,5.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                   point.y < rect->bottom
               ? TRUE
               : FALSE;
}
