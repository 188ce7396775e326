// The calls under their Windows names fail as the system's do when memory runs out: they
// return their failure value and GetLastError gives ERROR_NOT_ENOUGH_MEMORY. Inside, this
// layer allocates with the C++ library, which throws; a call that allocates runs its body
// through failOnException, so that nothing thrown leaves it. Whatever the body changed before
// the allocation that failed, it undoes itself (each body is written that way).
#pragma once

#include "platform/api/Kernel.h"

#include <new>

namespace platform::kernel {

template <typename Result, typename Body>
Result failOnException(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        // A window procedure of the caller's that threw through a message we delivered.
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return failure;
}

} // namespace platform::kernel
