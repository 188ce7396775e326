// Opening a shared library the way hosts do, on Linux and Windows alike: the file given, its
// symbols by name, and one line saying why when it cannot be opened.
#pragma once

#include <string>

namespace vsthost {

// The library's handle, or null with the loader's reason in error. A path without a folder
// is the file in the current folder, never one found on the library path.
void* openLibrary(const std::string& path, std::string& error);
void* findSymbol(void* handle, const char* name);
void closeLibrary(void* handle);

} // namespace vsthost
