// The touch dialogs beside plain baselines in the same run: the screen selection filled from 50
// pages (each painted whole and scaled to a picture) against painting one page 50 times into plain
// images, and the network configuration poll reading a 1 MiB design file against the safe XML
// reader alone on the same file.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/PokanaNetworkConfigDialog.h"
#include "app/PokanaScreenSelectionDialog.h"
#include "core/XXMLUtility.h"
#include "gui/control/XControlDisplay.h"
#include "gui/view/XViewObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "object/XBaseObject.h"

namespace
{
// Both page benchmarks use this count, so one iteration of either stands for 50 page paintings and
// their times compare directly.
constexpr int C_pageCount = 50;

/** 50 empty pages with a background colour and their displays. */
struct BenchPages
{
    BenchPages()
    {
        juce::MessageManager::getInstance();
        XViewObjectCreators::Xregister();
        for (int i = 0; i < C_pageCount; ++i)
        {
            // The factory returns a base object; the cast must succeed, since the next line uses
            // the pointer at once. From here the vector owns the page, and its display gets only a
            // raw pointer.
            pages.emplace_back(dynamic_cast<XKaltorControlPanelContainer*>(
                XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));
            pages.back()->XsetName("Page " + juce::String(i));
            pages.back()->backgroundColour = i % 2 == 0 ? "red" : "blue";
            auto* display = displays.add(new XControlDisplay(pages.back().get()));
            display->setSize(800, 480);
            array.add(display);
        }
    }
    // Order matters here: members are destroyed in reverse, so the displays go before the pages
    // they were built on. The last array owns nothing and merely lists the displays in the form
    // the dialog takes.
    std::vector<std::unique_ptr<XKaltorControlPanelContainer>> pages;
    juce::OwnedArray<XControlDisplay> displays;
    juce::Array<XControlDisplay*> array;
};

/** A design file of about 1 MiB: two designs of many items each. */
juce::File designFile()
{
    // Built once per process on the first call, so both file benchmarks read identical bytes.
    static const juce::File file = [] {
        auto f = juce::File::createTempFile("dozad-bench-design.xml");
        juce::String text = "<?xml version=\"1.0\"?>\n<DORMEK>\n";
        for (int d = 0; d < 2; ++d)
        {
            text << "<KALTOR_CONTROL_DEVICE NAME=\"Design " << d << "\" LOAD_PASSWORD=\"\">\n";
            // An item line with a four-digit ID has 57 characters, so 2 designs x 9200 items x 57
            // gives about 1.05 million.
            for (int i = 0; i < 9200; ++i)
                text << "  <ITEM ID=\"" << i << "\" X=\"10\" Y=\"20\" WIDTH=\"40\" HEIGHT=\"30\"/>\n";
            text << "</KALTOR_CONTROL_DEVICE>\n";
        }
        text << "</DORMEK>\n";
        f.replaceWithText(text);
        return f;
    }();
    return file;
}
} // namespace

static void BM_ScreenSelectionFilledFrom50Pages(benchmark::State& state)
{
    BenchPages pages;
    auto* dialog = PokanaScreenSelectionDialog::XgetInstance();
    for (auto _ : state)
    {
        dialog->XsetScreensSelection(&pages.array, 800, 480);
        benchmark::DoNotOptimize(PokanaScreenSelectionDialog::C_selectionScreen->pictures.size());
    }
    // Deleted while the pages still exist, because the dialog was handed pointers to their
    // displays.
    PokanaScreenSelectionDialog::XdeleteInstance();
}
BENCHMARK(BM_ScreenSelectionFilledFrom50Pages)->Unit(benchmark::kMillisecond);

static void BM_BaselineOnePagePainted50Times(benchmark::State& state)
{
    BenchPages pages;
    for (auto _ : state)
        for (int i = 0; i < C_pageCount; ++i)
        {
            // A fresh, cleared image each round, so allocation and clearing count towards the
            // baseline's time.
            juce::Image picture(juce::Image::ARGB, 800, 480, true);
            juce::Graphics g(picture);
            pages.displays[0]->paintEntireComponent(g, false);
            benchmark::DoNotOptimize(picture.getPixelAt(1, 1));
        }
}
BENCHMARK(BM_BaselineOnePagePainted50Times)->Unit(benchmark::kMillisecond);

static void BM_PollReadsA1MiBDesignFile(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    // Fetched ahead of the loop, which keeps writing the file out of the measurement.
    const auto file = designFile();
    PokanaNetworkConfigScreen screen;
    for (auto _ : state)
    {
        // Without this the lists would grow by one entry per iteration, and the second poll would
        // find two files. The five lists run in parallel: index 0 in each describes the same
        // device.
        screen.xcleanup();
        screen.localFiles.add(file.getFullPathName());
        screen.deviceNames.add("Hall DSP");
        screen.fetched.add(false);
        screen.designNames.add(nullptr);
        screen.loadPasswords.add(nullptr);
        // Called directly, as no message loop runs here to fire the timer.
        screen.timerCallback();
        benchmark::DoNotOptimize(screen.designList.getNumItems());
    }
    state.counters["bytes"] = (double) file.getSize();
}
BENCHMARK(BM_PollReadsA1MiBDesignFile)->Unit(benchmark::kMillisecond);

static void BM_BaselineSafeReaderOnTheSameFile(benchmark::State& state)
{
    const auto file = designFile();
    for (auto _ : state)
    {
        // The document dies at the end of each iteration, so the time covers releasing the tree as
        // well as parsing.
        auto document = XXMLUtility::XparseXMLFile(file);
        benchmark::DoNotOptimize(document.get());
    }
}
BENCHMARK(BM_BaselineSafeReaderOnTheSameFile)->Unit(benchmark::kMillisecond);
