// Wires and points of a schematic canvas against plain toolkit work in the same run: 1,000 wires
// among 100 blocks routed on the grid and drawn (against building the same wires as straight
// paths), and a block of 256 points laid out again (against placing 256 plain components).
// Run: build/tests/dozad_bench --benchmark_filter=SchematicViews
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "gui/view/XViewObjectCreators.h"
#include "object/XObjectIDTable.h"
#include "tests/model/component/XConnectivityTestSupport.h"

namespace
{
constexpr int C_blocks = 100;
constexpr int C_pointsPerSide = 10;
constexpr int C_wires = C_blocks * C_pointsPerSide;
constexpr int C_bigBlockPoints = 256;

struct XBenchBlockView : XGUIModuleConnectivityComponent
{
    explicit XBenchBlockView(XComponent* model) : XGUIModuleConnectivityComponent(model)
    {
        sizeFromModel = true;
        positionFromModel = true;
    }
};

const XClassCreator C_benchCreators[] = {
    { "XGUISystemComponent", &XDataCreator<XBenchBlockView, XComponent>::C_creator },
    { "XGUISystemAudioIO", &XDataCreator<XGUIIO, XComponent>::C_creator },
    { "XGUISystemLink", &XDataCreator<XGUILink, XComponent>::C_creator },
};

XTestBox* xaddBlock(XTestDiagram& diagram, int x, int y, int inputs, int outputs)
{
    auto* box = new XTestBox();
    box->objectID = C_testBoxID;
    box->parent = &diagram;
    box->XobjectInitialize();
    box->guiObjectID = 501000;
    box->x = x;
    box->y = y;
    box->width = 120;
    box->height = 160;
    box->definedInputs = inputs;
    box->definedOutputs = outputs;
    box->XreConstructIOPointsFromDefinition();
    diagram.XaddChild(box);
    return box;
}

/** 100 blocks on a 10 x 10 grid, output k of block i wired to input k of block i + 1 + k. */
struct XWiredCanvas
{
    XWiredCanvas()
    {
        XObjectIDTable::XregisterCreators(C_benchCreators, 3);
        editor = std::make_unique<XBaseEditor>(&diagram);
        diagram.XsetContainerSize(2000, 2000);
        editor->setSize(2000, 2000);
        for (int i = 0; i < C_blocks; ++i)
            blocks.add(xaddBlock(diagram, 40 + (i % 10) * 190, 40 + (i / 10) * 190, C_pointsPerSide, C_pointsPerSide));
        for (int i = 0; i < C_blocks; ++i)
            for (int k = 0; k < C_pointsPerSide; ++k)
                XdrawTestCable(*blocks[i], k, *blocks[(i + 1 + k) % C_blocks], k);
        for (auto* block : blocks)
            for (auto* point : block->outputPoints)
                for (auto* link : point->outputLinks)
                    links.add(link);
        XViewObjectCreators::Xregister();
    }

    /** Every wire's view. */
    juce::Array<XGUILink*> views() const
    {
        juce::Array<XGUILink*> all;
        for (auto* block : blocks)
            if (auto* view = dynamic_cast<XGUIConnectivityComponent*>(editor->XgetChildComponent(block->componentID)))
                for (auto* point : view->XgetOutputPoints())
                    for (auto* link : point->outputLinkViews)
                        all.add(dynamic_cast<XGUILink*>(link));
        return all;
    }

    XTestDiagram diagram;
    std::unique_ptr<XBaseEditor> editor;
    juce::Array<XTestBox*> blocks;
    juce::Array<XLink*> links;
};

void BM_SchematicViewsRoute1000WiresAmong100Blocks(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XWiredCanvas canvas;
    const auto views = canvas.views();
    if (views.size() != C_wires)
        state.SkipWithError("the wires were not all made");
    for (auto _ : state)
    {
        // Each wire forgets its route and is routed and drawn again, as a newly drawn one is.
        for (auto* link : canvas.links)
        {
            link->linkType = 0;
            link->hasPoints = false;
            link->numPoints = 0;
        }
        for (auto* view : views)
            view->XinstantiateGUIChildObject();
    }
    state.SetItemsProcessed(state.iterations() * C_wires);
}
BENCHMARK(BM_SchematicViewsRoute1000WiresAmong100Blocks)->Unit(benchmark::kMillisecond);

void BM_SchematicViewsBaseline1000StraightPaths(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XWiredCanvas canvas;
    const auto views = canvas.views();
    juce::OwnedArray<juce::DrawablePath> paths;
    juce::Component parent;
    for (int i = 0; i < views.size(); ++i)
        parent.addAndMakeVisible(paths.add(new juce::DrawablePath()));
    for (auto _ : state)
    {
        for (int i = 0; i < views.size(); ++i)
        {
            juce::Path path;
            path.startNewSubPath(views[i]->XgetStart().toFloat());
            path.lineTo(views[i]->XgetEnd().toFloat());
            paths[i]->setPath(path.createPathWithRoundedCorners(10.0f));
        }
    }
    state.SetItemsProcessed(state.iterations() * C_wires);
}
BENCHMARK(BM_SchematicViewsBaseline1000StraightPaths)->Unit(benchmark::kMillisecond);

void BM_SchematicViewsRelayOutABlockOf256Points(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XObjectIDTable::XregisterCreators(C_benchCreators, 3);
    XTestDiagram diagram;
    XBaseEditor editor(&diagram);
    XTestBox* box = xaddBlock(diagram, 40, 40, 0, C_bigBlockPoints);
    auto* view = dynamic_cast<XGUIConnectivityComponent*>(editor.XgetChildComponent(box->componentID));
    XViewObjectCreators::Xregister();
    if (view == nullptr || view->XgetOutputPoints().size() != C_bigBlockPoints)
        state.SkipWithError("the block was not made");
    int width = 200;
    for (auto _ : state)
    {
        // The outputs sit on the right side: every point moves with the width.
        width = width == 200 ? 210 : 200;
        view->setSize(width, view->getHeight());
    }
    state.SetItemsProcessed(state.iterations() * C_bigBlockPoints);
}
BENCHMARK(BM_SchematicViewsRelayOutABlockOf256Points)->Unit(benchmark::kMicrosecond);

void BM_SchematicViewsBaselinePlace256PlainComponents(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    juce::Component parent;
    juce::OwnedArray<juce::Component> points;
    for (int i = 0; i < C_bigBlockPoints; ++i)
        parent.addAndMakeVisible(points.add(new juce::Component()));
    int width = 200;
    for (auto _ : state)
    {
        width = width == 200 ? 210 : 200;
        for (int i = 0; i < C_bigBlockPoints; ++i)
            points[i]->setBounds(width - 18, 35 + 10 * i, 15, 10);
    }
    state.SetItemsProcessed(state.iterations() * C_bigBlockPoints);
}
BENCHMARK(BM_SchematicViewsBaselinePlace256PlainComponents)->Unit(benchmark::kMicrosecond);
} // namespace
