// What plughost's reports of CLAP libraries share: every plug-in of a file in info.
#pragma once

#include "host/clap/ClapInstance.h"
#include "host/plughost/Commands.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plughost {

// A CLAP library's report: every plug-in of the file.
int clapInfoCommand(const Arguments& arguments);

// A plug-in instance ready for a command: its parameters and its ports' channel counts.
struct ClapSession {
    std::shared_ptr<claphost::ClapLibrary> library;
    std::unique_ptr<claphost::ClapInstance> instance;
    std::vector<claphost::ParameterInfo> parameters;
    std::vector<std::uint32_t> inputChannels;
    std::vector<std::uint32_t> outputChannels;
};

// Loads the library (or takes the one given) and creates the plug-in; reports a one-line
// error and returns false on failure.
bool openClapSession(const std::string& path, const std::string& pluginId, ClapSession& session,
                     std::shared_ptr<claphost::ClapLibrary> library = nullptr);

} // namespace plughost
