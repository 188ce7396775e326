// Each listed effect's processing functions beside their bare kernels, where its folder has
// them (<Name>KernelBench.cpp, on bench/effects/KernelHarness.h): what a processing function
// costs above its kernel is what the framework and its safety cost.
//
// Both run with denormals flushed, set once for the whole run, as the processing's own guard
// sets them for its calls.
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "bench/effects/RunBenchmarks.h"

int main(int argc, char** argv) {
#if defined(__SSE__) || defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
    // The effects' files registered their benchmarks as the program started.
    return bench::runRegisteredBenchmarks(argc, argv);
}
