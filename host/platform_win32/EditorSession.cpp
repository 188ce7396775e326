#include "host/platform_win32/EditorSession.h"

#include <iostream>

namespace plughost {

bool parseEditorOptions(const Arguments& arguments, bool allowUntil, EditorOptions& options) {
    auto apply = [&options](const std::string& option, const std::string& value) {
        if (isSetupOption(option)) {
            return applySetupOption(option, value, options.setup);
        }
        if (option == "--wait") {
            return readIntegerOption(option, value, "milliseconds", 0, 3600000,
                                     options.waitMilliseconds);
        }
        if (option == "--scale") {
            double scale = 1.0;
            if (!readScaleOption(option, value, scale)) {
                return false;
            }
            options.scale = scale;
            return true;
        }
        options.untilPath = value;
        return true;
    };
    if (allowUntil) {
        return scanArguments(arguments, {}, {"--set", "--program", "--wait", "--scale", "--until"},
                             options.positional, apply);
    }
    return scanArguments(arguments, {}, {"--set", "--program", "--wait", "--scale"},
                         options.positional, apply);
}

bool EditorSession::start(const std::string& pluginPath, const EditorOptions& options) {
    instance = loadPlugin(pluginPath);
    if (instance == nullptr) {
        return false;
    }
    module = GetModuleHandleA(pluginPath.c_str());
    const AEffect& record = *instance->record();
    if (const ParameterSetting* bad = settingOutOfRange(options.setup.settings, record.numParams)) {
        reportError("parameter index " + std::to_string(bad->index) + " out of range");
        return false;
    }
    if (programOutOfRange(options.setup.program, record.numPrograms)) {
        reportError("program " + std::to_string(*options.setup.program) + " out of range");
        return false;
    }
    startPlugin(*instance, options.setup);
    if (options.scale && !tellEditorScale(*instance, *options.scale)) {
        reportError("the plug-in did not take the editor scale");
        return false;
    }
    std::string error;
    if (!editor.open(*instance, error)) {
        reportError(error);
        return false;
    }
    return true;
}

bool EditorSession::finish() {
    bool clean = true;
    editor.closeEditor();
    // The editor has been told to close: nothing of it may stay in the host's window.
    const int children = editor.childWindowCount();
    if (children != 0) {
        reportError("the closed editor left " + std::to_string(children) +
                    " window(s) in the host's window");
        clean = false;
    }
    editor.close();
    if (instance != nullptr) {
        stopPlugin(*instance);
    }
    for (const std::string& name : remainingWindows()) {
        reportError("a window of class " + name + " is left after closing");
        clean = false;
    }
    if (module != nullptr && editorClassRegistered(module)) {
        reportError("the plug-in's window class is still registered after closing");
        clean = false;
    }
    instance.reset();
    return clean;
}

} // namespace plughost
