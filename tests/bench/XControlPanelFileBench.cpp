// The panel file of 50 pages x 100 widgets, each widget bound to one Kaltor DSP parameter (one
// DSP_CONTROL child), against its baselines in the same run:
//   - loading its pages (attributes, widgets, identities, value proxies from the manager, which
//     opens no connection for them) against the bare parse of the same file;
//   - saving the pages into a panel file against one write of the same bytes.
// Apart from these, the peak memory of loading a panel file just under its 128 MiB limit (47 pages
// with a 2 MiB picture each): the process's resident high-water mark is reset after the file is
// made and read after the load (counters in MiB).
// The files live in a temporary folder. Run (no sockets are opened):
//   build/tests/dozad_bench --benchmark_filter=PanelFile
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "core/XXMLUtility.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XControlPanelFile.h"
#include "model/control/XControlBaseComponent.h"
#include "proxy/XDSPProxyManager.h"

namespace
{
constexpr int C_pages = 50;
constexpr int C_widgetsPerPage = 100;

/** Writes the header, the control device with the pages, and the footer. */
bool xwritePanel(juce::FileOutputStream& stream, const juce::OwnedArray<XKaltorControlPanelContainer>& pages)
{
    if (!XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE)
        || !XXMLUtility::XappendText(&stream, "\n<KALTOR_CONTROL_DEVICE DEF_ID=\"701046\">"))
        return false;
    for (auto* page : pages)
        if (!page->XupdateXML(&stream, true, false, false))
            return false;
    return XXMLUtility::XappendText(&stream, "\n</KALTOR_CONTROL_DEVICE>\n") && XXMLUtility::XwriteXMLFooter(&stream);
}

/** The pages of the benchmark file, made in memory. */
void xmakePages(juce::OwnedArray<XKaltorControlPanelContainer>& pages)
{
    for (int p = 0; p < C_pages; ++p)
    {
        auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
            XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr));
        page->XsetName("Page " + juce::String(p));
        pages.add(page);
        for (int w = 0; w < C_widgetsPerPage; ++w)
        {
            auto* widget = dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, page, nullptr));
            auto* id = new XDSPDormekParameterID();
            id->dspType = DORMEK_DSP_TYPE_KALTOR;
            id->XsetDevicePhysicalID(0x0001000000000C01ULL);
            id->XsetModuleDefinitionName(juce::String("Gain"));
            id->XsetModulePermID((unsigned short) (p + 1));
            id->XsetDSPParamID((unsigned char) w);
            widget->XaddDSPParameter(id);
            page->XaddChild(widget);
        }
    }
}

/** The benchmark panel file, written once per run. */
const juce::File& xpanelFile()
{
    static const juce::TemporaryFile temporary(".xml");
    static const bool written = [] {
        juce::OwnedArray<XKaltorControlPanelContainer> pages;
        xmakePages(pages);
        juce::FileOutputStream stream(temporary.getFile());
        return xwritePanel(stream, pages);
    }();
    juce::ignoreUnused(written);
    return temporary.getFile();
}
/** A line "<key>  <n> kB" of /proc/self/status, in MiB. */
double xstatusMiB(const char* key)
{
    juce::StringArray lines;
    lines.addLines(juce::File("/proc/self/status").loadFileAsString());
    for (auto& line : lines)
        if (line.startsWith(key))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue() / 1024.0;
    return 0.0;
}
} // namespace

static void PanelFile_PeakMemoryOfTheLargestFile(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile temporary(".xml");
    {
        juce::MemoryBlock picture(2097152);
        juce::Random(128).fillBitsRandomly(picture.getData(), picture.getSize());
        juce::OwnedArray<XKaltorControlPanelContainer> pages;
        for (int p = 0; p < 47; ++p)
        {
            auto* page = dynamic_cast<XKaltorControlPanelContainer*>(
                XBaseObject::XcreateObject(XKaltorControlPanelContainer::C_objectID, nullptr, nullptr));
            page->backgroundImageName = "Page" + juce::String(p) + ".png";
            page->backgroundImageData = picture;
            pages.add(page);
        }
        juce::FileOutputStream stream(temporary.getFile());
        if (!xwritePanel(stream, pages))
            state.SkipWithError("the panel file was not written");
    }
    juce::File("/proc/self/clear_refs").replaceWithText("5");
    const double before = xstatusMiB("VmRSS");
    for (auto _ : state)
    {
        juce::OwnedArray<XKaltorControlPanelContainer> pages;
        juce::String error;
        if (!XControlPanelFile::XloadPanelPages(temporary.getFile(), pages, error) || pages.size() != 47)
            state.SkipWithError("the panel file did not load");
    }
    state.counters["fileMiB"] = (double) temporary.getFile().getSize() / 1048576.0;
    state.counters["residentBeforeMiB"] = before;
    state.counters["peakMiB"] = xstatusMiB("VmHWM");
}
BENCHMARK(PanelFile_PeakMemoryOfTheLargestFile)->Iterations(1)->Unit(benchmark::kMillisecond);

static void PanelFile_LoadPages(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File& file = xpanelFile();
    for (auto _ : state)
    {
        juce::OwnedArray<XKaltorControlPanelContainer> pages;
        juce::String error;
        if (!XControlPanelFile::XloadPanelPages(file, pages, error) || pages.size() != C_pages)
        {
            state.SkipWithError("the panel file did not load");
            break; // nothing may be timed after an error
        }
        state.PauseTiming();
        pages.clear();
        state.ResumeTiming();
    }
    state.counters["bytes"] = (double) file.getSize();
    XDSPProxyManager::XdeleteInstance();
}
BENCHMARK(PanelFile_LoadPages)->Unit(benchmark::kMillisecond);

static void PanelFile_BareParseBaseline(benchmark::State& state)
{
    const juce::File& file = xpanelFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXMLFile(file, nullptr, XControlPanelFile::C_maxDocumentSize);
        if (root == nullptr)
            state.SkipWithError("the panel file did not parse");
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(PanelFile_BareParseBaseline)->Unit(benchmark::kMillisecond);

static void PanelFile_SavePages(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::OwnedArray<XKaltorControlPanelContainer> pages;
    juce::String error;
    if (!XControlPanelFile::XloadPanelPages(xpanelFile(), pages, error))
        state.SkipWithError("the panel file did not load");
    const juce::TemporaryFile target(".xml");
    for (auto _ : state)
    {
        target.getFile().deleteFile();
        juce::FileOutputStream stream(target.getFile());
        if (!xwritePanel(stream, pages))
            state.SkipWithError("the panel file was not written");
    }
    if (target.getFile().getSize() != xpanelFile().getSize())
        state.SkipWithError("the saved file differs in size");
    pages.clear();
    XDSPProxyManager::XdeleteInstance();
}
BENCHMARK(PanelFile_SavePages)->Unit(benchmark::kMillisecond);

static void PanelFile_OneWriteBaseline(benchmark::State& state)
{
    juce::MemoryBlock bytes;
    xpanelFile().loadFileAsData(bytes);
    const juce::TemporaryFile target(".xml");
    for (auto _ : state)
    {
        target.getFile().deleteFile();
        juce::FileOutputStream stream(target.getFile());
        if (!stream.write(bytes.getData(), bytes.getSize()))
            state.SkipWithError("the bytes were not written");
    }
}
BENCHMARK(PanelFile_OneWriteBaseline)->Unit(benchmark::kMillisecond);
