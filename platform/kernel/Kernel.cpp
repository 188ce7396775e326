#include "platform/api/Kernel.h"
#include "platform/kernel/Clock.h"

namespace {
// In the static thread-local block, which the loader sets aside as the library is loaded: a
// dynamically allocated block would be made at a thread's first call, and the loader ends the
// process when it cannot get the memory for it.
thread_local DWORD lastError __attribute__((tls_model("initial-exec"))) = ERROR_SUCCESS;
} // namespace

DWORD GetTickCount() {
    return platform::kernel::tickCount();
}

void Sleep(DWORD milliseconds) {
    platform::kernel::sleep(milliseconds);
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}
