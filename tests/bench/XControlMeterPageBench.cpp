// A shown page of 40 meter views taking 10,000 device values (one second of updates at 10,000 a
// second), with 60 frames painted in between, beside the same values each followed by a repaint of
// the whole meter (what a view without partial repaints would cost). The page is a real window, so
// this needs a display: run under a virtual one, for example
//   xvfb-run -a build/tests/dozad_bench --benchmark_filter=MeterPage
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>

#include "gui/control/XControlDisplay.h"
#include "gui/control/XGUIControlMeterComponent.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XControlMeterComponent.h"
#include "model/control/XControlObjectCreators.h"
#include "object/XParameterDefinition.h"

namespace
{
constexpr int C_meterCount = 40;
constexpr int C_updatesPerSecond = 10000;
constexpr int C_framesPerSecond = 60;

/** The page, its meters and the shown display, made once. */
struct MeterPage
{
    MeterPage()
    {
        juce::MessageManager::getInstance();
        XGUIConstant::XinitializeConstant();
        XContainerObjectCreators::Xregister();
        XControlObjectCreators::Xregister();
        page.reset(dynamic_cast<XKaltorControlPanelContainer*>(
            XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));
        page->XsetContainerSize(800, 480);
        definition.minimum = 0;
        definition.maximum = 1000;
        definition.step = 1;
        for (int i = 0; i < C_meterCount; ++i)
        {
            auto* meter = dynamic_cast<XControlMeterComponent*>(XBaseObject::XcreateObject(112003, nullptr, nullptr));
            meter->componentID = (unsigned short) (i + 1);
            meter->displayOrder = i;
            meter->x = (i % 10) * 80;
            meter->y = (i / 10) * 120;
            meter->width = 70;
            meter->height = 110;
            meter->meterType = 1 + 2 * (i % 2); // plain and peak-hold columns
            meter->ledCount = 20;
            meter->cachedParameterDefinition = &definition;
            meter->onlineState = true;
            meters.add(meter);
            page->XaddChild(meter);
        }
        display = std::make_unique<XControlDisplay>(page.get());
        display->XinstantiateContainerGUIComponent();
        display->setSize(800, 480);
        display->addToDesktop(0);
        display->setVisible(true);
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        while (!display->isShowing() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    /** One second of values; every value is followed by show (the view's own reaction or the
        baseline's whole repaint), and 60 times the pending repaints are painted. */
    template <class Show>
    void oneSecond(int& value, Show&& show)
    {
        auto* peer = display->getPeer();
        for (int i = 0; i < C_updatesPerSecond; ++i)
        {
            value = (value + 37) % 1001;
            auto* meter = meters.getUnchecked(i % C_meterCount);
            meter->currentValue = value;
            show(*meter);
            if (i % (C_updatesPerSecond / C_framesPerSecond) == 0 && peer != nullptr)
                peer->performAnyPendingRepaintsNow();
        }
        if (peer != nullptr)
            peer->performAnyPendingRepaintsNow();
    }

    XParameterDefinition definition;
    std::unique_ptr<XKaltorControlPanelContainer> page;
    juce::Array<XControlMeterComponent*> meters; // owned by the page
    std::unique_ptr<XControlDisplay> display;
};

MeterPage* meterPage(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return nullptr;
    }
    static MeterPage made;
    if (!made.display->isShowing())
    {
        state.SkipWithError("the page window did not show");
        return nullptr;
    }
    return &made;
}
} // namespace

static void MeterPage_10000UpdatesInto40Meters(benchmark::State& state)
{
    auto* page = meterPage(state);
    if (page == nullptr)
        return;
    int value = 0;
    for (auto _ : state)
        page->oneSecond(value, [](XControlMeterComponent& meter) { meter.XforceUpdateDisplayString(); });
    state.counters["frames"] = benchmark::Counter((double) C_framesPerSecond * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(MeterPage_10000UpdatesInto40Meters)->Unit(benchmark::kMillisecond);

static void MeterPage_Baseline10000WholeMeterRepaints(benchmark::State& state)
{
    auto* page = meterPage(state);
    if (page == nullptr)
        return;
    int value = 0;
    for (auto _ : state)
        page->oneSecond(value, [page](XControlMeterComponent& meter) {
            meter.XforceUpdateDisplayString();
            if (auto* view = page->display->getChildComponent(meter.displayOrder))
                view->repaint();
        });
    state.counters["frames"] = benchmark::Counter((double) C_framesPerSecond * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(MeterPage_Baseline10000WholeMeterRepaints)->Unit(benchmark::kMillisecond);
