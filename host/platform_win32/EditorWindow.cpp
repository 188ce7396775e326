/*
 * Hosts a plug-in editor in a top-level window whose class is registered once per process. open
 * gets the editor's size either through VST 2 dispatch or through the neutral Instance, creates a
 * window with that client area, opens the editor in it and requires at least one child window.
 * pumpOnce delivers queued messages and gives idle time to whichever editor is set. saveClientArea
 * copies the client area into a 32-bit DIB section and writes it as a BMP. The free functions list
 * the process's top-level windows and look up the plug-in's window class for the leftover checks.
 */
#include "host/platform_win32/EditorWindow.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "fileformats/Bmp.h"

namespace plughost {

namespace {

constexpr const char* hostWindowClass = "plughostEditorWindow";
constexpr DWORD hostWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing is plughost's decision, made after the editor has been closed.
    if (message == WM_CLOSE) {
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerHostClass() {
    WNDCLASSA existing{};
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // A window made earlier in the process already registered the class. Registering it again
    // would fail, so the existing one is reused.
    if (GetClassInfoA(instance, hostWindowClass, &existing)) {
        return true;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = hostWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = hostWindowClass;
    return RegisterClassA(&windowClass) != 0;
}

// 24-bit BMP; pixels given top-down as 0x00RRGGBB.
bool writeBmp(const std::string& path, int width, int height, const std::uint32_t* pixels) {
    return fileformats::writeFileBytes(path,
                                       fileformats::encodeBmp24(width, height, [&](int x, int y) {
                                           // Rows are stored one after another, top row first. In
                                           // a 4-wide image, pixel x=2, y=1 is pixels[1*4+2] =
                                           // pixels[6].
                                           return pixels[static_cast<std::size_t>(y) * width + x];
                                       }));
}

BOOL CALLBACK countChild(HWND, LPARAM counter) {
    // EnumChildWindows also visits the children's children, so the count includes every descendant
    // of the host window.
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) {
        return TRUE;
    }
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    // The input method windows the system gives each thread with windows are left out, so they are
    // never reported as leftovers.
    if (std::strcmp(name, "IME") != 0 && std::strcmp(name, "Default IME") != 0) {
        reinterpret_cast<std::vector<std::string>*>(list)->push_back(name);
    }
    return TRUE;
}

} // namespace

bool EditorWindow::open(vsthost::PluginInstance& instance, std::string& error) {
    plugin = &instance;
    const AEffect& record = *instance.record();
    if ((record.flags & effFlagsHasEditor) == 0) {
        error = "the plug-in has no editor (no effFlagsHasEditor)";
        return false;
    }
    ERect* rectangle = nullptr;
    // effEditGetRect writes a pointer to the plug-in's own rectangle. If the plug-in does not
    // answer, rectangle stays null and the check below fails.
    instance.dispatch(effEditGetRect, 0, 0, &rectangle);
    if (rectangle == nullptr || rectangle->right <= rectangle->left ||
        rectangle->bottom <= rectangle->top) {
        error = "the editor reports no rectangle (effEditGetRect)";
        return false;
    }
    // For example, left 0 and right 400 give a client width of 400.
    clientWidth = rectangle->right - rectangle->left;
    clientHeight = rectangle->bottom - rectangle->top;
    if (!createWindow(error)) {
        return false;
    }
    // editorOpen is set straight after effEditOpen. Even if the child-window check below fails,
    // closeEditor will still send effEditClose.
    instance.dispatch(effEditOpen, 0, 0, window);
    editorOpen = true;
    if (childWindowCount() == 0) {
        error = "the editor made no window inside the host's (effEditOpen)";
        return false;
    }
    return true;
}

bool EditorWindow::open(pluginhost::Instance& editorOf, std::string& error) {
    // Set before any check, so closeEditor closes the instance's editor even when only its size
    // was asked.
    instance = &editorOf;
    if (!editorOf.hasEditor()) {
        error = "the plug-in has no editor";
        return false;
    }
    pluginhost::EditorSize size;
    if (!editorOf.editorSize(size, error)) {
        return false;
    }
    // A client area the system can make: anything larger is not an editor's size.
    constexpr std::uint32_t largest = 16384;
    // The 16384 limit also keeps the casts to int below in range.
    if (size.width == 0 || size.height == 0 || size.width > largest || size.height > largest) {
        error = "the editor size " + std::to_string(size.width) + "x" +
                std::to_string(size.height) + " is not usable";
        return false;
    }
    clientWidth = static_cast<int>(size.width);
    clientHeight = static_cast<int>(size.height);
    if (!createWindow(error)) {
        return false;
    }
    if (!editorOf.openEditor(reinterpret_cast<pluginhost::NativeWindow>(window), error)) {
        return false;
    }
    editorOpen = true;
    if (childWindowCount() == 0) {
        error = "the editor made no window inside the host's";
        return false;
    }
    return true;
}

bool EditorWindow::createWindow(std::string& error) {
    if (!registerHostClass()) {
        error = "cannot register the host window's class";
        return false;
    }
    RECT frame{0, 0, clientWidth, clientHeight};
    // AdjustWindowRectEx grows the rectangle by the caption and borders of this style, so the
    // window's client area comes out exactly clientWidth by clientHeight.
    AdjustWindowRectEx(&frame, hostWindowStyle, FALSE, 0);
    window = CreateWindowExA(0, hostWindowClass, "plughost", hostWindowStyle, 40, 40,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        error = "cannot create the host window";
        return false;
    }
    // The window is shown and painted once before the editor is opened inside it.
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return true;
}

void EditorWindow::closeEditor() {
    // Only the VST 2 path sets plugin. The record check avoids dispatching to an instance whose
    // record is gone.
    if (editorOpen && plugin != nullptr && plugin->record() != nullptr) {
        plugin->dispatch(effEditClose);
    }
    // The instance's editor may exist without having opened (its size was asked). It is
    // closed once: the instance may be gone by the time this window is.
    if (instance != nullptr) {
        instance->closeEditor();
        instance = nullptr;
    }
    editorOpen = false;
}

void EditorWindow::close() {
    closeEditor();
    if (window != nullptr) {
        DestroyWindow(window);
        window = nullptr;
        // Delivers the messages that destroying the window leaves queued. editorOpen is already
        // false here, so neither editor gets idle time.
        pumpOnce();
    }
}

void EditorWindow::pumpOnce() {
    MSG message;
    // Drains every message queued for this thread, not only those for this window, because the
    // editor's child windows need theirs too.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (editorOpen && plugin != nullptr && plugin->record() != nullptr) {
        plugin->dispatch(effEditIdle);
    }
    if (editorOpen && instance != nullptr) {
        instance->idleEditor();
    }
}

POINT EditorWindow::clientOrigin() const {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

int EditorWindow::childWindowCount() const {
    int count = 0;
    if (window != nullptr) {
        EnumChildWindows(window, countChild, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

bool EditorWindow::saveClientArea(const std::string& path, std::string& error) const {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = clientWidth;
    // A negative height makes a top-down DIB: row 0 is the top row, which is the order writeBmp
    // expects.
    format.bmiHeader.biHeight = -clientHeight; // top-down rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(window);
    if (screen == nullptr) {
        error = "cannot get the window's device context";
        return false;
    }
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    bool copied = false;
    if (section != nullptr && memory != nullptr) {
        HGDIOBJ previous = SelectObject(memory, section);
        copied = BitBlt(memory, 0, 0, clientWidth, clientHeight, screen, 0, 0, SRCCOPY) != 0;
        // Makes sure the blit has finished before the pixels are read through bits.
        GdiFlush();
        SelectObject(memory, previous);
    }
    bool saved = false;
    if (copied) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(clientWidth) * clientHeight);
        const auto* source = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The top byte of a 32-bit BI_RGB pixel is unused, so it is cleared to give the
            // 0x00RRGGBB that writeBmp takes.
            pixels[i] = source[i] & 0x00FFFFFFu;
        }
        saved = writeBmp(path, clientWidth, clientHeight, pixels.data());
        if (!saved) {
            error = "cannot write " + path;
        }
    } else {
        error = "cannot copy the window's client area";
    }
    if (memory != nullptr) {
        DeleteDC(memory);
    }
    if (section != nullptr) {
        DeleteObject(section);
    }
    // Once GetDC has succeeded, the window's device context is released on every path, after the
    // memory context and the section are deleted.
    ReleaseDC(window, screen);
    return saved;
}

std::vector<std::string> remainingWindows() {
    std::vector<std::string> classes;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&classes));
    return classes;
}

bool editorClassRegistered(HMODULE module) {
    char name[40];
    // The class name is "Plugin" followed by the module handle in lower-case hex, padded to at
    // least 8 digits. A handle of 0x10000000 gives "Plugin10000000". Forty bytes hold even a
    // 16-digit handle.
    std::snprintf(name, sizeof name, "Plugin%08" PRIxPTR, reinterpret_cast<std::uintptr_t>(module));
    WNDCLASSA found{};
    return GetClassInfoA(module, name, &found) != 0;
}

} // namespace plughost
