// A Dante device model bound to a device of 512 receive and 512 transmit channels rebuilding its
// points on each change of the device's channel counts (alternating 512/512 and 128/128; a card
// carries at most 256 points per side, so the larger count gives 256 inputs, two of them the
// device's Ethernet ports, and 256 outputs), against creating and deleting as many plain network
// audio points as the device then holds. Run (no sockets):
//   build/tests/dozad_bench --benchmark_filter=DantePoints
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <memory>

#include "core/XXMLUtility.h"
#include "ids/XDanteDeviceID.h"
#include "model/component/XSystemIO.h"
#include "model/device/XDanteDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XDanteDeviceProxy.h"

namespace
{
constexpr juce::int64 C_deviceID = 0x0200000000000512;
constexpr DormekObjectID C_definitionID = 950900;

/** The custom master card and a Dante device definition, entered once. */
void xaddDefinitions()
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    const juce::String card("<DEFINITION ID=\"600000\" NAME=\"CUSTOM_MASTER\" DESC=\"Custom master card\"/>");
    const juce::String device("<DEFINITION ID=\"950900\" NAME=\"BENCH-DANTE\" MASTER_IO_CARD=\"CUSTOM_MASTER\"/>");
    if (manager.XgetDefinition(600000u) == nullptr)
        if (auto element = XXMLUtility::XparseXML(card.toRawUTF8(), card.getNumBytesAsUTF8(), "bench"))
            manager.ioBoardLibrary.xloadComponentDefinition(element.get());
    if (manager.XgetDefinition(C_definitionID) == nullptr)
        if (auto element = XXMLUtility::XparseXML(device.toRawUTF8(), device.getNumBytesAsUTF8(), "bench"))
            manager.kaltorDeviceLibrary.xloadComponentDefinition(element.get());
}
} // namespace

static void DantePoints_RebuildOnCountChange(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    xaddDefinitions();
    auto* registry = XPhysicalDeviceManager::XgetInstance();
    registry->writeDeviceList = false;
    auto* record = new XDanteDeviceID();
    record->deviceID = (juce::uint64) C_deviceID;
    record->name = "Matrix";
    record->numberOfInterfaces = 2;
    record->numberOfInputs = 512;
    record->numberOfOutputs = 512;
    auto proxy = std::make_unique<XDanteDeviceProxy>(record);
    registry->XproxyAddedHandler(proxy.get());
    {
        XDanteDevice model(registry->XgetDevice(C_deviceID));
        model.objectID = C_definitionID;
        model.XobjectInitialize();
        bool large = false;
        for (auto _ : state)
        {
            large = !large;
            model.XdeviceDanteNumberIOChangedHandler(large ? 512 : 128, large ? 512 : 128);
            benchmark::DoNotOptimize(model.inputPoints.size());
        }
        if (model.inputPoints.size() + model.outputPoints.size() == 0)
            state.SkipWithError("no points were built");
    }
    registry->XproxyRemovedHandler(proxy.get());
    XPhysicalDeviceManager::XdeleteInstance();
}
BENCHMARK(DantePoints_RebuildOnCountChange)->Unit(benchmark::kMicrosecond);

/** The baseline: as many plain network audio points as the device holds after each step (512
    after the larger count, 258 after the smaller) created, initialised and deleted. */
static void DantePoints_PlainPointsBaseline(benchmark::State& state)
{
    bool large = false;
    for (auto _ : state)
    {
        large = !large;
        juce::OwnedArray<XIO> points;
        const int count = large ? 512 : 258;
        for (int i = 0; i < count; ++i)
        {
            auto* point = points.add(new XSystemNetworkAudioIO());
            point->XobjectInitialize();
            point->ioPointNum = i;
        }
        benchmark::DoNotOptimize(points.size());
    }
}
BENCHMARK(DantePoints_PlainPointsBaseline)->Unit(benchmark::kMicrosecond);
