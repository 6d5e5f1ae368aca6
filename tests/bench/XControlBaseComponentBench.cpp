// Widget models on the value road, each beside a plain baseline in the same run:
//   - a touch through XupdateNetworkDSPValue (step grid, conversion, display text, the hand-over to
//     the attached proxy) against handing the same value to the proxy directly with XupdateNetwork;
//     both are timed to the proxy's entry, not to the wire (the proxy spaces its writes at least
//     100 ms apart and pauses after each, which would swamp both);
//   - one change message of a proxy delivered to 1,000 widgets listening to it (online state,
//     the value copied under the proxy's lock, display forms) against 1,000 direct
//     xupdateObjectDSPValue calls with the same value.
// Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter=WidgetValue
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "model/control/XControlObjectCreators.h"
#include "model/control/XControlBaseComponent.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxy.h"
#include "tests/bench/XBenchEntryProxy.h"
#include "tests/bench/XBenchMessageLoop.h"

namespace
{
constexpr int C_widgetCount = 1000;

XParameterDefinition& gainDefinition()
{
    static XParameterDefinition definition;
    definition.minimum = -1000;
    definition.maximum = 1000;
    definition.step = 1;
    definition.precision = 1;
    definition.displayDecimals = 1;
    definition.displayFormat = "%.1f";
    definition.unit = " dB";
    return definition;
}

/** A preset-update widget from the factory with the definition cached, listening to the proxy. */
std::unique_ptr<XControlBaseComponent> widgetOn(EntryProxy& proxy)
{
    XControlObjectCreators::Xregister();
    std::unique_ptr<XControlBaseComponent> widget(
        dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, nullptr, nullptr)));
    widget->cachedParameterDefinition = &gainDefinition();
    // As xremapAllDSPProxy attaches a proxy: listening, one use count held.
    proxy.addChangeListener(widget.get());
    proxy.XincreaseUseCount();
    widget->proxyList.add(&proxy);
    return widget;
}
} // namespace

static void WidgetValue_TouchToTheProxyEntry(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EntryProxy proxy;
    proxy.XobjectInitialize();
    auto widget = widgetOn(proxy);
    int value = 0;
    for (auto _ : state)
        widget->XupdateNetworkDSPValue(++value % 2000 - 1000);
    state.counters["entries"] = (double) proxy.entries;
    widget.reset();
}
BENCHMARK(WidgetValue_TouchToTheProxyEntry);

static void WidgetValue_DirectUpdateNetworkBaseline(benchmark::State& state)
{
    EntryProxy proxy;
    proxy.XobjectInitialize();
    int value = 0;
    for (auto _ : state)
    {
        juce::var next(++value % 2000 - 1000);
        proxy.XupdateNetwork(next, false, -1);
    }
    state.counters["entries"] = (double) proxy.entries;
}
BENCHMARK(WidgetValue_DirectUpdateNetworkBaseline);

/** 1,000 widgets on one proxy; each iteration brings them a new value by deliver(proxy, widgets,
    value). */
template <typename Deliver>
void xrunOn1000Widgets(benchmark::State& state, Deliver&& deliver)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EntryProxy proxy;
    proxy.XobjectInitialize();
    std::vector<std::unique_ptr<XControlBaseComponent>> widgets;
    for (int i = 0; i < C_widgetCount; ++i)
        widgets.push_back(widgetOn(proxy));
    int value = 0;
    for (auto _ : state)
    {
        juce::var next(++value % 2000 - 1000);
        deliver(proxy, widgets, next);
    }
    if ((int) widgets.back()->currentValue != value % 2000 - 1000)
        state.SkipWithError("the widgets did not take the value");
    state.counters["widgets"] = C_widgetCount;
    widgets.clear();
}

static void WidgetValue_OneChangeMessageTo1000Widgets(benchmark::State& state)
{
    xrunOn1000Widgets(state, [](EntryProxy& proxy, auto&, juce::var& value) {
        // The device's value: the proxy posts one change message, delivered by a pass of the loop.
        proxy.XupdateUIObject(value);
        XrunMessageLoopOnce();
    });
}
BENCHMARK(WidgetValue_OneChangeMessageTo1000Widgets)->Unit(benchmark::kMicrosecond);

static void WidgetValue_1000DirectObjectUpdatesBaseline(benchmark::State& state)
{
    xrunOn1000Widgets(state, [](EntryProxy&, auto& widgets, juce::var& value) {
        for (auto& widget : widgets)
            widget->xupdateObjectDSPValue(value);
    });
}
BENCHMARK(WidgetValue_1000DirectObjectUpdatesBaseline)->Unit(benchmark::kMicrosecond);
