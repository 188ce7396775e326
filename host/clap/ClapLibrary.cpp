/*
 * Loads a CLAP library and keeps it alive. load opens the file, finds clap_entry, checks its
 * version and its three functions, calls init with the absolute path and fetches the plug-in
 * factory, and stops with a one-line error at the first step that fails. The object owns the open
 * handle and, once init has succeeded, the duty to call deinit; its destructor does both, so a
 * failed load that has already initialised still deinitialises when the half-built object is
 * dropped.
 */
#include "host/clap/ClapLibrary.h"

#include "host/DynamicLibrary.h"

#include <filesystem>
#include <system_error>

namespace claphost {

using vsthost::closeLibrary;
using vsthost::findSymbol;
using vsthost::openLibrary;

namespace {

// Falls back to the path as given when std::filesystem::absolute reports an error, so init still
// receives a path.
std::string absolutePath(const std::string& path) {
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    return failure ? path : absolute.string();
}

} // namespace

std::string versionText(const clap_version_t& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.revision);
}

bool ClapLibrary::exportsOnlyClapEntry(const std::string& path) {
    std::string ignored;
    void* handle = openLibrary(path, ignored);
    if (handle == nullptr) {
        return false;
    }
    const bool found = findSymbol(handle, clapEntrySymbol) != nullptr &&
                       findSymbol(handle, "VSTPluginMain") == nullptr &&
                       findSymbol(handle, "main") == nullptr;
    closeLibrary(handle);
    return found;
}

std::shared_ptr<ClapLibrary> ClapLibrary::load(const std::string& path, std::string& error) {
    std::string reason;
    void* handle = openLibrary(path, reason);
    if (handle == nullptr) {
        error = "cannot load " + path + ": " + reason;
        return nullptr;
    }
    // Handle and path are stored before any check, so every early return below releases the
    // library through the destructor.
    std::shared_ptr<ClapLibrary> library(new ClapLibrary());
    library->handle = handle;
    library->libraryPath = path;
    library->entryRecord =
        static_cast<const clap_plugin_entry*>(findSymbol(handle, clapEntrySymbol));
    if (library->entryRecord == nullptr) {
        error = "no CLAP entry in " + path + ": clap_entry is not exported";
        return nullptr;
    }
    const clap_plugin_entry& entry = *library->entryRecord;
    if (!clapVersionIsCompatible(entry.clap_version)) {
        error = path + " is written for CLAP " + versionText(entry.clap_version) +
                ", which this host does not speak (it speaks 1.x)";
        return nullptr;
    }
    if (entry.init == nullptr || entry.deinit == nullptr || entry.get_factory == nullptr) {
        error = "the clap_entry of " + path + " lacks init, deinit or get_factory";
        return nullptr;
    }
    // init is reached only after the three functions were checked for null, and initialised is set
    // only after it returns true, which is what the destructor keys deinit on.
    if (!entry.init(absolutePath(path).c_str())) {
        error = "the library refused to initialise: clap_entry.init(\"" + absolutePath(path) +
                "\") returned false";
        return nullptr;
    }
    library->initialised = true;
    library->pluginFactory =
        static_cast<const clap_plugin_factory*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (library->pluginFactory == nullptr) {
        error = path + " has no plug-in factory (" + CLAP_PLUGIN_FACTORY_ID + ")";
        return nullptr;
    }
    const clap_plugin_factory& factory = *library->pluginFactory;
    if (factory.get_plugin_count == nullptr || factory.get_plugin_descriptor == nullptr ||
        factory.create_plugin == nullptr) {
        error = "the plug-in factory of " + path + " lacks one of its three functions";
        return nullptr;
    }
    return library;
}

ClapLibrary::~ClapLibrary() {
    if (initialised) {
        // deinit comes before closeLibrary because its code lives in the library being unloaded.
        entryRecord->deinit();
    }
    if (handle != nullptr) {
        closeLibrary(handle);
    }
}

std::vector<const clap_plugin_descriptor*> ClapLibrary::descriptors() const {
    std::vector<const clap_plugin_descriptor*> result;
    const std::uint32_t count = pluginFactory->get_plugin_count(pluginFactory);
    // A corrupt count is no reason to walk four billion entries.
    constexpr std::uint32_t listLimit = 4096;
    // The count is capped at listLimit: a factory reporting 10000 plug-ins yields its first 4096
    // descriptors.
    for (std::uint32_t i = 0; i < count && i < listLimit; ++i) {
        result.push_back(pluginFactory->get_plugin_descriptor(pluginFactory, i));
    }
    return result;
}

const void* ClapLibrary::otherFactory(const char* id) const {
    return entryRecord->get_factory(id);
}

} // namespace claphost
