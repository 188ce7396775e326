// The single-line edit box. Its text is the window's text (WM_SETTEXT and WM_GETTEXT go to the
// default procedure); this file keeps the caret, the selection, the font and the margins, and
// turns key and character messages into edits.
#include "platform/windowing/EditBox.h"
#include "platform/api/Edit.h"
#include "platform/api/Gdi.h"
#include "platform/windowing/WindowSystem.h"

#include <algorithm>
#include <map>
#include <string>

namespace platform::windowing {
namespace {

// Per-box editing state, kept in the table below and keyed by handle rather than in the Window;
// caret and anchor are byte offsets into window.text, so the selection is empty exactly when they
// are equal.
struct EditState {
    std::size_t caret = 0;
    std::size_t anchor = 0; // the selection runs from anchor to caret
    HFONT font = nullptr;   // not owned: the sender keeps it alive
    // Margins are in pixels; EM_SETMARGINS with EC_USEFONTINFO sets 1 here instead of a width
    // taken from the font.
    int leftMargin = 1;
    int rightMargin = 1;
    // Largest text size in bytes that replaceSelection accepts; EM_LIMITTEXT with zero sets
    // 0x7FFFFFFE.
    std::size_t limit = 30000;
    // Set by WM_SETFOCUS and cleared by WM_KILLFOCUS; paint draws the highlight and the caret only
    // while it is true.
    bool focused = false;
};

// Never destroyed: a box may be destroyed by another static object's destructor at exit, after
// a table of static storage would have gone.
std::map<HWND, EditState>& states() {
    static auto* table = new std::map<HWND, EditState>;
    return *table;
}

// Null for a handle that never got WM_NCCREATE through this procedure or has had WM_NCDESTROY, so
// the caller falls back to the default procedure.
EditState* stateOf(HWND window) {
    auto found = states().find(window);
    return found == states().end() ? nullptr : &found->second;
}

// The caret may sit before or after the anchor, so start and end are the min and max: caret 2 and
// anchor 5 give start 2, end 5.
std::size_t selectionStart(const EditState& state) {
    return std::min(state.caret, state.anchor);
}

std::size_t selectionEnd(const EditState& state) {
    return std::max(state.caret, state.anchor);
}

// The whole client area is invalidated with erase, since paint redraws everything from the state.
void changed(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
}

// The new text is built in a copy, so a result over the limit leaves text, caret and anchor
// untouched. Example: "hello" with anchor 1, caret 3 and "X" becomes "hXlo", with caret and anchor
// both 2.
void replaceSelection(Window& window, EditState& state, const std::string& with) {
    const std::size_t start = selectionStart(state), end = selectionEnd(state);
    std::string text = window.text;
    text.replace(start, end - start, with);
    if (text.size() > state.limit) {
        return; // the system refuses what would pass the limit
    }
    window.text = text;
    state.caret = state.anchor = start + with.size();
    changed(handleOf(&window));
}

// Arrows, Home and End move only the caret, and the selection then collapses onto it at the
// bottom; Delete and other keys return early so the anchor is not reset there.
void keyDown(Window& window, EditState& state, WPARAM key) {
    const std::size_t length = window.text.size();
    switch (key) {
    case VK_LEFT:
        // Guarded because the caret is unsigned and would wrap below 0.
        state.caret = state.caret > 0 ? state.caret - 1 : 0;
        break;
    case VK_RIGHT:
        state.caret = std::min(state.caret + 1, length);
        break;
    case VK_HOME:
        state.caret = 0;
        break;
    case VK_END:
        state.caret = length;
        break;
    case VK_DELETE:
        // With no selection, Delete widens it one character to the right so replaceSelection
        // removes that character; at the end of the text nothing is removed but the box still
        // repaints.
        if (state.caret == state.anchor && state.caret < length) {
            state.anchor = state.caret + 1;
        }
        replaceSelection(window, state, "");
        return;
    default:
        return;
    }
    state.anchor = state.caret;
    changed(handleOf(&window));
}

void character(Window& window, EditState& state, WPARAM code) {
    // Only the low byte of the code is used; the text holds single bytes.
    const unsigned char c = static_cast<unsigned char>(code);
    if (c == 0x08) { // backspace
        // With no selection, backspace extends it one character to the left so the same
        // replacement removes it.
        if (state.caret == state.anchor && state.caret > 0) {
            state.anchor = state.caret - 1;
        }
        replaceSelection(window, state, "");
    } else if (c == 0x01) { // Ctrl+A selects everything
        state.anchor = 0;
        state.caret = window.text.size();
        changed(handleOf(&window));
    } else if (c >= 0x20 && c != 0x7F) {
        replaceSelection(window, state, std::string(1, char(c)));
    }
    // Enter, Escape, Tab and the other control characters do nothing in a single-line box.
}

int textWidth(HDC dc, const std::string& text) {
    SIZE extent{0, 0};
    if (!text.empty()) {
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    }
    return extent.cx;
}

// The line is drawn in three runs, before, inside and after the selection, so the selected run can
// get its own background and colour; each run starts at the measured end of the previous one.
void paint(Window& window, EditState& state) {
    const HWND handle = handleOf(&window);
    PAINTSTRUCT paintInfo{};
    HDC dc = BeginPaint(handle, &paintInfo);
    RECT client{0, 0, window.width(), window.height()};
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ previousFont =
        SelectObject(dc, state.font ? HGDIOBJ(state.font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);

    const std::string& text = window.text;
    // Alignment moves x from the left margin by half or all of the slack: width 100, margins 1 and
    // 1, text 40 wide and ES_CENTER give x = 1 + (98 - 40) / 2 = 30.
    const int available = window.width() - state.leftMargin - state.rightMargin;
    const int full = textWidth(dc, text);
    int x = state.leftMargin;
    if (window.style & ES_CENTER) {
        x += (available - full) / 2;
    } else if (window.style & ES_RIGHT) {
        x += available - full;
    }
    // A text wider than the box scrolls sideways so that the caret stays in view.
    const int caretX = textWidth(dc, text.substr(0, state.caret));
    // Scrolling overrides alignment: with 98 available and the caret at 150, x = 1 - (150 - 98 +
    // 1) = -52, putting the caret at -52 + 150 = 98, the last pixel before the right margin.
    if (full > available) {
        x = state.leftMargin - std::max(0, caretX - available + 1);
    }
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // A font that reports no height falls back to the whole window height.
    const int lineHeight = metrics.tmHeight > 0 ? int(metrics.tmHeight) : window.height();

    const std::size_t start = selectionStart(state), end = selectionEnd(state);
    const std::string before = text.substr(0, start), selected = text.substr(start, end - start),
                      after = text.substr(end);
    RECT line{x, 0, x + full, lineHeight};
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, before.c_str(), -1, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    line.left = x + textWidth(dc, before);
    // Without the focus the selection is drawn like the rest of the text.
    if (!selected.empty() && state.focused) {
        RECT highlight{line.left, 0, line.left + textWidth(dc, selected), lineHeight};
        HBRUSH brush = CreateSolidBrush(RGB(0, 120, 215));
        FillRect(dc, &highlight, brush);
        DeleteObject(brush);
        SetTextColor(dc, RGB(255, 255, 255));
    }
    DrawTextA(dc, selected.c_str(), -1, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    line.left += textWidth(dc, selected);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, after.c_str(), -1, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // The caret is a one-pixel bar, drawn only with the focus and no selection.
    if (state.focused && start == end) {
        RECT caret{x + caretX, 0, x + caretX + 1, lineHeight};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, previousFont);
    EndPaint(handle, &paintInfo);
}

} // namespace

LRESULT CALLBACK editBoxProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = findWindow(handle);
    if (!window) {
        return 0; // a message to a box destroyed on the way (Enter closing its own box)
    }
    if (message == WM_NCCREATE) {
        // Overwrites any earlier entry for this handle with the defaults.
        states()[handle] = EditState{};
        return DefWindowProcA(handle, message, wParam, lParam);
    }
    EditState* state = stateOf(handle);
    if (!state) {
        return DefWindowProcA(handle, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        // Removing the entry here keeps the table from growing with each destroyed box; the
        // message is not passed on.
        states().erase(handle);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first; caret and anchor then return to 0 so they
        // cannot point past a shorter text.
        const LRESULT result = DefWindowProcA(handle, message, wParam, lParam);
        state->caret = state->anchor = 0;
        changed(handle);
        return result;
    }
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam asks for a redraw; without it the new font shows at the next
        // paint.
        if (LOWORD(lParam)) {
            changed(handle);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case EM_SETMARGINS:
        if (wParam & EC_LEFTMARGIN) {
            state->leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam);
        }
        if (wParam & EC_RIGHTMARGIN) {
            state->rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam);
        }
        changed(handle);
        return 0;
    case EM_GETMARGINS:
        return MAKELRESULT(state->leftMargin, state->rightMargin);
    case EM_SETSEL: {
        const std::size_t length = window->text.size();
        // Casting through int turns a WPARAM of -1 negative. A negative start collapses the
        // selection onto the caret, a negative end means the end of the text, and both ends are
        // clamped: length 5 with (2, -1) gives anchor 2, caret 5.
        const long from = long(static_cast<int>(wParam)), to = long(static_cast<int>(lParam));
        if (from < 0) {
            state->anchor = state->caret; // removes the selection
        } else {
            state->anchor = std::min(std::size_t(from), length);
            state->caret = to < 0 ? length : std::min(std::size_t(to), length);
        }
        changed(handle);
        return 0;
    }
    case EM_GETSEL:
        // Either pointer may be null; the packed return holds start in the low word and end in the
        // high word, so offsets above 65535 are cut there.
        if (wParam) {
            *reinterpret_cast<DWORD*>(wParam) = DWORD(selectionStart(*state));
        }
        if (lParam) {
            *reinterpret_cast<DWORD*>(lParam) = DWORD(selectionEnd(*state));
        }
        return MAKELRESULT(selectionStart(*state), selectionEnd(*state));
    case EM_REPLACESEL:
        // A null lParam replaces the selection with nothing, deleting it.
        replaceSelection(*window, *state, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 0;
    case EM_LIMITTEXT:
        state->limit = wParam ? std::size_t(wParam) : std::size_t(0x7FFFFFFE);
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(state->limit);
    case WM_SETFOCUS:
        state->focused = true;
        changed(handle);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        changed(handle);
        return 0;
    case WM_LBUTTONDOWN:
        // A click only takes the focus; the caret does not move to the click.
        SetFocus(handle);
        return 0;
    case WM_KEYDOWN:
        keyDown(*window, *state, wParam);
        return 0;
    case WM_CHAR:
        character(*window, *state, wParam);
        return 0;
    case WM_PAINT:
        paint(*window, *state);
        return 0;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace platform::windowing
