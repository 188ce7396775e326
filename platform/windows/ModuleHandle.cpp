#include "platform/ModuleHandle.h"

#include "platform/WinApi.h"

void* moduleHandle = nullptr;

// Linked in with the handle it sets: every library that uses the handle gets this entry point.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    moduleHandle = instance;
    return 1;
}
