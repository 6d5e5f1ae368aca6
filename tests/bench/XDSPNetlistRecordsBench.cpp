// Netlist records: writing the module records and parameter targets of 1,000 compiled modules
// (two audio points, four parameter values each, spread over three cores) into a Kaltor netlist,
// against copying the same number of bytes into a plain buffer.
// Run: build/tests/dozad_bench --benchmark_filter=NetlistRecords
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include "tests/model/dsp/XDSPNetlistTestSupport.h"

namespace
{
constexpr int C_modules = 1000;
constexpr unsigned int C_cores = 3;

/** A page of 1,000 modules of one definition, each on core index % 3 with its points' buffers. */
struct XNetlistBenchSchematic
{
    XNetlistBenchSchematic()
    {
        definition.definitionID = 42;
        definition.name = "MIXER___";
        XdeclareTestPoints(definition, 1, 0, 0, 1);
        XdeclareTestPoints(definition, 1, 0, 1, 1);
        XaddTestParameters(definition, { { 1, 2, 0, 5 }, { 2, 1, 0, -2 }, { 3, 2, 0, 7 }, { 4, 1, 0, 1 } });
        for (int i = 0; i < C_modules; ++i)
        {
            XTestDSPModule* module = XaddTestModule(schematic, definition, 1, 1, 0, 1, 1);
            module->componentID = (unsigned short) (i + 1);
            module->coreNumber = i % (int) C_cores;
            dynamic_cast<XCompilableIO*>(module->inputPoints[0])->ioBuffer = (unsigned short) (i % 4000);
            dynamic_cast<XCompilableIO*>(module->outputPoints[0])->ioBuffer = (unsigned short) ((i + 1) % 4000);
        }
    }
    XDSPModuleDefinition definition;
    XTestDSPSchematic schematic;
};

/** Bytes the records and targets take: the three cores' records and the parameter section. */
size_t xwrite(XNetlistBenchSchematic& s, XDSPKaltorNetlist& netlist)
{
    juce::HashMap<short, short> audioMap, logicMap;
    netlist.XinitializeNetlistHeader(1, C_cores);
    unsigned int parameters = 0, readBacks = 0;
    for (auto* module : s.schematic.modules)
    {
        module->XwriteNetlistData(&netlist, false, audioMap, logicMap);
        if (!module->XwriteNetlistParam(parameters, readBacks, &netlist))
            std::abort();
    }
    size_t bytes = netlist.parameterTargetLength;
    for (unsigned int c = 0; c < C_cores; ++c)
        bytes += netlist.XgetNetlistPos(c) - XDSPDormekNetlist::C_coreHeaderSize;
    return bytes;
}
} // namespace

static void BM_NetlistRecordsOf1000Modules(benchmark::State& state)
{
    XNetlistBenchSchematic s;
    size_t bytes = 0;
    for (auto _ : state)
    {
        // Each compile writes into a fresh image (its allocation is not timed).
        state.PauseTiming();
        auto netlist = std::make_unique<XDSPKaltorNetlist>();
        netlist->XinitializeNetlistHeader(1, C_cores);
        state.ResumeTiming();
        bytes = xwrite(s, *netlist);
    }
    state.counters["bytes"] = (double) bytes;
}
BENCHMARK(BM_NetlistRecordsOf1000Modules)->Unit(benchmark::kMicrosecond);

static void BM_NetlistRecordsBaselinePlainCopy(benchmark::State& state)
{
    XNetlistBenchSchematic s;
    XDSPKaltorNetlist netlist;
    const size_t bytes = xwrite(s, netlist);
    std::vector<unsigned char> source(bytes, 0x5A), target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = (double) bytes;
}
BENCHMARK(BM_NetlistRecordsBaselinePlainCopy)->Unit(benchmark::kMicrosecond);
