// A design project of 20 Kaltor DSP devices (each with its default schematic of six card blocks and
// the trigger card, and its own embedded control device) and 10 control devices associated with
// every DSP device, read into a new project from the parsed file, against the safe reader's bare
// parse of the same file in the same run. The file lives in a temporary folder. Run (no sockets):
//   build/tests/dozad_bench --benchmark_filter=DSPDeviceProject
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <memory>

#include "core/XXMLUtility.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
constexpr int C_dspDevices = 20;
constexpr int C_panels = 10;

const juce::File& xprojectFile()
{
    static const juce::TemporaryFile temporary(".xml");
    static const bool written = [] {
        if (XDefinitionLibraryManager::C_Singleton.XgetDefinition(701008u) == nullptr)
            XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
        XProjectContainer project;
        juce::Array<XBaseDevice*> panels;
        for (int p = 0; p < C_panels; ++p)
        {
            auto* panel = XBaseObject::XcreateObject(701012, &project, nullptr);
            project.XaddChild(panel);
            panels.add(dynamic_cast<XBaseDevice*>(panel));
        }
        for (int d = 0; d < C_dspDevices; ++d)
        {
            auto* dsp = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, &project, nullptr));
            project.XaddChild(dsp);
            dsp->XcreateDefaultChild();
            dsp->embeddedControlDevice.reset(
                dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701012, dsp, nullptr)));
            for (auto* panel : panels)
                dsp->XaddAssociatedControlDevice(panel);
        }
        juce::FileOutputStream stream(temporary.getFile());
        return XXMLUtility::XwriteXMLHeader(&stream, (DormekXMLType) 2) && project.XupdateXML(&stream, true, false, false)
               && XXMLUtility::XwriteXMLFooter(&stream);
    }();
    juce::ignoreUnused(written);
    return temporary.getFile();
}
} // namespace

static void DSPDeviceProject_Load(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File& file = xprojectFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXMLFile(file);
        auto* element = root != nullptr ? root->getChildByName("PROJECT") : nullptr;
        auto project = std::make_unique<XProjectContainer>();
        if (element == nullptr || !project->XloadXML(element)
            || project->XgetChildren().size() != C_dspDevices + C_panels)
            state.SkipWithError("the project did not load");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = (double) file.getSize();
}
BENCHMARK(DSPDeviceProject_Load)->Unit(benchmark::kMillisecond);

static void DSPDeviceProject_BareParseBaseline(benchmark::State& state)
{
    const juce::File& file = xprojectFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXMLFile(file);
        if (root == nullptr)
            state.SkipWithError("the project did not parse");
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(DSPDeviceProject_BareParseBaseline)->Unit(benchmark::kMillisecond);
