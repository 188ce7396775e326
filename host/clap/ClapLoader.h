// The CLAP loader: a plug-in of a .clap file as an Instance, and the checks only CLAP plug-ins
// get (thread rules, state, extensions).
#pragma once

#include "host/Instance.h"

#include <memory>
#include <string>
#include <vector>

namespace pluginhost::clap {

// location is a .clap file or a library exporting its entry; pluginId picks one of its plug-ins
// (empty: its only one). Null with a one-line reason on failure.
std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error);

// The ids of the plug-ins the file's factory lists, in its order; empty with a one-line reason
// when the file cannot be loaded.
std::vector<std::string> pluginIds(const std::string& location, std::string& error);

std::vector<Check> checks();

} // namespace pluginhost::clap
