// How the commands that drive a plug-in set it up before they use it, and stop it afterwards:
// the sample rate and block size it is told, the program and parameter values asked for on the
// command line, and what the processing is for. The setup itself names nothing of a plug-in
// format; starting and stopping an instance is done once per format.
#pragma once

#include "host/plughost/CommandLine.h"
#include "host/vst2/PluginInstance.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plughost {

// What the processing that follows the start is for, as a host tells the plug-in.
enum class ProcessingUse {
    interactive, // nothing said: an editor, a quick look
    realtime,    // timed as the audio thread of a live host
    offline,     // a render, faster or slower than real time
};

struct PluginSetup {
    float sampleRate = 44100.0f;
    std::int32_t blockSize = 512;
    // --program K, switched to before the values are set, so that they win over its own.
    std::optional<std::int64_t> program;
    // --set I=V, in command-line order.
    std::vector<ParameterSetting> settings;
    ProcessingUse use = ProcessingUse::interactive;
};

// Takes --set and --program into the setup; false for any other option (nothing is reported)
// or for a bad value (reported).
bool isSetupOption(const std::string& option);
bool applySetupOption(const std::string& option, const std::string& value, PluginSetup& setup);

// The first setting whose index is not one of parameterCount parameters; null when all are.
const ParameterSetting* settingOutOfRange(const std::vector<ParameterSetting>& settings,
                                          std::int32_t parameterCount);
// Whether the program asked for, if any, is not one of programCount programs.
bool programOutOfRange(const std::optional<std::int64_t>& program, std::int32_t programCount);

// Opens the instance, tells it the sample rate and block size, switches to the program, sets
// the values, resumes it and tells it what the processing is for.
void startPlugin(vsthost::PluginInstance& plugin, const PluginSetup& setup);

// Loads the library and creates one instance; on failure reports the one-line reason and
// returns null.
std::unique_ptr<vsthost::PluginInstance> loadPlugin(const std::string& path);
// Tells the plug-in the editor's scale factor as hosts do (effVendorSpecific with 'PreS' and
// 'AeCs', the factor in the float argument); true when it took it.
bool tellEditorScale(vsthost::PluginInstance& plugin, double scale);
// Back to the interactive level; suspends and closes the instance.
void stopPlugin(vsthost::PluginInstance& plugin);

} // namespace plughost
