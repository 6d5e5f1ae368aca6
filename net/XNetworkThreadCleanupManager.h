#pragma once
// The one thread that stops and deletes network threads that are finished with (connection
// processors, client connection threads, server threads), so that no network thread deletes
// itself and no caller waits while a thread winds down.

#include <juce_core/juce_core.h>

class XNetworkThreadCleanupManager : public juce::Thread
{
public:
    XNetworkThreadCleanupManager();
    ~XNetworkThreadCleanupManager() override;

    /** The singleton, created and started on first use. */
    static XNetworkThreadCleanupManager* XgetInstance();
    /** Takes the thread over: it is stopped (10000 ms limit) and deleted later, in hand-over order.
        The caller must not touch the thread afterwards. */
    void XaddThreadToCleanup(juce::Thread* thread);

    void run() override;

    juce::CriticalSection queueLock;
    juce::Array<juce::Thread*> queue;

    static XNetworkThreadCleanupManager* C_Singleton;
};
