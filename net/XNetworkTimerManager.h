#pragma once
// The shared one-second tick of the network layer and its listener interface. One singleton,
// created on first use; the tick runs on the message thread and calls every registered listener,
// the last registered first. A watchdog thread restarts the tick when it stops coming.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <atomic>

/** Periodic housekeeping of a network object; called once a second on the message thread. */
class XNetworkTimerListener
{
public:
    virtual ~XNetworkTimerListener() = default;
    /** One tick of 1000 ms. */
    virtual void XtimerCallback() = 0;
};

class XNetworkTimerManager : public juce::Timer, public juce::Thread
{
public:
    XNetworkTimerManager();
    ~XNetworkTimerManager() override;

    /** The singleton, created and started on first use; null after shutdown. */
    static XNetworkTimerManager* XgetInstance();
    /** Registers a listener once; null is ignored. */
    void XaddTimerListener(XNetworkTimerListener* listener);
    /** Unregisters a listener; an unknown one is ignored. */
    void XremoveTimerListener(XNetworkTimerListener* listener);

    void timerCallback() override;
    void run() override;

    juce::CriticalSection listenerLock;
    juce::Array<XNetworkTimerListener*> listeners;
    std::atomic<bool> stopped { true };
    std::atomic<int> watchdogCountdown { 0 };

    static XNetworkTimerManager* C_Singleton;
    static juce::CriticalSection C_createLock;
    static std::atomic<bool> C_timerExited;
};
