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

    const bool cleanupEnded = manager->stopThread(stopLimitMilliseconds);
    {
        const juce::ScopedLock sl(manager->queueLock);
        for (auto* thread : manager->queue)
        {
            // A thread still running after its limit is left alone rather than deleted under itself.
            if (thread != nullptr && thread->stopThread(stopLimitMilliseconds))
                delete thread;
        }
        manager->queue.clear();
    }
    if (cleanupEnded)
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

        const juce::int64 start = juce::Time::currentTimeMillis();
        const bool ended = thread->stopThread(stopLimitMilliseconds);
        const juce::int64 stop = juce::Time::currentTimeMillis();
        if (stop - start > slowStopMilliseconds)
            XLogger::Xlog(XLOG_ERROR, "XNetworkThreadCleanupManager::run: **** Thread stopped using more than 200ms : "
                                          + juce::String(juce::Time::currentTimeMillis() - start));
        if (!ended)
        {
            // Still running after its limit: queued again, and deleted only once it has ended.
            const juce::ScopedLock sl(queueLock);
            queue.add(thread);
            continue;
        }
        delete thread;
    }
}
