#pragma once
// The number of messages waiting in the toolkit's message queue, read from the queue itself (the
// toolkit offers no count): its one instance is found through its singleton holder, and its array
// of waiting messages read under the queue's own lock. The layout is that of the toolkit the
// system is built with; XmessageQueueProbeWorks checks it on the spot, by posting messages of its
// own and seeing them counted, so that a test never trusts a count it cannot read. Message thread.

#include <juce_events/juce_events.h>
#include <cstring>
#include <typeinfo>

// The toolkit's singleton holder of its message queue (a CriticalSection base, then the instance).
extern "C" char XtoolkitMessageQueueHolder[] __asm__("_ZN4juce20InternalMessageQueue15singletonHolderE");

/** The messages waiting in the queue, the toolkit's timer ticks left out unless asked for (its
    timer thread posts its one tick message again every 300 ms while the loop does not run); -1
    when there is no queue. */
inline int XqueuedMessageCount(bool withTimerTicks = false)
{
    constexpr size_t lockSize = (sizeof(juce::CriticalSection) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
    char* queue = *reinterpret_cast<char* const volatile*>(XtoolkitMessageQueueHolder + lockSize);
    if (queue == nullptr)
        return -1;
    // The queue: its lock, then the array of messages (elements, numAllocated, numUsed).
    const juce::ScopedLock sl(*reinterpret_cast<juce::CriticalSection*>(queue));
    auto* const* messages = *reinterpret_cast<juce::MessageManager::MessageBase* const* const*>(queue + lockSize);
    const int used = *reinterpret_cast<const int*>(queue + lockSize + sizeof(void*) + sizeof(int));
    int count = 0;
    for (int i = 0; i < used; ++i)
        if (withTimerTicks || std::strstr(typeid(*messages[i]).name(), "CallTimersMessage") == nullptr)
            ++count;
    return count;
}

/** Runs the message loop until the queue is empty (or timeoutMs passed); true when it is. */
inline bool XdrainMessageQueue(int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (XqueuedMessageCount(true) > 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    return XqueuedMessageCount(true) == 0;
}

/** Whether the count reads the queue: three messages posted show as three more, and go when the
    loop runs. */
inline bool XmessageQueueProbeWorks()
{
    if (!XdrainMessageQueue())
        return false;
    for (int i = 0; i < 3; ++i)
        if (!juce::MessageManager::callAsync([] {}))
            return false;
    return XqueuedMessageCount() == 3 && XdrainMessageQueue();
}
