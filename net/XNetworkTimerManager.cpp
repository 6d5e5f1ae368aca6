#include "net/XNetworkTimerManager.h"
#include "core/XLogger.h"
#include "net/XNetworkThreadCleanupManager.h"

#include <cstdio>

XNetworkTimerManager* XNetworkTimerManager::C_Singleton = nullptr;
juce::CriticalSection& XNetworkTimerManager::C_createLock = *new juce::CriticalSection();
std::atomic<bool> XNetworkTimerManager::C_timerExited { false };

namespace
{
const int tickMilliseconds = 1000;
const int watchdogStartCountdown = 4000;
const int watchdogStopLimit = 2000;
const char* const failedTimerText = "***** Detected failed timer, need to restart timer";
} // namespace

XNetworkTimerManager::XNetworkTimerManager()
    : XNetworkThread("XNetworkTimerThrad", "Net timer")
{
}

XNetworkTimerManager::~XNetworkTimerManager()
{
    stopTimer();
    XstopThread(-1);
}

XNetworkTimerManager* XNetworkTimerManager::XgetInstance()
{
    const juce::ScopedLock sl(C_createLock);
    if (C_timerExited)
        return nullptr;
    if (C_Singleton == nullptr)
    {
        C_Singleton = new XNetworkTimerManager();
        C_Singleton->startTimer(tickMilliseconds);
        C_Singleton->startThread();
        C_Singleton->watchdogCountdown = watchdogStartCountdown;
    }
    return C_Singleton;
}

void XNetworkTimerManager::XshutdownInstance()
{
    XNetworkTimerManager* timer;
    bool ended;
    {
        const juce::ScopedLock sl(C_createLock);
        timer = C_Singleton;
        if (timer == nullptr)
            return;
        timer->stopped = true;
        ended = timer->XstopThread(watchdogStopLimit);
        C_timerExited = true;
        C_Singleton = nullptr;
    }
    {
        // A tick running on another thread finishes before the timer goes away. Not under the
        // creation lock: a listener of that tick may ask for the timer (and is told there is none).
        const juce::ScopedLock tick(timer->listenerLock);
        timer->stopTimer();
    }
    // Never deleted under a watchdog that still runs: the clean-up deletes it once it has ended.
    if (ended)
        delete timer;
    else
        XNetworkThreadCleanupManager::XgetInstance()->XaddThreadToCleanup(timer);
}

void XNetworkTimerManager::XaddTimerListener(XNetworkTimerListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XNetworkTimerManager::XremoveFromExistingTick(XNetworkTimerListener* listener)
{
    XNetworkTimerManager* timer;
    {
        const juce::ScopedLock sl(C_createLock);
        timer = C_Singleton;
    }
    if (timer != nullptr)
        timer->XremoveTimerListener(listener);
}

void XNetworkTimerManager::XremoveTimerListener(XNetworkTimerListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    listeners.removeFirstMatchingValue(listener);
}

void XNetworkTimerManager::timerCallback()
{
    const juce::ScopedLock sl(listenerLock);
    watchdogCountdown = watchdogStartCountdown;
    if (stopped)
        return;

    // Last to first; the length is read again after every call, so that a listener may add or
    // remove listeners, itself included, and the walk never reads past the end of the list.
    int index = listeners.size() - 1;
    while (index >= 0)
    {
        listeners.getUnchecked(index)->XtimerCallback();
        --index;
        const int count = listeners.size();
        if (count == 0)
            break;
        if (index >= count)
            index = count - 1;
    }
}

void XNetworkTimerManager::xrun()
{
    stopped = false;
    while (!stopped && !threadShouldExit())
    {
        wait(tickMilliseconds);
        const int countdown = watchdogCountdown.fetch_sub(tickMilliseconds);
        if (countdown >= tickMilliseconds)
            continue;
        // No tick for four wake-ups in a row: the timer has been silent for 4000 to 5000 ms.
        if (stopped)
            break;
        XLogger::Xlog(XLOG_ERROR, failedTimerText);
        std::printf("\n%s\n", failedTimerText);
        std::fflush(stdout);
        stopTimer();
        startTimer(tickMilliseconds);
        watchdogCountdown = watchdogStartCountdown;
    }
    stopTimer();
    std::printf("\n****  XNetworkTimerManager exited\n");
    std::fflush(stdout);
    stopped = true;
    C_timerExited = true;
}
