// The LV2 loader: a plug-in found by its bundle directory or its URI, as an Instance, and the
// checks only LV2 plug-ins get.
#pragma once

#include "host/Instance.h"

#include <memory>
#include <string>
#include <vector>

namespace pluginhost::lv2 {

// location is a bundle directory or a plug-in URI; pluginId picks one of a bundle's plug-ins
// by URI (empty: the bundle's only one). Null with a one-line reason on failure.
std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error);

std::vector<Check> checks();

} // namespace pluginhost::lv2
