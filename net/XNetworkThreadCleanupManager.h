#pragma once
// The one thread that stops and deletes network threads that are finished with (accepted-
// connection processors, UDP processors, client connection threads, server threads). Whoever is
// done with such a thread hands it over and forgets it, so that no network thread stops or
// deletes itself and no caller blocks while a thread winds down. A singleton.
//
// A thread is stopped by asking it (XNetworkThread::XrequestStop) and waiting; it is never
// cancelled. One that is still running when its limit runs out is logged and kept aside; it is
// deleted, with a second log line, only once it has left run.

#include <juce_core/juce_core.h>
#include <atomic>

#include "net/XNetworkThread.h"

class XNetworkThreadCleanupManager : public XNetworkThread
{
public:
    ~XNetworkThreadCleanupManager() override;

    /** The one instance, created and started on first use (once, also when two threads ask at once). */
    static XNetworkThreadCleanupManager* XgetInstance();
    /** Stops the clean-up thread (10000 ms limit), then stops (10000 ms each) and deletes every
        thread still queued or kept aside, and deletes the instance. A thread that does not end is
        logged and left, never deleted under itself. Called by the application when it quits,
        after the network tick has been shut down. */
    static void XshutdownInstance();

    /** Queues the thread behind the others and wakes the clean-up at once. Any thread. The caller
        gives the thread up: it must not touch, stop or delete it afterwards, nor hand it over twice. */
    void XaddThreadToCleanup(XNetworkThread* thread);

    /** How long one thread is given to end before it is kept aside (10000 ms); tests shorten it. */
    std::atomic<int> stopLimitMilliseconds { C_stopLimitMilliseconds };
    static constexpr int C_stopLimitMilliseconds = 10000;

    static XNetworkThreadCleanupManager* C_Singleton;

protected:
    /** The clean-up loop on the thread "XNetworkCleanupThrad": one thread at a time, oldest first. */
    void xrun() override;

private:
    XNetworkThreadCleanupManager();

    /** Waits for the thread to end within the limit, for as long as the clean-up itself is not
        asked to stop (when asked, only during the shutdown); true when it ended. */
    bool xwaitForEnd(XNetworkThread* thread, int limitMilliseconds, bool stopsWithCleanup);
    /** Deletes the threads kept aside that have ended meanwhile, with a log line each. */
    void xdeleteEndedStragglers();
    /** Logs a thread that outlived its limit. */
    static void xlogStraggler(XNetworkThread* thread, int limitMilliseconds);

    struct Straggler
    {
        XNetworkThread* thread;
        juce::uint32 since;
    };

    /** Guards queue; never held while a thread is stopped, except during shutdown. */
    juce::CriticalSection queueLock;
    /** Threads handed over and not yet stopped, oldest first. */
    juce::Array<XNetworkThread*> queue;
    /** Threads that outlived their limit, deleted once they have ended. Clean-up thread only (and
        the shutdown once that thread has ended). */
    juce::Array<Straggler> stragglers;

    JUCE_DECLARE_NON_COPYABLE(XNetworkThreadCleanupManager)
};
