// The editing canvas against plain work in the same run: a selection of 500 blocks moved by 100
// grid steps with its undo group recorded (against moving 500 plain components 100 times), and
// 500 copied blocks with their 500 cables pasted into a design project (against deep-copying the
// same 500 blocks alone).
// Run: build/tests/dozad_bench --benchmark_filter=EditingCanvas
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "core/XXMLUtility.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConnectivityComponent.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "gui/view/XViewObjectCreators.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XObjectIDTable.h"

namespace
{
constexpr int C_blocks = 500;
constexpr int C_steps = 100;

struct XBenchCanvasBlockView : XGUIModuleConnectivityComponent
{
    explicit XBenchCanvasBlockView(XComponent* model) : XGUIModuleConnectivityComponent(model)
    {
        sizeFromModel = true;
        positionFromModel = true;
    }
};

const XClassCreator C_canvasBenchCreators[] = {
    { "XGUISystemComponent", &XDataCreator<XBenchCanvasBlockView, XComponent>::C_creator },
    { "XGUISystemAudioIO", &XDataCreator<XGUIIO, XComponent>::C_creator },
    { "XGUISystemLink", &XDataCreator<XGUILink, XComponent>::C_creator },
};

/** Answers every box silently. */
struct XSilentBoxes : XMessageBoxPresenter
{
    bool XpresentModal(const XMessageBoxContent&) override { return true; }
    void XpresentNonModal(const XMessageBoxContent&) override {}
    bool XpresentTextInput(const XMessageBoxContent&, juce::String&) override { return false; }
};

/** A design project of 500 equipment blocks in 25 rows, block i cabled to block i + 1 (the last
    to the first), on the canvas with every block selected. */
struct XBlockProject
{
    XBlockProject()
    {
        XObjectIDTable::XregisterCreators(C_canvasBenchCreators, 3);
        previous = XMessageBox::XsetPresenter(&silent);
        // The block's definition: one audio input and one audio output, rebuilt on every copy.
        const juce::String definition("<DEFINITION ID=\"70000\" NAME=\"Block\" DESC=\"Equipment block\"><IO "
                                      "G_0_T_4_IN=\"1\" G_0_T_4_IN_0=\"In\" G_0_T_4_OUT=\"1\" G_0_T_4_OUT_0=\"Out\"/>"
                                      "</DEFINITION>");
        auto element = XXMLUtility::XparseXML(definition.toRawUTF8(), definition.getNumBytesAsUTF8(), "bench");
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
        XDefinitionLibraryManager::C_Singleton.systemComponentLibrary.xloadComponentDefinition(element.get());
        juce::String xml("<PROJECT DEF_ID=\"130001\" CONTAINER_WIDTH=\"20000\" CONTAINER_HEIGHT=\"20000\">");
        for (int i = 0; i < C_blocks; ++i)
        {
            const int next = (i + 1) % C_blocks;
            xml << "<COMPONENT DEF_ID=\"70000\" COMP_ID=\"" << (i + 1) << "\" DISPLAY_ORDER=\"" << i << "\" X=\""
                << (100 + (i % 20) * 150) << "\" Y=\"" << (100 + (i / 20) * 120) << "\" WIDTH=\"80\" HEIGHT=\"60\""
                << " CH_OFFSET_DONE=\"TRUE\"><SA_IN DEF_ID=\"280004\"/><SA_OUT DEF_ID=\"280004\" IO=\"1\">"
                << "<SA_LNK DEF_ID=\"290004\" SRCID=\"" << (i + 1) << "\" SRCIDX=\"0\" DSTID=\"" << (next + 1)
                << "\" DSTIDX=\"0\"/></SA_OUT></COMPONENT>";
        }
        xml << "</PROJECT>";
        auto root = XXMLUtility::XparseXML(xml.toRawUTF8(), xml.getNumBytesAsUTF8(), "bench");
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        project->XloadXML(root.get());
        editor = std::make_unique<XBaseEditor>(project.get());
        editor->setSize(20000, 20000);
        editor->XinstantiateContainerGUIComponent();
        selectAll();
    }

    ~XBlockProject()
    {
        editor.reset();
        project.reset();
        XBaseEditor::XclearCopyBuffer();
        XMessageBox::XsetPresenter(previous);
        XViewObjectCreators::Xregister();
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
    }

    void selectAll()
    {
        editor->XdeSelectEverything();
        for (auto* child : editor->XgetChildren())
            if (auto* view = dynamic_cast<XGUISizableComponent*>(child))
                editor->XguiComponentMultipleSelectRequestHandler(view);
    }

    XSilentBoxes silent;
    XMessageBoxPresenter* previous = nullptr;
    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XBaseEditor> editor;
};

void BM_EditingCanvasMove500BlocksBy100Steps(benchmark::State& state)
{
    XBlockProject design;
    for (auto _ : state)
    {
        design.editor->XguiComponentStartMoveResizeRequestHandler();
        for (int step = 1; step <= C_steps; ++step)
            design.editor->XmouseFilterEventHandler(XMOUSE_EVENT_MOVED, step * 10, 0, 0, 0);
        design.editor->XguiComponentEndMoveResizeRequestHandler();
        state.PauseTiming();
        design.project->XperformUndoAction();
        design.selectAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditingCanvasMove500BlocksBy100Steps)->Unit(benchmark::kMillisecond);

void BM_EditingCanvasBaseline500PlainComponentsMoved(benchmark::State& state)
{
    juce::Component page;
    page.setSize(20000, 20000);
    juce::OwnedArray<juce::Component> components;
    for (int i = 0; i < C_blocks; ++i)
    {
        auto* c = components.add(new juce::Component());
        c->setBounds(100 + (i % 20) * 150, 100 + (i / 20) * 120, 80, 60);
        page.addAndMakeVisible(c);
    }
    for (auto _ : state)
        for (int step = 1; step <= C_steps; ++step)
            for (int i = 0; i < C_blocks; ++i)
                components[i]->setTopLeftPosition(100 + (i % 20) * 150 + step * 10, 100 + (i / 20) * 120);
}
BENCHMARK(BM_EditingCanvasBaseline500PlainComponentsMoved)->Unit(benchmark::kMillisecond);

void BM_EditingCanvasPaste500BlocksWith500Cables(benchmark::State& state)
{
    XBlockProject design;
    design.editor->XcopySelectedDataModelComponents();
    for (auto _ : state)
    {
        design.editor->XpasteSelectedDataModelComponents();
        state.PauseTiming();
        design.project->XperformUndoAction();
        XBaseEditor::C_nextPasteOffset = 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditingCanvasPaste500BlocksWith500Cables)->Unit(benchmark::kMillisecond);

void BM_EditingCanvasBaselineDeepCopyOf500Blocks(benchmark::State& state)
{
    XBlockProject design;
    for (auto _ : state)
    {
        juce::OwnedArray<XBaseObject> copies;
        for (auto* child : design.project->XgetChildren())
        {
            auto* copy = copies.add(XBaseObject::XcreateObject(child->objectID, nullptr, nullptr));
            child->XobjectClone(copy, true);
        }
        benchmark::DoNotOptimize(copies.size());
    }
}
BENCHMARK(BM_EditingCanvasBaselineDeepCopyOf500Blocks)->Unit(benchmark::kMillisecond);
} // namespace
