// The view framework beside plain baselines in the same run: a page of 200 views made by a display
// from its model container against creating and adding 200 plain components to a container, and a
// rubber-band drag posted through the mouse-move filter against calling the display's handler directly.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/view/XSelectableDisplay.h"
#include "model/container/XNamedContainer.h"
#include "object/XObjectIDTable.h"

namespace
{
struct BenchView : XGUISizableComponent
{
    explicit BenchView(XComponent* model) : XGUISizableComponent(model) {}
};

const XClassCreator C_benchCreators[] = {
    { "XGUIDrawingRectangleComponent", &XDataCreator<BenchView, XComponent>::C_creator },
};

constexpr int C_viewCount = 200;

/** A page of 200 models side by side, each with the view row of a rectangle drawing. */
void fillPage(XUndoableContainer& page, DormekObjectID view)
{
    page.loading = true;
    for (int i = 0; i < C_viewCount; ++i)
    {
        auto* model = new XSizableComponent();
        model->XobjectInitialize();
        model->x = (i % 20) * 40;
        model->y = (i / 20) * 40;
        model->width = model->height = 30;
        model->guiObjectID = view;
        page.XaddChild(model);
    }
    page.loading = false;
}
} // namespace

static void BM_DisplayInstantiates200Views(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XObjectIDTable::XregisterCreators(C_benchCreators, 1);
    XUndoableContainer page;
    fillPage(page, 501311);
    for (auto _ : state)
    {
        XSelectableDisplay display(&page);
        display.XinstantiateContainerGUIComponent();
        benchmark::DoNotOptimize(display.XgetChildren().size());
    }
}
BENCHMARK(BM_DisplayInstantiates200Views)->Unit(benchmark::kMicrosecond);

static void BM_Baseline200PlainComponents(benchmark::State& state)
{
    for (auto _ : state)
    {
        XUndoableContainer page;
        fillPage(page, XBaseObject::C_noObjectID);
        benchmark::DoNotOptimize(page.XgetChildren().size());
    }
}
BENCHMARK(BM_Baseline200PlainComponents)->Unit(benchmark::kMicrosecond);

static void BM_FilteredDragPost(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XSelectableDisplay display(nullptr);
    auto* filter = XMouseMoveEventFilter::XgetInstance();
    filter->XaddMouseFilterListener(&display);
    int i = 0;
    for (auto _ : state)
        filter->XpostMouseEvent(XMOUSE_EVENT_SELECTION_RECTANGLE, 10, 10, ++i & 255, 40);
    filter->XcancelMouseEvent();
    filter->XremoveMouseFilterListener(&display);
}
BENCHMARK(BM_FilteredDragPost);

static void BM_BaselineDirectBandUpdate(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XSelectableDisplay display(nullptr);
    int i = 0;
    for (auto _ : state)
        display.XmouseFilterEventHandler(XMOUSE_EVENT_SELECTION_RECTANGLE, 10, 10, ++i & 255, 40);
}
BENCHMARK(BM_BaselineDirectBandUpdate);
