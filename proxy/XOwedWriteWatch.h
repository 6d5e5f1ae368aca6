#pragma once
// What one device is owed by its value proxies while it cannot be reached, and how it is looked
// at. One per device of the value-proxy manager, shared by the device's proxies. Once a write of
// the device does not reach it, the device counts as away: a touch of its controls leaves the
// newest value owed and starts nothing, and the network tick (or a proxy of the device back
// online) sends one owed write as the device's one look, at most one at a time. When a write
// reaches the device, the other owed writes go, each its newest value once, through a few
// writers at a time. The absence and the return are logged once each, with the owed count.
// Threads: the message thread (tick, touches), pooled writers, service threads (online status).
// The watch's lock is innermost but for the manager's lock (taken to find the owed proxies); no
// proxy is started or let go while it is held.

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include <juce_core/juce_core.h>

class XDSPProxy;

class XOwedWriteWatch
{
public:
    /** The device's online proxies that owe it a write, each held (XholdForCommand) for the
        watch; the manager finds them under its lock. */
    using Finder = std::function<juce::Array<XDSPProxy*>()>;

    XOwedWriteWatch(long long deviceKey, Finder findOwed);
    /** Lets go of the proxies still waiting for their turn. */
    ~XOwedWriteWatch();

    /** A write of the device did not reach it. */
    void XnoteUnreached();
    /** A write of the device reached it (sent or refused): what else is owed goes now. */
    void XnoteReached();
    /** A writer this watch started has ended. */
    void XwriterEnded();
    /** One look at the device when nothing of it goes now: one owed write is sent (true). The
        network tick; also a proxy of the device back online. Logs the absence once. */
    bool XlookAgain();
    /** A proxy owes its device a write (true) or no longer (false); any thread, no lock. */
    void XnoteOwed(bool owed) { owedCount += owed ? 1 : -1; }
    int XgetOwedCount() const { return owedCount.load(); }
    /** The device did not take the last write tried: touches wait for the next look. */
    bool XisAway() const { return away.load(); }
    /** Writers started by the watch that have not ended. */
    int XgetWritersGoing() const;
    /** The manager lets go of the device: nothing more is started. */
    void Xclose();

    /** Writers of one device's owed values at once, once it is reached again. */
    static constexpr int C_writersAtOnce = 16;

private:
    /** Under lock: the next proxy to start (held), or null. */
    XDSPProxy* xnextLocked();
    /** Under lock: the waiting proxies leave the line, to be let go outside it. */
    juce::Array<XDSPProxy*> xtakeWaitingLocked();
    /** Starts writers while there is room and a proxy waits (no lock held on entry). */
    void xstartWaiting();
    /** Lets go of the proxies (no lock held). */
    static void xletGo(const juce::Array<XDSPProxy*>& proxies);
    juce::String xdeviceText() const;

    const long long deviceKey;
    const Finder findOwed;
    std::atomic<int> owedCount { 0 };
    std::atomic<bool> away { false };

    mutable std::mutex lock;
    /** Guarded by lock. */
    std::deque<XDSPProxy*> waiting;
    int going = 0;
    bool releasing = false;
    bool absenceLogged = false;
    bool closed = false;
    int lookTurn = 0;

    JUCE_DECLARE_NON_COPYABLE(XOwedWriteWatch)
};
