#pragma once
// How often the threads of this process went to sleep and were woken again: the kernel's count of
// voluntary context switches per thread. A loop that sleeps until its data or its stop comes adds
// none while nothing happens; one that looks every few milliseconds adds one each time.

#include <juce_core/juce_core.h>
#include <map>

/** The count of every thread of the process, by its kernel id. */
inline std::map<juce::String, long long> XwakeUpsByThread()
{
    std::map<juce::String, long long> counts;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        juce::StringArray lines;
        task.getChildFile("status").readLines(lines);
        for (const auto& line : lines)
            if (line.startsWith("voluntary_ctxt_switches:"))
                counts[task.getFileName()] = line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    }
    return counts;
}

/** The threads that exist now and did not when before was taken, with their counts now. */
inline std::map<juce::String, long long> XthreadsAddedSince(const std::map<juce::String, long long>& before)
{
    std::map<juce::String, long long> added;
    for (const auto& [thread, count] : XwakeUpsByThread())
        if (before.count(thread) == 0)
            added[thread] = count;
    return added;
}

/** How often the threads woke since their counts were taken; threads that ended add nothing. */
inline long long XwakeUpsSince(const std::map<juce::String, long long>& threads)
{
    const auto now = XwakeUpsByThread();
    long long woken = 0;
    for (const auto& [thread, count] : threads)
        if (now.count(thread) != 0)
            woken += now.at(thread) - count;
    return woken;
}
