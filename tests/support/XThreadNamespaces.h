#pragma once
// Namespaces that one thread of the test process enters on its own (a network, mounts): what such
// a test needs before it enters one and on its way out. The test's main thread.

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <thread>
#include <unistd.h>

/** Starts the framework's timer thread, which the process's first timer starts and keeps until the
    process ends, so that it lives in the namespaces the process keeps rather than in one a test
    thread enters next. */
inline void XstartFrameworkTimerThread()
{
    struct XFirstTick : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } tick;
    tick.startTimer(1);
    for (const auto until = juce::Time::getMillisecondCounter() + 20000;
         tick.isTimerRunning() && juce::Time::getMillisecondCounter() < until;)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

/** The names of the process's other threads that share the calling thread's namespace of the
    kind ("net", "mnt"). */
inline juce::StringArray XothersInThisNamespace(const char* kind)
{
    const auto namespaceOf = [kind](const juce::String& task) {
        char link[64] = {};
        const auto length = ::readlink((task + "/ns/" + kind).toRawUTF8(), link, sizeof(link));
        return length > 0 ? juce::String(link, (size_t) length) : juce::String();
    };
    const juce::String own = namespaceOf("/proc/thread-self");
    const juce::String self(::gettid());
    juce::StringArray names;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        if (task.getFileName() != self && namespaceOf(task.getFullPathName()) == own)
            names.add(task.getChildFile("comm").loadFileAsString().trim() + " (" + task.getFileName() + ")");
    return names;
}

/** Why a thread that leaves its namespace of the kind (CLONE_NEWNS, CLONE_NEWNET) could not enter
    again the one that handle names, the calling thread's own; empty when it could. Entering takes
    the right to administer the user namespace that owns the namespace: a process in a user
    namespace of its own has that right only over the namespaces made inside it, and a thread that
    leaves one made outside stays away. A short-lived thread tries the way in, so the calling thread
    never has to leave to find out. */
inline juce::String XwhyNoWayBack(int handle, int kind)
{
    int error = 0;
    std::thread([&] {
        // A thread enters a mount namespace only with a working folder and root of its own.
        if ((kind == CLONE_NEWNS && ::unshare(CLONE_FS) != 0) || ::setns(handle, kind) != 0)
            error = errno;
    }).join();
    if (error == 0)
        return {};
    juce::String cause;
    if (error == EPERM)
    {
        // The effective capabilities, in hexadecimal; bit 21 is the right to administer.
        const juce::String status = juce::File("/proc/thread-self/status").loadFileAsString();
        const auto capabilities = (juce::uint64) status.fromFirstOccurrenceOf("CapEff:", false, false)
                                      .upToFirstOccurrenceOf("\n", false, false).trim().getHexValue64();
        cause = (capabilities & (1u << 21)) != 0
                    ? " (it belongs to a user namespace outside the process's own)"
                    : " (the process may administer no namespace: it runs neither as root nor as root of a "
                      "user namespace of its own)";
    }
    return juce::String("a thread that left its ") + (kind == CLONE_NEWNS ? "mount namespace" : "network")
           + " could not go back to it: " + juce::String(std::strerror(error)) + cause;
}
