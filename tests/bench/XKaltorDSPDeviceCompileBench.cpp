// A Kaltor DSP device of the embedded library whose schematic holds 500 more modules (a chain, 16
// parameters each with values in 20 named presets) and whose project has a controller design of
// 200 control-logic blocks (4 parameters each), compiled and pushed up to the queued download
// command, beside the compile driver on the same schematic alone with fresh images. The proxy takes
// the command without sending anything. Run (no sockets):
//   build/tests/dozad_bench --benchmark_filter=KaltorDSPDeviceCompile
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "core/XSystemSetting.h"
#include "ids/XKaltorDeviceID.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/ctl/XCTLCompilableComponent.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"

namespace
{
constexpr int C_modules = 500;
constexpr int C_parametersPerModule = 16;
constexpr int C_presets = 20;
constexpr int C_blocks = 200;
constexpr juce::int64 C_deviceID = 0x001A2B3C4D61LL;

/** A Kaltor DSP proxy that takes the download command and sends nothing. */
struct XBenchQuietProxy : XKaltorDSPDeviceProxy
{
    using XKaltorDSPDeviceProxy::XKaltorDSPDeviceProxy;
    using XKaltorDSPDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType, const juce::var&, const juce::var&, const juce::var&,
                               const juce::var&, const juce::var&, const juce::var&, const juce::var&) override
    {
        return true;
    }
};

struct XBenchDesign
{
    XBenchDesign()
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        if (XDefinitionLibraryManager::C_Singleton.XgetDefinition(701008u) == nullptr)
            XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
        auto* record = new XKaltorDeviceID();
        record->deviceID = (juce::uint64) C_deviceID;
        proxy = std::make_unique<XBenchQuietProxy>(record);
        physical = std::make_unique<XKaltorDSPPhysicalDevice>(proxy.get());
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        device = dynamic_cast<XKaltorDSPDevice*>(XBaseObject::XcreateObject(701008, project.get(), nullptr));
        if (project == nullptr || device == nullptr)
            std::abort();
        project->XaddChild(device);
        if (device->XcreateDefaultChild() == nullptr)
            std::abort();
        device->mappedDeviceID = C_deviceID;
        device->mappedPhysicalDevice = physical.get();
        device->controllerOption = true;
        groups.set(1, 12345);

        schematic = device->XgetSchematics().getFirst();
        for (auto* definition : { &kinds.source, &kinds.plain })
        {
            XdeclareTestPoints(*definition, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_OUTPUT, 1);
            for (int p = 1; p <= C_parametersPerModule; ++p)
                XaddTestParameters(*definition, { { p, 1, 0, p } });
        }
        XdeclareTestPoints(kinds.plain, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_INPUT, 1);
        XDSPCompilableComponent* previous = nullptr;
        for (int i = 0; i < C_modules; ++i)
        {
            auto* module = XaddTestDSPModule(*schematic, i == 0 ? kinds.source : kinds.plain,
                                                                        i == 0 ? 0 : 1, 1);
            XfillKaltorBenchModule(*module, C_presets, C_parametersPerModule, i);
            if (previous != nullptr && XTestDSPSchematic::link(*previous, 0, *module, 0) == nullptr)
                std::abort();
            previous = module;
        }
        for (unsigned short preset = 0; preset < C_presets; ++preset)
            if (!project->XgetPresetList()->XaddProjectPresetData(preset, "Preset " + juce::String(preset), true))
                std::abort();

        block.name = "LOGICAND";
        XaddTestParameters(block, { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } });
        for (int b = 0; b < C_blocks; ++b)
        {
            auto* ctl = new XCTLCompilableComponent();
            ctl->definition = &block;
            ctl->componentID = (unsigned short) (b + 1);
            project->XgetControllerDesign()->XaddChild(ctl);
        }
    }

    ~XBenchDesign()
    {
        XProxyProcessorPool::XdeleteInstance();
        project.reset();
        physical.reset();
        proxy.reset();
    }

    /** Compile and push as the design tool's download runs them; false with the message kept. */
    bool compileAndPush()
    {
        XDeviceIDMap deviceIDs;
        XGenericKeyMap keys;
        XDSPTypeMap types;
        bool proceed = false, online = false;
        juce::String deviceText;
        DormekDSPNetlistModifiedType modified = 0;
        DormekResultStatus status = 0;
        message = {};
        juce::Array<XPhysicalDevice*> pushed;
        return device->XcompileDevice(deviceIDs, groups, keys, types, proceed, deviceText, online, modified, message,
                                      status)
               && device->XpushProjectToPhysicalDevice(pushed, true, true, message);
    }

    /** The compile driver alone over fresh images of the same sizes. */
    bool compileSchematic()
    {
        XDSPKaltorNetlist::Ptr netlist(new XDSPKaltorNetlist());
        XDSPKaltorPreset::Ptr preset(new XDSPKaltorPreset());
        XDSPDormek3rdPartyControlConfig::Ptr thirdParty(new XDSPKaltor3rdPartyControlConfig());
        netlist->XinitializeNetlistHeader((uint64_t) C_deviceID, schematic->numDSPCores);
        preset->XinitializePresetHeader((uint64_t) C_deviceID);
        for (unsigned short id = 0; id < C_presets; ++id)
            preset->XenablePreset(id, "Preset " + juce::String(id), true);
        thirdParty->XinitializeBuffer();
        DormekResultStatus status = 0;
        message = {};
        return schematic->XcompileSchematic(device, netlist.get(), preset.get(), thirdParty.get(), status, message);
    }

    std::unique_ptr<XBenchQuietProxy> proxy;
    std::unique_ptr<XKaltorDSPPhysicalDevice> physical;
    std::unique_ptr<XProjectContainer> project;
    XKaltorDSPDevice* device = nullptr;   ///< owned by the project
    XSchematicContainer* schematic = nullptr; ///< owned by the device
    XTestDSPDefinitions kinds;
    XDSPModuleDefinition block;
    XControlIDMap groups;
    juce::String message;
};

/** The design built once; every iteration runs step on it, the first failure ends the run with
    the failure text and the compile's message. */
void xrunOnDesign(benchmark::State& state, bool (XBenchDesign::*step)(), const char* failure)
{
    static XBenchDesign design;
    for (auto _ : state)
        if (!(design.*step)())
        {
            state.SkipWithError((failure + design.message).toRawUTF8());
            break;
        }
}
} // namespace

static void BM_KaltorDSPDeviceCompileAndPush(benchmark::State& state)
{
    xrunOnDesign(state, &XBenchDesign::compileAndPush, "the compile or push failed: ");
}
BENCHMARK(BM_KaltorDSPDeviceCompileAndPush)->Unit(benchmark::kMillisecond);

/** The baseline: the compile driver on the device's schematic alone. */
static void BM_KaltorDSPDeviceCompileSchematicOnly(benchmark::State& state)
{
    xrunOnDesign(state, &XBenchDesign::compileSchematic, "the schematic compile failed: ");
}
BENCHMARK(BM_KaltorDSPDeviceCompileSchematicOnly)->Unit(benchmark::kMillisecond);
