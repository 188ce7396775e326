// What the benchmark programs do once their benchmarks are registered: Google Benchmark reads
// its options (an option it does not know is an error, status 1) and runs those selected.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

inline int runRegisteredBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
