/*
 * Stops and deletes, on one background thread, the network threads whose owners have given them
 * up. A hand-over goes into the queue and wakes the loop in xrun, which takes the oldest entry and
 * waits for it in xwaitForEnd. A thread that ends in time is deleted there; one that does not
 * moves to the stragglers, which the loop looks at again on each pass. XshutdownInstance first
 * ends that loop and then works through both lists on the calling thread, so the two never handle
 * the stragglers at the same time.
 */
#include "net/XNetworkThreadCleanupManager.h"
#include "core/XLogger.h"

XNetworkThreadCleanupManager* XNetworkThreadCleanupManager::C_Singleton = nullptr;

namespace
{
const int stragglerWaitMilliseconds = 100;
const int endPollMilliseconds = 2;
const juce::int64 slowStopMilliseconds = 200;

// Serialises creation and shutdown of the instance.
juce::CriticalSection& createLock()
{
    // Built on the first call, so it is ready whatever the order in which the statics of other
    // files are initialised.
    static juce::CriticalSection lock;
    return lock;
}
} // namespace

XNetworkThreadCleanupManager::XNetworkThreadCleanupManager()
    : XNetworkThread("XNetworkCleanupThrad", "Net cleanup")
{
}

XNetworkThreadCleanupManager::~XNetworkThreadCleanupManager()
{
    // The loop uses the queue, its lock and the stragglers, which are gone by the time the base
    // destructor runs, so the thread has to end here.
    XstopThread(-1);
}

XNetworkThreadCleanupManager* XNetworkThreadCleanupManager::XgetInstance()
{
    const juce::ScopedLock sl(createLock());
    if (C_Singleton == nullptr)
    {
        C_Singleton = new XNetworkThreadCleanupManager();
        C_Singleton->startThread();
    }
    return C_Singleton;
}

void XNetworkThreadCleanupManager::XshutdownInstance()
{
    XNetworkThreadCleanupManager* manager;
    {
        // Only the pointer is taken under the lock. The wait below may last the full limit, and
        // XgetInstance must not be blocked for that long.
        const juce::ScopedLock sl(createLock());
        manager = C_Singleton;
        C_Singleton = nullptr;
    }
    if (manager == nullptr)
        return;

    if (!manager->XstopThread(C_stopLimitMilliseconds))
    {
        // Its queue and the threads in it may still be in use: all of it is left to the exit.
        XLogger::Xlog(XLOG_ERROR, "XNetworkThreadCleanupManager::XshutdownInstance: **** Clean-up thread still running at exit, left undeleted");
        return;
    }

    {
        const juce::ScopedLock sl(manager->queueLock);
        juce::Array<XNetworkThread*> remaining(manager->queue);
        for (const auto& straggler : manager->stragglers)
            remaining.add(straggler.thread);
        manager->queue.clear();
        manager->stragglers.clear();
        for (auto* thread : remaining)
        {
            if (thread == nullptr)
                continue;
            // The limit applies to each thread in turn: three that never end hold the exit for 3 x
            // 10000 ms. The last argument must be false, because the manager's own exit request is
            // already set and would break off the wait for a thread still running.
            if (manager->xwaitForEnd(thread, manager->stopLimitMilliseconds, false))
            {
                delete thread;
                continue;
            }
            // Never deleted under a thread that still runs.
            XLogger::Xlog(XLOG_ERROR, "XNetworkThreadCleanupManager::XshutdownInstance: **** Thread still running at exit, left undeleted : "
                                          + thread->getThreadName());
        }
    }
    delete manager;
}

void XNetworkThreadCleanupManager::XaddThreadToCleanup(XNetworkThread* thread)
{
    {
        const juce::ScopedLock sl(queueLock);
        queue.add(thread);
    }
    // The event stays signalled until a wait takes it, so a hand-over that comes just before the
    // loop begins to wait is not lost.
    notify();
}

bool XNetworkThreadCleanupManager::xwaitForEnd(XNetworkThread* thread, int limitMilliseconds, bool stopsWithCleanup)
{
    thread->XrequestStop();
    const auto start = juce::Time::getMillisecondCounter();
    while (!thread->XhasEnded())
    {
        // The unsigned difference stays right when the 32-bit counter wraps: from 0xFFFFFFF0 to
        // 0x10 gives 32 ms. A negative limit counts as 0 here, whereas XstopThread takes it as no
        // limit.
        if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) juce::jmax(0, limitMilliseconds))
            return false;
        if (stopsWithCleanup && threadShouldExit())
            return false;
        juce::Thread::sleep(endPollMilliseconds);
    }
    return true;
}

void XNetworkThreadCleanupManager::xlogStraggler(XNetworkThread* thread, int limitMilliseconds)
{
    XLogger::Xlog(XLOG_ERROR, "XNetworkThreadCleanupManager::run: **** Thread still running " + juce::String(limitMilliseconds)
                                  + " ms after its stop, deleted once it has ended : " + thread->getThreadName());
}

void XNetworkThreadCleanupManager::xdeleteEndedStragglers()
{
    // Walks backwards, so that removing entry i shifts only entries already visited.
    for (int i = stragglers.size(); --i >= 0;)
    {
        // A copy, since the entry is removed from the array before its fields are used for the log
        // and the delete.
        const auto straggler = stragglers.getReference(i);
        if (!straggler.thread->XhasEnded())
            continue;
        stragglers.remove(i);
        XLogger::Xlog(XLOG_ERROR, "XNetworkThreadCleanupManager::run: **** Thread ended "
                                      + juce::String(juce::Time::getMillisecondCounter() - straggler.since)
                                      + " ms after its stop and was deleted : " + straggler.thread->getThreadName());
        delete straggler.thread;
    }
}

void XNetworkThreadCleanupManager::xrun()
{
    while (!threadShouldExit())
    {
        xdeleteEndedStragglers();

        bool empty;
        {
            const juce::ScopedLock sl(queueLock);
            empty = queue.isEmpty();
        }
        // With nothing queued and no straggler it sleeps until a hand-over (or its stop) wakes it.
        if (empty)
            wait(stragglers.isEmpty() ? -1 : stragglerWaitMilliseconds);

        XNetworkThread* thread = nullptr;
        {
            const juce::ScopedLock sl(queueLock);
            if (!queue.isEmpty())
                thread = queue.removeAndReturn(0);
        }
        if (thread == nullptr)
            continue;

        const int limit = stopLimitMilliseconds;
        // Taken before the wait, so the time logged for a straggler includes the limit it
        // outlived.
        const auto since = juce::Time::getMillisecondCounter();
        const juce::int64 start = juce::Time::currentTimeMillis();
        const bool ended = xwaitForEnd(thread, limit, true);
        if (!ended && threadShouldExit())
        {
            // The clean-up itself is stopping: the shutdown finishes this thread first.
            const juce::ScopedLock sl(queueLock);
            // The thread was already taken off the queue; without this neither list would hold it
            // and the shutdown would pass it over.
            queue.insert(0, thread);
            break;
        }
        if (!ended)
        {
            xlogStraggler(thread, limit);
            stragglers.add({ thread, since });
            continue;
        }
        const juce::int64 stop = juce::Time::currentTimeMillis();
        if (stop - start > slowStopMilliseconds)
            XLogger::Xlog(XLOG_ERROR, "XNetworkThreadCleanupManager::run: **** Thread stopped using more than 200ms : "
                                          + juce::String(juce::Time::currentTimeMillis() - start));
        delete thread;
    }
}
