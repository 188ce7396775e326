/*
 * Opens a CLAP plug-in for a command. It reuses the given library or loads one from the path,
 * creates the instance by id, and stores the parameters and each port's channel count in the
 * session, input ports in one list and output ports in the other. A port of more than 256 channels
 * makes the open fail.
 */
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
    // The session holds the shared library alongside the instance created from it.
    session.library = library;
    session.instance = claphost::ClapInstance::create(library, pluginId, error);
    if (session.instance == nullptr) {
        reportError(error);
        return false;
    }
    std::vector<std::string> faults;
    session.parameters = session.instance->parameters(faults);
    // Ports are listed inputs first, then outputs, and each channel count goes to the matching
    // list.
    for (const bool input : {true, false}) {
        for (const claphost::PortInfo& port : session.instance->ports(input, faults)) {
            (input ? session.inputChannels : session.outputChannels).push_back(port.channels);
        }
    }
    constexpr std::uint32_t channelLimit = 256;
    // When this returns false, the session already holds the instance and its lists.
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

} // namespace plughost
