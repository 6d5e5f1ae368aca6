// A control-panel page of 1,000 widgets (dials and buttons; 100 image buttons carry a 64 KiB
// picture each), each measurement beside a baseline in the same run:
//   - loading the page (the system's XML reader, then every widget built and read) against the
//     bare parse of the same bytes by the system's reader;
//   - the 100 pictures decoded by the checked base-64 reader the widgets use, against the
//     toolkit's own base-64 decode of the same texts;
//   - saving the page to a file (every picture encoded again) against writing the same number
//     of bytes to a file.
// Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter=WidgetPage
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/XPanelPictureFile.h"
#include "core/XXMLUtility.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlObjectCreators.h"

namespace
{
// Makes one page document per process and times two directions over it: text into widgets, and
// widgets into a file. document() builds the page, saves it once and keeps both the file's bytes
// and the picture texts; the benchmarks read that shared copy, so each one and its baseline work
// on the same input. The first caller pays for the building before its timed loop starts. Loading
// and saving report bytes through setBytes, while the decoders count decoded picture bytes.
constexpr int C_widgetCount = 1000;
constexpr int C_pictureCount = 100;
constexpr size_t C_pictureSize = 65536;

std::unique_ptr<XKaltorControlPanelContainer> makePage()
{
    XContainerObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    return std::unique_ptr<XKaltorControlPanelContainer>(dynamic_cast<XKaltorControlPanelContainer*>(
        XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr)));
}

juce::File benchFile(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
}

juce::String writePage(XKaltorControlPanelContainer& page, const juce::File& file)
{
    // A FileOutputStream opens an existing file at its end, so text left by an earlier run would
    // stay in front of the new page.
    file.deleteFile();
    {
        // The inner scope closes the stream, which flushes its buffer, before the file is read
        // back below.
        juce::FileOutputStream stream(file);
        page.XupdateXML(&stream, true, false, false);
    }
    return file.loadFileAsString();
}

/** The page text and the base-64 texts of its pictures, made once. */
struct PageDocument
{
    juce::MemoryBlock bytes;
    juce::StringArray pictureTexts;
};

const PageDocument& document()
{
    static const PageDocument made = [] {
        PageDocument d;
        auto page = makePage();
        page->XsetName("Bench");
        // A fixed seed, so each run has the same pictures and the same document.
        juce::Random random(47);
        for (int i = 0; i < C_widgetCount; ++i)
        {
            if (i % 2 == 0)
            {
                auto* dial = dynamic_cast<XControlDialComponent*>(XBaseObject::XcreateObject(112000, nullptr, nullptr));
                // Dials sit at even i, so the type takes the odd values 1 to 11: i = 10 gives 11,
                // i = 12 gives 1 again.
                dial->dialType = 1 + i % 12;
                dial->maxLabel = "max " + juce::String(i);
                dial->remapOn = i % 4 == 0;
                dial->remapMax = 100.0;
                dial->remapUnit = "%";
                page->XaddChild(dial);
                continue;
            }
            auto* button = dynamic_cast<XControlButtonComponent*>(XBaseObject::XcreateObject(112017, nullptr, nullptr));
            button->offText = "Button " + juce::String(i);
            // True for 1, 11, 21 up to 991, which makes 100 buttons and must agree with
            // C_pictureCount. These numbers are odd, so none is taken by the dial branch.
            if (i % 10 == 1)
            {
                button->buttonType = 7;
                button->offImageName = "picture" + juce::String(i) + ".png";
                button->offImageData.setSize(C_pictureSize);
                for (size_t b = 0; b < C_pictureSize; ++b)
                    button->offImageData[b] = (char) random.nextInt(256);
                d.pictureTexts.add(button->offImageData.toBase64Encoding());
            }
            page->XaddChild(button);
        }
        const juce::String text = writePage(*page, benchFile("dozad-widget-page-bench.xml"));
        // The length leaves out the terminating zero, so the parser gets the bytes with their
        // explicit size.
        d.bytes.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
        return d;
    }();
    return made;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) document().bytes.getSize());
}
} // namespace

static void WidgetPage_BareParse(benchmark::State& state)
{
    const auto& d = document();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(d.bytes.getData(), d.bytes.getSize(), "bench");
        benchmark::DoNotOptimize(root.get());
    }
    setBytes(state);
}
BENCHMARK(WidgetPage_BareParse)->Unit(benchmark::kMillisecond);

static void WidgetPage_Load(benchmark::State& state)
{
    const auto& d = document();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(d.bytes.getData(), d.bytes.getSize(), "bench");
        // Building the page, with its registrations, and destroying page and XML tree at the end
        // of the pass are part of the measured time.
        auto page = makePage();
        page->XloadXML(root.get());
        if (page->XgetChildren().size() != C_widgetCount)
            state.SkipWithError("widgets missing after load");
    }
    setBytes(state);
}
BENCHMARK(WidgetPage_Load)->Unit(benchmark::kMillisecond);

static void WidgetPage_ToolkitBase64Decode(benchmark::State& state)
{
    const auto& d = document();
    juce::MemoryBlock picture;
    for (auto _ : state)
        for (auto& text : d.pictureTexts)
        {
            picture.fromBase64Encoding(text);
            benchmark::DoNotOptimize(picture.getData());
        }
    // Counts decoded bytes, not base-64 characters: 100 x 65536 = 6,553,600 per pass, the same
    // figure as in the checked decoder.
    state.SetBytesProcessed((int64_t) state.iterations() * C_pictureCount * (int64_t) C_pictureSize);
}
BENCHMARK(WidgetPage_ToolkitBase64Decode)->Unit(benchmark::kMillisecond);

static void WidgetPage_CheckedBase64Decode(benchmark::State& state)
{
    const auto& d = document();
    juce::MemoryBlock picture;
    for (auto _ : state)
        for (auto& text : d.pictureTexts)
        {
            if (!XPanelPictureFile::XdecodePictureText(text, picture))
                state.SkipWithError("picture refused");
            benchmark::DoNotOptimize(picture.getData());
        }
    state.SetBytesProcessed((int64_t) state.iterations() * C_pictureCount * (int64_t) C_pictureSize);
}
BENCHMARK(WidgetPage_CheckedBase64Decode)->Unit(benchmark::kMillisecond);

static void WidgetPage_Save(benchmark::State& state)
{
    const auto& d = document();
    auto root = XXMLUtility::XparseXML(d.bytes.getData(), d.bytes.getSize(), "bench");
    auto page = makePage();
    // Loaded once outside the loop, so the timed part starts from finished widgets.
    page->XloadXML(root.get());
    const juce::File file = benchFile("dozad-widget-page-save.xml");
    for (auto _ : state)
    {
        // Deleting, opening and, at the end of the pass, flushing and closing the file are timed;
        // the baseline does the same steps, so they weigh on both sides.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        page->XupdateXML(&stream, true, false, false);
    }
    setBytes(state);
    file.deleteFile();
}
BENCHMARK(WidgetPage_Save)->Unit(benchmark::kMillisecond);

static void WidgetPage_WriteSameBytes(benchmark::State& state)
{
    const auto& d = document();
    const juce::File file = benchFile("dozad-widget-page-bytes.xml");
    for (auto _ : state)
    {
        file.deleteFile();
        juce::FileOutputStream stream(file);
        // One write of the whole block, so what the save takes beyond this is the cost of
        // producing the text.
        stream.write(d.bytes.getData(), d.bytes.getSize());
    }
    setBytes(state);
    file.deleteFile();
}
BENCHMARK(WidgetPage_WriteSameBytes)->Unit(benchmark::kMillisecond);
