// A Brivanta DSP device of a 300-module schematic (a chain of modules with two parameters each, in a
// project of ten named presets) compiled and pushed up to the queued load command (fresh images,
// presets enabled, modules validated, the compile driver, the schematic saved, read back, hashed
// and removed, then command 13 handed to a processor proxy whose handler does nothing), beside the
// compile driver alone on the same schematic, in the same run. The application folder is a
// temporary folder. Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter=BrivantaDSPDevice
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <memory>

#include "core/XSystemSetting.h"
#include "ids/XBrivantaDeviceID.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaDSPDevice.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"

namespace
{
constexpr int C_modules = 300;
constexpr int C_presets = 10;
constexpr DormekObjectID C_modelID = 700000;

/** A processor proxy whose load command returns at once. */
struct QuietProcessorProxy : XBrivantaDSPDeviceProxy
{
    using XBrivantaDSPDeviceProxy::XBrivantaDSPDeviceProxy;
    using XBrivantaDSPDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType, const juce::var&, const juce::var&, const juce::var&,
                               const juce::var&, const juce::var&) override
    {
        return true;
    }
};

const juce::File& xfolder()
{
    static const juce::TemporaryFile temporary;
    static const bool made = temporary.getFile().createDirectory().wasOk();
    juce::ignoreUnused(made);
    return temporary.getFile();
}

/** The device model of the bench in its project, bound to a quiet processor; built once. */
struct XBrivantaBenchDesign
{
    XBrivantaBenchDesign()
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        XSystemSetting::C_Singleton.applicationFolder = xfolder().getFullPathName();
        processor.dspCores = 1;
        processor.maxMIPS = 100000000;
        for (int& memory : processor.maxMemory)
            memory = 100000000;
        processor.maxAudioIO = 8;
        processor.maxReservedIO = 2;
        auto* model = new XKaltorDeviceDefinition();
        model->definitionID = C_modelID;
        model->name = "BENCH-700000";
        model->processorName = "BENCH-PROC";
        model->processorDefinition = &processor;
        XDefinitionLibraryManager::C_Singleton.kaltorDeviceLibrary.xaddDefinition(model);

        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        device = dynamic_cast<XBrivantaDSPDevice*>(XBaseObject::XcreateObject(C_modelID, project.get(), nullptr));
        device->XsetName("Bench DSP");
        project->XaddChild(device);
        for (unsigned short preset = 0; preset < C_presets; ++preset)
            project->XgetPresetList()->XaddProjectPresetData(preset, "Preset " + juce::String(preset + 1), true);

        schematic = dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, device, nullptr));
        device->XaddChild(schematic);
        device->xupdateSchematicPhysicalIO();
        // What the device's compile fills in, for the driver alone; the driver asks the device
        // itself for its I/O figures.
        schematic->processorName = model->processorName;
        source.name = "SOURCE__";
        source.signalSource = true;
        plain.name = "PLAIN___";
        for (auto* definition : { &source, &plain })
        {
            XdeclareTestPoints(*definition, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_OUTPUT, 1);
            XaddTestParameters(*definition, { { 1, 1, 0, 0 }, { 2, 1, 0, 0 } });
        }
        XdeclareTestPoints(plain, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_INPUT, 1);
        XDSPCompilableComponent* previous = nullptr;
        for (int i = 0; i < C_modules; ++i)
        {
            auto* module = XaddTestDSPModule(*schematic, i == 0 ? source : plain, i == 0 ? 0 : 1, 1);
            module->dspDeviceType = 0;
            module->currentValueSet = std::make_unique<XModulePreset>();
            for (int preset = 0; preset < C_presets; ++preset)
            {
                module->presets[preset] = std::make_unique<XModulePreset>();
                for (unsigned char p = 1; p <= 2; ++p)
                {
                    juce::var value(i + p + preset);
                    module->presets[preset]->XsetValue(0, 255, 0, p, value);
                }
            }
            if (previous != nullptr)
                XTestDSPSchematic::link(*previous, 0, *module, 0);
            previous = module;
        }
        // The proxy outlives every queued command: it is never deleted.
        static auto* proxy = new QuietProcessorProxy(new XBrivantaDeviceID());
        static auto* physical = new XBrivantaDSPPhysicalDevice(proxy);
        device->mappedDeviceID = 99;
        device->mappedPhysicalDevice = physical;
    }

    XDeviceProcessorDefinition processor;
    XDSPModuleDefinition source, plain;
    std::unique_ptr<XProjectContainer> project;
    XBrivantaDSPDevice* device = nullptr;       // owned by the project
    XSchematicContainer* schematic = nullptr;   // owned by the device
};

XBrivantaBenchDesign& xdesign()
{
    static XBrivantaBenchDesign design;
    return design;
}
} // namespace

static void BrivantaDSPDevice_CompileAndPushToQueuedCommand(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto& design = xdesign();
    XDeviceIDMap ids;
    XControlIDMap controls;
    XGenericKeyMap keys;
    XDSPTypeMap types;
    for (auto _ : state)
    {
        bool proceed = false, online = false;
        juce::String text, detail, message;
        DormekDSPNetlistModifiedType modified = 0;
        DormekResultStatus status = 0;
        juce::Array<XPhysicalDevice*> pushed;
        if (!design.device->XcompileDevice(ids, controls, keys, types, proceed, text, online, modified, detail, status)
            || !design.device->XpushProjectToPhysicalDevice(pushed, false, true, message))
        {
            state.SkipWithError(("the compile or push failed: " + detail + message).toRawUTF8());
            break;
        }
    }
}
BENCHMARK(BrivantaDSPDevice_CompileAndPushToQueuedCommand)->Unit(benchmark::kMillisecond);

static void BrivantaDSPDevice_CompileDriverBaseline(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto& design = xdesign();
    for (auto _ : state)
    {
        // Fresh images, as the device makes them: a netlist is written once.
        XDSPBrivantaNetlist::Ptr netlist(new XDSPBrivantaNetlist());
        netlist->XinitializeNetlistHeader(99, 1);
        XDSPBrivantaPreset::Ptr preset(new XDSPBrivantaPreset());
        preset->XinitializePresetHeader(99);
        for (unsigned short n = 0; n < C_presets; ++n)
            preset->XenablePreset(n, "Preset " + juce::String(n + 1), true);
        XDSPDormek3rdPartyControlConfig::Ptr thirdParty(new XDSPBrivanta3rdPartyControlConfig());
        thirdParty->XinitializeBuffer();
        DormekResultStatus status = 0;
        juce::String message;
        if (!design.schematic->XcompileSchematic(design.device, netlist.get(), preset.get(), thirdParty.get(), status,
                                                 message))
        {
            state.SkipWithError(("the compile failed: " + message).toRawUTF8());
            break;
        }
    }
}
BENCHMARK(BrivantaDSPDevice_CompileDriverBaseline)->Unit(benchmark::kMillisecond);
