#include "framework/gui/Frame.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "framework/gui/Bitmap.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/Scale.h"
#include "platform/ModuleHandle.h"
#ifndef _WIN32
#include "platform/NativeEvents.h"
#endif

namespace gui {

namespace {

constexpr std::int32_t viewArrayStep = 10;

// Frames of this library that hold the window class; registered at the first, unregistered
// when the last lets go. Only the user-interface thread touches it.
int windowClassUsers = 0;

bool acquireWindowClass(WNDPROC procedure) {
    if (windowClassUsers == 0) {
        WNDCLASSA windowClass{};
        windowClass.style = 0;
        windowClass.lpfnWndProc = procedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = static_cast<HINSTANCE>(moduleHandle);
        windowClass.hIcon = nullptr;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = Frame::windowClassName();
        if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return false;
        }
    }
    ++windowClassUsers;
    return true;
}

} // namespace

const char* Frame::windowClassName() {
    // At least eight digits: on 64-bit builds the whole handle, so that no two libraries can
    // end up with one name.
    static char name[32] = {};
    if (name[0] == 0) {
        std::snprintf(name, sizeof(name), "Plugin%08" PRIxPTR,
                      reinterpret_cast<std::uintptr_t>(moduleHandle));
    }
    return name;
}

Frame::Frame(const Rect& size, void* parentWindow, FrameOwner* owner, double scale)
    : View(size), owner(owner), scale(nearestScale(scale)),
      parentWindow(static_cast<HWND>(parentWindow)), open(true) {
    if (this->parentWindow != nullptr && !createWindow()) {
        open = false;
    }
}

Frame::Frame(const Rect& size, const char* title, FrameOwner* owner, std::int32_t style,
             double scale)
    : View(size), owner(owner), scale(nearestScale(scale)), hostWindowMode(true) {
    if (title != nullptr) {
        std::strncpy(hostWindow.title, title, sizeof(hostWindow.title) - 1);
    }
    hostWindow.x = std::int16_t(size.left);
    hostWindow.y = std::int16_t(size.top);
    hostWindow.width = std::int16_t(toDevice(size.width(), this->scale));
    hostWindow.height = std::int16_t(toDevice(size.height(), this->scale));
    hostWindow.style = style;
}

Frame::~Frame() {
    if (editingView != nullptr) {
        editingView->endEditing();
        editingView = nullptr;
    }
    for (std::int32_t i = 0; i < viewCount; ++i) {
        delete views[i];
    }
    delete[] views;
    views = nullptr;
    viewCount = 0;
    capacity = 0;
    background.reset();
    if (window != nullptr) {
        // Cleared first, so that the messages of the window's destruction find no frame.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        window = nullptr;
    }
    releaseWindowClass();
    if (hostWindowMode) {
        closeHostWindow();
    }
}

void Frame::releaseWindowClass() {
    if (!holdsWindowClass) {
        return;
    }
    holdsWindowClass = false;
    if (--windowClassUsers == 0) {
        UnregisterClassA(windowClassName(), static_cast<HINSTANCE>(moduleHandle));
    }
}

bool Frame::createWindow() {
    if (parentWindow == nullptr) {
        return false;
    }
    if (!holdsWindowClass) {
        holdsWindowClass = acquireWindowClass(&Frame::windowProcedure);
    }
    window = CreateWindowExA(0, windowClassName(), "Window", WS_CHILD | WS_VISIBLE, 0, 0,
                             toDevice(size.width(), scale), toDevice(size.height(), scale),
                             parentWindow, nullptr, static_cast<HINSTANCE>(moduleHandle), nullptr);
    if (window == nullptr) {
        // Out of memory, or the host's window system refused it: the frame is not open.
        releaseWindowClass();
        return false;
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

LRESULT CALLBACK Frame::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing thrown may pass through the window system: what ran out of memory is left
    // undone (a paint is redone at the next one).
    try {
        return handleMessage(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT Frame::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Frame* frame = reinterpret_cast<Frame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        RECT update{};
        if (frame != nullptr && GetUpdateRect(window, &update, FALSE)) {
            // Drawing a control records its value as shown. A paint clipped to a small exposed
            // part (a host's menu closing over the editor as the host switches programs)
            // would record a change as shown that only that part shows, and the next idle
            // would not draw it: every paint covers the whole window.
            InvalidateRect(window, nullptr, FALSE);
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            {
                DrawContext context(frame, dc, window);
                frame->draw(context);
            }
            EndPaint(window, &paint);
        }
        break;
    }
    case WM_ERASEBKGND:
        // The paint that follows draws the background bitmap over the whole window: erasing
        // first would only make the window flicker (and fill it once more for nothing).
        if (frame != nullptr && frame->background != nullptr &&
            frame->background->getWidth() >= frame->size.width() &&
            frame->background->getHeight() >= frame->size.height()) {
            return 1;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (frame != nullptr) {
            HDC dc = GetDC(window);
            {
                DrawContext context(frame, dc, window);
                const Point where(toLogical(std::int32_t(LOWORD(lParam)), frame->scale),
                                  toLogical(std::int32_t(HIWORD(lParam)), frame->scale));
                const bool contextPress = message == WM_RBUTTONDOWN && frame->isBackgroundAt(where);
                frame->onMouseDown(context, where);
                if (contextPress && frame->owner != nullptr) {
                    frame->owner->contextPress(*frame, context, where);
                }
            }
            ReleaseDC(window, dc);
            // A close the host asked for during a drag: here no control is on the stack any
            // more (unless the frame's own idle delivered this press; the editor's idle then
            // closes). The window is gone after it.
            FrameOwner* owner = frame->getOwner();
            if (owner != nullptr && !frame->deliveringEvents && owner->closeIfRequested()) {
                return 0;
            }
        }
        break;
    case WM_DESTROY:
        if (frame != nullptr) {
            frame->open = false;
            frame->parentWindow = nullptr;
            // The handle is dead from here on and may be given to another window later.
            frame->window = nullptr;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Frame::draw(DrawContext& context) {
    firstPaintPending = false;
    if (background != nullptr) {
        background->draw(context, Rect(0, 0, background->getWidth(), background->getHeight()),
                         Point(0, 0));
    }
    for (std::int32_t i = 0; i < viewCount; ++i) {
        views[i]->draw(context);
    }
    if (exclusiveView != nullptr) {
        exclusiveView->draw(context);
    }
}

void Frame::onMouseDown(DrawContext& context, const Point& where) {
    if (editingView != nullptr && !where.isInside(editingView->getSize())) {
        editingView->endEditing();
        editingView = nullptr;
    }
    if (exclusiveView != nullptr) {
        if (where.isInside(exclusiveView->getSize())) {
            exclusiveView->onMouseDown(context, where);
        }
        return;
    }
    // The view attached last lies on top.
    for (std::int32_t i = viewCount - 1; i >= 0; --i) {
        if (where.isInside(views[i]->getSize())) {
            views[i]->onMouseDown(context, where);
            return;
        }
    }
}

void Frame::drawIfChanged(DrawContext& context) {
    if (!open) {
        return;
    }
    if (exclusiveView != nullptr) {
        exclusiveView->drawIfChanged(context);
        return;
    }
    for (std::int32_t i = 0; i < viewCount; ++i) {
        views[i]->drawIfChanged(context);
    }
}

bool Frame::changedSinceDrawn() const {
    if (!open) {
        return false;
    }
    if (exclusiveView != nullptr) {
        return exclusiveView->changedSinceDrawn();
    }
    for (std::int32_t i = 0; i < viewCount; ++i) {
        if (views[i]->changedSinceDrawn()) {
            return true;
        }
    }
    return false;
}

void Frame::redrawView(View* view) {
    if (window == nullptr) {
        return;
    }
    bool attached = false;
    for (std::int32_t i = 0; i < viewCount && !attached; ++i) {
        attached = views[i] == view;
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return;
    }
    {
        DrawContext context(this, dc, window);
        if (attached) {
            view->draw(context);
        } else {
            draw(context);
        }
    }
    ReleaseDC(window, dc);
}

void Frame::idle() {
#ifndef _WIN32
    // No system message loop serves the window here: the editor's idle delivers its events.
    if (window != nullptr) {
        const bool outerDelivery = deliveringEvents;
        deliveringEvents = true;
        pumpNativeEvents(window);
        deliveringEvents = outerDelivery;
    }
#endif
    if (!open || firstPaintPending || window == nullptr || !changedSinceDrawn()) {
        return;
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return;
    }
    {
        DrawContext context(this, dc, window);
        drawIfChanged(context);
    }
    ReleaseDC(window, dc);
}

bool Frame::attachView(View* view) {
    if (view == nullptr) {
        return false;
    }
    if (viewCount == capacity) {
        const std::int32_t grown = capacity + viewArrayStep;
        View** larger = new (std::nothrow) View*[std::size_t(grown)];
        if (larger == nullptr) {
            return false;
        }
        for (std::int32_t i = 0; i < viewCount; ++i) {
            larger[i] = views[i];
        }
        delete[] views;
        views = larger;
        capacity = grown;
    }
    views[viewCount++] = view;
    view->frame = this;
    return true;
}

bool Frame::detachView(View* view) {
    for (std::int32_t i = 0; i < viewCount; ++i) {
        if (views[i] == view) {
            for (std::int32_t j = i + 1; j < viewCount; ++j) {
                views[j - 1] = views[j];
            }
            --viewCount;
            break;
        }
    }
    return true;
}

bool Frame::isBackgroundAt(const Point& where) const {
    if (exclusiveView != nullptr) {
        return false;
    }
    for (std::int32_t i = 0; i < viewCount; ++i) {
        if (where.isInside(views[i]->getSize())) {
            return false;
        }
    }
    return true;
}

View* Frame::getView(std::int32_t index) const {
    return index >= 0 && index < viewCount ? views[index] : nullptr;
}

bool Frame::setExclusiveView(View* view) {
    if (view != nullptr && exclusiveView != nullptr && view != exclusiveView) {
        return false;
    }
    exclusiveView = view;
    return true;
}

void Frame::setBackgroundBitmap(Bitmap* bitmap) {
    background.reset(bitmap);
}

bool Frame::getWindowPosition(std::int32_t& x, std::int32_t& y) {
    if (!open || window == nullptr) {
        return false;
    }
    HWND outer = GetParent(GetParent(window));
    if (outer == nullptr) {
        return false;
    }
    RECT bounds{};
    GetWindowRect(outer, &bounds);
    POINT corner{bounds.left, bounds.top};
    MapWindowPoints(nullptr, GetParent(outer), &corner, 1);
    x = corner.x;
    y = corner.y;
    return true;
}

bool Frame::getWindowRect(Rect& rect) {
    if (!open || window == nullptr) {
        return false;
    }
    HWND parent = GetParent(window);
    if (parent == nullptr) {
        return false;
    }
    RECT bounds{};
    GetWindowRect(parent, &bounds);
    POINT corner{bounds.left, bounds.top};
    MapWindowPoints(nullptr, GetParent(GetParent(parent)), &corner, 1);
    rect = Rect(corner.x, corner.y, corner.x + (bounds.right - bounds.left),
                corner.y + (bounds.bottom - bounds.top));
    return true;
}

bool Frame::resizeWindow(std::int32_t width, std::int32_t height) {
    if (!open || window == nullptr) {
        return false;
    }
    if (width == size.width() && height == size.height()) {
        return false;
    }
    size.right = size.left + width;
    size.bottom = size.top + height;
    width = toDevice(width, scale);
    height = toDevice(height, scale);

    // Each enclosing window grows by what it had around the one inside it, until a window
    // has more than a border's worth around it (a host's own layout) or the difference
    // settles at the dialog frame.
    const int limit = 2 * GetSystemMetrics(SM_CYDLGFRAME);
    int dx = 0;
    int dy = 0;
    HWND current = window;
    while (dx != limit && current != nullptr) {
        HWND parent = GetParent(current);
        RECT inner{};
        RECT outer{};
        GetWindowRect(current, &inner);
        if (parent != nullptr) {
            GetWindowRect(parent, &outer);
        }
        SetWindowPos(current, HWND_TOP, 0, 0, width + dx, height + dy, SWP_NOMOVE | SWP_NOZORDER);
        dx = (outer.right - outer.left) - (inner.right - inner.left);
        dy = (outer.bottom - outer.top) - (inner.bottom - inner.top);
        if (dx > 80 || dy > 80) {
            return true;
        }
        current = parent;
    }
    if (current != nullptr) {
        SetWindowPos(current, HWND_TOP, 0, 0, width + dx, height + dy, SWP_NOMOVE | SWP_NOZORDER);
    }
    return true;
}

bool Frame::openHostWindow(const Point* where) {
    if (!hostWindowMode) {
        return false;
    }
    if (open) {
        if (window != nullptr) {
            HWND outer = GetParent(GetParent(window));
            if (outer != nullptr) {
                BringWindowToTop(outer);
            }
        }
        return false;
    }
    if (where != nullptr) {
        hostWindow.x = std::int16_t(where->h);
        hostWindow.y = std::int16_t(where->v);
    }
    parentWindow =
        owner != nullptr ? static_cast<HWND>(owner->openHostWindow(*this, hostWindow)) : nullptr;
    if (parentWindow != nullptr && createWindow()) {
        open = true;
    }
    return open;
}

bool Frame::closeHostWindow() {
    if (!hostWindowMode || !open || parentWindow == nullptr) {
        return false;
    }
    if (owner != nullptr) {
        owner->closeHostWindow(*this);
    }
    parentWindow = nullptr;
    return true;
}

void Frame::forgetOwner() {
    owner = nullptr;
    // An edit box still open would report to the owner's listener part as it closes.
    editingView = nullptr;
}

} // namespace gui
