/*
 * Takes the --set and --program options into a PluginSetup, checks the asked-for indices against
 * the plug-in's parameter and program counts, and takes a VST 2 instance through its start and
 * stop calls. loadPlugin supplies the instance. startPlugin and stopPlugin bracket its use: stop
 * suspends and then closes, the reverse of how start ends.
 */
#include "host/plughost/PluginSetup.h"

namespace plughost {

// Lets the caller route an option to applySetupOption before its value is parsed.
bool isSetupOption(const std::string& option) {
    return option == "--set" || option == "--program";
}

bool applySetupOption(const std::string& option, const std::string& value, PluginSetup& setup) {
    if (option == "--set") {
        return addSettingOption(value, setup.settings);
    }
    if (option == "--program") {
        return readProgramOption(value, setup.program);
    }
    // Unreachable for options that isSetupOption accepts, so a false here reports nothing.
    return false;
}

// The pointer points into settings and stays valid only while that vector is unchanged. With
// parameterCount 4, the first setting with index -1 or 4 is returned.
const ParameterSetting* settingOutOfRange(const std::vector<ParameterSetting>& settings,
                                          std::int32_t parameterCount) {
    for (const ParameterSetting& setting : settings) {
        if (setting.index < 0 || setting.index >= parameterCount) {
            return &setting;
        }
    }
    return nullptr;
}

// An empty optional is never out of range. With programCount 0, any program asked for is out of
// range.
bool programOutOfRange(const std::optional<std::int64_t>& program, std::int32_t programCount) {
    return program && (*program < 0 || *program >= programCount);
}

void startPlugin(vsthost::PluginInstance& plugin, const PluginSetup& setup) {
    plugin.open();
    plugin.setSampleRate(setup.sampleRate);
    plugin.setBlockSize(setup.blockSize);
    if (setup.program) {
        plugin.setProgram(static_cast<std::int32_t>(*setup.program));
    }
    for (const ParameterSetting& setting : setup.settings) {
        plugin.setParameter(setting.index, setting.value);
    }
    plugin.resume();
}

void stopPlugin(vsthost::PluginInstance& plugin) {
    plugin.suspend();
    plugin.close();
}

std::unique_ptr<vsthost::PluginInstance> loadPlugin(const std::string& path) {
    std::string error;
    auto library = vsthost::PluginLibrary::load(path, error);
    if (library == nullptr) {
        reportError(error);
        return nullptr;
    }
    // When create fails, the null instance is returned as is, after its reason is reported.
    auto instance = vsthost::PluginInstance::create(library, error);
    if (instance == nullptr) {
        reportError(error);
    }
    return instance;
}

} // namespace plughost
