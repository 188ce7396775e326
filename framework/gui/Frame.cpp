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
        // Two quick presses come as a double-click message.
        windowClass.style = CS_DBLCLKS;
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

// The buttons and keys the mouse message carried: the buttons and Shift and Control from its
// key flags, Alt as the key state of that message.
std::int32_t stateOfMessage(WPARAM keys) {
    std::int32_t state = 0;
    state |= (keys & MK_LBUTTON) != 0 ? buttonLeft : 0;
    state |= (keys & MK_MBUTTON) != 0 ? buttonMiddle : 0;
    state |= (keys & MK_RBUTTON) != 0 ? buttonRight : 0;
    state |= (keys & MK_SHIFT) != 0 ? modifierShift : 0;
    state |= (keys & MK_CONTROL) != 0 ? modifierControl : 0;
    state |= GetKeyState(VK_MENU) < 0 ? modifierAlt : 0;
    return state;
}

// The modifier keys of the key message being handled.
std::int32_t modifiersOfKeyMessage() {
    std::int32_t state = 0;
    state |= GetKeyState(VK_SHIFT) < 0 ? modifierShift : 0;
    state |= GetKeyState(VK_CONTROL) < 0 ? modifierControl : 0;
    state |= GetKeyState(VK_MENU) < 0 ? modifierAlt : 0;
    return state;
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
    endWheelRun();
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
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        if (frame != nullptr) {
            const Point where(toLogical(std::int32_t(std::int16_t(LOWORD(lParam))), frame->scale),
                              toLogical(std::int32_t(std::int16_t(HIWORD(lParam))), frame->scale));
            // A click in the editor takes the keyboard (an open edit box elsewhere loses it and
            // closes).
            const bool inEditBox =
                frame->editingView != nullptr && where.isInside(frame->editingView->getSize());
            if (GetFocus() != window && !inEditBox) {
                SetFocus(window);
                if (GetWindowLongPtrA(window, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(frame)) {
                    return 0;
                }
            }
            HDC dc = GetDC(window);
            {
                DrawContext context(frame, dc, window);
                context.setEventState(stateOfMessage(wParam));
                const bool contextPress = message == WM_RBUTTONDOWN && frame->isBackgroundAt(where);
                if (message == WM_LBUTTONDBLCLK) {
                    frame->onDoubleClick(context, where, context.getEventState());
                } else {
                    frame->onMouseDown(context, where);
                }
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
    case WM_MOUSEWHEEL:
        if (frame != nullptr) {
            // The point is on the screen; the notches may be fractions of one.
            POINT point{std::int16_t(LOWORD(lParam)), std::int16_t(HIWORD(lParam))};
            ScreenToClient(window, &point);
            const Point where(toLogical(std::int32_t(point.x), frame->scale),
                              toLogical(std::int32_t(point.y), frame->scale));
            const float notches =
                static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA);
            bool used = false;
            HDC dc = GetDC(window);
            {
                DrawContext context(frame, dc, window);
                const std::int32_t state = stateOfMessage(GET_KEYSTATE_WPARAM(wParam));
                context.setEventState(state);
                used = frame->onWheel(context, where, notches, state);
            }
            ReleaseDC(window, dc);
            if (used) {
                return 0;
            }
        }
        break;
    case WM_KEYDOWN:
        if (frame != nullptr) {
            frame->keyTaken = 0;
            if (frame->keyPressed(std::int32_t(wParam), modifiersOfKeyMessage())) {
                frame->keyTaken = wParam;
                return 0;
            }
        }
        break;
    case WM_KEYUP:
        if (frame != nullptr && frame->keyTaken != 0 && wParam == frame->keyTaken) {
            frame->keyTaken = 0;
            return 0;
        }
        break;
    case WM_CHAR:
        // The character of a key a view used (Tab, Enter, Backspace) is taken with it.
        if (frame != nullptr && frame->keyTaken != 0) {
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (frame != nullptr) {
            frame->setKeyboard(message == WM_SETFOCUS);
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
    endWheelRun();
    if (editingView != nullptr && !where.isInside(editingView->getSize())) {
        editingView->endEditing();
        editingView = nullptr;
    }
    View* view = viewAt(where);
    if (view == nullptr) {
        return;
    }
    if (exclusiveView == nullptr) {
        // A press moves the focus (without a mark) to what it lands on, if that takes it.
        View* before = focusView;
        const bool wasShown = markShown;
        markShown = false;
        if (view->takesFocus()) {
            focusView = view;
        }
        if (wasShown) {
            showFocusChange(before);
        }
    }
    view->onMouseDown(context, where);
}

View* Frame::viewAt(const Point& where) const {
    if (exclusiveView != nullptr) {
        return where.isInside(exclusiveView->getSize()) ? exclusiveView : nullptr;
    }
    // The view attached last lies on top.
    for (std::int32_t i = viewCount - 1; i >= 0; --i) {
        if (where.isInside(views[i]->getSize())) {
            return views[i];
        }
    }
    return nullptr;
}

bool Frame::onWheel(DrawContext& context, const Point& where, float notches,
                    std::int32_t modifiers) {
    View* view = viewAt(where);
    if (view == nullptr) {
        endWheelRun();
        return false;
    }
    return view->onWheel(context, where, notches, modifiers);
}

bool Frame::onDoubleClick(DrawContext& context, const Point& where, std::int32_t modifiers) {
    View* view = viewAt(where);
    if (view != nullptr && exclusiveView == nullptr) {
        endWheelRun();
        if (editingView != nullptr && !where.isInside(editingView->getSize())) {
            editingView->endEditing();
            editingView = nullptr;
        }
        if (view->onDoubleClick(context, where, modifiers)) {
            return true;
        }
    }
    onMouseDown(context, where);
    return false;
}

bool Frame::onKeyDown(DrawContext& context, std::int32_t key, std::int32_t modifiers) {
    endWheelRun();
    if (exclusiveView != nullptr || editingView != nullptr) {
        return false;
    }
    View* before = focusView;
    const bool wasShown = markShown;
    bool used = false;
    if (key == VK_TAB) {
        moveFocus((modifiers & modifierShift) != 0);
        used = focusView != nullptr;
    } else if (focusView != nullptr) {
        used = focusView->onKeyDown(context, key, modifiers);
    }
    if (used && (modifiers & (modifierControl | modifierAlt)) == 0) {
        markShown = true;
    }
    if (markShown != wasShown || focusView != before) {
        showFocusChange(before);
    }
    return used;
}

bool Frame::keyPressed(std::int32_t key, std::int32_t modifiers) {
    if (window == nullptr) {
        return false;
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return false;
    }
    bool used = false;
    {
        DrawContext context(this, dc, window);
        used = onKeyDown(context, key, modifiers);
    }
    ReleaseDC(window, dc);
    return used;
}

void Frame::moveFocus(bool backwards) {
    std::int32_t at = -1;
    for (std::int32_t i = 0; i < viewCount; ++i) {
        if (views[i] == focusView) {
            at = i;
        }
    }
    // From the focused view on, round the views once; without one, from the first (or last).
    for (std::int32_t step = 1; step <= viewCount; ++step) {
        std::int32_t i = 0;
        if (at < 0) {
            i = backwards ? viewCount - step : step - 1;
        } else {
            i = ((backwards ? at - step : at + step) % viewCount + viewCount) % viewCount;
        }
        if (views[i]->takesFocus()) {
            focusView = views[i];
            return;
        }
    }
}

void Frame::showFocusChange(View* before) {
    if (firstPaintPending || window == nullptr) {
        return;
    }
    if (before != nullptr && before != focusView) {
        redrawView(before);
    }
    if (focusView != nullptr) {
        redrawView(focusView);
    }
}

void Frame::setKeyboard(bool has) {
    if (keyboard == has) {
        return;
    }
    keyboard = has;
    if (markShown && focusView != nullptr) {
        showFocusChange(focusView);
    }
}

void Frame::setFocusView(View* view) {
    View* before = focusView;
    focusView = view;
    if (before != view && markShown) {
        showFocusChange(before);
    }
}

bool Frame::continueWheelRun(View* view) {
    wheelTick = GetTickCount();
    if (view == wheelView) {
        return false;
    }
    endWheelRun();
    wheelView = view;
    return true;
}

void Frame::endWheelRun() {
    if (wheelView == nullptr) {
        return;
    }
    View* view = wheelView;
    wheelView = nullptr;
    view->endWheelGesture();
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
    if (wheelView != nullptr) {
        bool over = false;
        POINT cursor{0, 0};
        if (window != nullptr && GetCursorPos(&cursor)) {
            MapWindowPoints(nullptr, window, &cursor, 1);
            over = Point(toLogical(std::int32_t(cursor.x), scale),
                         toLogical(std::int32_t(cursor.y), scale))
                       .isInside(wheelView->getSize());
        }
        if (!over || GetTickCount() - wheelTick >= wheelRunEndMs) {
            endWheelRun();
        }
    }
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
    if (view != nullptr && view == wheelView) {
        endWheelRun();
    }
    if (view != nullptr && view == focusView) {
        focusView = nullptr;
    }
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
    // An edit box still open would report to the owner's listener part as it closes; so
    // would a run of wheel notches.
    editingView = nullptr;
    wheelView = nullptr;
}

} // namespace gui
