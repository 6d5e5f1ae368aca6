// The dial view on the value road, each beside a plain baseline in the same run:
//   - a press and a first drag on a vertical slider's thumb until the value reaches the widget's
//     value proxy (thumb, view, widget model, proxy entry), against handing the proxy the value
//     directly (WidgetValue_DirectUpdateNetworkBaseline); the proxy's road to the Set frame at a
//     simulated device is ValueProxy_UpdateNetworkToTheSetAtTheDevice against a plain socket;
//   - a device value posted by the proxy as a change message until the slider has asked for the
//     repaint of its thumb, against a plain change message to a plain listener; both delivered by
//     a pass of the message loop.
// Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter='DialView|WidgetValue_Direct'
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/control/XGUIControlDialComponent.h"
#include "model/control/XControlDialComponent.h"
#include "object/XParameterDefinition.h"
#include "tests/bench/XBenchEntryProxy.h"
#include "tests/bench/XBenchMessageLoop.h"

namespace
{
/** A vertical slider 60 x 200 on a 0..1000 parameter, listening to the proxy as an attached one. */
struct SliderOnProxy
{
    explicit SliderOnProxy(EntryProxy& proxy)
    {
        definition.minimum = 0;
        definition.maximum = 1000;
        definition.step = 1;
        definition.displayFormat = "%.0f";
        dial.XobjectInitialize();
        dial.dialType = XGUIControlDialComponent::C_verticalSlider;
        dial.width = 60;
        dial.height = 200;
        dial.cachedParameterDefinition = &definition;
        proxy.addChangeListener(&dial);
        proxy.XincreaseUseCount();
        dial.proxyList.add(&proxy);
        view = std::make_unique<XGUIControlDialComponent>(&dial);
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
    }
    ~SliderOnProxy() { view.reset(); }

    XParameterDefinition definition;
    XControlDialComponent dial;
    std::unique_ptr<XGUIControlDialComponent> view;
};

/** A plain listener of a plain broadcaster: the baseline of a change message. */
struct PlainListener : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
    long long calls = 0;
};
} // namespace

static void DialView_PressAndDragToTheProxyEntry(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EntryProxy proxy;
    proxy.XobjectInitialize();
    SliderOnProxy slider(proxy);
    auto& thumb = *slider.view->XgetMainThumb();
    const auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    auto event = [&](float dy) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 0.0f, dy }, mods, 1.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &thumb, &thumb, now, {}, now, 1, dy != 0.0f);
    };
    int step = 0;
    for (auto _ : state)
    {
        const float dy = (float) (++step % 2 == 0 ? -40 : 40); // up and down: every drag a new value
        thumb.mouseDown(event(0.0f));
        thumb.mouseDrag(event(dy));
        state.PauseTiming();
        thumb.mouseUp(event(dy));
        state.ResumeTiming();
    }
    state.counters["entries"] = (double) proxy.entries;
}
BENCHMARK(DialView_PressAndDragToTheProxyEntry);

static void DialView_DeviceValueToTheThumbRepaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EntryProxy proxy;
    proxy.XobjectInitialize();
    SliderOnProxy slider(proxy);
    int value = 0;
    for (auto _ : state)
    {
        juce::var next(++value % 1000);
        proxy.XupdateUIObject(next); // the device's value: one change message
        XrunMessageLoopOnce();
    }
    if (slider.dial.displayRawValue != value % 1000)
        state.SkipWithError("the slider did not take the value");
}
BENCHMARK(DialView_DeviceValueToTheThumbRepaint);

static void DialView_PlainChangeMessageBaseline(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::ChangeBroadcaster broadcaster;
    PlainListener listener;
    broadcaster.addChangeListener(&listener);
    for (auto _ : state)
    {
        broadcaster.sendChangeMessage();
        XrunMessageLoopOnce();
    }
    broadcaster.removeChangeListener(&listener);
    state.counters["calls"] = (double) listener.calls;
}
BENCHMARK(DialView_PlainChangeMessageBaseline);
