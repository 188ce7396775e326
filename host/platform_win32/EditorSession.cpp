/*
 * Parses the options that shot and edit share, then loads the plug-in, applies its program and
 * settings and opens its editor in a window. start calls open and, if any step fails, calls finish
 * to undo whatever was opened. finish closes the editor, then the window, then the plug-in, and
 * reports leftovers. A VST 2 plug-in is kept in instance and any other format in other. module
 * holds the library's handle, which finish uses to check the window class.
 */
#include "host/platform_win32/EditorSession.h"

#include "host/plughost/InstanceSupport.h"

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
            return readScaleOption(option, value, options.scale);
        }
        // Any value option not matched above is stored as the --until path. scanArguments only
        // passes --until on when allowUntil is true.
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
    if (open(pluginPath, options)) {
        return true;
    }
    // finish also works on a partly opened session: it skips a null instance or other, and a null
    // module.
    finish();
    return false;
}

bool EditorSession::open(const std::string& pluginPath, const EditorOptions& options) {
    std::string error;
    const pluginhost::Loader* loader = pluginhost::loaderFor(pluginPath, error);
    if (loader == nullptr) {
        reportError(error);
        return false;
    }
    // Every format other than VST 2 goes through the format-neutral Instance path.
    if (loader->format != pluginhost::Format::vst2) {
        return startInstance(pluginPath, options);
    }
    instance = loadPlugin(pluginPath);
    if (instance == nullptr) {
        return false;
    }
    // This is the library loadPlugin already loaded under that path. It is null if no module has
    // that name, and then finish skips the window-class check.
    module = GetModuleHandleA(pluginPath.c_str());
    const AEffect& record = *instance->record();
    // Both range checks run before startPlugin, so a bad index or program rejects the run before
    // anything is applied to the plug-in.
    if (const ParameterSetting* bad = settingOutOfRange(options.setup.settings, record.numParams)) {
        reportError("parameter index " + std::to_string(bad->index) + " out of range");
        return false;
    }
    if (programOutOfRange(options.setup.program, record.numPrograms)) {
        reportError("program " + std::to_string(*options.setup.program) + " out of range");
        return false;
    }
    startPlugin(*instance, options.setup);
    if (options.scale && !instance->setEditorScale(*options.scale)) {
        reportError("the plug-in did not take the editor scale");
        return false;
    }
    if (!editor.open(*instance, error)) {
        reportError(error);
        return false;
    }
    return true;
}

bool EditorSession::startInstance(const std::string& pluginPath, const EditorOptions& options) {
    other = openPlugin(pluginPath, "");
    if (other == nullptr) {
        return false;
    }
    module = GetModuleHandleA(pluginPath.c_str());
    std::vector<Setting> settings;
    // The same index and value pairs in the neutral type. The header says CLAP values are in each
    // parameter's own range.
    for (const ParameterSetting& setting : options.setup.settings) {
        settings.push_back(Setting{setting.index, setting.value});
    }
    if (!settingsInRange(*other, settings)) {
        return false;
    }
    std::string error;
    if (options.setup.program) {
        const std::vector<pluginhost::Preset> presets = other->presets();
        if (programOutOfRange(options.setup.program, static_cast<std::int32_t>(presets.size()))) {
            reportError("program " + std::to_string(*options.setup.program) + " out of range");
            return false;
        }
        // The program first, so that the values set win over its own.
        if (!other->loadPreset(presets[static_cast<std::size_t>(*options.setup.program)], error)) {
            reportError(error);
            return false;
        }
    }
    if (!applySettings(*other, settings)) {
        return false;
    }
    // The host's factor, before the size is asked.
    if (options.scale && !other->setEditorScale(*options.scale)) {
        reportError("the plug-in did not take the editor scale");
        return false;
    }
    if (!editor.open(*other, error)) {
        reportError(error);
        return false;
    }
    return true;
}

// The order matters. The editor is closed while the host window still exists, so its child windows
// can still be counted. Then the window is destroyed and the plug-in stopped, and only after that
// are process-wide windows and the class checked.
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
    if (other != nullptr) {
        // Leftovers the neutral instance reports about its own editor each count as a failure.
        for (const std::string& leftover : other->editorLeftovers()) {
            reportError(leftover);
            clean = false;
        }
    }
    for (const std::string& name : remainingWindows()) {
        reportError("a window of class " + name + " is left after closing");
        clean = false;
    }
    if (module != nullptr && editorClassRegistered(module)) {
        reportError("the plug-in's window class is still registered after closing");
        clean = false;
    }
    // Both instances are released only after every check, because the checks above still use them.
    instance.reset();
    other.reset();
    return clean;
}

} // namespace plughost
