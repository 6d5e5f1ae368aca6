// The response-graph widget against its baseline: expanding all ten graph types at their band
// maximum and connecting every band identity to its value proxy, against creating the same
// identities directly.
// Run: build/tests/dozad_bench --benchmark_filter=Graph
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "ids/XDSPDormekParameterID.h"
#include "model/control/XControlGraphComponent.h"

namespace
{
constexpr long long C_deviceKey = 0x0001000000000E01LL;

/** A graph bound to one module, with an identity of every type that names each slot its type uses. */
std::unique_ptr<XControlGraphComponent> xmakeGraph()
{
    std::unique_ptr<XControlGraphComponent> graph(
        dynamic_cast<XControlGraphComponent*>(XBaseObject::XcreateObject(112010, nullptr, nullptr)));
    auto* first = new XDSPDormekParameterID();
    first->dspType = DORMEK_DSP_TYPE_KALTOR;
    first->XsetDevicePhysicalID((unsigned long long) C_deviceKey);
    graph->parameterList.add(first);
    for (int type = 0; type < XControlGraphComponent::C_types; ++type)
    {
        auto* id = new XControlGraphID();
        id->graphType = (DormekControlGraphType) type;
        id->moduleDefinitionName = "PEQ_____";
        for (int slot = 0; slot < XControlGraphComponent::C_slots; ++slot)
            if (XControlGraphID::C_graphTypeValueParam[type][slot])
                id->parameterIDs[slot] = (short) slot;
        graph->graphIDs[type] = id;
    }
    return graph;
}

/** How many band identities the graph makes at the band maximum of every type. */
int xidentityCount()
{
    int count = 0;
    for (int type = 0; type < XControlGraphComponent::C_types; ++type)
        for (int slot = 0; slot < XControlGraphComponent::C_slots; ++slot)
            if (XControlGraphID::C_graphTypeValueParam[type][slot])
                count += XControlGraphID::C_maxNumOfBand[type];
    return count;
}

void GraphIdentitiesBaseline(benchmark::State& state)
{
    const int count = xidentityCount();
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
        ids.reserve((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            auto id = std::make_unique<XDSPDormekParameterID>();
            id->dspType = DORMEK_DSP_TYPE_KALTOR;
            id->XsetDevicePhysicalID((unsigned long long) C_deviceKey);
            id->XsetModuleDefinitionName("PEQ_____");
            id->XsetDSPChannelID(255);
            id->XsetDSPAuxID((unsigned char) (i % 32));
            id->XsetDSPParamID((unsigned char) (i % 12));
            id->XregenerateProxyKey();
            id->XregenerateParamKey();
            ids.push_back(std::move(id));
        }
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void GraphExpandAndConnect(benchmark::State& state)
{
    auto graph = xmakeGraph();
    for (auto _ : state)
    {
        graph->XsetNumberOfFrequencyBand(40);
        if (!graph->xremapAllDSPProxy())
            state.SkipWithError("the graph did not connect");
    }
    graph->xdetachAllDSPProxy();
    state.SetItemsProcessed(state.iterations() * xidentityCount());
}
} // namespace

BENCHMARK(GraphIdentitiesBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(GraphExpandAndConnect)->Unit(benchmark::kMicrosecond);
