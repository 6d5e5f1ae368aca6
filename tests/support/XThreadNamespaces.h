#pragma once
// Namespaces that one thread of the test process enters on its own (a network, mounts): what such
// a test needs before it enters one and on its way out. The test's main thread.

#include <juce_events/juce_events.h>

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
