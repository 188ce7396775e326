// plughost shot on Linux: embeds the editor in a top-level X11 window of the size it asks
// for, gives it its time as a host's event loop does until what the server shows has settled,
// saves it as PNG and checks that closing the editor leaves no window behind.
#include "host/plughost/ShotCommand.h"
#include "host/plughost/CommandLine.h"
#include "host/plughost/InstanceSupport.h"
#include "host/plughost/X11HostWindow.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace plughost {

const char* shotCommandUsage =
    "  shot PLUGIN OUT.png [--set I=V ...] [--program K] [--id ID] [--wait MS] [--scale S]\n"
    "      opens the editor in an X11 window (DISPLAY), idles until it has painted and then\n"
    "      for MS milliseconds more (0), saves the window as PNG and checks that closing\n"
    "      leaves no window; --scale tells the editor the host's factor S first\n";

namespace {

// A colour no editor paints over its whole area: the window before the editor has drawn.
constexpr std::uint32_t blankColor = 0xFF00FF;
constexpr auto serveInterval = std::chrono::milliseconds(10);
constexpr auto paintTimeout = std::chrono::seconds(5);
constexpr std::uint32_t largestEditor = 4096;

struct ShotOptions {
    std::vector<std::string> positional;
    std::string program;
    std::vector<Setting> settings;
    std::string pluginId;
    std::int64_t waitMilliseconds = 0;
    std::optional<double> scale;
};

bool parseOptions(const Arguments& arguments, ShotOptions& options) {
    auto apply = [&options](const std::string& option, const std::string& value) {
        if (option == "--set") {
            return addValueSetting(value, options.settings);
        }
        if (option == "--id") {
            options.pluginId = value;
            return true;
        }
        if (option == "--program") {
            options.program = value;
            return true;
        }
        if (option == "--scale") {
            return readScaleOption(option, value, options.scale);
        }
        return readIntegerOption(option, value, "milliseconds", 0, 600000,
                                 options.waitMilliseconds);
    };
    return scanArguments(arguments, {}, {"--set", "--id", "--program", "--wait", "--scale"},
                         options.positional, apply);
}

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
bool serveUntilPainted(pluginhost::Instance& plugin, X11HostWindow& window,
                       std::int64_t waitMilliseconds, Picture& picture) {
    Picture previous;
    bool painted = false;
    const auto deadline = std::chrono::steady_clock::now() + paintTimeout;
    while (!painted && std::chrono::steady_clock::now() < deadline) {
        plugin.idleEditor();
        std::this_thread::sleep_for(serveInterval);
        window.drainEvents();
        if (window.grab(picture)) {
            painted = !isBlank(picture) && picture == previous;
            previous = picture;
        }
    }
    const auto settle =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (painted && std::chrono::steady_clock::now() < settle) {
        plugin.idleEditor();
        std::this_thread::sleep_for(serveInterval);
        window.drainEvents();
    }
    if (painted && waitMilliseconds > 0) {
        plugin.idleEditor();
        window.grab(picture);
    }
    return painted;
}

} // namespace

int shotCommand(const Arguments& arguments) {
    ShotOptions options;
    if (!parseOptions(arguments, options)) {
        return exitUsage;
    }
    if (options.positional.size() != 2) {
        reportError("usage: plughost shot PLUGIN OUT.png [--set I=V ...] [--program K] [--id ID] "
                    "[--wait MS] [--scale S]");
        return exitUsage;
    }
    std::string error;
    X11HostWindow window;
    if (!window.connect(error)) {
        reportError(error);
        return exitFailure;
    }
    const std::unique_ptr<pluginhost::Instance> instance =
        openPlugin(options.positional[0], options.pluginId);
    if (instance == nullptr) {
        return exitFailure;
    }
    pluginhost::Instance& plugin = *instance;
    if (!settingsInRange(plugin, options.settings)) {
        return exitUsage;
    }
    // The program or preset first, so that the values set win over its own.
    if (!options.program.empty() &&
        !plugin.loadPreset(pluginhost::Preset{options.program, ""}, error)) {
        reportError(error);
        return exitFailure;
    }
    if (!applySettings(plugin, options.settings)) {
        return exitFailure;
    }
    if (!plugin.hasEditor()) {
        reportError("the plug-in has no editor to embed in an X11 window");
        return exitFailure;
    }
    // From here on the editor may exist and is closed on every path.
    struct Editor {
        pluginhost::Instance& plugin;
        ~Editor() { plugin.closeEditor(); }
    } editor{plugin};

    // The host's factor, before the size is asked.
    if (options.scale && !plugin.setEditorScale(*options.scale)) {
        reportError("the plug-in did not take the editor scale");
        return exitFailure;
    }
    pluginhost::EditorSize size;
    if (!plugin.editorSize(size, error)) {
        reportError(error);
        return exitFailure;
    }
    if (size.width > largestEditor || size.height > largestEditor) {
        reportError("the editor size " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + " is not usable");
        return exitFailure;
    }
    // The server keeps no pixels of a window beyond its screen's edge, so nothing could be read.
    if (size.width > std::uint32_t(window.screenWidth()) ||
        size.height > std::uint32_t(window.screenHeight())) {
        reportError("the editor (" + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + ") is larger than the X screen (" +
                    std::to_string(window.screenWidth()) + "x" +
                    std::to_string(window.screenHeight()) +
                    "): run it on a larger one, such as Xvfb -screen 0 3840x2160x24");
        return exitFailure;
    }
    if (!window.create(0, 0, static_cast<int>(size.width), static_cast<int>(size.height),
                       blankColor, error)) {
        reportError(error);
        return exitFailure;
    }
    if (!plugin.openEditor(window.id(), error)) {
        reportError(error);
        return exitFailure;
    }
    Picture picture;
    const bool painted = serveUntilPainted(plugin, window, options.waitMilliseconds, picture);
    const int childrenOpen = window.childCount();
    plugin.closeEditor();
    window.drainEvents();
    const int childrenLeft = window.childCount();
    const std::vector<std::string> leftovers = plugin.editorLeftovers();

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
                    std::to_string(childrenLeft) + " after it was closed");
        return exitFailure;
    }
    if (!leftovers.empty()) {
        reportError(leftovers.front());
        return exitFailure;
    }
    const std::vector<std::string> faults = plugin.ruleBreaks();
    if (!faults.empty()) {
        reportError("the plug-in broke a " + faults.front());
        return exitFailure;
    }
    std::cout << "editor " << size.width << 'x' << size.height << " saved to "
              << options.positional[1] << "; closed with no window left\n";
    return exitSuccess;
}

} // namespace plughost
