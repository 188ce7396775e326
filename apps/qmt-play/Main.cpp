// qmt-play: one of the effects as a program of its own, on the JACK server (or PipeWire's
// JACK): its input and two outputs are JACK ports, its editor is a window of its own, and the
// program and values are remembered between runs.
//
//   qmt-play NAME [--program N] [--sound NAME] [--connect] [--no-editor] [--seconds S] [--client
//   NAME]
//                 [--no-settings] [--verbose]
//   qmt-play --list | --help
//
// Exit status: 0 after a normal end (window closed, Ctrl-C, --seconds passed) and for --list
// and --help, 1 for a mistake on the command line or an effect that cannot be made, 3 when no
// JACK server runs, 4 when the server went away while playing.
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

#include <jack/jack.h>

#include "apps/qmt-play/Players.h"
#include "framework/effect/standalone/CoreEditController.h"
#include "framework/effect/standalone/JackPlayer.h"
#include "framework/effect/standalone/Settings.h"

using namespace effect;

namespace {

// Set only by requestStop and polled by the main loop about every 33 ms. The loop then ends
// normally, so teardown and the settings save still happen after Ctrl-C or SIGTERM.
std::atomic<bool> stopRequested{false};

// Installed for both SIGINT and SIGTERM once JACK has started. It only raises the flag and leaves
// all the work to main.
void requestStop(int) {
    stopRequested.store(true);
}

// Exit status when the loop ended because the JACK server went away. A server that cannot be
// reached at start returns 3 directly instead.
constexpr int kServerGone = 4;

// Filled by parse. A program of -1 keeps the remembered or current program, an empty sound loads
// none, an empty client takes the effect's name, and seconds at 0 plays until stopped.
struct Options {
    std::string name;
    int program = -1;
    std::string sound;
    bool connect = false;
    bool editor = true;
    bool settings = true;
    bool verbose = false;
    bool help = false;
    bool list = false;
    double seconds = 0.0; // 0: until stopped
    std::string client;
};

// Goes to stderr after a bad command line and to stdout for --help. The effect names come from
// playerNames.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: qmt-play NAME [--program N] [--sound NAME] [--connect] [--no-editor]\n"
                 "                [--seconds S] [--client NAME] [--no-settings] [--verbose]\n"
                 "       qmt-play --list | --help\n"
                 "  NAME           one of: %s\n",
                 play::playerNames().c_str());
    std::fprintf(to, "  --program N    start on program N (1 to 16)\n"
                     "  --sound NAME   start with the factory sound NAME (see --list)\n"
                     "  --connect      connect to the system's capture and playback ports\n"
                     "  --no-editor    no window: run until Ctrl-C (or --seconds)\n"
                     "  --seconds S    end after S seconds\n"
                     "  --client NAME  the JACK client's name (the effect's by default)\n"
                     "  --no-settings  neither read nor write the remembered program and values\n"
                     "  --verbose      show the JACK library's own messages\n"
                     "  --list         list the effects, their programs and factory sounds\n"
                     "  -h, --help     show this help\n");
}

// --help anywhere wins before any other check, so "qmt-play --bogus --help" shows the help and
// exits 0. --list must stand alone as the first argument. Otherwise the first argument is taken as
// the name unchecked: main looks it up.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            options.help = true;
            return true;
        }
    }
    // No arguments at all is a mistake, so main prints the usage to stderr and exits 1.
    if (argc < 2) {
        return false;
    }
    if (std::string(argv[1]) == "--list") {
        options.list = argc == 2;
        if (!options.list) {
            std::fprintf(stderr, "qmt-play: --list takes nothing else\n");
        }
        return options.list;
    }
    options.name = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that takes a value but comes last fails its branch here and ends up as
        // "unknown option".
        const bool hasValue = i + 1 < argc;
        if (a == "--program" && hasValue) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // The end check rejects trailing text: "3x" leaves end on 'x'. An empty value parses
            // as 0 with end on the terminator, so n < 1 rejects it.
            if (*end != 0 || n < 1 || n > EffectCore::kProgramCount) {
                std::fprintf(stderr, "qmt-play: the program is a number from 1 to 16\n");
                return false;
            }
            // Stored zero-based, as setProgram takes it: "--program 1" becomes 0.
            options.program = static_cast<int>(n - 1);
        } else if (a == "--sound" && hasValue) {
            options.sound = argv[++i];
        } else if (a == "--seconds" && hasValue) {
            char* end = nullptr;
            options.seconds = std::strtod(argv[++i], &end);
            // The negated comparison also rejects NaN, since "nan" parses fully but NaN > 0 is
            // false. "0" is rejected too, so 0 keeps its meaning of "until stopped".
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
        } else if (a == "--verbose") {
            options.verbose = true;
        } else {
            std::fprintf(stderr, "qmt-play: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// Every effect by its name on the command line, with its programs.
int list() {
    // A core is made for each effect only to read its info and program names, and the unique_ptr
    // frees it before the next one is made.
    for (const ListedEffect& listed : listedEffects()) {
        std::unique_ptr<EffectCore> core(listed.parts.makeCore());
        if (core == nullptr) {
            std::fprintf(stderr, "qmt-play: the effect could not be made (out of memory)\n");
            return 1;
        }
        std::printf("%s (%s)\n", listed.lower, core->info().name);
        for (std::int32_t p = 0; p < EffectCore::kProgramCount; ++p) {
            // Zeroed, so if getProgramNameAt writes nothing the line shows an empty name.
            char name[EffectCore::kProgramNameSize] = {};
            core->getProgramNameAt(p, name);
            std::printf("  %2d  %s\n", p + 1, name);
        }
        std::printf("  sounds\n");
        for (const Sound& sound : core->info().sounds) {
            std::printf("      %s\n", sound.name);
        }
    }
    // A failed write to stdout, such as a full disk, turns into status 1 instead of a silent 0.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The JACK library's own messages, which say the same as ours in its words.
void quiet(const char*) {}

// The editor in a top-level window of its own, closed with the window.
class EditorWindow {
public:
    // Every early return leaves open false, and main then drops the window and plays without an
    // editor. The destructor copes with a display but no window.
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
        // With this protocol, closing the window makes the window manager send a ClientMessage
        // instead of ending the connection. idle() watches for that message.
        deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteMessage, 1);
        XMapWindow(display, window);
        // The round trip makes sure the window exists on the server before the editor is given its
        // id as its parent.
        XSync(display, False);
        // The X window id is passed as a pointer-sized integer. Only a return value of 1 counts as
        // opened.
        open =
            editor.openFromHost(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))) == 1;
    }

    // The editor is closed while its parent window still exists, and only then is the window
    // destroyed.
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
        // Drains every queued event without blocking. Only the delete message matters, and the
        // other events are dropped.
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
        // Equal minimum and maximum pin the size. If the hints cannot be allocated, none are set
        // and the window manager may let the user resize it.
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
        usage(stderr);
        return 1;
    }
    if (options.help) {
        usage(stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (options.list) {
        return list();
    }
    // Set before the client opens, so the library's messages while it looks for a server are
    // silenced too.
    if (!options.verbose) {
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
    }
    const ListedEffect* player = play::findPlayer(options.name);
    if (player == nullptr) {
        std::fprintf(stderr, "qmt-play: no effect called %s (one of: %s)\n", options.name.c_str(),
                     play::playerNames().c_str());
        return 1;
    }
    // Done before the core and editor are made.
    play::registerBitmaps(*player);
    std::unique_ptr<EffectCore> core(player->parts.makeCore());
    // A core that is not ready is treated like one that could not be made at all.
    if (core == nullptr || !core->ready()) {
        std::fprintf(stderr, "qmt-play: the effect could not be made (out of memory)\n");
        return 1;
    }
    const EffectInfo& info = core->info();
    // soundIndex gives a negative value for an unknown name, and -1 also stands for "no sound
    // asked for".
    const std::int32_t sound = options.sound.empty() ? -1 : info.soundIndex(options.sound.c_str());
    if (!options.sound.empty() && sound < 0) {
        std::fprintf(stderr, "qmt-play: %s has no sound called \"%s\" (qmt-play --list)\n",
                     info.name, options.sound.c_str());
        return 1;
    }

    // Empty with --no-settings. From here on an empty path means nothing is read or saved.
    std::string settings = options.settings ? standalone::settingsPath(info) : "";
    if (!settings.empty()) {
        // Loaded before --program so the command line overrides the remembered program. The sound
        // below loads after the program is set.
        standalone::loadSettings(*core, settings);
    }
    if (options.program >= 0) {
        core->setProgram(options.program);
    }
    // Into the current program: the one --program chose, or the remembered one.
    if (sound >= 0) {
        core->loadSound(sound);
    }
    // Said once, here; the player plays on and keeps nothing.
    std::string settingsError;
    // Checked now so the problem is reported once at start. Clearing the path also skips the save
    // at the end.
    if (!settings.empty() && !standalone::settingsWritable(settings, settingsError)) {
        std::fprintf(stderr, "qmt-play: the program and values will not be remembered: %s\n",
                     settingsError.c_str());
        settings.clear();
    }

    standalone::JackPlayer jack(*core);
    std::string error;
    // A failure to start, such as no server running, exits 3 before any editor or signal handler
    // exists.
    if (!jack.start(options.client.empty() ? info.name : options.client, error)) {
        std::fprintf(stderr, "qmt-play: %s\n", error.c_str());
        return 3;
    }
    // A failed connection is reported but not fatal. The ports stay open for manual connection.
    if (options.connect && !jack.connectToSystem(error)) {
        std::fprintf(stderr, "qmt-play: not connected: %s\n", error.c_str());
    }
    std::printf("qmt-play: %s on JACK as %s\n", info.name, jack.clientName().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    // Declared before editor and window so it outlives both. The core's observer is pointed at the
    // editor so value changes reach it.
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
        // Covers an editor that could not be made, no X display, and an editor that refused to
        // open. Playing goes on headless.
        if (window == nullptr || !window->isOpen()) {
            std::fprintf(stderr, "qmt-play: no editor (no X display?): playing on without it\n");
            window.reset();
        }
    }

    const auto start = std::chrono::steady_clock::now();
    // Ends on a signal, on the server going away, on the window being closed, or when --seconds
    // has passed.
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

    // Teardown in this order: the resize callback first, so the controller can't call into a freed
    // EditorWindow, then the window, which closes the editor. The observer is cleared before the
    // editor it points to is destroyed.
    controller.setWindowResize(nullptr, nullptr);
    window.reset();
    core->setObserver(nullptr);
    editor.reset();
    // Read before stop(). Both the message and exit status 4 rest on it.
    const bool gone = jack.serverGone();
    jack.stop();
    if (gone) {
        std::fprintf(stderr, "qmt-play: the JACK server went away: stopped playing\n");
    }
    // Saved even after the server went away. A failed save is reported, but the exit status stays
    // as it is.
    if (!settings.empty() && !standalone::saveSettings(*core, settings, error)) {
        std::fprintf(stderr, "qmt-play: the settings were not saved: %s\n", error.c_str());
    }
    return gone ? kServerGone : 0;
}
