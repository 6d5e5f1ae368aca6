// The real application from the outside: a 50-page design uploaded by the design tool and run, to
// its first page painted, beside a plain socket copy of the same file and the safe reader's parse
// of it. The application runs in a network of its own; needs a display and network namespaces.
// (Binary start to the first page beside start to the empty window: XPokanaBench.)
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/XXMLUtility.h"
#include "model/container/XControlPanelFile.h"
#include "tests/support/XAcceptanceDesignTool.h"
#include "tests/support/XAcceptanceDesigns.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XRunningPanel.h"

#include <thread>

namespace
{
const std::string C_panelAddress = "198.51.100.2";

bool xcanRunPanel(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
    {
        state.SkipWithError("needs a display and network namespaces");
        return false;
    }
    return true;
}

/** Page 0 of the acceptance design with its label text. */
bool xfirstPageShown(const juce::Image& s)
{
    return s.isValid() && XcountPixelsNear(s, { 40, 30, 320, 40 }, juce::Colours::white) > 50;
}


std::string xdesign(int pages, const std::string& label)
{
    XAcceptanceDesign design;
    design.deviceID = 0x0011223344556677ULL;
    design.pages = pages;
    design.label = label;
    return XacceptanceDesignXML(design);
}
} // namespace

/** A 50-page design uploaded in 64 KiB chunks and run, to its first page painted. Between runs
    a design whose page 0 has no label is put up, so that each run's page is seen arriving. */
static void PanelUpload_FiftyPagesToFirstPage(benchmark::State& state)
{
    if (!xcanRunPanel(state))
        return;
    auto panel = std::make_unique<XRunningPanel>(juce::String(), XacceptanceSettingsXML());
    const juce::String window = panel->started ? panel->window() : juce::String();
    XAcceptanceDesignTool tool(panel->pid());
    if (window.isEmpty() || !tool.connect(C_panelAddress))
    {
        state.SkipWithError("the panel did not start");
        return;
    }
    const std::string design = xdesign(50, "Lobby Volume"), blank = xdesign(2, "");
    for (auto _ : state)
    {
        state.PauseTiming();
        bool cleared = false;
        if (tool.putDesign(blank, "Lobby"))
            panel->awaitScreenshot(window, [](const juce::Image& s) { return s.isValid() && !xfirstPageShown(s); }, 60000,
                                   cleared);
        state.ResumeTiming();
        bool shown = false;
        if (cleared && tool.putDesign(design, "Lobby"))
            panel->awaitScreenshot(window, xfirstPageShown, 60000, shown);
        if (!shown)
        {
            state.SkipWithError("the design did not show");
            break;
        }
    }
    state.counters["bytes"] = (double) design.size();
}
BENCHMARK(PanelUpload_FiftyPagesToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/** Baseline: the same file copied over a plain loopback socket in 64 KiB writes, written to a
    file and parsed by the safe reader. */
static void PanelUpload_PlainCopyAndParseBaseline(benchmark::State& state)
{
    const std::string design = xdesign(50, "Lobby Volume");
    const juce::TemporaryFile file(".xml");
    for (auto _ : state)
    {
        int port = 0;
        const int listener = XlistenOnLoopback(port, 1);
        std::string received;
        std::thread receiver([&] {
            const int peer = ::accept(listener, nullptr, nullptr);
            char buffer[65536];
            for (ssize_t n; (n = ::recv(peer, buffer, sizeof(buffer), 0)) > 0;)
                received.append(buffer, (size_t) n);
            ::close(peer);
        });
        const int sender = XconnectToLoopback(port);
        for (size_t start = 0; start < design.size(); start += 65536)
            ::send(sender, design.data() + start, std::min<size_t>(65536, design.size() - start), MSG_NOSIGNAL);
        ::close(sender);
        receiver.join();
        ::close(listener);
        file.getFile().replaceWithData(received.data(), received.size());
        auto root = XXMLUtility::XparseXMLFile(file.getFile(), nullptr, XControlPanelFile::C_maxDocumentSize);
        if (root == nullptr)
            state.SkipWithError("the design did not parse");
        benchmark::DoNotOptimize(root.get());
    }
    state.counters["bytes"] = (double) design.size();
}
BENCHMARK(PanelUpload_PlainCopyAndParseBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
