// Ordering and buffer assignment of 1,000 DSP modules, as the schematic compiler prepares a compile
// (reset, hop counts pushed downstream point by point, output modules last, the sequence hop by hop
// with buffers handed out, passed over the links and given back), beside a plain topological sort
// (Kahn) of the same graph held as index lists. Two shapes: a chain (each module feeds the next)
// and a 32-wide tree (each module's one output feeds up to 32 modules).
// The schematic's own pre-compile (order, buffers, placement on three cores and the renumbering)
// runs on the same shapes, and on long chains up to the longest a schematic holds (component IDs
// and the module count are 16-bit: 65,534 modules), beside the plain sort of the same chains.
// Setting up the longest chain takes minutes (every added module resizes the document over all its
// children); only the pre-compile is timed.
// Run: build/tests/dozad_bench --benchmark_filter=ModuleCompile
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>
#include "model/container/XSchematicContainer.h"
#include "model/device/XBaseDevice.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"

namespace
{
constexpr int C_moduleCount = 1000;
constexpr int C_treeWidth = 32;

/** A schematic of C_moduleCount modules of one shape, the module feeding module i given by
    feeder(i), and the same graph as successor lists for the plain sort. */
template <class Page>
struct XBenchShape
{
    explicit XBenchShape(int (*feeder)(int), int count = C_moduleCount) : successors((size_t) count)
    {
        for (int i = 0; i < count; ++i)
            schematic.add(i == 0 ? kinds.source : kinds.plain, i == 0 ? 0 : 1, 1);
        for (int i = 1; i < count; ++i)
        {
            const int from = feeder(i);
            if (XTestDSPSchematic::link(*schematic.modules[from], 0, *schematic.modules[i], 0) == nullptr)
                std::abort();
            successors[(size_t) from].push_back(i);
        }
    }

    XTestDSPDefinitions kinds;
    XTestDSPModulesOn<Page> schematic;
    std::vector<std::vector<int>> successors;
};
using XBenchSchematic = XBenchShape<XTestPage>;
using XBenchDSPSchematic = XBenchShape<XSchematicContainer>;

int xchainFeeder(int i)
{
    return i - 1;
}

int xtreeFeeder(int i)
{
    return (i - 1) / C_treeWidth;
}

XBenchSchematic& xshape(bool tree)
{
    static XBenchSchematic chain(&xchainFeeder);
    static XBenchSchematic wide(&xtreeFeeder);
    return tree ? wide : chain;
}

XBenchDSPSchematic& xschematicShape(bool tree)
{
    static XBenchDSPSchematic chain(&xchainFeeder);
    static XBenchDSPSchematic wide(&xtreeFeeder);
    for (auto* shape : { &chain, &wide })
    {
        shape->schematic.page.dspType = 1;
        shape->schematic.page.numDSPCores = 3;
        // 200 MIPS a module on cores of 100,000: the placement spreads the modules over the cores.
        shape->schematic.page.mipsCapacity = 100000;
        shape->kinds.plain.mipsBase[1] = 200;
        for (auto* module : shape->schematic.modules)
            module->dspDeviceType = 1; // added before the schematic had its type
    }
    return tree ? wide : chain;
}

/** A chain of count modules on a three-core Kaltor schematic, built once per length. */
XBenchDSPSchematic& xlongChain(int count)
{
    static std::map<int, std::unique_ptr<XBenchDSPSchematic>> chains;
    auto& chain = chains[count];
    if (chain == nullptr)
    {
        chain = std::make_unique<XBenchDSPSchematic>(&xchainFeeder, count);
        chain->schematic.page.dspType = 1;
        chain->schematic.page.numDSPCores = 3;
    }
    return *chain;
}

/** Kahn's topological sort of the successor lists. */
std::vector<int> xtopologicalOrder(const std::vector<std::vector<int>>& successors)
{
    std::vector<int> incoming(successors.size(), 0);
    for (const auto& next : successors)
        for (int to : next)
            ++incoming[(size_t) to];
    std::vector<int> order;
    order.reserve(successors.size());
    for (size_t i = 0; i < successors.size(); ++i)
        if (incoming[i] == 0)
            order.push_back((int) i);
    for (size_t k = 0; k < order.size(); ++k)
        for (int to : successors[(size_t) order[k]])
            if (--incoming[(size_t) to] == 0)
                order.push_back(to);
    return order;
}
} // namespace

static void BM_ModuleCompileOrderAndBuffers(benchmark::State& state)
{
    XBenchSchematic& shape = xshape(state.range(0) != 0);
    int sequenced = 0;
    unsigned short highest = 0;
    for (auto _ : state)
    {
        XUniqueKaltorAudioIOBufferID audio;
        XUniqueKaltorLogicIOBufferID logic;
        const XTestCompileResult result = XprepareTestCompile(shape.schematic.modules, audio, logic);
        if (!result.valid)
            std::abort();
        sequenced = result.sequence.size();
        highest = result.highestAudioBuffer;
    }
    state.counters["modules"] = sequenced;
    state.counters["highestBuffer"] = highest;
}
BENCHMARK(BM_ModuleCompileOrderAndBuffers)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_ModuleCompileTopologicalSort(benchmark::State& state)
{
    XBenchSchematic& shape = xshape(state.range(0) != 0);
    size_t ordered = 0;
    for (auto _ : state)
    {
        std::vector<int> order = xtopologicalOrder(shape.successors);
        benchmark::DoNotOptimize(order.data());
        ordered = order.size();
    }
    state.counters["modules"] = (double) ordered;
}
BENCHMARK(BM_ModuleCompileTopologicalSort)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/** Pre-compiles the schematic of the shape once per iteration; aborts on failure. */
static void xrunPreCompile(benchmark::State& state, XBenchDSPSchematic& shape)
{
    XBaseDevice device(nullptr);
    int sequenced = 0;
    for (auto _ : state)
    {
        XSchematicIOBufferAllocators allocators(shape.schematic.page.deviceIOFigures);
        unsigned short moduleCount = 0, pins = 0, audio = 0, logic = 0, interAudio = 0, interLogic = 0;
        juce::HashMap<short, short> audioMap, logicMap;
        juce::Array<XDSPCompilableComponent*> sequence;
        bool multiCore = false;
        DormekResultStatus status = 0;
        juce::String message;
        allocators.Xinstall(1, audio, logic, audioMap, logicMap);
        if (!shape.schematic.page.xpreCompileSchematic(&device, sequence, moduleCount, pins, audio, logic, interAudio,
                                                       interLogic, multiCore, audioMap, logicMap, false, status,
                                                       message))
            std::abort();
        sequenced = sequence.size();
    }
    state.counters["modules"] = sequenced;
    int cores = 0;
    for (auto* module : shape.schematic.modules)
        cores = juce::jmax(cores, module->coreNumber + 1);
    state.counters["cores"] = cores;
}

static void BM_ModuleCompileSchematicPreCompile(benchmark::State& state)
{
    xrunPreCompile(state, xschematicShape(state.range(0) != 0));
}
BENCHMARK(BM_ModuleCompileSchematicPreCompile)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_ModuleCompileLongChainPreCompile(benchmark::State& state)
{
    xrunPreCompile(state, xlongChain((int) state.range(0)));
}
BENCHMARK(BM_ModuleCompileLongChainPreCompile)->ArgName("modules")->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

static void BM_ModuleCompileLongChainTopologicalSort(benchmark::State& state)
{
    const auto& successors = xlongChain((int) state.range(0)).successors;
    for (auto _ : state)
    {
        std::vector<int> order = xtopologicalOrder(successors);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_ModuleCompileLongChainTopologicalSort)->ArgName("modules")->Arg(10000)->Arg(65534)->Unit(benchmark::kMillisecond);

// The ordering driven over the modules as before the per-hop lists: every module asked at every
// hop, the cost that grows with modules x hops on a chain.
static void BM_ModuleCompileLongChainEveryModuleEveryHop(benchmark::State& state)
{
    XBenchDSPSchematic& shape = xlongChain((int) state.range(0));
    for (auto _ : state)
    {
        XUniqueKaltorAudioIOBufferID audio;
        XUniqueKaltorLogicIOBufferID logic;
        if (!XprepareTestCompile(shape.schematic.modules, audio, logic).valid)
            std::abort();
    }
}
BENCHMARK(BM_ModuleCompileLongChainEveryModuleEveryHop)->ArgName("modules")->Arg(10000)->Unit(benchmark::kMillisecond);
