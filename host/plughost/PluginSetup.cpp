#include "host/plughost/PluginSetup.h"

namespace plughost {

namespace {

std::int32_t processLevelFor(ProcessingUse use) {
    switch (use) {
    case ProcessingUse::interactive:
        return vsthost::processLevelUser;
    case ProcessingUse::realtime:
        return vsthost::processLevelRealtime;
    case ProcessingUse::offline:
        return vsthost::processLevelOffline;
    }
    return vsthost::processLevelUser;
}

} // namespace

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
    return false;
}

const ParameterSetting* settingOutOfRange(const std::vector<ParameterSetting>& settings,
                                          std::int32_t parameterCount) {
    for (const ParameterSetting& setting : settings) {
        if (setting.index < 0 || setting.index >= parameterCount) {
            return &setting;
        }
    }
    return nullptr;
}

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
    if (setup.use != ProcessingUse::interactive) {
        plugin.host().processLevel.store(processLevelFor(setup.use));
    }
}

void stopPlugin(vsthost::PluginInstance& plugin) {
    plugin.host().processLevel.store(vsthost::processLevelUser);
    plugin.suspend();
    plugin.close();
}

bool tellEditorScale(vsthost::PluginInstance& plugin, double scale) {
    constexpr std::int32_t scaleExtension = 0x50726553; // 'PreS'
    constexpr std::intptr_t contentScale = 0x41654373;  // 'AeCs'
    return plugin.dispatch(effVendorSpecific, scaleExtension, contentScale, nullptr,
                           static_cast<float>(scale)) != 0;
}

std::unique_ptr<vsthost::PluginInstance> loadPlugin(const std::string& path) {
    std::string error;
    auto library = vsthost::PluginLibrary::load(path, error);
    if (library == nullptr) {
        reportError(error);
        return nullptr;
    }
    auto instance = vsthost::PluginInstance::create(library, error);
    if (instance == nullptr) {
        reportError(error);
    }
    return instance;
}

} // namespace plughost
