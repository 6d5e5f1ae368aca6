#include "proxy/XProxyProcessorPool.h"
#include "core/XLogger.h"
#include <algorithm>
#include <chrono>
#include <thread>

const juce::String XProxyProcessor::C_threadName { "Proxy_Processor" };

std::atomic<XProxyProcessorPool*> XProxyProcessorPool::C_Singleton { nullptr };
juce::CriticalSection XProxyProcessorPool::C_createLock;

// ------------------------------------------------------------------------------------------------ processor

bool XProxyProcessor::XstartCommand()
{
    if (proxy != nullptr)
        proxy->XholdForCommand();
    // The filled fields reach the thread that runs them through the pool's queue lock.
    if (owner->xdispatch(this))
        return true;
    // No thread has it: the command never runs. Its place in its device's line goes back, so the
    // units queued after it are not kept waiting, and so does the proxy's hold.
    XBaseProxy* target = proxy;
    unitPlace.reset();
    proxy = nullptr;
    busy = false;
    if (target != nullptr)
        target->XreleaseAfterCommand();
    return false;
}

XBaseProxy* XProxyProcessor::xrunCommand()
{
    busy = true;
    XBaseProxy* target = proxy;
    if (target == nullptr)
    {
        unitPlace.reset();
        busy = false;
        return nullptr;
    }
    // However the handler ends, the command's place in its device's line goes back and the
    // proxy's hooks run: a place kept would hold every later unit of the device, and the quit,
    // for ever. The pool's thread would swallow an exception without a word.
    try
    {
        target->XpreppareProxyObjectForAsyncProcessing();
        // A command of a device's unit waits here for the commands of that unit queued before it.
        if (unitPlace != nullptr)
            unitPlace->XwaitForTurn();
        if (arity >= 0 && arity <= 10)
            target->XperformRemoteCommandWithArguments(command, arguments, arity);
        else
            XLogger::Xlog(XLOG_ERROR, "XProxyProcessor->run: Invalid number of argument :" + juce::String(arity)
                                          + " Operation Skipped");
    }
    catch (const std::exception& failure)
    {
        XLogger::Xlog(XLOG_ERROR, "XProxyProcessor->run: Command " + juce::String((int) command)
                                      + " ended by an exception (" + juce::String(failure.what())
                                      + "). Its device's place is given back");
    }
    catch (...)
    {
        XLogger::Xlog(XLOG_ERROR, "XProxyProcessor->run: Command " + juce::String((int) command)
                                      + " ended by an unknown exception. Its device's place is given back");
        xendCommand(target);
        target->XreleaseAfterCommand();
        throw;
    }
    xendCommand(target);
    return target;
}

void XProxyProcessor::xendCommand(XBaseProxy* target)
{
    unitPlace.reset();
    target->XfinishProxyObjectForAsyncProcessing();
    proxy = nullptr;
    // The command has finished: the tick may take the processor back (and hand it out again)
    // from here on, so nothing after this touches it.
    busy = false;
}

// ------------------------------------------------------------------------------------------------ thread

XProxyProcessorThread::XProxyProcessorThread(XProxyProcessorPool& owningPool)
    : XNetworkThread(XProxyProcessor::C_threadName, "Proxy proc"), pool(owningPool)
{
}

XProxyProcessorThread::~XProxyProcessorThread()
{
    XstopThread(-1);
}

void XProxyProcessorThread::xrun()
{
    std::unique_lock<std::mutex> guard(pool.queueLock);
    for (;;)
    {
        // A thread starts with its first command assigned: with none, it has just finished one.
        if (assigned.load() == nullptr && !threadShouldExit())
        {
            lookingAhead = true;
            guard.unlock();
            xlookAheadForCommand();
            guard.lock();
            lookingAhead = false;
        }
        // A command is assigned only under the lock and only while the thread is among the waiting
        // ones, so a command assigned between the end of the last one and this wait is not missed.
        commandAssigned.wait(guard, [this] { return assigned.load() != nullptr || threadShouldExit(); });
        // A command assigned before the stop request still runs, so that its proxy's hold is
        // given back.
        XProxyProcessor* next = assigned.exchange(nullptr);
        if (next == nullptr)
            return;
        while (next != nullptr)
        {
            guard.unlock();
            XBaseProxy* finished = next->xrunCommand();
            guard.lock();
            next = pool.xnextForThread(this);
            // The thread is among the waiting ones again (or has taken a queued command) before
            // the proxy's hold is given back: whoever waits for the command's end and then starts
            // the next command finds this thread waiting, and no second thread is started for it.
            if (finished != nullptr)
            {
                guard.unlock();
                // May delete the proxy when its removal waited for this command.
                finished->XreleaseAfterCommand();
                guard.lock();
            }
        }
    }
}

void XProxyProcessorThread::xlookAheadForCommand()
{
    const auto end = std::chrono::steady_clock::now()
                     + std::chrono::microseconds(XProxyProcessorPool::C_lookAheadMicroseconds);
    do
    {
        if (assigned.load() != nullptr || threadShouldExit())
            return;
        // Gives the processor up at once: the caller of the next command may be waiting for it.
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < end);
}

void XProxyProcessorThread::xwakeUp()
{
    // The exit request is set before this; taking the lock once means the thread is either
    // waiting (and gets the notification) or has not yet tested the request.
    {
        const std::lock_guard<std::mutex> guard(pool.queueLock);
    }
    commandAssigned.notify_all();
}

// ------------------------------------------------------------------------------------------------ pool

XProxyProcessorPool::XProxyProcessorPool(int ceiling)
    : threadCeiling(juce::jmax(1, ceiling))
{
    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XaddTimerListener(this);
}

XProxyProcessorPool::~XProxyProcessorPool()
{
    XNetworkTimerManager::XremoveFromExistingTick(this);

    // The wait for running and queued commands (a queued command's processor is busy from its
    // hand-out). The lock is not held while pausing: a running handler may queue a follow-up
    // command, which needs the lock, and is waited for in its turn.
    for (;;)
    {
        juce::Array<XProxyProcessor*> idle;
        bool anyBusy;
        {
            const juce::ScopedLock sl(listLock);
            idle.swapWith(idleProcessors);
            anyBusy = !busyProcessors.isEmpty();
        }
        for (auto* processor : idle)
            delete processor;
        if (!anyBusy)
            break;
        juce::Thread::sleep(shutdownPollMilliseconds);
        XtimerCallback();
    }

    {
        const juce::ScopedLock sl(C_createLock);
        XProxyProcessorPool* self = this;
        C_Singleton.compare_exchange_strong(self, nullptr);
    }

    std::vector<XProxyProcessorThread*> left;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        left.swap(threads);
        waitingThreads.clear();
    }
    xstopAndDelete(left);

    const juce::ScopedLock sl(listLock);
    for (auto* processor : idleProcessors)
        delete processor;
    for (auto* processor : busyProcessors)
        delete processor;
    idleProcessors.clear();
    busyProcessors.clear();
}

void XProxyProcessorPool::xstopAndDelete(const std::vector<XProxyProcessorThread*>& toEnd)
{
    // All are asked first, so the threads end together and the joins that follow find most of
    // them ended already.
    for (auto* thread : toEnd)
        thread->XrequestStop();
    for (auto* thread : toEnd)
        XNetworkThread::XstopAndDelete(thread, C_stopLimitMilliseconds);
}

XProxyProcessorPool* XProxyProcessorPool::XgetInstance()
{
    if (auto* pool = C_Singleton.load())
        return pool;
    const juce::ScopedLock sl(C_createLock);
    if (C_Singleton.load() == nullptr)
        C_Singleton = new XProxyProcessorPool();
    return C_Singleton.load();
}

void XProxyProcessorPool::XdeleteInstance()
{
    XProxyProcessorPool* pool;
    {
        const juce::ScopedLock sl(C_createLock);
        pool = C_Singleton.load();
    }
    // Not under the creation lock: handlers still running may ask for the pool while it waits.
    delete pool;
}

XProxyProcessor* XProxyProcessorPool::XgetProcessor()
{
    const juce::ScopedLock sl(listLock);
    XProxyProcessor* processor;
    if (idleProcessors.isEmpty())
    {
        processor = new XProxyProcessor();
        processor->owner = this;
    }
    else
    {
        processor = idleProcessors.getFirst();
        idleProcessors.remove(0);
    }
    processor->busy = true;
    processor->idleBudget = C_idleBudgetMilliseconds;
    busyProcessors.add(processor);
    peakProcessorCount = juce::jmax(peakProcessorCount, busyProcessors.size() + idleProcessors.size());
    return processor;
}

bool XProxyProcessorPool::xdispatch(XProxyProcessor* processor)
{
    XProxyProcessorThread* started = nullptr;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (!waitingThreads.empty())
        {
            // The thread that waited least: the busiest threads keep working and the others age out.
            auto* thread = waitingThreads.back();
            waitingThreads.pop_back();
            thread->assigned = processor;
            // A thread still looking ahead sees it without the system call.
            if (!thread->lookingAhead)
                thread->commandAssigned.notify_one();
            return true;
        }
        if ((int) threads.size() >= threadCeiling)
        {
            queue.push_back(processor);
            return true;
        }
        started = new XProxyProcessorThread(*this);
        started->assigned = processor;
        threads.push_back(started);
        peakThreadCount = juce::jmax(peakThreadCount, (int) threads.size());
    }
    // Outside the lock: the new thread takes it first thing. Nothing ends the thread before it has
    // run its command, since it is not among the waiting threads until then.
    if (started->startThread())
        return true;
    // Not among the waiting threads either, so nothing else holds it.
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        threads.erase(std::find(threads.begin(), threads.end(), started));
    }
    started->assigned = nullptr;
    delete started;
    XLogger::Xlog(XLOG_ERROR, "XProxyProcessorPool::xdispatch: a processor thread could not start; command "
                                  + juce::String((int) processor->command) + " refused");
    return false;
}

XProxyProcessor* XProxyProcessorPool::xnextForThread(XProxyProcessorThread* thread)
{
    if (!queue.empty())
    {
        auto* next = queue.front();
        queue.pop_front();
        return next;
    }
    thread->idleBudget = C_idleBudgetMilliseconds;
    waitingThreads.push_back(thread);
    return nullptr;
}

void XProxyProcessorPool::XtimerCallback()
{
    juce::Array<XProxyProcessor*> expired;
    {
        const juce::ScopedLock sl(listLock);
        xtakeBackAndAge(expired);
    }
    // The expired processors are out of both lists and no thread holds them.
    for (auto* processor : expired)
        delete processor;

    std::vector<XProxyProcessorThread*> expiredThreads;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        xageThreads(expiredThreads);
    }
    // Out of the waiting list, so no command is assigned to them any more; they end as soon as
    // they are asked.
    xstopAndDelete(expiredThreads);
}

void XProxyProcessorPool::xtakeBackAndAge(juce::Array<XProxyProcessor*>& expired)
{
    juce::Array<XProxyProcessor*> finished;
    for (auto* processor : busyProcessors)
        if (!processor->busy.load())
            finished.add(processor);

    for (int i = 0; i < idleProcessors.size();)
    {
        auto* processor = idleProcessors.getUnchecked(i);
        const int remembered = processor->idleBudget;
        processor->idleBudget -= C_tickMilliseconds;
        if (remembered <= C_tickMilliseconds)
        {
            idleProcessors.remove(i);
            expired.add(processor);
        }
        else
            ++i;
    }

    for (auto* processor : finished)
    {
        processor->idleBudget = C_idleBudgetMilliseconds;
        idleProcessors.add(processor);
        busyProcessors.removeFirstMatchingValue(processor);
    }
}

void XProxyProcessorPool::xageThreads(std::vector<XProxyProcessorThread*>& expired)
{
    for (auto it = waitingThreads.begin(); it != waitingThreads.end();)
    {
        auto* thread = *it;
        const int remembered = thread->idleBudget;
        thread->idleBudget -= C_tickMilliseconds;
        if (remembered <= C_tickMilliseconds)
        {
            it = waitingThreads.erase(it);
            threads.erase(std::find(threads.begin(), threads.end(), thread));
            expired.push_back(thread);
        }
        else
            ++it;
    }
}

int XProxyProcessorPool::XgetBusyCount() const
{
    const juce::ScopedLock sl(listLock);
    return busyProcessors.size();
}

int XProxyProcessorPool::XgetIdleCount() const
{
    const juce::ScopedLock sl(listLock);
    return idleProcessors.size();
}

int XProxyProcessorPool::XgetPeakProcessorCount() const
{
    const juce::ScopedLock sl(listLock);
    return peakProcessorCount;
}

int XProxyProcessorPool::XgetThreadCount() const
{
    const std::lock_guard<std::mutex> guard(queueLock);
    return (int) threads.size();
}

int XProxyProcessorPool::XgetPeakThreadCount() const
{
    const std::lock_guard<std::mutex> guard(queueLock);
    return peakThreadCount;
}

int XProxyProcessorPool::XgetQueuedCount() const
{
    const std::lock_guard<std::mutex> guard(queueLock);
    return (int) queue.size();
}
