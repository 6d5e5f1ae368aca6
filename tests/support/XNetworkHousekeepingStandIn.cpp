// Test stand-in for the network tick and the thread clean-up while their sources are not part of
// this build: the tick never fires by itself (tests call XtimerCallback directly), and a thread
// handed over is stopped and deleted at once. Delete this file when net/XNetworkTimerManager.cpp
// and net/XNetworkThreadCleanupManager.cpp are linked in (the link then reports both twice).
#include "XNetworkThreadCleanupManager.h"
#include "XNetworkTimerManager.h"

XNetworkTimerManager* XNetworkTimerManager::C_Singleton = nullptr;
juce::CriticalSection XNetworkTimerManager::C_createLock;
std::atomic<bool> XNetworkTimerManager::C_timerExited { false };

XNetworkTimerManager::XNetworkTimerManager() : juce::Thread("XNetworkTimerThrad") {}
XNetworkTimerManager::~XNetworkTimerManager() = default;

XNetworkTimerManager* XNetworkTimerManager::XgetInstance()
{
    const juce::ScopedLock guard(C_createLock);
    if (C_timerExited)
        return nullptr;
    if (C_Singleton == nullptr)
        C_Singleton = new XNetworkTimerManager();
    return C_Singleton;
}

void XNetworkTimerManager::XshutdownInstance()
{
    const juce::ScopedLock guard(C_createLock);
    delete C_Singleton;
    C_Singleton = nullptr;
    C_timerExited = true;
}

void XNetworkTimerManager::XaddTimerListener(XNetworkTimerListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XNetworkTimerManager::XremoveTimerListener(XNetworkTimerListener* listener)
{
    const juce::ScopedLock guard(listenerLock);
    listeners.removeFirstMatchingValue(listener);
}

void XNetworkTimerManager::timerCallback() {}
void XNetworkTimerManager::run() {}

XNetworkThreadCleanupManager* XNetworkThreadCleanupManager::C_Singleton = nullptr;

XNetworkThreadCleanupManager::XNetworkThreadCleanupManager() : juce::Thread("XNetworkCleanupThrad") {}
XNetworkThreadCleanupManager::~XNetworkThreadCleanupManager() = default;

XNetworkThreadCleanupManager* XNetworkThreadCleanupManager::XgetInstance()
{
    static XNetworkThreadCleanupManager* instance = (C_Singleton = new XNetworkThreadCleanupManager());
    return instance;
}

void XNetworkThreadCleanupManager::XshutdownInstance() {}

void XNetworkThreadCleanupManager::XaddThreadToCleanup(juce::Thread* thread)
{
    if (thread == nullptr)
        return;
    thread->signalThreadShouldExit();
    thread->notify();
    if (thread->waitForThreadToExit(10000))
        delete thread;
}

void XNetworkThreadCleanupManager::run() {}
