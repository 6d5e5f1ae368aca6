// The DSP schematic editor against plain work in the same run: 300 delay and gain modules dropped
// one by one from the module library into a 4-core schematic, each through the module rules
// (processor, rate, instance limit, co-existence walk), the page rule, the schematic's add with undo
// and its view made and selected (against adding the 300 modules to the schematic model alone).
// Run: build/tests/dozad_bench --benchmark_filter=SchematicEditor
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/editor/XSchematicEditor.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "model/component/XMessageBox.h"
#include "model/component/XSizableComponent.h"
#include "model/container/XSchematicContainer.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/bench/XBenchEditorSupport.h"

namespace
{
constexpr int C_modules = 300;
constexpr DormekObjectID C_schematicID = 130005;
/** Delays and gain stages of the embedded module library, dropped in turn. */
constexpr DormekObjectID C_kinds[] = { 1001, 1002, 1003, 1004, 5, 6, 7 };

/** Where module i goes: 20 columns of 150 pixels, rows of 120. */
juce::Point<int> xspot(int i)
{
    return { 10 + (i % 20) * 150, 10 + (i / 20) * 120 };
}

std::unique_ptr<XSchematicContainer> xschematic()
{
    std::unique_ptr<XSchematicContainer> schematic(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(C_schematicID, nullptr, nullptr)));
    schematic->dspType = 1;
    schematic->numDSPCores = 4;
    schematic->minimumWidth = 3200;
    schematic->minimumHeight = 2000;
    schematic->XsetContainerSize(3200, 2000);
    return schematic;
}

void BM_SchematicEditorDrop300Modules(benchmark::State& state)
{
    if (!XloadBenchLibraries())
    {
        state.SkipWithError("no libraries");
        return;
    }
    XBenchQuietBoxes quiet;
    XMessageBoxPresenter* previous = XMessageBox::XsetPresenter(&quiet);
    juce::Array<juce::var> descriptions;
    for (auto id : C_kinds)
        descriptions.add(XDragAndDropData::XmakeItemDescription(
            XDRAG_DSP_DEFINITION, XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) id)));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto schematic = xschematic();
        auto editor = std::make_unique<XSchematicEditor>(schematic.get());
        editor->XsetDeviceNames("KLT-DSP-24", "KLT-SHARC-2");
        editor->setSize(3200, 2000);
        editor->XinstantiateContainerGUIComponent();
        state.ResumeTiming();
        for (int i = 0; i < C_modules; ++i)
            editor->itemDropped({ descriptions[i % descriptions.size()], nullptr, xspot(i) });
        state.PauseTiming();
        if (schematic->XgetChildren().size() != C_modules)
            state.SkipWithError("a drop was not placed");
        editor.reset();
        schematic.reset();
        state.ResumeTiming();
    }
    XMessageBox::XsetPresenter(previous);
}
BENCHMARK(BM_SchematicEditorDrop300Modules)->Unit(benchmark::kMillisecond);

void BM_SchematicEditorBaselineAdd300ModulesToTheSchematicModel(benchmark::State& state)
{
    XloadBenchLibraries();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto schematic = xschematic();
        state.ResumeTiming();
        for (int i = 0; i < C_modules; ++i)
        {
            auto* made = dynamic_cast<XSizableComponent*>(
                XBaseObject::XcreateObject(C_kinds[i % (int) std::size(C_kinds)], schematic.get(), nullptr));
            made->x = xspot(i).x;
            made->y = xspot(i).y;
            schematic->XaddChild(made);
        }
        state.PauseTiming();
        schematic.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SchematicEditorBaselineAdd300ModulesToTheSchematicModel)->Unit(benchmark::kMillisecond);
} // namespace
