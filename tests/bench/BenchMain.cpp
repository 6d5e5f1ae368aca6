// Benchmark entry point: every layer is registered, as in the application, before the benchmarks run.
#include <benchmark/benchmark.h>
#include "app/KaltorControlApplication.h"

int main(int argc, char** argv)
{
    KaltorControlApplication::XregisterLayers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
