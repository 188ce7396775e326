// plughost shot on Linux: asks the editor's size, opens the editor inside a top-level X11
// window of that size, calls the editor's idle as a host does until what the server shows has
// settled, saves it as PNG and checks that closing the editor leaves no window behind.
#include "host/plughost/CommandLine.h"
#include "host/plughost/PluginSetup.h"
#include "host/plughost/ShotCommand.h"
#include "host/plughost/X11HostWindow.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace plughost {

const char* shotCommandUsage =
    "  shot PLUGIN OUT.png [--set I=V ...] [--program K] [--wait MS] [--scale S]\n"
    "      opens the editor in an X11 window (DISPLAY), idles until it has painted and then\n"
    "      for MS milliseconds more (0), saves the window as PNG and checks that closing\n"
    "      leaves no window; --scale tells the editor the host's factor S first\n";

namespace {

// A colour no editor paints over its whole area: the window before the editor has drawn.
constexpr std::uint32_t blankColor = 0xFF00FF;
constexpr auto idleInterval = std::chrono::milliseconds(10);
constexpr auto paintTimeout = std::chrono::seconds(5);

struct ShotOptions {
    std::vector<std::string> positional;
    // --set and --program, at 44100 Hz in blocks of 512.
    PluginSetup setup;
    std::int64_t waitMilliseconds = 0;
    std::optional<double> scale;
};

bool parseShotOptions(const Arguments& arguments, ShotOptions& options) {
    auto apply = [&options](const std::string& option, const std::string& value) {
        if (isSetupOption(option)) {
            return applySetupOption(option, value, options.setup);
        }
        if (option == "--scale") {
            double scale = 1.0;
            if (!readScaleOption(option, value, scale)) {
                return false;
            }
            options.scale = scale;
            return true;
        }
        return readIntegerOption(option, value, "milliseconds", 0, 600000,
                                 options.waitMilliseconds);
    };
    return scanArguments(arguments, {}, {"--set", "--program", "--wait", "--scale"},
                         options.positional, apply);
}

bool isBlank(const Picture& picture) {
    for (std::uint32_t p : picture.pixels) {
        if (p != blankColor) {
            return false;
        }
    }
    return true;
}

// The options against the plug-in's record, and an editor to show.
bool checkAgainstRecord(const ShotOptions& options, const AEffect& record) {
    if (const ParameterSetting* bad = settingOutOfRange(options.setup.settings, record.numParams)) {
        reportError("parameter index " + std::to_string(bad->index) + " out of range");
        return false;
    }
    if (programOutOfRange(options.setup.program, record.numPrograms)) {
        reportError("program " + std::to_string(*options.setup.program) + " out of range");
        return false;
    }
    if ((record.flags & effFlagsHasEditor) == 0) {
        reportError("the plug-in has no editor");
        return false;
    }
    return true;
}

// The editor's size as the plug-in reports it, if usable.
bool editorSize(vsthost::PluginInstance& plugin, int& width, int& height) {
    ERect* rect = nullptr;
    if (plugin.dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        reportError("the plug-in reports no editor rectangle");
        return false;
    }
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        reportError("the editor rectangle " + std::to_string(width) + "x" + std::to_string(height) +
                    " is not usable");
        return false;
    }
    return true;
}

// Idles as a host does until two pictures in a row agree and show more than the blank window,
// then for the time asked; false if the editor never painted.
bool idleUntilPainted(vsthost::PluginInstance& plugin, X11HostWindow& window,
                      std::int64_t waitMilliseconds, Picture& picture) {
    Picture previous;
    bool painted = false;
    const auto deadline = std::chrono::steady_clock::now() + paintTimeout;
    while (!painted && std::chrono::steady_clock::now() < deadline) {
        plugin.dispatch(effEditIdle);
        std::this_thread::sleep_for(idleInterval);
        window.drainEvents();
        if (window.grab(picture)) {
            painted = !isBlank(picture) && picture == previous;
            previous = picture;
        }
    }
    const auto settle =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (painted && std::chrono::steady_clock::now() < settle) {
        plugin.dispatch(effEditIdle);
        std::this_thread::sleep_for(idleInterval);
        window.drainEvents();
    }
    if (painted && waitMilliseconds > 0) {
        plugin.dispatch(effEditIdle);
        window.grab(picture);
    }
    return painted;
}

} // namespace

int vst2ShotCommand(const Arguments& arguments) {
    ShotOptions options;
    if (!parseShotOptions(arguments, options)) {
        return exitUsage;
    }
    if (options.positional.size() != 2) {
        reportError("usage: plughost shot PLUGIN OUT.png [--set I=V ...] [--program K] "
                    "[--wait MS] [--scale S]");
        return exitUsage;
    }
    std::string error;
    X11HostWindow window;
    if (!window.connect(error)) {
        reportError(error);
        return exitFailure;
    }
    auto plugin = loadPlugin(options.positional[0]);
    if (plugin == nullptr || !checkAgainstRecord(options, *plugin->record())) {
        return exitFailure;
    }
    startPlugin(*plugin, options.setup);
    // Before the size is asked, as a host that knows its factor does.
    if (options.scale && !tellEditorScale(*plugin, *options.scale)) {
        reportError("the plug-in did not take the editor scale");
        stopPlugin(*plugin);
        return exitFailure;
    }

    int width = 0;
    int height = 0;
    if (!editorSize(*plugin, width, height)) {
        return exitFailure;
    }
    if (!window.create(0, 0, width, height, blankColor, error)) {
        reportError(error);
        return exitFailure;
    }
    if (plugin->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window.id())) == 0) {
        reportError("the plug-in did not open its editor");
        return exitFailure;
    }
    Picture picture;
    const bool painted = idleUntilPainted(*plugin, window, options.waitMilliseconds, picture);
    const int childrenOpen = window.childCount();
    plugin->dispatch(effEditClose);
    const int childrenLeft = window.childCount();
    stopPlugin(*plugin);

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
                    std::to_string(childrenLeft) + " after closing");
        return exitFailure;
    }
    std::cout << "editor " << width << 'x' << height << " saved to " << options.positional[1]
              << "; closed with no window left\n";
    return exitSuccess;
}

} // namespace plughost
