// The running panel at rest, counted from the outside: how often its threads went to sleep and were
// woken (the kernel's voluntary context switches of every thread of the process) over 30 s, with
// no design and with a one-page design, beside a process that only sleeps (the floor of the count).
// A third row counts the panel with four simulated Kaltor DSP devices answering on its network
// (one bound to the design's page, three more it takes online as devices it finds), once all four
// have been asked for their device information and the page shows its device online.
// Counters are wake-ups per second: all threads, the message thread (the toolkit's refresh timer,
// the application's timers), the toolkit's timer thread, and the other threads (the application's
// network loops, processors and services, and any library's). The standard error shows every
// thread. The panel runs in a network of its own; needs a display and network
// namespaces:
//   bash scripts/bench.sh --benchmark_filter=IdlePanel_
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/XAcceptanceDSPDevice.h"
#include "tests/support/XAcceptanceDesigns.h"
#include "tests/support/XAcceptanceDeviceDesign.h"
#include "tests/support/XRunningPanel.h"

#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace
{
constexpr int C_settleSeconds = 5;
constexpr int C_countSeconds = 30;

struct XThreadCount
{
    juce::String name;
    long long wakeUps = 0;
};

/** Every thread of the process, by kernel id: its name and count. */
std::map<int, XThreadCount> xcountThreads(int pid)
{
    std::map<int, XThreadCount> threads;
    for (const auto& task : juce::File("/proc/" + juce::String(pid) + "/task")
                                .findChildFiles(juce::File::findDirectories, false))
    {
        juce::StringArray lines;
        task.getChildFile("status").readLines(lines);
        XThreadCount count;
        count.name = task.getChildFile("comm").loadFileAsString().trim();
        for (const auto& line : lines)
            if (line.startsWith("voluntary_ctxt_switches:"))
                count.wakeUps = line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
        threads[task.getFileName().getIntValue()] = count;
    }
    return threads;
}

/** Counts the process for C_countSeconds and sets the counters; false when it ended meanwhile. */
bool xcountWakeUps(benchmark::State& state, const char* name, int pid)
{
    const auto before = xcountThreads(pid);
    std::this_thread::sleep_for(std::chrono::seconds(C_countSeconds));
    const auto after = xcountThreads(pid);
    if (after.empty())
        return false;
    double all = 0, message = 0, timer = 0, other = 0;
    std::cerr << name << ": wake-ups per second by thread\n";
    for (const auto& [tid, count] : after)
    {
        const auto earlier = before.find(tid);
        const double perSecond =
            (double) (count.wakeUps - (earlier != before.end() ? earlier->second.wakeUps : 0)) / C_countSeconds;
        all += perSecond;
        if (tid == pid)
            message += perSecond;
        else if (count.name == "JUCE Timer")
            timer += perSecond;
        else
            other += perSecond;
        if (perSecond > 0)
            std::cerr << "  " << tid << " " << count.name << ": " << perSecond << "\n";
    }
    state.counters["wakeups_per_s"] = all;
    state.counters["message_thread_per_s"] = message;
    state.counters["timer_thread_per_s"] = timer;
    state.counters["other_threads_per_s"] = other;
    return true;
}

/** Runs the panel (before: shell text run before it starts), waits until it shows (its design's
    label when designShown) and until ready (given the panel; none: at once) holds, lets it settle
    and counts it. */
void xcountPanel(benchmark::State& state, const char* name, const juce::String& before, bool designShown,
                 const std::function<bool(XRunningPanel&, const juce::String&)>& ready = {},
                 const juce::String& settings = {})
{
    if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
    {
        state.SkipWithError("needs a display and network namespaces");
        return;
    }
    XRunningPanel panel(before, settings);
    const juce::String window = panel.started ? panel.window() : juce::String();
    bool shown = window.isNotEmpty();
    if (shown && designShown)
        panel.awaitScreenshot(window, [](const juce::Image& s) {
            using namespace acceptance_design;
            return s.isValid()
                   && XcountPixelsNear(s, { C_labelBounds[0], C_labelBounds[1], C_labelBounds[2], C_labelBounds[3] },
                                       juce::Colours::white) > 50;
        }, 60000, shown);
    if (!shown)
    {
        state.SkipWithError("the panel did not show");
        return;
    }
    if (ready && !ready(panel, window))
    {
        state.SkipWithError("the devices did not come online");
        panel.closeWithFault(window);
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(C_settleSeconds));
    for (auto _ : state)
        if (!xcountWakeUps(state, name, panel.pid()))
            state.SkipWithError("the panel ended");
    panel.closeWithFault(window);
}
} // namespace

/** No panel file: the start-up hint, the network services running. */
static void IdlePanel_NoDesign(benchmark::State& state)
{
    xcountPanel(state, "no design", {}, false);
}
BENCHMARK(IdlePanel_NoDesign)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

/** A one-page design (a label, a slider and a meter bound to a device that is not there). */
static void IdlePanel_OnePageDesign(benchmark::State& state)
{
    XAcceptanceDesign design;
    design.deviceID = 0x0011223344556677ULL;
    design.pages = 1;
    const juce::TemporaryFile file(".xml");
    file.getFile().replaceWithText(XacceptanceDesignXML(design));
    xcountPanel(state, "one-page design", "cp '" + file.getFile().getFullPathName() + "' \"$HOME/.config/ZMODadaz/ControlPanelConfig.xml\";",
                true);
}
BENCHMARK(IdlePanel_OnePageDesign)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

/** The device design (its page bound to a Kaltor DSP device) with four Kaltor DSP devices
    answering: the design's and three more, each heartbeating once a second on its own ports. */
static void IdlePanel_FourKaltorDevices(benchmark::State& state)
{
    using namespace acceptance_design;
    const juce::TemporaryFile file(".xml");
    file.getFile().replaceWithText(XacceptanceDeviceDesignXML());
    std::vector<std::unique_ptr<XAcceptanceDSPDevice>> devices;
    xcountPanel(state, "four Kaltor devices",
                "cp '" + file.getFile().getFullPathName() + "' \"$HOME/.config/ZMODadaz/ControlPanelConfig.xml\";", true,
                [&devices](XRunningPanel& panel, const juce::String& window) {
                    for (int i = 0; i < 4; ++i)
                    {
                        XAcceptanceDSPDevice::XIdentity who;
                        who.mac = i == 0 ? C_deviceMac : "02-44-5A-00-00-3" + std::to_string(i);
                        who.name = "Stage DSP " + std::to_string(i + 1);
                        who.namespacePid = panel.pid();
                        devices.push_back(std::make_unique<XAcceptanceDSPDevice>(who));
                        if (!devices.back()->start())
                            return false;
                    }
                    for (auto& device : devices)
                        if (!device->waitForWord("DevInfo", 60000))
                        {
                            std::cerr << device->identity().name << " was not asked for its information\n";
                            return false;
                        }
                    // The page's slider shows its device online: no longer washed grey.
                    const juce::Rectangle<int> body(C_sliderBounds[0] + 6, C_sliderBounds[1] + 6,
                                                    C_sliderBounds[2] - 12, C_sliderBounds[3] - 12);
                    bool online = false;
                    panel.awaitScreenshot(window, [&body](const juce::Image& s) {
                        return s.isValid()
                               && XcountPixelsNear(s, body, juce::Colours::black)
                                      > body.getWidth() * body.getHeight() * 3 / 4;
                    }, 60000, online);
                    if (!online)
                        std::cerr << "the page's device did not show online\n" << panel.log() << "\n";
                    return online;
                },
                // The licence accepted, as the panel of an installation has it.
                "<DORMEK><SYSTEM_SETTINGS EULA_VERSIOIN=\"1\"/></DORMEK>");
    for (auto& device : devices)
        device->stop();
}
BENCHMARK(IdlePanel_FourKaltorDevices)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

/** Baseline: a process that only sleeps, counted the same way. */
static void IdlePanel_SleepingProcessBaseline(benchmark::State& state)
{
    const std::string seconds = std::to_string(C_countSeconds + 30);
    char* const arguments[] = { const_cast<char*>("sleep"), const_cast<char*>(seconds.c_str()), nullptr };
    pid_t sleeper = -1;
    if (::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, arguments, environ) != 0)
    {
        state.SkipWithError("cannot start sleep");
        return;
    }
    for (auto _ : state)
        if (!xcountWakeUps(state, "sleeping process", (int) sleeper))
            state.SkipWithError("the process ended");
    ::kill(sleeper, SIGTERM);
    ::waitpid(sleeper, nullptr, 0);
}
BENCHMARK(IdlePanel_SleepingProcessBaseline)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
