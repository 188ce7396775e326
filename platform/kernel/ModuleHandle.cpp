#include "platform/ModuleHandle.h"

namespace {
// Any address inside this library's own data is unique to the loaded library.
char moduleIdentity;
} // namespace

// Set by the loader's relocation before any constructor of the library runs, so that code
// run at load (the registration of the library's bitmaps) can already use it.
void* moduleHandle = &moduleIdentity;
