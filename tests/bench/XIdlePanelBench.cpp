// The running panel at rest, counted from the outside: how often its threads went to sleep and were
// woken (the kernel's voluntary context switches of every thread of the process) over 30 s, with
// no design and with a one-page design, beside a process that only sleeps (the floor of the count).
// Counters are wake-ups per second: all threads, the message thread (the toolkit's refresh timer,
// the application's timers), the toolkit's timer thread, and the other threads (the application's
// network loops, processors and services, and any library's). The standard error shows every
// thread. The panel runs in a network of its own; needs a display and network
// namespaces:
//   bash scripts/bench.sh --benchmark_filter=IdlePanel_
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/XAcceptanceDesigns.h"
#include "tests/support/XRunningPanel.h"

#include <csignal>
#include <iostream>
#include <map>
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

void xcountPanel(benchmark::State& state, const char* name, const juce::String& before, bool designShown)
{
    if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
    {
        state.SkipWithError("needs a display and network namespaces");
        return;
    }
    XRunningPanel panel(before);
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
