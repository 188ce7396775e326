// Stands in for the LV2 loader in builds without LV2 support.
#include "host/lv2/Lv2Loader.h"

namespace pluginhost::lv2 {

std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error) {
    (void)pluginId;
    error = "LV2 support is not built: cannot open " + location;
    return nullptr;
}

std::vector<Check> checks() {
    return {};
}

} // namespace pluginhost::lv2
