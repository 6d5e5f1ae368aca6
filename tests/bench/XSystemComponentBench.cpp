// A system diagram of 200 equipment boxes joined by 2,000 cables (each box's ten audio outputs feed
// the next box's ten inputs, every cable with its type, ID, length and description): saved to a
// file and loaded again through the safe reader, against the safe reader's parse of the same file;
// and its DXF drawing (boxes, symbols, ports, cables and their labels) against writing the same
// number of plain DXF lines.
// Run: build/tests/dozad_bench --benchmark_filter=SystemDiagram
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "tests/model/component/XConnectivityTestSupport.h"

namespace
{
constexpr int C_boxes = 200;
constexpr int C_pointsPerSide = 10;
// Each output feeds exactly one input, so 200 * 10 = 2000 counts the cables, the outputs and the
// inputs alike. xallConnected relies on this when it compares connected inputs with it.
constexpr int C_cables = C_boxes * C_pointsPerSide;

/** The diagram as its first file holds it. */
std::string xdiagramText()
{
    std::string s("<TEST_DIAGRAM DEF_ID=\"130017\">");
    for (int i = 0; i < C_boxes; ++i)
    {
        const std::string id = std::to_string(i + 1);
        // IDs run from 1 and the boxes form a ring: i = 0 gives box 1 feeding box 2, and i = 199
        // gives box 200 feeding box 1. Without the wrap the last box would name a destination that
        // does not exist and the first box's inputs would stay empty.
        const std::string next = std::to_string((i + 1) % C_boxes + 1);
        // Twenty boxes to a row: i = 45 lands at X = 5 * 200 = 1000, Y = 2 * 150 = 300.
        s += "\n<COMPONENT DEF_ID=\"70002\" COMP_ID=\"" + id + "\" DISPLAY_ORDER=\"" + std::to_string(i) + "\" X=\""
             + std::to_string(i % 20 * 200) + "\" Y=\"" + std::to_string(i / 20 * 150) + "\" WIDTH=\"120\" HEIGHT=\"140\""
             + " NAME=\"Amp " + id + "\" O_MANUFACTURER=\"Maker\" O_MODEL=\"A-" + id + "\" CH_OFFSET_DONE=\"TRUE\">";
        for (int k = 0; k < C_pointsPerSide; ++k)
            s += "\n<SA_IN DEF_ID=\"280004\" PT=\"4\" NU=\"" + std::to_string(k) + "\" LBL=\"In " + std::to_string(k) + "\"></SA_IN>";
        // A cable is written only inside its output, with the IDs and point indexes of both ends;
        // the SA_IN elements carry no link, so loading has to attach it to the input. The
        // ampersand stays escaped to keep the text well-formed.
        for (int k = 0; k < C_pointsPerSide; ++k)
            s += "\n<SA_OUT DEF_ID=\"280004\" PT=\"4\" IO=\"1\" NU=\"" + std::to_string(k) + "\">\n<SA_LNK DEF_ID=\"290004\""
                 + " SRCID=\"" + id + "\" DSTID=\"" + next + "\" SRCIDX=\"" + std::to_string(k) + "\" DSTIDX=\""
                 + std::to_string(k) + "\" SX=\"110\" SY=\"40\" EX=\"210\" EY=\"40\" T=\"2\" P0X=\"160\" P0Y=\"40\""
                 + " P1X=\"160\" P1Y=\"40\" CABLE=\"" + id + "." + std::to_string(k)
                 + "\" CABLE_TYPE=\"XLR\" CABLE_LENGTH=\"5 m\" CABLE_DESC=\"stage &amp; rack\">\n</SA_LNK></SA_OUT>";
        s += "\n</COMPONENT>";
    }
    s += "\n</TEST_DIAGRAM>";
    return s;
}

/** The diagram loaded once, and a scratch folder for its files. */
struct XBenchDiagram
{
    XBenchDiagram()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("systembench", "");
        folder.createDirectory();
        const std::string text = xdiagramText();
        auto root = XXMLUtility::XparseXML(text.data(), text.size(), "bench");
        // Set before loading, as it also is on the diagram that SystemDiagramSaveAndReload loads
        // back.
        diagram.equipmentBoxes = true;
        loaded = root != nullptr && diagram.XloadXML(root.get());
    }
    ~XBenchDiagram() { folder.deleteRecursively(); }

    /** Every input of the diagram holds its cable. */
    static bool xallConnected(XTestDiagram& d)
    {
        // Counts inputs that hold a link, so a lost box, a lost input or an unresolved cable each
        // leaves the total short of 2000.
        int connected = 0;
        for (auto* child : d.XgetChildren())
            if (auto* box = dynamic_cast<XConnectivityComponent*>(child))
                for (auto* point : box->inputPoints)
                    connected += point->inputLink != nullptr ? 1 : 0;
        return connected == C_cables;
    }

    bool xsave(const juce::File& file)
    {
        // juce::FileOutputStream appends to an existing file, so without the delete a second save
        // would leave two documents in one file. The stream is flushed as it goes out of scope,
        // which lets callers parse the file as soon as this returns.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        return stream.openedOk() && diagram.XupdateXML(&stream, false, false, false);
    }

    juce::File folder;
    XTestDiagram diagram;
    bool loaded = false;
};

XBenchDiagram& xbench()
{
    // Built on first use and shared by the benchmarks, which call it ahead of their loops so that
    // the setup is not timed. The folder is deleted at program exit.
    static XBenchDiagram bench;
    return bench;
}

void SystemDiagramParseBaseline(benchmark::State& state)
{
    auto& bench = xbench();
    const juce::File file = bench.folder.getChildFile("baseline.xml");
    // An error set before the loop makes the loop run zero times, so no return is needed here.
    if (!bench.loaded || !bench.xsave(file))
        state.SkipWithError("the diagram did not load or save");
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXMLFile(file);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * C_cables);
}

void SystemDiagramSaveAndReload(benchmark::State& state)
{
    auto& bench = xbench();
    const juce::File file = bench.folder.getChildFile("saved.xml");
    if (!bench.loaded)
        state.SkipWithError("the diagram did not load");
    for (auto _ : state)
    {
        const bool saved = bench.xsave(file);
        auto root = XXMLUtility::XparseXMLFile(file);
        auto back = std::make_unique<XTestDiagram>();
        back->equipmentBoxes = true;
        const bool loaded = saved && root != nullptr && back->XloadXML(root.get());
        // The connection check and the teardown of the loaded diagram are kept out of the time.
        // The parsed tree is still freed inside it, as in the parse baseline.
        state.PauseTiming();
        if (!loaded || !XBenchDiagram::xallConnected(*back))
            state.SkipWithError("the diagram did not come back connected");
        back.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * C_cables);
}

/** Entities the diagram's drawing holds (measured once). */
unsigned int xdrawingEntities = 0;

void SystemDiagramDXF(benchmark::State& state)
{
    auto& bench = xbench();
    const juce::File file = bench.folder.getChildFile("diagram.dxf");
    if (!bench.loaded)
        state.SkipWithError("the diagram did not load");
    for (auto _ : state)
    {
        file.deleteFile();
        juce::FileOutputStream stream(file);
        XDxfDocWriter::XbeginDrawing();
        // The last column and row start at 3800 and 1350, so all the 120 by 140 boxes fit in this
        // size.
        juce::Point<int> origin(0, 0), size(4000, 3000);
        unsigned int handle = 1;
        benchmark::DoNotOptimize(bench.diagram.XprintContainerDXF(&stream, &origin, &size, handle));
        // The writer advances handle from 1 for each entity, so a final handle of 501 would mean
        // 500 entities.
        xdrawingEntities = handle - 1;
    }
    state.counters["entities"] = (double) xdrawingEntities;
    state.SetItemsProcessed(state.iterations() * C_cables);
}

void SystemDiagramDXFLineBaseline(benchmark::State& state)
{
    auto& bench = xbench();
    const juce::File file = bench.folder.getChildFile("lines.dxf");
    if (xdrawingEntities == 0)
        state.SkipWithError("run after SystemDiagramDXF, which counts the entities");
    for (auto _ : state)
    {
        file.deleteFile();
        juce::FileOutputStream stream(file);
        unsigned int handle = 1;
        for (unsigned int i = 0; i < xdrawingEntities; ++i)
            XDxfDocWriter::XwriteLine(&stream, handle, { (int) i % 4000, 0 }, { (int) i % 4000, 100 }, 0xFF2020A0u);
    }
    state.counters["entities"] = (double) xdrawingEntities;
    // Counted in cables, not lines, so that the rate compares directly with SystemDiagramDXF.
    state.SetItemsProcessed(state.iterations() * C_cables);
}
} // namespace

// Benchmarks run in the order registered by default. SystemDiagramDXF must stay ahead of the line
// baseline, which takes its entity count from it and skips with an error when filtered to run
// alone.
BENCHMARK(SystemDiagramParseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemDiagramSaveAndReload)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemDiagramDXF)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemDiagramDXFLineBaseline)->Unit(benchmark::kMillisecond);
