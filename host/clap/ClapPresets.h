// The presets a CLAP library announces through its preset-discovery factory, as a host's
// preset browser indexes them: each provider's locations and file types, and the presets
// of the locations that lie inside the library itself (file locations are listed, not
// crawled).
#pragma once

#include "host/clap/ClapLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace claphost {

struct PresetLocation {
    std::string name;
    std::uint32_t kind = 0;
    std::string location; // empty for a location inside the library
    std::uint32_t flags = 0;
};

struct Preset {
    std::string name;
    std::string loadKey;
    std::vector<std::string> pluginIds; // "abi:id"
};

struct PresetProvider {
    std::string id;
    std::string name;
    std::string vendor;
    std::vector<std::string> fileTypes; // "name (.extension)"
    std::vector<PresetLocation> locations;
    std::vector<Preset> presets;
};

// Whether the library has a preset-discovery factory (under its final or its draft id).
bool hasPresetDiscovery(const ClapLibrary& library);

// Every provider of the library's factory with what it declares; anything malformed adds
// a line to faults. Empty when the library has no such factory.
std::vector<PresetProvider> discoverPresets(const ClapLibrary& library,
                                            std::vector<std::string>& faults);

} // namespace claphost
