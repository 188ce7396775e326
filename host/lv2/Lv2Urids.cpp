/*
 * Maps each URI to a number by its place in a list: the number is the index plus one, so 0 stays
 * free to mean failure, and unmap goes back by index. One mutex guards both directions. The C
 * trampolines get the map back from the handle in the feature structs, which the constructor sets
 * to this object.
 */
#include "host/lv2/Lv2Urids.h"

#include <cstring>

namespace pluginhost::lv2 {

namespace {

LV2_URID mapCall(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->map(uri);
}

const char* unmapCall(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    return static_cast<UridMap*>(handle)->unmap(urid);
}

} // namespace

UridMap::UridMap() : mapData{this, &mapCall}, unmapData{this, &unmapCall} {}

LV2_URID UridMap::map(const char* uri) {
    if (uri == nullptr) {
        return 0;
    }
    // Called by plug-ins through a C function pointer: no exception may leave.
    try {
        const std::lock_guard<std::mutex> guard(lock);
        // A linear search, so each map call costs more as URIs pile up. Mapping "a" gives 1, then
        // "b" gives 2, and "a" again finds its entry and returns 1.
        for (std::size_t i = 0; i < uris.size(); ++i) {
            if (std::strcmp(uris[i]->c_str(), uri) == 0) {
                return static_cast<LV2_URID>(i + 1);
            }
        }
        uris.push_back(std::make_unique<std::string>(uri));
        return static_cast<LV2_URID>(uris.size());
    } catch (...) {
        return 0;
    }
}

const char* UridMap::unmap(LV2_URID urid) {
    try {
        const std::lock_guard<std::mutex> guard(lock);
        if (urid == 0 || urid > uris.size()) {
            return nullptr;
        }
        return uris[urid - 1]->c_str();
    } catch (...) {
        return nullptr;
    }
}

} // namespace pluginhost::lv2
