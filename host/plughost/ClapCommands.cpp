#include "host/plughost/ClapCommands.h"

#include "host/Instance.h"
#include "host/plughost/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plughost {

bool parseClapSetting(const std::string& text, ClapSetting& setting) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    std::int64_t index = 0;
    if (!parseInteger(text.substr(0, equals), index) || index < 0) {
        return false;
    }
    const std::string valueText = text.substr(equals + 1);
    if (valueText.empty()) {
        return false;
    }
    // strtod takes "inf" and "nan" too, which a test of a plug-in may well want to send.
    char* stop = nullptr;
    const double value = std::strtod(valueText.c_str(), &stop);
    if (stop != valueText.c_str() + valueText.size()) {
        return false;
    }
    setting.index = index;
    setting.value = value;
    return true;
}

bool openClapSession(const std::string& path, const std::string& pluginId, ClapSession& session,
                     std::shared_ptr<claphost::ClapLibrary> library) {
    std::string error;
    if (library == nullptr) {
        library = claphost::ClapLibrary::load(path, error);
        if (library == nullptr) {
            reportError(error);
            return false;
        }
    }
    session.library = library;
    session.instance = claphost::ClapInstance::create(library, pluginId, error);
    if (session.instance == nullptr) {
        reportError(error);
        return false;
    }
    std::vector<std::string> faults;
    session.parameters = session.instance->parameters(faults);
    for (const bool input : {true, false}) {
        for (const claphost::PortInfo& port : session.instance->ports(input, faults)) {
            (input ? session.inputChannels : session.outputChannels).push_back(port.channels);
        }
    }
    constexpr std::uint32_t channelLimit = 256;
    for (const auto* list : {&session.inputChannels, &session.outputChannels}) {
        for (const std::uint32_t channels : *list) {
            if (channels > channelLimit) {
                reportError("the plug-in claims a port of " + std::to_string(channels) +
                            " channels");
                return false;
            }
        }
    }
    return true;
}

bool clapChanges(const ClapSession& session, const std::vector<ClapSetting>& settings,
                 std::vector<claphost::ParameterChange>& changes) {
    for (const ClapSetting& setting : settings) {
        if (setting.index < 0 ||
            setting.index >= static_cast<std::int64_t>(session.parameters.size())) {
            reportError("parameter index " + std::to_string(setting.index) +
                        " out of range: the plug-in's parameters are " +
                        (session.parameters.empty()
                             ? std::string("none")
                             : "0 to " + std::to_string(session.parameters.size() - 1)));
            return false;
        }
        const claphost::ParameterInfo& parameter =
            session.parameters[static_cast<std::size_t>(setting.index)];
        changes.push_back(claphost::ParameterChange{parameter.id, parameter.cookie, setting.value});
    }
    return true;
}

std::string doubleText(double value) {
    char text[40];
    const auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    return failure == std::errc() ? std::string(text, end) : std::string("?");
}

} // namespace plughost
