#pragma once

#include <benchmark/benchmark.h>

// The body of every benchmark program's main(): Google Benchmark's own
// arguments, then every benchmark, reported by `reporter` (the console when
// null).
inline int runBenchmarks(int argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}
