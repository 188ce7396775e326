// plughost shot on Windows: the editor in a real top-level window, painted by the system's
// own paint messages, its client area read back from the screen.
#include "host/platform_win32/EditorSession.h"
#include "host/platform_win32/WindowsCommands.h"

#include <iostream>

namespace plughost {

// Runs shot: parses options without --until, starts the session, lets the editor paint and idle
// for the wait (500 ms unless --wait is given) and saves the client area. It then finishes the
// session and fails if either the save or the leftover checks failed. The usage text defined here
// covers both Windows commands.
const char* windowsCommandsUsage =
    "  shot PLUGIN OUT.bmp [--program K] [--set I=V ...] [--wait MS] [--scale S]\n"
    "      opens the editor in a window, lets it paint and idle for MS milliseconds (500),\n"
    "      saves its client area as a 24-bit BMP and checks that closing leaves no window;\n"
    "      --scale tells the editor the host's factor S first\n"
    "  edit PLUGIN [--program K] [--set I=V ...] [--wait MS] [--scale S] [--until FILE]\n"
    "      opens the editor in a window for MS milliseconds (60000) or until FILE exists,\n"
    "      then reports the automation the plug-in sent and every parameter's value\n";

int shotCommand(const Arguments& arguments) {
    EditorOptions options;
    options.waitMilliseconds = 500;
    if (!parseEditorOptions(arguments, false, options)) {
        return exitUsage;
    }
    if (options.positional.size() != 2) {
        reportError("usage: plughost shot PLUGIN OUT.bmp [--program K] [--set I=V ...] "
                    "[--wait MS] [--scale S]");
        return exitUsage;
    }
    EditorSession session;
    if (!session.start(options.positional[0], options)) {
        return exitFailure;
    }
    EditorWindow& window = session.window();
    // The capture follows this wait. With --wait 0, only the final pumpOnce of run delivers paint
    // messages before the read.
    window.runFor(static_cast<DWORD>(options.waitMilliseconds));
    std::string error;
    const bool saved = window.saveClientArea(options.positional[1], error);
    const int width = window.width();
    const int height = window.height();
    if (!saved) {
        reportError(error);
    }
    // finish runs even when saving failed, so the window and plug-in are closed and leftovers
    // still reported. Its result decides the exit code together with saved.
    const bool clean = session.finish();
    if (!saved || !clean) {
        return exitFailure;
    }
    std::cout << "editor " << width << 'x' << height << " saved to " << options.positional[1]
              << "; closed with no window left\n";
    return exitSuccess;
}

} // namespace plughost
