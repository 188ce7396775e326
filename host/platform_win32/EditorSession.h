// What shot and edit share: their options, the plug-in set up as they ask, the editor
// window, and the checks that closing leaves nothing behind.
#pragma once

#include "host/platform_win32/EditorWindow.h"
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/PluginSetup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plughost {

struct EditorOptions {
    std::vector<std::string> positional;
    // --set and --program, at 44100 Hz in blocks of 512.
    PluginSetup setup;
    std::int64_t waitMilliseconds = 0;
    std::string untilPath;
    // --scale S: the host's factor, told before the editor's size is asked.
    std::optional<double> scale;
};

// Parses --set, --program, --wait MS, --scale S and (when allowed) --until FILE; everything else
// that does not start with "--" is positional.
bool parseEditorOptions(const Arguments& arguments, bool allowUntil, EditorOptions& options);

class EditorSession {
public:
    // Loads the plug-in, applies the program and the settings, opens the editor. A VST 2
    // plug-in is driven through its own interface (edit reports what it told the host); a
    // CLAP one through the format-neutral instance, its values in each parameter's own range
    // and --program K its K-th preset. On failure it has closed what it opened, as finish does.
    bool start(const std::string& pluginPath, const EditorOptions& options);
    // Closes the editor and its window, then the plug-in, and checks that no window and no
    // window class of the plug-in is left; reports each leftover on stderr.
    bool finish();

    // The VST 2 instance; null for the other formats.
    vsthost::PluginInstance* vst2Plugin() { return instance.get(); }
    EditorWindow& window() { return editor; }

private:
    bool open(const std::string& pluginPath, const EditorOptions& options);
    bool startInstance(const std::string& pluginPath, const EditorOptions& options);

    std::unique_ptr<vsthost::PluginInstance> instance;
    std::unique_ptr<pluginhost::Instance> other;
    EditorWindow editor;
    HMODULE module = nullptr;
};

} // namespace plughost
