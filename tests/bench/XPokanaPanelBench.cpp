// The touch panel's design at run time: the main component's load of a 50-page design (the old
// design torn down, 50 page displays with their views built, the first page shown) against the
// safe reader's bare parse of the same file (ControlDeviceFile_BareParseBaseline of
// XKaltorControlDeviceBench); and a page change asked for by a page button (the shown page
// unsubscribed and taken away, the next one put up and subscribed) against swapping two plain
// components. The widgets are preset buttons, which subscribe to nothing, so the page change
// times the subscription walk, not a device's answer. No sockets are opened:
//   build/tests/dozad_bench --benchmark_filter='PanelDesign|ControlDeviceFile_BareParse|PanelPageChange'
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "app/XPokana.h"
#include "core/XSystemSetting.h"
#include "tests/bench/XBenchPanelFile.h"

namespace
{
/** A main component with the 50-page design as its panel file. */
struct XPanelWithDesign : bench_panel::XBenchPanel
{
    XPanelWithDesign() : XBenchPanel("dozad-bench-design", 800, 480)
    {
        bench_panel::xdeviceFile().copyFileTo(panelFile());
    }
    bool load() { return panel->XloadControlPanelFromConfig() && panel->pageDisplays.size() == bench_panel::C_pages; }
};
} // namespace

static void PanelDesignLoad50Pages(benchmark::State& state)
{
    XPanelWithDesign design;
    for (auto _ : state)
        if (!design.load())
            state.SkipWithError("the design did not load");
}
BENCHMARK(PanelDesignLoad50Pages)->Unit(benchmark::kMillisecond);

static void PanelPageChangeByPageButton(benchmark::State& state)
{
    XPanelWithDesign design;
    if (!design.load())
    {
        state.SkipWithError("the design did not load");
        return;
    }
    const juce::String names[] = { "Page 1", "Page 2" };
    int next = 0;
    for (auto _ : state)
    {
        design.panel->XpageChangeRequestHandler(names[next]);
        if (design.panel->currentPage != next + 1)
            state.SkipWithError("the page did not change");
        next = 1 - next;
    }
}
BENCHMARK(PanelPageChangeByPageButton)->Unit(benchmark::kMicrosecond);

static void PanelPageChangePlainComponentBaseline(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent, pages[2];
    parent.setSize(800, 480);
    for (auto& page : pages)
        page.setBounds(parent.getLocalBounds());
    int next = 0;
    for (auto _ : state)
    {
        parent.removeChildComponent(&pages[1 - next]);
        pages[next].setVisible(true);
        parent.addAndMakeVisible(pages[next]);
        benchmark::DoNotOptimize(parent.getNumChildComponents());
        next = 1 - next;
    }
}
BENCHMARK(PanelPageChangePlainComponentBaseline)->Unit(benchmark::kMicrosecond);
