// Links of a loaded diagram against their baseline: a diagram of 2,000 boxes joined by 10,000
// cables (each box's five outputs feed the next box's five inputs) loaded from its file, its points
// and cables created and every cable reconnected by component ID, against the bare parse of the same
// file; and one more reconnection pass over the loaded diagram on its own.
// Run: build/tests/dozad_bench --benchmark_filter=Connectivity
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include "core/XXMLUtility.h"
#include "tests/model/component/XConnectivityTestSupport.h"

namespace
{
constexpr int C_boxes = 2000;
constexpr int C_pointsPerSide = 5;
constexpr int C_links = C_boxes * C_pointsPerSide;

/** The saved diagram, as a file holds it. */
const std::string& xdiagramFile()
{
    static const std::string text = [] {
        std::string s("<TEST_DIAGRAM DEF_ID=\"130017\">");
        for (int i = 0; i < C_boxes; ++i)
        {
            const std::string id = std::to_string(i + 1);
            const std::string next = std::to_string((i + 1) % C_boxes + 1);
            s += "\n<COMPONENT DEF_ID=\"70000\" COMP_ID=\"" + id + "\" DISPLAY_ORDER=\"" + std::to_string(i)
                 + "\" X=\"" + std::to_string(i % 40 * 60) + "\" WIDTH=\"50\" HEIGHT=\"100\" NAME=\"Box " + id
                 + "\" NUM_IN_IO=\"5\" NUM_OUT_IO=\"5\" CH_OFFSET_DONE=\"TRUE\">";
            for (int k = 0; k < C_pointsPerSide; ++k)
                s += "\n<SA_IN DEF_ID=\"280004\" PT=\"4\" NU=\"" + std::to_string(k) + "\"></SA_IN>";
            for (int k = 0; k < C_pointsPerSide; ++k)
                s += "\n<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\" NU=\"" + std::to_string(k)
                     + "\">\n<SA_LNK DEF_ID=\"290004\" SRCID=\"" + id + "\" DSTID=\"" + next + "\" SRCIDX=\""
                     + std::to_string(k) + "\" DSTIDX=\"" + std::to_string(k)
                     + "\" SX=\"10\" SY=\"20\" EX=\"30\" EY=\"40\" T=\"2\" P0X=\"20\" P0Y=\"20\" P1X=\"20\" P1Y=\"40\">"
                       "\n</SA_LNK></SA_OUT>";
            s += "\n</COMPONENT>";
        }
        s += "\n</TEST_DIAGRAM>";
        return s;
    }();
    return text;
}

/** Whether every input of the diagram holds its cable. */
bool xallConnected(XTestDiagram& diagram)
{
    int connected = 0;
    for (auto* child : diagram.XgetChildren())
        if (auto* box = dynamic_cast<XTestBox*>(child))
            for (auto* point : box->inputPoints)
                connected += point->inputLink != nullptr ? 1 : 0;
    return connected == C_links;
}

void ConnectivityParseBaseline(benchmark::State& state)
{
    const std::string& file = xdiagramFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * C_links);
}

void ConnectivityLoadAndReconnect(benchmark::State& state)
{
    const std::string& file = xdiagramFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        auto diagram = std::make_unique<XTestDiagram>();
        const bool loaded = root != nullptr && diagram->XloadXML(root.get());
        state.PauseTiming();
        if (!loaded || !xallConnected(*diagram))
            state.SkipWithError("the diagram did not load connected");
        diagram.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * C_links);
}

void ConnectivityReconnectPass(benchmark::State& state)
{
    const std::string& file = xdiagramFile();
    auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
    XTestDiagram diagram;
    if (root == nullptr || !diagram.XloadXML(root.get()))
        state.SkipWithError("the diagram did not load");
    for (auto _ : state)
        benchmark::DoNotOptimize(diagram.XreConnectChildComponentLinks());
    state.SetItemsProcessed(state.iterations() * C_links);
}
} // namespace

BENCHMARK(ConnectivityParseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ConnectivityLoadAndReconnect)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ConnectivityReconnectPass)->Unit(benchmark::kMillisecond);
