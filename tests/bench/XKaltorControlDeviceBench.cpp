// A panel file of 50 pages x 20 widgets loaded into a room-control model (the model the touch panel
// runs) through its file load, against the safe reader's bare parse of the same file in the same
// run. The file lives in a temporary folder. Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter=ControlDeviceFile
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <memory>

#include "model/container/XControlPanelFile.h"
#include "tests/bench/XBenchPanelFile.h"

using bench_panel::C_pages;
using bench_panel::xdeviceFile;
using bench_panel::xmakeRoomModel;

static void ControlDeviceFile_LoadIntoRoomModel(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File& file = xdeviceFile();
    for (auto _ : state)
    {
        auto device = xmakeRoomModel();
        if (device != nullptr)
            device->mapOnLoad = false;
        if (device == nullptr || !device->XloadKaltorControlDeviceXML(file)
            || device->XgetChildren().size() != C_pages)
        {
            state.SkipWithError("the panel file did not load");
            break; // nothing may be timed after an error
        }
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = (double) file.getSize();
}
BENCHMARK(ControlDeviceFile_LoadIntoRoomModel)->Unit(benchmark::kMillisecond);

static void ControlDeviceFile_BareParseBaseline(benchmark::State& state)
{
    const juce::File& file = xdeviceFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXMLFile(file, nullptr, XControlPanelFile::C_maxDocumentSize);
        if (root == nullptr)
            state.SkipWithError("the panel file did not parse");
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(ControlDeviceFile_BareParseBaseline)->Unit(benchmark::kMillisecond);
