/*
 * Replaces the C allocation functions so a test can make one chosen allocation fail and can track
 * how much memory stays allocated. A test calls faults::arm with a number on its own thread, and
 * mayAllocate then counts each allocation from that thread and refuses the one with that number.
 * On that failure it records the stack and, when a buffer was given through reportRequesterTo, the
 * library that asked. Every successful allocation passes through held and every free through
 * released, which keep the live byte and block totals read by liveBytes and liveBlocks. disarm
 * stops the counting and returns the count, and allocations from other threads are never refused.
 */
#include "tests/faults/FailingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

// The C library's own allocator, under the names it exports besides the public ones.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> armed{false};
// Only allocations from this thread are counted; arm sets it before armed becomes true.
pthread_t armedThread{};
std::atomic<long> counted{0};
std::atomic<long> failAt{0};
std::atomic<bool> failed{false};
std::atomic<long long> bytes{0};
std::atomic<long long> blocks{0};
constexpr int stackLimit = 128;
void* failedFrames[stackLimit];
int failedDepth = 0;
char* requesterBuffer = nullptr;
unsigned long requesterSize = 0;

// Matches by path fragment, so versioned file names that contain these fragments also match.
bool runtimeLibrary(const char* file) {
    static const char* const runtimes[] = {"/libc.so", "/libstdc++.so", "/libgcc_s.so", "/libm.so"};
    for (const char* runtime : runtimes) {
        if (std::strstr(file, runtime) != nullptr) {
            return true;
        }
    }
    return false;
}

// Notes which library asked for the allocation that fails: the first frame outside this
// program and the runtimes.
void noteRequester(void* const* frames, int count) {
    if (requesterBuffer == nullptr || requesterSize == 0) {
        return;
    }
    Dl_info self{};
    // The load base of the object holding this code, so frames from that object are skipped along
    // with the runtimes.
    dladdr(reinterpret_cast<void*>(&noteRequester), &self);
    for (int i = 0; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr ||
            info.dli_fbase == self.dli_fbase || runtimeLibrary(info.dli_fname)) {
            continue;
        }
        // Copies at most size minus one characters and terminates by hand, since strncpy leaves no
        // terminator when the name fills the buffer.
        std::strncpy(requesterBuffer, info.dli_fname, requesterSize - 1);
        requesterBuffer[requesterSize - 1] = 0;
        return;
    }
}

// QMT_FAULTS_BACKTRACE set: the stack of each failed allocation goes to the standard error.
bool tracing = false;

// Counts an allocation of the armed thread; false when it is the one to fail.
bool mayAllocate() {
    if (!armed.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), armedThread)) {
        return true;
    }
    // Numbering starts at 1: after arm(3) the first two allocations pass and the third returns
    // false.
    const long number = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    if (number == failAt.load(std::memory_order_relaxed)) {
        failed.store(true, std::memory_order_relaxed);
        failedDepth = backtrace(failedFrames, stackLimit);
        noteRequester(failedFrames, failedDepth);
        if (tracing) {
            // Where the failure lands, for finding the code that mishandles it.
            backtrace_symbols_fd(failedFrames, failedDepth, 2);
        }
        return false;
    }
    return true;
}

void* held(void* block) {
    if (block != nullptr) {
        // Counts the usable size rather than the requested one, so released subtracts exactly what
        // was added for the same block.
        bytes.fetch_add(static_cast<long long>(malloc_usable_size(block)),
                        std::memory_order_relaxed);
        blocks.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

void released(void* block) {
    if (block != nullptr) {
        bytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)),
                        std::memory_order_relaxed);
        blocks.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool powerOfTwo(std::size_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

namespace faults {

void arm(long number) {
    // Runs once per process: the first arm loads the unwinder and reads the environment, so
    // capturing a stack at a failure does not depend on that first-time setup.
    static const bool traced = [] {
        void* frame[1];
        backtrace(frame, 1); // loads the unwinder before any allocation can fail
        tracing = std::getenv("QMT_FAULTS_BACKTRACE") != nullptr;
        return true;
    }();
    (void)traced;
    armedThread = pthread_self();
    counted.store(0, std::memory_order_relaxed);
    failAt.store(number, std::memory_order_relaxed);
    failed.store(false, std::memory_order_relaxed);
    // Set last, after the counter and target are reset, so counting starts from zero.
    armed.store(true, std::memory_order_seq_cst);
}

long disarm() {
    armed.store(false, std::memory_order_seq_cst);
    // Includes the refused allocation; a count below the armed number means the failure was never
    // reached.
    return counted.load(std::memory_order_relaxed);
}

bool injected() {
    return failed.load(std::memory_order_relaxed);
}

void* const* failedStack(int& depth) {
    // Depth is zero until an armed run fails; the frames keep the last recorded failure.
    depth = failed.load(std::memory_order_relaxed) ? failedDepth : 0;
    return failedFrames;
}

void reportRequesterTo(char* buffer, unsigned long size) {
    // The buffer is written during a later failing allocation, so it must stay valid while armed;
    // it is cleared so an earlier name does not remain.
    requesterBuffer = buffer;
    requesterSize = size;
    if (buffer != nullptr && size > 0) {
        buffer[0] = 0;
    }
}

long long liveBytes() {
    return bytes.load(std::memory_order_relaxed);
}

long long liveBlocks() {
    return blocks.load(std::memory_order_relaxed);
}

} // namespace faults

extern "C" {

__attribute__((visibility("default"))) void* malloc(std::size_t size) {
    if (!mayAllocate()) {
        errno = ENOMEM;
        return nullptr;
    }
    return held(__libc_malloc(size));
}

__attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) {
    if (!mayAllocate()) {
        errno = ENOMEM;
        return nullptr;
    }
    return held(__libc_calloc(count, size));
}

__attribute__((visibility("default"))) void* realloc(void* block, std::size_t size) {
    if (block == nullptr) {
        return malloc(size);
    }
    // A zero size frees the block and returns null without counting an allocation.
    if (size == 0) {
        released(block);
        __libc_free(block);
        return nullptr;
    }
    // On refusal the original block stays allocated and still counted.
    if (!mayAllocate()) {
        errno = ENOMEM;
        return nullptr;
    }
    const long long before = static_cast<long long>(malloc_usable_size(block));
    void* moved = __libc_realloc(block, size);
    if (moved != nullptr) {
        // Only the size difference is added and the block count stays the same, since one block
        // replaces another; a failed __libc_realloc leaves the old block and the totals untouched.
        bytes.fetch_add(static_cast<long long>(malloc_usable_size(moved)) - before,
                        std::memory_order_relaxed);
    }
    return moved;
}

__attribute__((visibility("default"))) void* reallocarray(void* block, std::size_t count,
                                                          std::size_t size) {
    std::size_t total = 0;
    // Rejects products that overflow size_t instead of passing a wrapped size; a zero product
    // reaches realloc's size-zero branch and frees the block.
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

__attribute__((visibility("default"))) void free(void* block) {
    // Released first because malloc_usable_size must read the block while it is still allocated.
    released(block);
    __libc_free(block);
}

__attribute__((visibility("default"))) void* memalign(std::size_t alignment, std::size_t size) {
    if (!mayAllocate()) {
        errno = ENOMEM;
        return nullptr;
    }
    return held(__libc_memalign(alignment, size));
}

__attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment,
                                                           std::size_t size) {
    return memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** result, std::size_t alignment,
                                                          std::size_t size) {
    // Alignment is checked before counting, so an invalid request returns EINVAL without using up
    // the armed number; *result is written only on success.
    if (!powerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    if (!mayAllocate()) {
        return ENOMEM;
    }
    void* block = held(__libc_memalign(alignment, size));
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

__attribute__((visibility("default"))) void* valloc(std::size_t size) {
    return memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

__attribute__((visibility("default"))) void* pvalloc(std::size_t size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds the size up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    return memalign(page, (size + page - 1) / page * page);
}

} // extern "C"
