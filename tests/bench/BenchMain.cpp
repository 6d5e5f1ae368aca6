// Benchmark entry point: every layer is registered, as in the application, before the benchmarks run.
#include <benchmark/benchmark.h>
#include "app/KaltorControlApplication.h"
#include "net/XNetworkTimerManager.h"

int main(int argc, char** argv)
{
    KaltorControlApplication::XregisterLayers();
    // No message loop runs here, so the network tick could never fire: it is marked as shut down
    // before anything starts it, and no watchdog waits for ticks that cannot come. Benchmarks
    // call the ticks they need themselves.
    {
        const juce::ScopedLock sl(XNetworkTimerManager::C_createLock);
        XNetworkTimerManager::C_timerExited = true;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
