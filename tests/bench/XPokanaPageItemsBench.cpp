// A touch-panel page against the number of items it holds (labels, each with a text of its own),
// each measurement beside a baseline in the same run:
//   - PanelPageItems_BuildPaint/N: the page display of a page of N labels built (one view per
//     label), painted once whole and taken down again, as a design load, its first page and the
//     next load do, against PanelPageItems_PlainLabelsBaseline/N: N plain toolkit labels added to a
//     component, painted once and deleted;
//   - PanelPageItems_FileLoad/N: the main component's load of a panel file of one page of N labels
//     (the file read, the page built and shown) and its first paint, against
//     PanelPageItems_FileParseBaseline/N: the safe reader's bare parse of the same file. A page
//     above the bound on items per page loads its first items only.
// No sockets are opened:
//   build/tests/dozad_bench --benchmark_filter=PanelPageItems
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>

#include "app/XPokana.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "gui/control/XControlDisplay.h"
#include "model/component/XDrawingLabelComponent.h"
#include "model/container/XControlPanelFile.h"
#include "tests/bench/XBenchPanelFile.h"

namespace
{
constexpr DormekObjectID C_labelID = 112100;
/** The object ID the main component gives its page displays. */
constexpr DormekObjectID C_pageDisplayID = 215000;
constexpr int C_panelWidth = 1280;
constexpr int C_panelHeight = 800;

/** A page of count labels laid out in rows of 40 (32 x 20 pixels each) over the panel. */
XKaltorControlPanelContainer* xaddLabelPage(XKaltorControlDevice& device, int count)
{
    auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
        XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, &device, nullptr));
    page->XsetName("Labels");
    for (int i = 0; i < count; ++i)
    {
        auto* label = dynamic_cast<XDrawingLabelComponent*>(XBaseObject::XcreateObject(C_labelID, page, nullptr));
        label->labelText = "L" + juce::String(i);
        label->x = (i % 40) * 32;
        label->y = ((i / 40) * 20) % C_panelHeight;
        label->width = 32;
        label->height = 20;
        page->XaddChild(label);
    }
    device.XaddChild(page);
    return page;
}

/** The panel file of a room-control model with one page of count labels, written once per count. */
const juce::File& xlabelFile(int count)
{
    static std::map<int, std::unique_ptr<juce::TemporaryFile>> files;
    auto& file = files[count];
    if (file == nullptr)
    {
        file = std::make_unique<juce::TemporaryFile>(".xml");
        auto device = bench_panel::xmakeRoomModel();
        xaddLabelPage(*device, count);
        juce::FileOutputStream stream(file->getFile());
        XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE);
        device->XupdateXML(&stream, true, false, false);
        XXMLUtility::XwriteXMLFooter(&stream);
    }
    return file->getFile();
}

const std::vector<int64_t> C_counts { 500, 2000, 5000, 20000 };
} // namespace

static void PanelPageItems_BuildPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state)
    {
        // A fresh page each time: taking the display down leaves its page without views.
        state.PauseTiming();
        auto device = bench_panel::xmakeRoomModel();
        auto* page = xaddLabelPage(*device, (int) state.range(0));
        state.ResumeTiming();
        auto display = std::make_unique<XControlDisplay>(page);
        display->objectID = C_pageDisplayID;
        display->parent = nullptr;
        display->XobjectInitialize();
        display->guiObjectID = XBaseObject::C_noObjectID;
        display->XinstantiateContainerGUIComponent();
        display->setBounds(0, 0, C_panelWidth, C_panelHeight);
        const juce::Image shown = display->createComponentSnapshot(display->getLocalBounds());
        benchmark::DoNotOptimize(shown.getPixelAt(1, 1));
        display->XclearAllComponents();
        display.reset();
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PanelPageItems_BuildPaint)->ArgsProduct({ C_counts })->Unit(benchmark::kMillisecond);

static void PanelPageItems_PlainLabelsBaseline(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int count = (int) state.range(0);
    for (auto _ : state)
    {
        juce::Component parent;
        parent.setBounds(0, 0, C_panelWidth, C_panelHeight);
        juce::OwnedArray<juce::Label> labels;
        for (int i = 0; i < count; ++i)
        {
            auto* label = labels.add(new juce::Label({}, "L" + juce::String(i)));
            label->setBounds((i % 40) * 32, ((i / 40) * 20) % C_panelHeight, 32, 20);
            parent.addAndMakeVisible(label);
        }
        const juce::Image shown = parent.createComponentSnapshot(parent.getLocalBounds());
        benchmark::DoNotOptimize(shown.getPixelAt(1, 1));
        parent.removeAllChildren();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(PanelPageItems_PlainLabelsBaseline)->ArgsProduct({ C_counts })->Unit(benchmark::kMillisecond);

static void PanelPageItems_FileLoad(benchmark::State& state)
{
    bench_panel::XBenchPanel bench("dozad-bench-items", C_panelWidth, C_panelHeight);
    const int count = (int) state.range(0);
    xlabelFile(count).copyFileTo(bench.panelFile());
    const int expected = juce::jmin(count, XControlPanelFile::C_maxItemsPerPage);
    for (auto _ : state)
    {
        if (!bench.panel->XloadControlPanelFromConfig() || bench.panel->pageDisplays.size() != 1
            || bench.panel->pageDisplays[0]->getNumChildComponents() < expected)
        {
            state.SkipWithError("the design did not load");
            return;
        }
        const juce::Image shown = bench.panel->createComponentSnapshot(bench.panel->getLocalBounds());
        benchmark::DoNotOptimize(shown.getPixelAt(1, 1));
    }
}
BENCHMARK(PanelPageItems_FileLoad)->ArgsProduct({ C_counts })->Unit(benchmark::kMillisecond);

static void PanelPageItems_FileParseBaseline(benchmark::State& state)
{
    const juce::File& file = xlabelFile((int) state.range(0));
    for (auto _ : state)
    {
        juce::String error;
        auto root = XXMLUtility::XparseXMLFile(file, &error, XControlPanelFile::C_maxDocumentSize);
        if (root == nullptr)
        {
            state.SkipWithError("the file did not parse");
            return;
        }
        benchmark::DoNotOptimize(root->getNumChildElements());
    }
}
BENCHMARK(PanelPageItems_FileParseBaseline)->ArgsProduct({ C_counts })->Unit(benchmark::kMillisecond);
