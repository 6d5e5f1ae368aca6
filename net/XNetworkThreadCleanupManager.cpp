#include "XNetworkThreadCleanupManager.h"
#include "XLogger.h"

XNetworkThreadCleanupManager* XNetworkThreadCleanupManager::C_Singleton = nullptr;

namespace
{
const int idleWaitMilliseconds = 1000;
const int stopLimitMilliseconds = 10000;
const juce::int64 slowStopMilliseconds = 200;

// Serialises creation and shutdown of the instance.
juce::CriticalSection& createLock()
{
    static juce::CriticalSection lock;
    return lock;
}
} // namespace

XNetworkThreadCleanupManager::XNetworkThreadCleanupManager()
    : juce::Thread("XNetworkCleanupThrad")
{
}

XNetworkThreadCleanupManager::~XNetworkThreadCleanupManager() = default;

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
        const juce::ScopedLock sl(createLock());
        manager = C_Singleton;
        C_Singleton = nullptr;
    }
    if (manager == nullptr)
        return;

    manager->stopThread(stopLimitMilliseconds);
    {
        const juce::ScopedLock sl(manager->queueLock);
        for (auto* thread : manager->queue)
        {
            if (thread == nullptr)
                continue;
            thread->stopThread(stopLimitMilliseconds);
            // Never deleted under a thread that still runs.
            if (!thread->isThreadRunning())
                delete thread;
        }
        manager->queue.clear();
    }
    if (!manager->isThreadRunning())
        delete manager;
}

void XNetworkThreadCleanupManager::XaddThreadToCleanup(juce::Thread* thread)
{
    {
        const juce::ScopedLock sl(queueLock);
        queue.add(thread);
    }
    notify();
}

void XNetworkThreadCleanupManager::run()
{
    while (!threadShouldExit())
    {
        bool empty;
        {
            const juce::ScopedLock sl(queueLock);
            empty = queue.isEmpty();
        }
        if (empty)
            wait(idleWaitMilliseconds);

        juce::Thread* thread = nullptr;
        {
            const juce::ScopedLock sl(queueLock);
            if (!queue.isEmpty())
                thread = queue.removeAndReturn(0);
        }
        if (thread == nullptr)
            continue;

        // The toolkit ends a thread by force when it outlives the limit; one that still runs
        // after that is queued again and deleted only once it has ended.
        const juce::int64 start = juce::Time::currentTimeMillis();
        thread->stopThread(stopLimitMilliseconds);
        const juce::int64 stop = juce::Time::currentTimeMillis();
        if (stop - start > slowStopMilliseconds)
            XLogger::Xlog(XLOG_ERROR, "XNetworkThreadCleanupManager::run: **** Thread stopped using more than 200ms : "
                                          + juce::String(juce::Time::currentTimeMillis() - start));
        if (thread->isThreadRunning())
        {
            const juce::ScopedLock sl(queueLock);
            queue.add(thread);
            continue;
        }
        delete thread;
    }
}
