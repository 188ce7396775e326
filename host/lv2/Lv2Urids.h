// The URID map and unmap the host gives LV2 plug-ins and user interfaces: each URI gets a
// number for the life of the map, the same for every instance and thread.
#pragma once

#include <lv2/urid/urid.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pluginhost::lv2 {

class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    // 0 when the URI is null or could not be stored.
    LV2_URID map(const char* uri);
    // Null for 0 or a number never given.
    const char* unmap(LV2_URID urid);

    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::mutex lock;
    // Kept apart so that a string unmap returned stays where it is when more are added.
    std::vector<std::unique_ptr<std::string>> uris;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};

} // namespace pluginhost::lv2
