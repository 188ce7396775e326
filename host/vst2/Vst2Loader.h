// The VST 2 loader: a plug-in library as an Instance, and the checks only VST 2 plug-ins
// get (the dispatcher's opcodes, the texts it writes).
#pragma once

#include "host/Instance.h"

#include <memory>
#include <string>
#include <vector>

namespace pluginhost::vst2 {

// location is a library (.so, .dll); pluginId picks one of its plug-ins
// (empty: its only one). Null with a one-line reason on failure.
std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error);

std::vector<Check> checks();

} // namespace pluginhost::vst2
