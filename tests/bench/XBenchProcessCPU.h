#pragma once
// The process's CPU over a stretch of the benchmarks' waits: its CPU time, whether every other
// thread of it sleeps, and the share of a core it spent while the round's waiters waited.

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/syscall.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include "tests/support/XLoopbackPeer.h"

/** Process CPU time in seconds (every thread of the process). */
inline double XprocessCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec / 1e9;
}

/** True once every thread of the process but the caller sleeps: the round's waiters have settled. */
inline bool XothersAsleep()
{
    const juce::String self((int) ::syscall(SYS_gettid));
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (task.getFileName() == self)
            continue;
        // The state follows the name, which ends with the last ")".
        const juce::String stat = task.getChildFile("stat").loadFileAsString();
        if (stat.fromLastOccurrenceOf(")", false, false).trimStart().startsWithChar('R'))
            return false;
    }
    return true;
}

/** The share of a core the process spent from the moment the round's waiters had settled (every
    other thread asleep), after begun, until their wait ended (ended returns then); wallSeconds,
    when given, gets the length of that stretch. */
inline double XcpuWhileWaiting(const std::function<void()>& ended, const std::function<void()>& begun = {},
                               double* wallSeconds = nullptr)
{
    XwaitUntil(XothersAsleep, 2000);
    if (begun)
        begun();
    const double cpu = XprocessCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    ended();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    if (wallSeconds != nullptr)
        *wallSeconds = seconds;
    return (XprocessCpuSeconds() - cpu) / seconds;
}

/** The waiting benchmarks' baseline: waiters threads blocked on a condition variable while one
    more holds them for holdMilliseconds and then releases them; the process's share of a core
    meanwhile, as XcpuWhileWaiting measures it (begun and wallSeconds as there). */
inline double XcpuWhileThreadsBlocked(int waiters, int holdMilliseconds, const std::function<void()>& begun = {},
                                      double* wallSeconds = nullptr)
{
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::vector<std::thread> blocked;
    for (int i = 0; i < waiters; ++i)
        blocked.emplace_back([&] {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return released; });
        });
    std::promise<void> held;
    std::thread holder([&] {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::milliseconds(holdMilliseconds), [&] { return released; });
        held.set_value();
        released = true;
        guard.unlock();
        changed.notify_all();
    });
    const double core = XcpuWhileWaiting([&] { held.get_future().wait(); }, begun, wallSeconds);
    holder.join();
    for (auto& thread : blocked)
        thread.join();
    return core;
}
