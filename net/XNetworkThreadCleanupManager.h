#pragma once
// The one thread that stops and deletes network threads that are finished with (accepted-
// connection processors, UDP processors, client connection threads, server threads). Whoever is
// done with such a thread hands it over and forgets it, so that no network thread stops or
// deletes itself and no caller blocks while a thread winds down. A singleton.

#include <juce_core/juce_core.h>

class XNetworkThreadCleanupManager : public juce::Thread
{
public:
    ~XNetworkThreadCleanupManager() override;

    /** The one instance, created and started on first use (once, also when two threads ask at once). */
    static XNetworkThreadCleanupManager* XgetInstance();
    /** Stops the clean-up thread (10000 ms limit), then stops (10000 ms each) and deletes every
        thread still queued, and deletes the instance. Called by the application when it quits,
        after the network tick has been shut down. */
    static void XshutdownInstance();

    /** Queues the thread behind the others and wakes the clean-up at once. Any thread. The caller
        gives the thread up: it must not touch, stop or delete it afterwards, nor hand it over twice. */
    void XaddThreadToCleanup(juce::Thread* thread);

    /** The clean-up loop on the thread "XNetworkCleanupThrad": one thread at a time, oldest first. */
    void run() override;

    static XNetworkThreadCleanupManager* C_Singleton;

private:
    XNetworkThreadCleanupManager();

    /** Guards queue; never held while a thread is stopped, except during shutdown. */
    juce::CriticalSection queueLock;
    /** Threads handed over and not yet stopped, oldest first. */
    juce::Array<juce::Thread*> queue;

    JUCE_DECLARE_NON_COPYABLE(XNetworkThreadCleanupManager)
};
