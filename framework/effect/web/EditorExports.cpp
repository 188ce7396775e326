// The editor module: the plug-in's own editor over a core that holds the values it shows,
// opened in a window of the platform layer's window system in memory, as C functions a page
// (web/lib/editor.js) calls. The page's pointer, wheel, keys and typed text reach the editor's
// windows as the X11 face delivers a host's events (button, wheel, key and character messages,
// the input state the controls poll); the edits go out through three imports, one gesture as
// begin, values, end; the picture is the windows' pixels, composed where they changed.
//
// A drag polls the input and sleeps between polls inside the press, as natively: built with
// asyncify, the module unwinds to the page at that sleep and the page rewinds into it with the
// next pointer event (editor.js).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/editors/EditController.h"
#include "framework/effect/editors/GuiEditor.h"
#include "framework/effect/web/PluginModule.h"
#include "framework/gui/Frame.h"
#include "platform/WinApi.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/raster/Surface.h"
#include "platform/windowing/WindowSystem.h"

extern "C" {
__attribute__((import_module("env"), import_name("qmt_begin_edit"))) void
hostBeginEdit(std::int32_t index);
__attribute__((import_module("env"), import_name("qmt_edit"))) void hostEdit(std::int32_t index,
                                                                             float value);
__attribute__((import_module("env"), import_name("qmt_end_edit"))) void
hostEndEdit(std::int32_t index);
}

namespace {

using platform::headless::InputState;
using platform::windowing::Window;

// The edits onto the module's own core (which the editor reads back) and out to the page.
class PageController final : public effect::EditController {
public:
    explicit PageController(effect::EffectCore& core) : core(core) {}

    float parameterValue(std::int32_t index) override { return core.getParameter(index); }
    void beginEdit(std::int32_t index) override { hostBeginEdit(index); }
    void performEdit(std::int32_t index, float value) override {
        core.setParameter(index, value);
        hostEdit(index, value);
    }
    void endEdit(std::int32_t index) override { hostEndEdit(index); }
    bool valueOfText(std::int32_t index, const char* text, float& value) override {
        return core.parameterValueOfText(index, text, value);
    }

private:
    effect::EffectCore& core;
};

effect::EffectCore* core = nullptr;
PageController* controller = nullptr;
effect::GuiEditor* editor = nullptr;
HWND host = nullptr;
std::int32_t width = 0;
std::int32_t height = 0;
std::int32_t logicalWidth = 0;
std::int32_t logicalHeight = 0;
// RGBA, width x height of it. Allocated without throwing: the module has no exceptions, and a
// failed allocation must leave the editor closed, not a picture smaller than its size.
std::unique_ptr<std::uint8_t[]> picture;
bool wholePictureChanged = false;
std::int32_t damage[4] = {};
// Where the module keeps a paused call's locals (editor.js hands its address to asyncify).
alignas(16) std::uint8_t pauseBuffer[65536];

const char* hostClass() {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = "WebEditorHost";
        return RegisterClassA(&windowClass) != 0;
    }();
    return registered ? "WebEditorHost" : nullptr;
}

// The deepest visible window at a point of the host window, and the point in its own client
// coordinates.
HWND windowAt(int x, int y, int& localX, int& localY) {
    Window* at = platform::windowing::findWindow(host);
    if (at == nullptr) {
        return nullptr;
    }
    localX = x;
    localY = y;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (auto child = at->children.rbegin(); child != at->children.rend(); ++child) {
            Window* c = *child;
            if (c->visible() && localX >= c->x && localY >= c->y && localX < c->x + c->width() &&
                localY < c->y + c->height()) {
                localX -= c->x;
                localY -= c->y;
                at = c;
                deeper = true;
                break;
            }
        }
    }
    return platform::windowing::handleOf(at);
}

// What changed in the window and its visible children since the last paint, at their places.
void collectDamage(Window& window, int x, int y, platform::raster::Damage& changed) {
    const platform::raster::Damage& own = window.surface->damage;
    for (int k = 0; k < own.count(); ++k) {
        changed.add(RECT{own[k].left + x, own[k].top + y, own[k].right + x, own[k].bottom + y});
    }
    window.surface->damage.clear();
    for (Window* child : window.children) {
        if (child->visible()) {
            collectDamage(*child, x + child->x, y + child->y, changed);
        } else {
            child->surface->damage.clear();
        }
    }
}

// Draws the window and its visible children, bottom to top, into the picture inside the area.
void compose(const Window& window, int x, int y, const RECT& area) {
    const platform::raster::Surface& s = *window.surface;
    const int left = std::max(int(area.left), x);
    const int top = std::max(int(area.top), y);
    const int right = std::min({int(area.right), x + s.width, int(width)});
    const int bottom = std::min({int(area.bottom), y + s.height, int(height)});
    for (int row = top; row < bottom; ++row) {
        const std::uint32_t* from = s.row(row - y) + (left - x);
        std::uint8_t* to = picture.get() + (std::size_t(row) * std::size_t(width) + left) * 4;
        for (int col = left; col < right; ++col, ++from, to += 4) {
            const std::uint32_t p = *from;
            to[0] = std::uint8_t(p >> 16);
            to[1] = std::uint8_t(p >> 8);
            to[2] = std::uint8_t(p);
            to[3] = 255;
        }
    }
    for (const Window* child : window.children) {
        if (child->visible()) {
            compose(*child, x + child->x, y + child->y, area);
        }
    }
}

InputState inputState(int x, int y, int buttons, int mods) {
    InputState state;
    state.cursor = POINT{x, y};
    state.left = (buttons & 1) != 0;
    state.right = (buttons & 2) != 0;
    state.middle = (buttons & 4) != 0;
    state.shift = (mods & 1) != 0;
    state.control = (mods & 2) != 0;
    state.alt = (mods & 4) != 0;
    return state;
}

void setInput(const InputState& state) {
    platform::headless::headlessBackend().setInput(state);
}

// An input message to the window's procedure, with the keys of its event held around it (what
// GetKeyState answers while it is handled), as the window system delivers one.
LRESULT deliver(HWND target, UINT message, WPARAM wParam, LPARAM lParam, const InputState& state) {
    Window* w = platform::windowing::findWindow(target);
    if (w == nullptr || w->procedure == nullptr) {
        return 0;
    }
    platform::windowing::setMessageKeys(&state);
    const LRESULT result = w->procedure(target, message, wParam, lParam);
    platform::windowing::setMessageKeys(nullptr);
    return result;
}

LPARAM pointOf(int x, int y) {
    return MAKELPARAM(WORD(std::int16_t(x)), WORD(std::int16_t(y)));
}

// A button's message: the button held (or released) from now on, in the state polls see.
void sendButton(int x, int y, int button, bool press, int mods) {
    int localX = 0, localY = 0;
    HWND target = windowAt(x, y, localX, localY);
    InputState state = platform::headless::headlessBackend().current();
    state.cursor = POINT{x, y};
    state.shift = (mods & 1) != 0;
    state.control = (mods & 2) != 0;
    state.alt = (mods & 4) != 0;
    UINT message = 0;
    if (button == 1) {
        state.middle = press;
        message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    } else if (button == 2) {
        state.right = press;
        message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    } else {
        state.left = press;
        message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
    setInput(state);
    if (target != nullptr) {
        deliver(target, message, platform::windowing::mouseKeyFlags(state), pointOf(localX, localY),
                state);
    }
}

// Delivers the posted messages and pending paints, as a message loop would.
void pumpMessages() {
    MSG message{};
    for (int delivered = 0; delivered < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
         ++delivered) {
        if (message.message == WM_QUIT) {
            continue;
        }
        DispatchMessageA(&message);
        if (message.message == WM_PAINT) {
            // A window procedure that does not validate would be asked again forever.
            if (Window* w = platform::windowing::findWindow(message.hwnd)) {
                platform::windowing::validate(w, nullptr);
            }
        }
    }
}

// The virtual key that types a character, as far as a US layout goes: letters, digits and the
// space have their own; everything else is reported as key 0.
int keyOfCharacter(int c) {
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') {
        return c;
    }
    return 0;
}

} // namespace

// Makes the core and the editor (once); 0 when they cannot be made.
QMT_WEB_EXPORT(qmt_editor_create) std::int32_t qmt_editor_create() {
    if (editor != nullptr) {
        return 1;
    }
    effect::web::registerBitmaps();
    core = effect::web::makeCore();
    if (core == nullptr || !core->ready()) {
        return 0;
    }
    controller = new (std::nothrow) PageController(*core);
    if (controller == nullptr) {
        return 0;
    }
    editor = effect::web::makeEditor(*controller);
    if (editor == nullptr) {
        return 0;
    }
    std::int32_t w = 0, h = 0;
    editor->setHostScale(1.0);
    if (!editor->getSize(w, h)) {
        return 0;
    }
    logicalWidth = w;
    logicalHeight = h;
    core->setObserver(editor);
    return 1;
}

QMT_WEB_EXPORT(qmt_editor_plugin_name) const char* qmt_editor_plugin_name() {
    return core != nullptr ? core->info().name : "";
}
QMT_WEB_EXPORT(qmt_editor_logical_width) std::int32_t qmt_editor_logical_width() {
    return logicalWidth;
}
QMT_WEB_EXPORT(qmt_editor_logical_height) std::int32_t qmt_editor_logical_height() {
    return logicalHeight;
}

QMT_WEB_EXPORT(qmt_editor_close) void qmt_editor_close() {
    if (editor != nullptr && host != nullptr) {
        editor->closeFromHost();
    }
    if (host != nullptr) {
        DestroyWindow(host);
        host = nullptr;
    }
    picture.reset();
    width = height = 0;
}

// Opens the editor at the supported scale nearest to the one given, as a host's factor
// (LV2's, CLAP's) opens it; 0 when it cannot be opened.
QMT_WEB_EXPORT(qmt_editor_open) std::int32_t qmt_editor_open(double scale) {
    if (editor == nullptr || hostClass() == nullptr) {
        return 0;
    }
    qmt_editor_close();
    editor->setHostScale(scale);
    std::int32_t w = 0, h = 0;
    if (!editor->getSize(w, h) || w <= 0 || h <= 0) {
        return 0;
    }
    host = CreateWindowExA(0, hostClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                           nullptr, nullptr);
    if (host == nullptr) {
        return 0;
    }
    if (editor->openFromHost(host) != 1) {
        DestroyWindow(host);
        host = nullptr;
        return 0;
    }
    editor->getSize(w, h);
    picture.reset(new (std::nothrow) std::uint8_t[std::size_t(w) * std::size_t(h) * 4]());
    if (picture == nullptr) {
        qmt_editor_close();
        return 0;
    }
    width = w;
    height = h;
    wholePictureChanged = true;
    return 1;
}

QMT_WEB_EXPORT(qmt_editor_width) std::int32_t qmt_editor_width() {
    return width;
}
QMT_WEB_EXPORT(qmt_editor_height) std::int32_t qmt_editor_height() {
    return height;
}
QMT_WEB_EXPORT(qmt_editor_pixels) std::uint8_t* qmt_editor_pixels() {
    return picture.get();
}
QMT_WEB_EXPORT(qmt_editor_damage) std::int32_t* qmt_editor_damage() {
    return damage;
}
QMT_WEB_EXPORT(qmt_editor_pause_buffer) std::uint8_t* qmt_editor_pause_buffer() {
    return pauseBuffer;
}
QMT_WEB_EXPORT(qmt_editor_pause_buffer_size) std::int32_t qmt_editor_pause_buffer_size() {
    return std::int32_t(sizeof pauseBuffer);
}

// A value changed elsewhere: into the core, which marks the editor.
QMT_WEB_EXPORT(qmt_editor_set_value) void qmt_editor_set_value(std::int32_t index, float value) {
    if (core != nullptr) {
        core->setParameter(index, value);
    }
}

// The editor's idle and the window system's pending paints, then the changed part of the
// picture composed; 1 with the rectangle in the damage record when anything changed.
QMT_WEB_EXPORT(qmt_editor_paint) std::int32_t qmt_editor_paint() {
    Window* root = platform::windowing::findWindow(host);
    if (editor == nullptr || root == nullptr) {
        return 0;
    }
    editor->idle();
    pumpMessages();
    platform::raster::Damage changed;
    if (wholePictureChanged) {
        changed.add(RECT{0, 0, width, height});
        wholePictureChanged = false;
    }
    collectDamage(*root, 0, 0, changed);
    RECT bounds{width, height, 0, 0};
    for (int k = 0; k < changed.count(); ++k) {
        const RECT part{std::max(changed[k].left, LONG(0)), std::max(changed[k].top, LONG(0)),
                        std::min(changed[k].right, LONG(width)),
                        std::min(changed[k].bottom, LONG(height))};
        if (part.left >= part.right || part.top >= part.bottom) {
            continue;
        }
        compose(*root, 0, 0, part);
        bounds.left = std::min(bounds.left, part.left);
        bounds.top = std::min(bounds.top, part.top);
        bounds.right = std::max(bounds.right, part.right);
        bounds.bottom = std::max(bounds.bottom, part.bottom);
    }
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) {
        return 0;
    }
    damage[0] = bounds.left;
    damage[1] = bounds.top;
    damage[2] = bounds.right - bounds.left;
    damage[3] = bounds.bottom - bounds.top;
    return 1;
}

// The input devices as the controls poll them: the pointer (device pixels of the picture),
// the buttons held (1 main, 2 secondary, 4 middle), the keys held (1 Shift, 2 Ctrl, 4 Alt).
QMT_WEB_EXPORT(qmt_editor_input)
void qmt_editor_input(std::int32_t x, std::int32_t y, std::int32_t buttons, std::int32_t mods) {
    setInput(inputState(x, y, buttons, mods));
}

QMT_WEB_EXPORT(qmt_editor_pointer_down)
void qmt_editor_pointer_down(std::int32_t x, std::int32_t y, std::int32_t button,
                             std::int32_t mods) {
    sendButton(x, y, button, true, mods);
}

QMT_WEB_EXPORT(qmt_editor_pointer_up)
void qmt_editor_pointer_up(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t mods) {
    sendButton(x, y, button, false, mods);
}

QMT_WEB_EXPORT(qmt_editor_pointer_move)
void qmt_editor_pointer_move(std::int32_t x, std::int32_t y, std::int32_t) {
    int localX = 0, localY = 0;
    if (HWND target = windowAt(x, y, localX, localY)) {
        SendMessageA(target, WM_MOUSEMOVE, 0,
                     MAKELPARAM(WORD(std::int16_t(localX)), WORD(std::int16_t(localY))));
    }
}

// The second press of a double click, as the system reports it to a class that asks for
// double clicks (else as a press).
QMT_WEB_EXPORT(qmt_editor_double_click)
void qmt_editor_double_click(std::int32_t x, std::int32_t y, std::int32_t mods) {
    int localX = 0, localY = 0;
    HWND target = windowAt(x, y, localX, localY);
    Window* w = platform::windowing::findWindow(target);
    if (w == nullptr) {
        return;
    }
    const InputState held = inputState(x, y, 1, mods);
    setInput(held);
    const bool takesDouble =
        w->windowClass != nullptr && (w->windowClass->description.style & CS_DBLCLKS) != 0;
    deliver(target, takesDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN,
            platform::windowing::mouseKeyFlags(held), pointOf(localX, localY), held);
}

// Notches of the wheel, away from the user positive.
QMT_WEB_EXPORT(qmt_editor_wheel)
void qmt_editor_wheel(std::int32_t x, std::int32_t y, std::int32_t notches, std::int32_t mods) {
    int localX = 0, localY = 0;
    HWND target = windowAt(x, y, localX, localY);
    if (target == nullptr) {
        return;
    }
    InputState state = platform::headless::headlessBackend().current();
    state.cursor = POINT{x, y};
    state.shift = (mods & 1) != 0;
    state.control = (mods & 2) != 0;
    state.alt = (mods & 4) != 0;
    setInput(state);
    // The message carries the point on the screen, as the system's; the host window is at the
    // screen's origin.
    const WPARAM wParam = MAKEWPARAM(WORD(platform::windowing::mouseKeyFlags(state)),
                                     WORD(std::int16_t(notches * WHEEL_DELTA)));
    deliver(target, WM_MOUSEWHEEL, wParam, pointOf(x, y), state);
}

// A key (a Windows virtual key, 0 for none) and the character it types (0 for none) to the
// window with the focus, as the X11 face delivers them: the character follows only a key the
// window used. 1 when it used the key.
QMT_WEB_EXPORT(qmt_editor_key_down)
std::int32_t qmt_editor_key_down(std::int32_t key, std::int32_t character, std::int32_t mods) {
    HWND target = GetFocus();
    Window* w = platform::windowing::findWindow(target);
    if (w == nullptr || w->procedure == nullptr) {
        return 0;
    }
    InputState held = platform::headless::headlessBackend().current();
    held.shift = (mods & 1) != 0;
    held.control = (mods & 2) != 0;
    held.alt = (mods & 4) != 0;
    setInput(held);
    platform::windowing::setMessageKeys(&held);
    platform::windowing::takeKeyDeclined();
    w->procedure(target, WM_KEYDOWN, WPARAM(key), LPARAM(1));
    const bool declined = platform::windowing::takeKeyDeclined();
    if (!declined && character != 0 && IsWindow(target)) {
        w = platform::windowing::findWindow(target);
        if (w != nullptr && w->procedure != nullptr) {
            w->procedure(target, WM_CHAR, WPARAM(character), LPARAM(1));
            platform::windowing::takeKeyDeclined();
        }
    }
    if (IsWindow(target)) {
        w = platform::windowing::findWindow(target);
        if (w != nullptr && w->procedure != nullptr) {
            w->procedure(target, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001u));
            platform::windowing::takeKeyDeclined();
        }
    }
    platform::windowing::setMessageKeys(nullptr);
    held.shift = held.control = held.alt = false;
    setInput(held);
    return declined ? 0 : 1;
}

// One typed character (Latin-1) to the window with the focus (the value field, when open).
QMT_WEB_EXPORT(qmt_editor_char) void qmt_editor_char(std::int32_t character) {
    HWND target = GetFocus();
    if (character < 32 || character > 255 || target == nullptr) {
        return;
    }
    const InputState held = platform::headless::headlessBackend().current();
    const int key = keyOfCharacter(character);
    deliver(target, WM_KEYDOWN, WPARAM(key), LPARAM(1), held);
    if (IsWindow(target)) {
        deliver(target, WM_CHAR, WPARAM(character), LPARAM(1), held);
    }
    if (IsWindow(target)) {
        deliver(target, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001u), held);
    }
    platform::windowing::takeKeyDeclined();
}

// The page's keyboard came to the editor (its frame takes the keys) or left it.
QMT_WEB_EXPORT(qmt_editor_focus) void qmt_editor_focus(std::int32_t has) {
    if (editor == nullptr || editor->getFrame() == nullptr) {
        return;
    }
    if (has != 0) {
        HWND frameWindow = editor->getFrame()->getWindowHandle();
        // The value field keeps the keys while it is open.
        Window* focus = platform::windowing::findWindow(GetFocus());
        Window* frame = platform::windowing::findWindow(frameWindow);
        for (Window* w = focus; w != nullptr; w = w->parent) {
            if (w == frame) {
                return;
            }
        }
        SetFocus(frameWindow);
    } else {
        SetFocus(nullptr);
    }
}
