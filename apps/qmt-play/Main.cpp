// qmt-play: one of the effects as a program of its own, on the JACK server (or PipeWire's
// JACK): its input and two outputs are JACK ports, its editor is a window of its own, and the
// program and values are remembered between runs.
//
//   qmt-play NAME [--program N] [--connect] [--no-editor] [--seconds S] [--client NAME]
//                 [--no-settings]
//
// Exit status: 0 after a normal end (window closed, Ctrl-C, --seconds passed, the server
// gone), 1 for a mistake on the command line or an effect that cannot be made, 3 when no JACK
// server runs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "apps/qmt-play/Players.h"
#include "framework/effect/standalone/CoreEditController.h"
#include "framework/effect/standalone/JackPlayer.h"
#include "framework/effect/standalone/Settings.h"

using namespace effect;

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested.store(true);
}

struct Options {
    std::string name;
    int program = -1;
    bool connect = false;
    bool editor = true;
    bool settings = true;
    double seconds = 0.0; // 0: until stopped
    std::string client;
};

void usage() {
    std::fprintf(stderr,
                 "usage: qmt-play NAME [--program N] [--connect] [--no-editor] [--seconds S]\n"
                 "                [--client NAME] [--no-settings]\n"
                 "  NAME           tarvik, ombrel or quisel\n"
                 "  --program N    start on program N (1 to 16)\n"
                 "  --connect      connect to the system's capture and playback ports\n"
                 "  --no-editor    no window: run until Ctrl-C (or --seconds)\n"
                 "  --seconds S    end after S seconds\n"
                 "  --client NAME  the JACK client's name (the effect's by default)\n"
                 "  --no-settings  neither read nor write the remembered program and values\n");
}

bool parse(int argc, char** argv, Options& options) {
    if (argc < 2) {
        return false;
    }
    options.name = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--program" && hasValue) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != 0 || n < 1 || n > EffectCore::kProgramCount) {
                std::fprintf(stderr, "qmt-play: the program is a number from 1 to 16\n");
                return false;
            }
            options.program = static_cast<int>(n - 1);
        } else if (a == "--seconds" && hasValue) {
            char* end = nullptr;
            options.seconds = std::strtod(argv[++i], &end);
            if (*end != 0 || !(options.seconds > 0.0)) {
                std::fprintf(stderr, "qmt-play: --seconds takes a positive number\n");
                return false;
            }
        } else if (a == "--client" && hasValue) {
            options.client = argv[++i];
        } else if (a == "--connect") {
            options.connect = true;
        } else if (a == "--no-editor") {
            options.editor = false;
        } else if (a == "--no-settings") {
            options.settings = false;
        } else {
            std::fprintf(stderr, "qmt-play: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// The editor in a top-level window of its own, closed with the window.
class EditorWindow {
public:
    EditorWindow(GuiEditor& editor, const char* title) : editor(editor) {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (!editor.getSize(width, height)) {
            return;
        }
        // At the editor's size in device pixels (at its factor).
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                     0, 0);
        XStoreName(display, window, title);
        fixSize(width, height);
        deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteMessage, 1);
        XMapWindow(display, window);
        XSync(display, False);
        open =
            editor.openFromHost(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))) == 1;
    }

    ~EditorWindow() {
        if (open) {
            editor.closeFromHost();
        }
        if (display != nullptr) {
            if (window != 0) {
                XDestroyWindow(display, window);
            }
            XCloseDisplay(display);
        }
    }

    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    bool isOpen() const { return open; }

    // The editor's factor changed while open: the window takes its new size.
    static bool resize(void* self, std::int32_t width, std::int32_t height) {
        auto& editorWindow = *static_cast<EditorWindow*>(self);
        if (editorWindow.window == 0 || width <= 0 || height <= 0) {
            return false;
        }
        editorWindow.fixSize(width, height);
        XResizeWindow(editorWindow.display, editorWindow.window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XFlush(editorWindow.display);
        return true;
    }

    // The window's events and the editor's idle; false once the user closed the window.
    bool idle() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteMessage) {
                return false;
            }
        }
        editor.idle();
        editor.closeIfRequested();
        return true;
    }

private:
    // A fixed size: the editor is drawn for exactly this one.
    void fixSize(std::int32_t width, std::int32_t height) {
        if (XSizeHints* hints = XAllocSizeHints()) {
            hints->flags = PMinSize | PMaxSize;
            hints->min_width = hints->max_width = width;
            hints->min_height = hints->max_height = height;
            XSetWMNormalHints(display, window, hints);
            XFree(hints);
        }
    }

    GuiEditor& editor;
    Display* display = nullptr;
    Window window = 0;
    Atom deleteMessage = 0;
    bool open = false;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 1;
    }
    const play::Player* player = play::findPlayer(options.name);
    if (player == nullptr) {
        std::fprintf(stderr, "qmt-play: no effect called %s (tarvik, ombrel or quisel)\n",
                     options.name.c_str());
        return 1;
    }
    player->registerBitmaps();
    std::unique_ptr<EffectCore> core(player->parts.makeCore());
    if (core == nullptr || !core->ready()) {
        std::fprintf(stderr, "qmt-play: the effect could not be made (out of memory)\n");
        return 1;
    }
    const EffectInfo& info = core->info();

    const std::string settings = options.settings ? standalone::settingsPath(info) : "";
    if (!settings.empty()) {
        standalone::loadSettings(*core, settings);
    }
    if (options.program >= 0) {
        core->setProgram(options.program);
    }

    standalone::JackPlayer jack(*core);
    std::string error;
    if (!jack.start(options.client.empty() ? info.name : options.client, error)) {
        std::fprintf(stderr, "qmt-play: %s\n", error.c_str());
        return 3;
    }
    if (options.connect && !jack.connectToSystem(error)) {
        std::fprintf(stderr, "qmt-play: not connected: %s\n", error.c_str());
    }
    std::printf("qmt-play: %s on JACK as %s\n", info.name, jack.clientName().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    standalone::CoreEditController controller(*core);
    std::unique_ptr<GuiEditor> editor;
    std::unique_ptr<EditorWindow> window;
    if (options.editor) {
        editor.reset(player->parts.makeEditor(controller));
        if (editor != nullptr) {
            core->setObserver(editor.get());
            window = std::make_unique<EditorWindow>(*editor, info.name);
            controller.setWindowResize(&EditorWindow::resize, window.get());
        }
        if (window == nullptr || !window->isOpen()) {
            std::fprintf(stderr, "qmt-play: no editor (no X display?): playing on without it\n");
            window.reset();
        }
    }

    const auto start = std::chrono::steady_clock::now();
    while (!stopRequested.load() && !jack.serverGone()) {
        if (window != nullptr && !window->idle()) {
            break;
        }
        if (options.seconds > 0.0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                options.seconds) {
            break;
        }
        // About 30 idles a second, as hosts give their editors.
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }

    controller.setWindowResize(nullptr, nullptr);
    window.reset();
    core->setObserver(nullptr);
    editor.reset();
    jack.stop();
    if (jack.serverGone()) {
        std::fprintf(stderr, "qmt-play: the JACK server went away\n");
    }
    if (!settings.empty() && !standalone::saveSettings(*core, settings, error)) {
        std::fprintf(stderr, "qmt-play: the settings were not saved: %s\n", error.c_str());
    }
    return 0;
}
