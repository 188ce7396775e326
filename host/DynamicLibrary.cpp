/*
 * Wraps the system loader, LoadLibraryA and GetProcAddress on Windows and dlopen and dlsym
 * elsewhere, behind three functions that pass an opaque handle: open the library, look up symbols
 * in it, close it. Only opening reports a reason, as one line of text.
 */
#include "host/DynamicLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vsthost {

#ifdef _WIN32
namespace {

// The system's message ends in a line break, which the loop trims; when the system has no text for
// the code, the result is "error" and the number.
std::string lastSystemError() {
    char message[512] = {};
    const DWORD code = GetLastError();
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, message, sizeof message, nullptr);
    std::string text(message, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(code) : text;
}

} // namespace

void* openLibrary(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = lastSystemError();
    }
    return reinterpret_cast<void*>(module);
}

// Null when the library exports no such name, as dlsym gives below.
void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void closeLibrary(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
void* openLibrary(const std::string& path, std::string& error) {
    // A path without a slash would be searched for on the library path; a host loads the
    // file it was given.
    std::string target = path;
    if (target.find('/') == std::string::npos) {
        target = "./" + target;
    }
    // RTLD_NOW resolves every symbol as the library loads, so a missing one fails here and not at
    // its first call; RTLD_LOCAL keeps its symbols from resolving those of libraries loaded later.
    void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror can return null; the fixed text keeps error from being empty on a failure.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "unknown loader error";
    }
    return handle;
}

void* findSymbol(void* handle, const char* name) {
    return dlsym(handle, name);
}

void closeLibrary(void* handle) {
    dlclose(handle);
}
#endif

} // namespace vsthost
