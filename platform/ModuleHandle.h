// The handle of the loaded library that this code is linked into: on Windows the one the
// loader hands to DllMain, elsewhere a value unique to the loaded library, fixed at load.
// Window classes and the library's bitmap resources are found with it.
#pragma once

extern void* moduleHandle;
