// plughost shot of a CLAP plug-in on Linux: creates the editor through the gui extension,
// embeds it in a top-level X11 window of the size it asks for, serves the plug-in's timers
// and main-thread requests as a host's event loop does until what the server shows has
// settled, saves it as PNG and checks that gui.destroy leaves no window behind.
#include "host/plughost/ClapCommands.h"
#include "host/plughost/CommandLine.h"
#include "host/plughost/X11HostWindow.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace plughost {

namespace {

// A colour no editor paints over its whole area: the window before the editor has drawn.
constexpr std::uint32_t blankColor = 0xFF00FF;
// Each pass of the serving loops sleeps this long after servicing the plug-in and before draining
// X events, so the 5 s paint timeout allows at most about 500 passes.
constexpr auto serveInterval = std::chrono::milliseconds(10);
constexpr auto paintTimeout = std::chrono::seconds(5);
// A size from get_size above this in either dimension is refused before any window is created, as
// is a zero width or height.
constexpr std::uint32_t largestEditor = 4096;

// Filled by parseOptions; positional must end up holding exactly the plug-in path and the PNG
// path, and scale stays empty unless --scale was given, so set_scale is only called when asked
// for.
struct ShotOptions {
    std::vector<std::string> positional;
    std::vector<ClapSetting> settings;
    std::string pluginId;
    std::int64_t waitMilliseconds = 0;
    std::optional<double> scale;
};

bool parseOptions(const Arguments& arguments, ShotOptions& options) {
    auto apply = [&options](const std::string& option, const std::string& value) {
        if (option == "--set") {
            ClapSetting setting;
            if (!parseClapSetting(value, setting)) {
                reportError("--set wants INDEX=VALUE, got " + value);
                return false;
            }
            options.settings.push_back(setting);
            return true;
        }
        if (option == "--id") {
            options.pluginId = value;
            return true;
        }
        if (option == "--scale") {
            double scale = 1.0;
            if (!readScaleOption(option, value, scale)) {
                return false;
            }
            options.scale = scale;
            return true;
        }
        // Only --wait can reach here, since scanArguments hands on no option but the four listed;
        // the wait is bounded to 0 through 600000 ms, and a repeated --wait, --id or --scale keeps
        // the last value while each --set is added.
        return readIntegerOption(option, value, "milliseconds", 0, 600000,
                                 options.waitMilliseconds);
    };
    return scanArguments(arguments, {}, {"--set", "--id", "--wait", "--scale"}, options.positional,
                         apply);
}

// Also true for a picture with no pixels at all.
bool isBlank(const Picture& picture) {
    for (const std::uint32_t p : picture.pixels) {
        if (p != blankColor) {
            return false;
        }
    }
    return true;
}

// Serves the plug-in as a host's event loop does until two pictures in a row agree and show
// more than the blank window, then for the time asked; false if the editor never painted.
bool serveUntilPainted(claphost::ClapInstance& plugin, X11HostWindow& window,
                       std::int64_t waitMilliseconds, Picture& picture) {
    // Starts empty, so the first grab can never count as painted: at least two successful grabs
    // are needed before painting is detected.
    Picture previous;
    bool painted = false;
    const auto deadline = std::chrono::steady_clock::now() + paintTimeout;
    while (!painted && std::chrono::steady_clock::now() < deadline) {
        plugin.serviceMainThread();
        std::this_thread::sleep_for(serveInterval);
        window.drainEvents();
        if (window.grab(picture)) {
            // A grab counts only if it shows something other than the blank colour and equals the
            // grab before it, so a half-drawn frame is not taken; with grabs blank, A, A, painted
            // becomes true at the third. A failed grab leaves previous unchanged.
            painted = !isBlank(picture) && picture == previous;
            previous = picture;
        }
    }
    // The extra wait is counted from when painting was detected, not from the start; with --wait 0
    // the loop below does not run.
    const auto settle =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (painted && std::chrono::steady_clock::now() < settle) {
        plugin.serviceMainThread();
        std::this_thread::sleep_for(serveInterval);
        window.drainEvents();
    }
    // After a wait the picture is taken again, so the saved image shows the editor as it is after
    // the wait rather than at first detection.
    if (painted && waitMilliseconds > 0) {
        plugin.serviceMainThread();
        window.grab(picture);
    }
    return painted;
}

} // namespace

// The steps run in a fixed order: options, X connection, plug-in, parameter flush, gui checks,
// create, scale, size, window, set_parent, show, serving, hide, destroy, then the checks; bad
// arguments or settings give exitUsage and any other failure exitFailure.
int clapShotCommand(const Arguments& arguments) {
    ShotOptions options;
    if (!parseOptions(arguments, options)) {
        return exitUsage;
    }
    if (options.positional.size() != 2) {
        reportError("usage: plughost shot PLUGIN.clap OUT.png [--set I=V ...] [--id ID] "
                    "[--wait MS] [--scale S]");
        return exitUsage;
    }
    std::string error;
    X11HostWindow window;
    // Connecting first means no plug-in is loaded when no display is reachable.
    if (!window.connect(error)) {
        reportError(error);
        return exitFailure;
    }
    ClapSession session;
    if (!openClapSession(options.positional[0], options.pluginId, session)) {
        return exitFailure;
    }
    std::vector<claphost::ParameterChange> changes;
    // A setting that clapChanges rejects is treated as a usage error, not as a failure of the
    // plug-in.
    if (!clapChanges(session, options.settings, changes)) {
        return exitUsage;
    }
    claphost::ClapInstance& plugin = *session.instance;
    // The --set values reach the plug-in before its editor exists.
    if (!plugin.flush(changes, error)) {
        reportError(error);
        return exitFailure;
    }
    const clap_plugin* record = &plugin.plugin();
    const clap_plugin_gui* gui = plugin.gui();
    // Every gui function that is later called without a check is required here; show, hide and
    // set_scale are optional and tested where used. The false asks for an embedded, not a
    // floating, editor.
    if (gui == nullptr || gui->create == nullptr || gui->destroy == nullptr ||
        gui->get_size == nullptr || gui->set_parent == nullptr ||
        gui->is_api_supported == nullptr ||
        !gui->is_api_supported(record, CLAP_WINDOW_API_X11, false)) {
        reportError("the plug-in has no editor to embed in an X11 window");
        return exitFailure;
    }
    if (!gui->create(record, CLAP_WINDOW_API_X11, false)) {
        reportError("the plug-in did not create its editor (gui.create returned false)");
        return exitFailure;
    }
    // From here on the editor exists and is destroyed on every path.
    struct Editor {
        const clap_plugin_gui* gui;
        const clap_plugin* record;
        bool alive = true;
        void destroy() {
            if (alive) {
                gui->destroy(record);
                alive = false;
            }
        }
        ~Editor() { destroy(); }
    } editor{gui, record};

    // The host's factor, before the size is asked.
    if (options.scale && (gui->set_scale == nullptr || !gui->set_scale(record, *options.scale))) {
        reportError("the plug-in did not take the editor scale (gui.set_scale returned false)");
        return exitFailure;
    }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!gui->get_size(record, &width, &height) || width == 0 || height == 0 ||
        width > largestEditor || height > largestEditor) {
        reportError("the editor size " + std::to_string(width) + "x" + std::to_string(height) +
                    " is not usable");
        return exitFailure;
    }
    // The window starts filled with the blank colour, so every grab is blank until the editor
    // draws over it.
    if (!window.create(0, 0, static_cast<int>(width), static_cast<int>(height), blankColor,
                       error)) {
        reportError(error);
        return exitFailure;
    }
    clap_window parent{};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window.id();
    if (!gui->set_parent(record, &parent)) {
        reportError("the plug-in refused the host's window (gui.set_parent returned false)");
        return exitFailure;
    }
    if (gui->show != nullptr) {
        gui->show(record);
    }
    Picture picture;
    const bool painted = serveUntilPainted(plugin, window, options.waitMilliseconds, picture);
    // Counted while the editor is still shown; the check below requires exactly one child window
    // here and none after destroy.
    const int childrenOpen = window.childCount();
    if (gui->hide != nullptr) {
        gui->hide(record);
    }
    // Destroyed before the checks so that the child and timer counts measure what destroy left;
    // draining events first lets the server apply the destruction before counting.
    editor.destroy();
    window.drainEvents();
    const int childrenLeft = window.childCount();
    const std::size_t timersLeft = plugin.host().timers().size();

    // The checks run after destroy, so every failure path has already torn the editor down; only
    // the first failing check is reported, in the order paint, save, windows, timers, thread
    // rules.
    if (!painted) {
        reportError("the editor did not paint within " + std::to_string(paintTimeout.count()) +
                    " s");
        return exitFailure;
    }
    if (!savePng(picture, options.positional[1], error)) {
        reportError(error);
        return exitFailure;
    }
    if (childrenOpen != 1 || childrenLeft != 0) {
        reportError("the editor had " + std::to_string(childrenOpen) +
                    " window(s) in the host's window while open and left " +
                    std::to_string(childrenLeft) + " after gui.destroy");
        return exitFailure;
    }
    if (timersLeft > 0) {
        reportError("gui.destroy left " + std::to_string(timersLeft) + " timer(s) registered");
        return exitFailure;
    }
    const std::vector<std::string> faults = plugin.host().threadFaults();
    if (!faults.empty()) {
        reportError("the plug-in broke a thread rule: " + faults.front());
        return exitFailure;
    }
    std::cout << "editor " << width << 'x' << height << " saved to " << options.positional[1]
              << "; destroyed with no window or timer left\n";
    return exitSuccess;
}

} // namespace plughost
