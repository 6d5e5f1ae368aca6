// A whole compile of a Kaltor schematic of 500 modules on three cores (8,000 parameters, 20 named
// presets) into real images, beside its pre-compile alone (order, buffers, placement: the validation of a save) and beside
// copying the finished images, the least a compile has to do to hand its bytes on.
// Run: build/tests/dozad_bench --benchmark_filter=SchematicCompile
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include "core/XSystemSetting.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekPreset.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "tests/model/dsp/XDSPNetlistTestSupport.h"

namespace
{
constexpr int C_modules = 500;
constexpr int C_parametersPerModule = 16;
constexpr int C_presets = 20;

/** The chain of C_modules modules, each of C_parametersPerModule module parameters with their
    values in every preset, in a project of C_presets named presets; and the device's images. */
struct XCompileBenchSchematic
{
    XCompileBenchSchematic()
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        auto& page = schematic.page;
        page.parent = project.get();
        page.dspType = 1;
        page.numDSPCores = 3;
        // 200 MIPS a module on cores of 100,000: the placement spreads the modules over the cores.
        page.mipsCapacity = 100000;
        for (auto* definition : { &kinds.source, &kinds.plain })
        {
            definition->mipsBase[1] = 200;
            XdeclareTestPoints(*definition, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_OUTPUT, 1);
            for (int p = 1; p <= C_parametersPerModule; ++p)
                XaddTestParameters(*definition, { { p, 1, 0, p } });
        }
        XdeclareTestPoints(kinds.plain, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_INPUT, 1);
        for (int i = 0; i < C_modules; ++i)
        {
            auto* module = schematic.add(i == 0 ? kinds.source : kinds.plain, i == 0 ? 0 : 1, 1);
            XfillKaltorBenchModule(*module, C_presets, C_parametersPerModule, i);
            if (i > 0 && XTestDSPSchematic::link(*schematic.modules[i - 1], 0, *module, 0) == nullptr)
                std::abort();
        }
        for (unsigned short preset = 0; preset < C_presets; ++preset)
        {
            if (!project->XgetPresetList()->XaddProjectPresetData(preset, "P" + juce::String(preset), true))
                std::abort();
            project->XgetPresetList()->XgetProjectPreset(preset)->name = "Preset " + juce::String(preset);
        }
    }

    /** Fresh images as the device model makes them before a compile: a netlist is written once. */
    void prepareImages()
    {
        netlist = new XDSPKaltorNetlist();
        preset = new XDSPKaltorPreset();
        thirdParty = new XDSPKaltor3rdPartyControlConfig();
        netlist->XinitializeNetlistHeader(0x5A, 3);
        preset->XinitializePresetHeader(0x5A);
        for (unsigned short id = 0; id < C_presets; ++id)
            preset->XenablePreset(id, "Preset " + juce::String(id), false);
        thirdParty->XinitializeBuffer();
    }

    /** The compile's result; its message is kept for the report of a failure. */
    bool compile()
    {
        DormekResultStatus status = 0;
        message = {};
        return schematic.page.XcompileSchematic(&device, netlist.get(), preset.get(), thirdParty.get(), status,
                                                message);
    }

    std::unique_ptr<XProjectContainer> project;
    XTestDSPDefinitions kinds;
    XTestDSPModulesOn<XSchematicContainer> schematic;
    XBaseDevice device { nullptr };
    XDSPKaltorNetlist::Ptr netlist { new XDSPKaltorNetlist() };
    XDSPKaltorPreset::Ptr preset { new XDSPKaltorPreset() };
    XDSPDormek3rdPartyControlConfig::Ptr thirdParty { new XDSPKaltor3rdPartyControlConfig() };
    juce::String message;
};

XCompileBenchSchematic& xbenchSchematic()
{
    static XCompileBenchSchematic schematic;
    return schematic;
}
} // namespace

static void BM_SchematicCompileWhole(benchmark::State& state)
{
    auto& bench = xbenchSchematic();
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.prepareImages();
        state.ResumeTiming();
        if (!bench.compile())
        {
            state.SkipWithError(("the compile failed: " + bench.message).toRawUTF8());
            break;
        }
    }
    state.counters["parameterBytes"] = (double) bench.netlist->parameterTargetLength;
    int cores = 0;
    for (auto* module : bench.schematic.modules)
        cores = juce::jmax(cores, module->coreNumber + 1);
    state.counters["cores"] = cores;
}
BENCHMARK(BM_SchematicCompileWhole)->Unit(benchmark::kMillisecond);

static void BM_SchematicCompilePreCompileOnly(benchmark::State& state)
{
    auto& bench = xbenchSchematic();
    for (auto _ : state)
    {
        DormekResultStatus status = 0;
        juce::String message;
        if (!bench.schematic.page.XvalidateSchematic(&bench.device, status, message))
        {
            state.SkipWithError(("the pre-compile failed: " + message).toRawUTF8());
            break;
        }
    }
}
BENCHMARK(BM_SchematicCompilePreCompileOnly)->Unit(benchmark::kMillisecond);

/** The baseline: copying what a compile leaves in the three images (the core sections and the
    used sections after them, every filled preset slot, the 3rd-party table). */
static void BM_SchematicCompileCopyImages(benchmark::State& state)
{
    auto& bench = xbenchSchematic();
    bench.prepareImages();
    if (!bench.compile())
    {
        state.SkipWithError(("the compile failed: " + bench.message).toRawUTF8());
        return;
    }
    std::vector<unsigned char> netlistCopy(bench.netlist->XgetUsedLength());
    std::vector<std::vector<unsigned char>> presetCopies(C_presets);
    std::vector<unsigned char> thirdPartyCopy(bench.thirdParty->XgetBufferLength());
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::memcpy(netlistCopy.data(), bench.netlist->XgetBuffer(), netlistCopy.size());
        bytes = netlistCopy.size();
        for (unsigned short id = 0; id < C_presets; ++id)
        {
            unsigned int size = 0;
            const unsigned char* slot = bench.preset->XgetFilledPresetBuffer(id, &size);
            presetCopies[id].assign(slot, slot + size);
            bytes += size;
        }
        std::memcpy(thirdPartyCopy.data(), bench.thirdParty->XgetBuffer(), thirdPartyCopy.size());
        bytes += thirdPartyCopy.size();
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = (double) bytes;
}
BENCHMARK(BM_SchematicCompileCopyImages)->Unit(benchmark::kMillisecond);
