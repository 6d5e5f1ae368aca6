// Current values of a large module: building the current-value set of a 64-channel, 32-aux module
// whose definition lists 20 per-channel-and-aux parameters (40,960 values) from the definition,
// fresh and again in place with every value reset, against copying a preset of the same 40,960
// values into an empty preset (the least a build could cost: one new value per key).
// Run: build/tests/dozad_bench --benchmark_filter=CurrentValue
#include <benchmark/benchmark.h>
#include <memory>
#include "core/XXMLUtility.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"

namespace
{
constexpr int C_channels = 64;
constexpr int C_aux = 32;
constexpr int C_parameters = 20;

XDSPModuleDefinition& xdefinition()
{
    static const std::unique_ptr<XDSPModuleDefinition> dsp = [] {
        juce::String text("<DEFINITION ID=\"7\" NAME=\"BenchEQ\">");
        for (int id = 1; id <= C_parameters; ++id)
            text << "<DSP_PARAMETER ID=\"" << id << "\" NAME=\"p" << id << "\" DEFAULT=\"" << id * 10
                 << "\" DUPLICATE_POLICY=\"CHANNEL_AUX\"/>";
        text << "</DEFINITION>";
        auto element = XXMLUtility::XparseXML(text.toRawUTF8(), text.getNumBytesAsUTF8(), "bench");
        auto made = std::make_unique<XDSPModuleDefinition>();
        if (element == nullptr || made->XloadXML(element.get()) != 7u)
            std::abort();
        return made;
    }();
    return *dsp;
}

class XBenchModule : public XDSPModuleComponent
{
public:
    XBenchModule()
    {
        XobjectInitialize();
        definition = &xdefinition();
        numInGroup = C_channels;
        auxCount = C_aux;
    }
};
} // namespace

static void BM_CurrentValueBuildFresh(benchmark::State& state)
{
    XBenchModule module;
    for (auto _ : state)
    {
        module.currentValueSet.reset();
        module.signatureInGroups = -1; // a new shape: the whole set is made anew
        module.xreGenerateCurrentValueList(true, false, 0);
        benchmark::DoNotOptimize(module.currentValueSet.get());
    }
    state.counters["values"] = (double) module.currentValueSet->XgetNumValues();
}
BENCHMARK(BM_CurrentValueBuildFresh)->Unit(benchmark::kMillisecond);

static void BM_CurrentValueResetInPlace(benchmark::State& state)
{
    XBenchModule module;
    module.xreGenerateCurrentValueList(true, false, 0);
    for (auto _ : state)
        module.xreGenerateCurrentValueList(true, false, 0);
    state.counters["values"] = (double) module.currentValueSet->XgetNumValues();
}
BENCHMARK(BM_CurrentValueResetInPlace)->Unit(benchmark::kMillisecond);

static void BM_CurrentValueCopyEqualPreset(benchmark::State& state)
{
    XBenchModule module;
    module.xreGenerateCurrentValueList(true, false, 0);
    XModulePreset copy;
    for (auto _ : state)
    {
        copy.XclearValues();
        copy.XcopyPreset(module.currentValueSet.get());
        benchmark::DoNotOptimize(copy.XgetNumValues());
    }
    state.counters["values"] = (double) copy.XgetNumValues();
}
BENCHMARK(BM_CurrentValueCopyEqualPreset)->Unit(benchmark::kMillisecond);
