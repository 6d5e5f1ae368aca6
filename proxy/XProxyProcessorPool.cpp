#include "proxy/XProxyProcessorPool.h"
#include "core/XLogger.h"

const juce::String XProxyProcessor::C_threadName { "Proxy_Processor" };

std::atomic<XProxyProcessorPool*> XProxyProcessorPool::C_Singleton { nullptr };
juce::CriticalSection XProxyProcessorPool::C_createLock;

// ------------------------------------------------------------------------------------------------ processor

XProxyProcessor::XProxyProcessor()
    : XNetworkThread(C_threadName)
{
}

XProxyProcessor::~XProxyProcessor()
{
    XstopThread(-1);
}

void XProxyProcessor::XstartCommand()
{
    if (proxy != nullptr)
        proxy->XholdForCommand();
    // The filled fields reach the thread through the lock: the thread reads them only after it
    // has taken the command under the same lock.
    {
        const std::lock_guard<std::mutex> guard(commandLock);
        commandWaiting = true;
    }
    commandArrived.notify_one();
    // Only the holder of a handed-out processor starts commands, one after the other, so the
    // first start is never raced.
    if (!threadStarted)
    {
        threadStarted = true;
        startThread();
    }
}

void XProxyProcessor::xrun()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard(commandLock);
            commandArrived.wait(guard, [this] { return commandWaiting || threadShouldExit(); });
            // A command handed over before the stop request still runs, so that its proxy's hold
            // is given back.
            if (!commandWaiting)
                return;
            commandWaiting = false;
        }
        xrunCommand();
    }
}

void XProxyProcessor::xwakeUp()
{
    // The exit request is set before this; taking the lock once means the thread is either
    // waiting (and gets the notification) or has not yet tested the request.
    {
        const std::lock_guard<std::mutex> guard(commandLock);
    }
    commandArrived.notify_all();
}

void XProxyProcessor::xrunCommand()
{
    busy = true;
    if (auto* target = proxy)
    {
        target->XpreppareProxyObjectForAsyncProcessing();
        if (arity >= 0 && arity <= 10)
            target->XperformRemoteCommandWithArguments(command, arguments, arity);
        else
            XLogger::Xlog(XLOG_ERROR, "XProxyProcessor->run: Invalid number of argument :" + juce::String(arity)
                                          + " Operation Skipped");
        target->XfinishProxyObjectForAsyncProcessing();
        proxy = nullptr;
        // The command has finished: the tick may take the processor back from here on, and a next
        // command handed over meanwhile waits until this thread is back at its wait.
        busy = false;
        // May delete the proxy when its removal waited for this command.
        target->XreleaseAfterCommand();
        return;
    }
    busy = false;
}

// ------------------------------------------------------------------------------------------------ pool

XProxyProcessorPool::XProxyProcessorPool()
{
    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XaddTimerListener(this);
}

XProxyProcessorPool::~XProxyProcessorPool()
{
    XNetworkTimerManager::XremoveFromExistingTick(this);

    // The wait for running commands. The lock is not held while pausing: a running handler may
    // queue a follow-up command, which needs the lock, and is waited for in its turn.
    for (;;)
    {
        juce::Array<XProxyProcessor*> idle;
        bool anyBusy;
        {
            const juce::ScopedLock sl(listLock);
            idle.swapWith(idleProcessors);
            anyBusy = !busyProcessors.isEmpty();
        }
        xstopAndDelete(idle);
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

    const juce::ScopedLock sl(listLock);
    juce::Array<XProxyProcessor*> left(idleProcessors);
    left.addArray(busyProcessors);
    idleProcessors.clear();
    busyProcessors.clear();
    xstopAndDelete(left);
}

void XProxyProcessorPool::xstopAndDelete(const juce::Array<XProxyProcessor*>& processors)
{
    // All are asked first, so their threads end together and the joins that follow find most of
    // them ended already.
    for (auto* processor : processors)
        processor->XrequestStop();
    for (auto* processor : processors)
        XNetworkThread::XstopAndDelete(processor, C_stopLimitMilliseconds);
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
        processor = new XProxyProcessor();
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

void XProxyProcessorPool::XtimerCallback()
{
    juce::Array<XProxyProcessor*> expired;
    {
        const juce::ScopedLock sl(listLock);
        xtakeBackAndAge(expired);
    }
    // The expired processors are out of both lists; their threads wait for a command and end as
    // soon as they are asked.
    xstopAndDelete(expired);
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
