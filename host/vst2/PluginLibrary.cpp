/*
 * Opens a plug-in library, records its path and folder, and resolves its entry function by trying
 * two exported names in turn.
 */
#include "host/vst2/PluginLibrary.h"

#include "host/DynamicLibrary.h"

#include <filesystem>
#include <system_error>

namespace vsthost {

namespace {

std::string folderOf(const std::string& path) {
    std::error_code failure;
    // If no absolute path can be built, the path is used as given, so a bare file name yields an
    // empty folder.
    std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    if (failure) {
        absolute = path;
    }
    return absolute.parent_path().string();
}

} // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error) {
    std::string reason;
    void* handle = openLibrary(path, reason);
    if (handle == nullptr) {
        error = "cannot load " + path + ": " + reason;
        return nullptr;
    }
    std::shared_ptr<PluginLibrary> library(new PluginLibrary());
    // The handle is stored before the entry lookup, so when neither name is found, dropping
    // library closes it through the destructor.
    library->handle = handle;
    library->libraryPath = path;
    library->libraryDirectory = folderOf(path);
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = findSymbol(handle, name)) {
            library->entryFunction = reinterpret_cast<PluginEntry>(symbol);
            library->entryFunctionName = name;
            return library;
        }
    }
    error = "no entry point in " + path + ": neither VSTPluginMain nor main is exported";
    return nullptr;
}

PluginLibrary::~PluginLibrary() {
    if (handle != nullptr) {
        closeLibrary(handle);
    }
}

} // namespace vsthost
