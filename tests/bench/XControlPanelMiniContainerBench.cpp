// A full compile of a mini page (one button bound to 300 parameters: the table fills at 240
// records) beside one plain copy of the 15360-byte table, the least any compile costs.
// Run: build/tests/dozad_bench --benchmark_filter=MiniPanel
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XControlPanelMiniContainer.h"
#include "model/control/XControlMiniControlComponent.h"
#include "model/control/XControlObjectCreators.h"

namespace
{
// Builds one mini page in memory and times how it compiles into a panel image, then times a copy
// between two further images of the same type as the floor. The page, the lookup maps and the
// image are made before the timed loop, so a pass covers the compile call alone. fullPage
// registers the container and control creators ahead of its first XcreateObject call and hands the
// finished button to the page.
std::unique_ptr<XControlPanelMiniContainer> fullPage()
{
    XContainerObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    std::unique_ptr<XControlPanelMiniContainer> page(dynamic_cast<XControlPanelMiniContainer*>(
        XBaseObject::XcreateObject(XControlPanelMiniContainer::C_objectID, nullptr, nullptr)));
    auto* button = dynamic_cast<XControlMiniButtonComponent*>(XBaseObject::XcreateObject(113000, nullptr, nullptr));
    for (int index = 0; index < 300; ++index)
    {
        auto* id = new XDSPDormekParameterID();
        id->XsetDeviceProjectPermID(1);
        id->XsetModuleDefinitionName("GAIN");
        // The cast wraps above 255: index 255 keeps its value, index 256 gives 0 and index 299
        // gives 43.
        id->XsetDSPParamID((unsigned char) index);
        button->parameterList.add(id);
    }
    page->XaddChild(button);
    return page;
}

void MiniPanelCompile(benchmark::State& state)
{
    auto page = fullPage();
    juce::HashMap<short, juce::int64> devices, allDevices;
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    // Key 1 is the device project ID that fullPage puts on each parameter; the other three maps go
    // in empty.
    devices.set(1, 5);
    XBrivantaMiniPanelConfig::Ptr image(new XBrivantaMiniPanelConfig());
    DormekResultStatus status = 0;
    juce::String message;
    for (auto _ : state)
    {
        page->XcompileMiniPanel(devices, allDevices, generic, types, image.get(), status, message);
        benchmark::DoNotOptimize(image->dataArea);
    }
    state.counters["records"] = (double) (image->dataSize / XBrivantaMiniPanelConfig::C_recordSize);
}
BENCHMARK(MiniPanelCompile);

void MiniPanelTableCopy(benchmark::State& state)
{
    XBrivantaMiniPanelConfig::Ptr source(new XBrivantaMiniPanelConfig());
    XBrivantaMiniPanelConfig::Ptr target(new XBrivantaMiniPanelConfig());
    std::memset(source->dataArea, 0x5A, sizeof(source->dataArea));
    for (auto _ : state)
    {
        std::memcpy(target->dataArea, source->dataArea, sizeof(target->dataArea));
        benchmark::DoNotOptimize(target->dataArea);
        // Makes the compiler assume that memory is read here, so the repeated identical copy
        // cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MiniPanelTableCopy);
} // namespace
