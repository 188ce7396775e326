// The process's allocation functions, replaced by ones that count and can fail: every malloc,
// calloc, realloc and aligned allocation (and so every operator new, which takes its memory
// from malloc) made by the thread that armed the counter is numbered from 1, and the one with
// the number asked for fails as it would when memory runs out. The bytes and blocks the
// process holds are kept up to date for leak checks.
#pragma once

namespace faults {

// Counts the calling thread's allocations from now on; the one numbered failAt fails (none
// when failAt is 0).
void arm(long failAt);
// Stops counting; the number of allocations the thread made while armed.
long disarm();
// Whether an allocation was failed since the last arm.
bool injected();

// Where the failed allocation's requester is written (the file of the first library on the
// stack that is not the C or C++ runtime): memory the caller may share with a parent process,
// so that it is known even when the process then dies. Empty when none failed.
void reportRequesterTo(char* buffer, unsigned long size);

// The stack of the failed allocation (innermost first); none when none failed.
void* const* failedStack(int& depth);

// What the process holds now.
long long liveBytes();
long long liveBlocks();

} // namespace faults
