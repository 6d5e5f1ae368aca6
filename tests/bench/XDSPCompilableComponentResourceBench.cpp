// Resource figures of a DSP schematic of 1,000 modules (FIR filters, room combiners and modules of
// the library's linear rule) taken again after a sampling-rate change, against summing the same
// library figures for the same modules in a plain loop over prepared numbers.
// Run: build/tests/dozad_bench --benchmark_filter=DSPResource
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/bench/XBenchDSPDefinitions.h"

namespace
{
constexpr int C_modules = 1000;
constexpr DormekObjectID C_schematicID = 130005;

const DormekObjectID C_moduleIDs[] = { C_benchFIRModuleID, C_benchRoomCombinerModuleID, C_benchEqualiserModuleID };

/** A Kaltor schematic of C_modules modules of the three kinds in turn, each with 1 to 8 input groups. */
std::unique_ptr<XSchematicContainer> xmakeSchematic()
{
    XinstallBenchDSPDefinitions();
    std::unique_ptr<XSchematicContainer> schematic(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(C_schematicID, nullptr, nullptr)));
    schematic->dspType = 1;
    schematic->mipsCapacity = 3000000;
    for (unsigned int& capacity : schematic->memoryCapacity)
        capacity = 65536;
    for (int m = 0; m < C_modules; ++m)
    {
        auto* module = dynamic_cast<XDSPCompilableComponent*>(
            XBaseObject::XcreateObject(C_moduleIDs[m % 3], schematic->XgetContainerObject(), nullptr));
        module->numInGroup = 1 + m % 8;
        module->numOutGroup = 1;
        schematic->XaddChild(module);
    }
    return schematic;
}

void DSPResourceAfterRateChange(benchmark::State& state)
{
    auto schematic = xmakeSchematic();
    int rate = 0;
    for (auto _ : state)
    {
        rate = (rate + 1) % 3;
        juce::var shown(rate + 1);
        schematic->XupdatePropertyAttributes(43, shown);
        double total = 0;
        for (auto* child : schematic->XgetChildren())
            if (auto* module = dynamic_cast<XDSPCompilableComponent*>(child))
            {
                module->XcalculateModuleResource(schematic->mipsCapacity, schematic->memoryCapacity,
                                                 schematic->samplingRate);
                total += module->mipsPercentage;
            }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * C_modules);
}

/** The same modules' library figures summed in a plain loop: base, first channel and further
    channels for the MIPS and the seven memory kinds, scaled for the rate. */
void DSPResourcePlainLibrarySum(benchmark::State& state)
{
    auto schematic = xmakeSchematic();
    struct XFigures
    {
        int channels;
        int mips[3];
        int memory[7][3];
    };
    std::vector<XFigures> figures;
    for (auto* child : schematic->XgetChildren())
    {
        auto* module = dynamic_cast<XDSPCompilableComponent*>(child);
        const XDSPModuleDefinition* dsp = module->XgetDSPModuleDefinition();
        XFigures f {};
        f.channels = module->numInGroup;
        f.mips[0] = dsp->mipsBase[1];
        f.mips[1] = dsp->mipsFirstChannel[1];
        f.mips[2] = dsp->mipsAdditionalChannel[1];
        for (int k = 0; k < 7; ++k)
        {
            f.memory[k][0] = dsp->memoryBase[1][k];
            f.memory[k][1] = dsp->memoryFirstChannel[1][k];
            f.memory[k][2] = dsp->memoryAdditionalChannel[1][k];
        }
        figures.push_back(f);
    }
    unsigned int shift = 0;
    for (auto _ : state)
    {
        shift = (shift + 1) % 3;
        double total = 0;
        for (const XFigures& f : figures)
        {
            const unsigned int mips = (unsigned int) (f.mips[0] + f.mips[1] + (f.channels - 1) * f.mips[2]) << shift;
            total += (double) mips / 3000000.0 * 100.0;
            for (int k = 0; k < 7; ++k)
                total += (double) (f.memory[k][0] + f.memory[k][1] + (f.channels - 1) * f.memory[k][2]) / 65536.0;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * C_modules);
}
} // namespace

BENCHMARK(DSPResourceAfterRateChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(DSPResourcePlainLibrarySum)->Unit(benchmark::kMicrosecond);
