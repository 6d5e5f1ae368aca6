// A panel file of 50 pages x 20 widgets loaded into a room-control model (the model the touch panel
// runs) through its file load, against the safe reader's bare parse of the same file in the same
// run. The file lives in a temporary folder. Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter=ControlDeviceFile
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <memory>

#include "core/XXMLUtility.h"
#include "model/container/XControlPanelFile.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XHallvikControlDevice.h"

namespace
{
constexpr int C_pages = 50;
constexpr int C_widgetsPerPage = 20;

std::unique_ptr<XHallvikControlDevice> xmakeRoomModel()
{
    return std::unique_ptr<XHallvikControlDevice>(
        dynamic_cast<XHallvikControlDevice*>(XBaseObject::XcreateObject(701046, nullptr, nullptr)));
}

/** The benchmark file, written once per run from a model of 50 pages. */
const juce::File& xdeviceFile()
{
    static const juce::TemporaryFile temporary(".xml");
    static const bool written = [] {
        auto device = xmakeRoomModel();
        for (int p = 0; p < C_pages; ++p)
        {
            auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
                XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, device.get(), nullptr));
            page->XsetName("Page " + juce::String(p));
            for (int w = 0; w < C_widgetsPerPage; ++w)
                page->XaddChild(XBaseObject::XcreateObject(112015, page, nullptr));
            device->XaddChild(page);
        }
        juce::FileOutputStream stream(temporary.getFile());
        return XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE)
               && device->XupdateXML(&stream, false, false, false) && XXMLUtility::XwriteXMLFooter(&stream);
    }();
    juce::ignoreUnused(written);
    return temporary.getFile();
}
} // namespace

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
            state.SkipWithError("the panel file did not load");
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
