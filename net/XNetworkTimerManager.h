#pragma once
// The network layer's one shared tick: every 1000 ms, on the message thread, each registered
// XNetworkTimerListener gets XtimerCallback(). A watchdog thread inside the same object notices
// when the toolkit's timer stops firing and restarts it. A singleton; the application shuts it
// down once at exit, after which no instance is handed out again.

#include <juce_events/juce_events.h>
#include <atomic>

#include "net/XNetworkThread.h"

/** Something in the network layer with periodic housekeeping (idle connections, idle processors,
    offline countdowns). Registered with XNetworkTimerManager; must unregister before it is deleted. */
class XNetworkTimerListener
{
public:
    virtual ~XNetworkTimerListener() = default;
    /** Called once on every tick, on the message thread; keep it short. */
    virtual void XtimerCallback() = 0;
};

class XNetworkTimerManager : public juce::Timer, public XNetworkThread
{
public:
    ~XNetworkTimerManager() override;

    /** The one instance, created and started on first use; null once the tick has been shut down. */
    static XNetworkTimerManager* XgetInstance();
    /** Stops the watchdog (2000 ms limit) and deletes the instance (a watchdog that outlives the
        limit goes to the thread clean-up, which deletes it once it has ended); later XgetInstance()
        calls return null. Called by the application when it quits, on the message thread, after every
        service, server and client pool has stopped. */
    static void XshutdownInstance();

    /** Appends a listener unless it is null or already registered. Any thread. */
    void XaddTimerListener(XNetworkTimerListener* listener);
    /** Removes a listener, keeping the order of the others. Any thread, also from inside a tick. */
    void XremoveTimerListener(XNetworkTimerListener* listener);
    /** Removes the listener from the tick when there is one; never creates the tick (a pool that
        stops must not start it). Any thread. */
    static void XremoveFromExistingTick(XNetworkTimerListener* listener);

    /** The tick, on the message thread: calls the listeners from the last to the first. */
    void timerCallback() override;

    static XNetworkTimerManager* C_Singleton;
    /** Serialises creation and the test of C_timerExited. Never destroyed: static services of
        other files stop their client pools at exit, which may come after this file's statics went. */
    static juce::CriticalSection& C_createLock;
    /** Set once the watchdog has ended; no instance is handed out afterwards. */
    static std::atomic<bool> C_timerExited;

protected:
    /** The watchdog, on the thread "XNetworkTimerThrad". */
    void xrun() override;

private:
    XNetworkTimerManager();

    /** Guards listeners. Held for a whole tick, listener calls included: a listener that has
        unregistered from another thread is then never called afterwards and may be deleted. */
    juce::CriticalSection listenerLock;
    juce::Array<XNetworkTimerListener*> listeners;
    /** True while the watchdog is not running; a tick then calls no listener. */
    std::atomic<bool> stopped { true };
    /** Milliseconds left before the watchdog restarts the timer; every tick sets 4000. */
    std::atomic<int> watchdogCountdown { 0 };

    JUCE_DECLARE_NON_COPYABLE(XNetworkTimerManager)
};
