// A CLAP library loaded the way hosts load one: the file opened, its clap_entry found and
// initialised, and its plug-in factory at hand. Unloading deinitialises it first.
#pragma once

#include "framework/effect/clapabi/Interface.h"

#include <memory>
#include <string>
#include <vector>

namespace claphost {

class ClapLibrary {
public:
    // Opens the file, checks the entry's version and calls its init with the file's
    // absolute path, then asks for the plug-in factory. Returns null and sets error to one
    // line on failure; a library whose init failed is not deinitialised.
    static std::shared_ptr<ClapLibrary> load(const std::string& path, std::string& error);

    // Whether the file is a library that exports clap_entry and no VST 2 entry (a library
    // with both is taken for a VST 2 one). Opens the file and closes it again; false for
    // anything that cannot be opened.
    static bool exportsOnlyClapEntry(const std::string& path);

    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const clap_plugin_entry& entry() const { return *entryRecord; }
    const clap_plugin_factory& factory() const { return *pluginFactory; }
    const std::string& path() const { return libraryPath; }
    // The factory's descriptors in its order; a null descriptor is kept as null.
    std::vector<const clap_plugin_descriptor*> descriptors() const;
    // Other factories by id (null when the library has none of that id).
    const void* otherFactory(const char* id) const;

private:
    ClapLibrary() = default;

    void* handle = nullptr;
    const clap_plugin_entry* entryRecord = nullptr;
    const clap_plugin_factory* pluginFactory = nullptr;
    bool initialised = false;
    std::string libraryPath;
};

// The version as "major.minor.revision".
std::string versionText(const clap_version_t& version);

} // namespace claphost
