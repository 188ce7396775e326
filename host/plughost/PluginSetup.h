// How the Windows editor command sets a VST 2 plug-in up before it opens the editor, and stops
// it afterwards: the sample rate and block size it is told, and the program and parameter
// values asked for on the command line.
#pragma once

#include "host/plughost/CommandLine.h"
#include "host/vst2/PluginInstance.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plughost {

struct PluginSetup {
    float sampleRate = 44100.0f;
    std::int32_t blockSize = 512;
    // --program K, switched to before the values are set, so that they win over its own.
    std::optional<std::int64_t> program;
    // --set I=V, in command-line order.
    std::vector<ParameterSetting> settings;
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
// the values and resumes it.
void startPlugin(vsthost::PluginInstance& plugin, const PluginSetup& setup);

// Loads the library and creates one instance; on failure reports the one-line reason and
// returns null.
std::unique_ptr<vsthost::PluginInstance> loadPlugin(const std::string& path);
// Suspends and closes the instance.
void stopPlugin(vsthost::PluginInstance& plugin);

} // namespace plughost
