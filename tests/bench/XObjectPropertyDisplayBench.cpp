// The property sheet refreshed for a selection of 200 equipment blocks against reading the same
// rows from the blocks into a property list alone, in the same run.
// Run: build/tests/dozad_bench --benchmark_filter=PropertySheet
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/property/XObjectPropertyDisplay.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XViewObjectCreators.h"
#include "model/container/XProjectContainer.h"
#include "object/XObjectIDTable.h"

namespace
{
// Both benchmarks build the same fixture outside the timed loop: a project, an editor on it and a
// selection of block views. One then reloads the property sheet from that selection, the other has
// each selected view load its attributes into a single reused list. The fixture changes the
// registered view creators while it lives and registers again when it is destroyed.
constexpr int C_selected = 200;

struct XBenchSheetBlockView : XGUIModuleConnectivityComponent
{
    explicit XBenchSheetBlockView(XComponent* model) : XGUIModuleConnectivityComponent(model) {}
};

// The constructor passes the entry count as a literal 1, so a further entry here needs that number
// raised too.
const XClassCreator C_sheetBenchCreators[] = {
    { "XGUISystemComponent", &XDataCreator<XBenchSheetBlockView, XComponent>::C_creator },
};

/** 200 blocks in a design project, all selected on a canvas; a sheet 250 wide. */
struct XSelectedBlocks
{
    XSelectedBlocks()
    {
        // Registered before the editor and blocks exist, so that the bench view's creator is in
        // place when views are made.
        XObjectIDTable::XregisterCreators(C_sheetBenchCreators, 1);
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        editor = std::make_unique<XBaseEditor>(project.get());
        for (int i = 0; i < C_selected; ++i)
        {
            auto* block = dynamic_cast<XSizableComponent*>(XBaseObject::XcreateObject(70000, project.get(), nullptr));
            // Lays the blocks out 20 to a row, 100 apart: block 37 lands at x 1750, y 150, and the
            // last, 199, at x 1950, y 950.
            block->x = 50 + (i % 20) * 100;
            block->y = 50 + (i / 20) * 100;
            project->XaddChild(block);
        }
        // Children that are not sizable views are skipped; the rest join the selection one by one.
        for (auto* child : editor->XgetChildren())
            if (auto* view = dynamic_cast<XGUISizableComponent*>(child))
                editor->XguiComponentMultipleSelectRequestHandler(view);
        sheet.viewWidth = 250;
        sheet.viewHeight = 800;
    }
    ~XSelectedBlocks()
    {
        // The editor holds a raw pointer to the project, so it goes first.
        editor.reset();
        project.reset();
        XViewObjectCreators::Xregister();
    }

    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XBaseEditor> editor;
    XObjectPropertyDisplay sheet;
};

void BM_PropertySheetRefreshedFor200SelectedBlocks(benchmark::State& state)
{
    XSelectedBlocks design;
    for (auto _ : state)
        design.sheet.XloadSelection(design.editor->XgetComponentSelection(), {}, {}, design.editor.get(),
                                    design.project.get(), true, true);
}
BENCHMARK(BM_PropertySheetRefreshedFor200SelectedBlocks)->Unit(benchmark::kMicrosecond);

void BM_PropertySheetBaseline200BlocksReadIntoAList(benchmark::State& state)
{
    XSelectedBlocks design;
    XPropertyDataList list;
    for (auto _ : state)
    {
        // Empties the list so that each iteration starts afresh; the clearing is timed as well.
        list.XclearAll();
        for (auto* view : design.editor->XgetComponentSelection())
            view->XloadPropertyAttributes(list, true, true);
        benchmark::DoNotOptimize(list.rows[1].present);
    }
}
BENCHMARK(BM_PropertySheetBaseline200BlocksReadIntoAList)->Unit(benchmark::kMicrosecond);
} // namespace
