// Painting a system diagram of 200 equipment boxes joined by 2,000 labelled cables (each box's ten
// outputs feed the next box's ten inputs), made by an editing canvas from the loaded diagram and
// painted whole into a picture, against painting 200 plain rectangles and 2,000 plain lines of the
// same places into a picture of the same size; and the same diagram without cable texts, to show
// the labels' share.
// Run: build/tests/dozad_bench --benchmark_filter=SystemDiagramPaint
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConstant.h"
#include "tests/model/component/XConnectivityTestSupport.h"
#include "tests/support/XTestXML.h"

namespace
{
constexpr int C_boxes = 200;
constexpr int C_ports = 10;
constexpr int C_columns = 20;
constexpr int C_width = C_columns * 200;
constexpr int C_height = C_boxes / C_columns * 200;

juce::Point<int> xboxPlace(int i)
{
    return { (i % C_columns) * 200 + 20, (i / C_columns) * 200 + 20 };
}

/** The diagram, its cables labelled or without texts. */
juce::String xdiagramText(bool labelled)
{
    return [labelled] {
        std::string s("<TEST_DIAGRAM>");
        for (int i = 0; i < C_boxes; ++i)
        {
            const std::string id = std::to_string(i + 1), next = std::to_string((i + 1) % C_boxes + 1);
            const auto place = xboxPlace(i);
            s += "<COMPONENT DEF_ID=\"70000\" CH_OFFSET_DONE=\"TRUE\" COMP_ID=\"" + id + "\" NAME=\"Box " + id + "\" X=\""
                 + std::to_string(place.x) + "\" Y=\"" + std::to_string(place.y)
                 + "\" WIDTH=\"100\" HEIGHT=\"160\">";
            for (int k = 0; k < C_ports; ++k)
                s += "<SA_IN DEF_ID=\"280004\"/>";
            // Saved with their ends, as the editor writes them: output k at (x + 100, y + 40 + 10 k) and
            // input k at (x, y + 40 + 10 k), on the 10-pixel grid.
            const auto to = xboxPlace((i + 1) % C_boxes);
            for (int k = 0; k < C_ports; ++k)
                s += "<SA_OUT DEF_ID=\"280004\" IO=\"1\"><SA_LNK DEF_ID=\"290004\" SRCID=\"" + id + "\" DSTID=\"" + next
                     + "\" SRCIDX=\"" + std::to_string(k) + "\" DSTIDX=\"" + std::to_string(k) + "\" SX=\""
                     + std::to_string(place.x + 100) + "\" SY=\"" + std::to_string(place.y + 40 + 10 * k) + "\" EX=\""
                     + std::to_string(to.x) + "\" EY=\"" + std::to_string(to.y + 40 + 10 * k) + "\""
                     + (labelled ? " CABLE=\"" + std::to_string(i * C_ports + k) + "\" CABLE_TYPE=\"CAT6\"" : "")
                     + "/></SA_OUT>";
            s += "</COMPONENT>";
        }
        return juce::String(s + "</TEST_DIAGRAM>");
    }();
}

/** Argument 1: every cable labelled; 0: the same diagram without cable texts (no labels). */
void SystemDiagramPaint_Views(benchmark::State& state)
{
    const bool labelled = state.range(0) != 0;
    XGUIConstant::XinitializeConstant();
    XTestDiagram diagram;
    diagram.equipmentBoxes = true;
    auto root = XtestParseXML(xdiagramText(labelled));
    if (root == nullptr || !diagram.XloadContainerXML(root.get()))
    {
        state.SkipWithError("the diagram did not load");
        return;
    }
    diagram.XsetContainerSize(C_width, C_height);
    XBaseEditor editor(&diagram);
    editor.XsetContainerSize(C_width, C_height);
    editor.setSize(C_width, C_height);
    editor.XinstantiateContainerGUIComponent();
    int labels = 0;
    for (auto* child : editor.getChildren())
        labels += dynamic_cast<juce::Label*>(child) != nullptr ? 1 : 0;
    if (labels != (labelled ? C_boxes * C_ports : 0))
    {
        state.SkipWithError("not every cable shows its label");
        return;
    }
    juce::Image picture(juce::Image::ARGB, C_width, C_height, true);
    for (auto _ : state)
    {
        juce::Graphics g(picture);
        editor.paintEntireComponent(g, true);
    }
    state.counters["labels"] = labels;
}

void SystemDiagramPaint_PlainBaseline(benchmark::State& state)
{
    juce::Image picture(juce::Image::ARGB, C_width, C_height, true);
    for (auto _ : state)
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::white);
        for (int i = 0; i < C_boxes; ++i)
        {
            const auto place = xboxPlace(i);
            g.setColour(juce::Colours::grey);
            g.fillRect(place.x, place.y, 100, 160);
            g.setColour(juce::Colours::blue);
            for (int k = 0; k < C_ports; ++k)
            {
                const auto next = xboxPlace((i + 1) % C_boxes);
                g.drawLine((float) (place.x + 100), (float) (place.y + 40 + 10 * k), (float) next.x,
                           (float) (next.y + 40 + 10 * k));
            }
        }
    }
}
} // namespace

BENCHMARK(SystemDiagramPaint_Views)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(SystemDiagramPaint_PlainBaseline)->Unit(benchmark::kMillisecond)->MinTime(3.0);
