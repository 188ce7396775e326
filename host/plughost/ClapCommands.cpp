#include "host/plughost/ClapCommands.h"

#include "host/plughost/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plughost {

namespace {

// Every option of every command that takes a value, so that the plug-in, the first word
// that is neither an option nor an option's value, is found whatever the command.
bool takesValue(const std::string& option) {
    static const char* const valued[] = {"--set",        "--program",    "--at",      "--block",
                                         "--mode",       "--rate",       "--seconds", "--level",
                                         "--ceiling",    "--wait",       "--until",   "--id",
                                         "--load-state", "--save-state", "--preset"};
    return std::any_of(std::begin(valued), std::end(valued),
                       [&option](const char* name) { return option == name; });
}

std::optional<std::string> pluginArgument(const Arguments& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].starts_with("--")) {
            return arguments[i];
        }
        if (takesValue(arguments[i])) {
            ++i;
        }
    }
    return std::nullopt;
}

bool endsWithClap(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".clap";
}

bool isClapPlugin(const std::string& path) {
    if (endsWithClap(path)) {
        return true;
    }
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) {
        return false;
    }
    return claphost::ClapLibrary::exportsOnlyClapEntry(path);
}

} // namespace

std::optional<int> clapCommand(const std::string& command, const Arguments& arguments) {
    if (command != "info" && command != "render" && command != "bench" && command != "check" &&
        command != "shot" && command != "edit") {
        return std::nullopt;
    }
    const std::optional<std::string> plugin = pluginArgument(arguments);
    if (!plugin || !isClapPlugin(*plugin)) {
        return std::nullopt;
    }
    if (command == "info") {
        return clapInfoCommand(arguments);
    }
    if (command == "render") {
        return clapRenderCommand(arguments);
    }
    if (command == "bench") {
        return clapBenchCommand(arguments);
    }
    if (command == "check") {
        return clapCheckCommand(arguments);
    }
#if defined(PLUGHOST_SHOT)
    if (command == "shot") {
        return clapShotCommand(arguments);
    }
#endif
    reportError("plughost " + command + " does not take CLAP plug-ins yet (" + *plugin + ")");
    return exitUsage;
}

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
