#pragma once
// What one device is owed by its value proxies while it cannot be reached or has not answered,
// and how it is looked at. One per device of the value-proxy manager, shared by the device's
// proxies. A touch starts a writer only while no write of the device is on its way unanswered:
// while one is (a device that lost power with its connection open holds it until TCP gives up),
// a touch of another control leaves its newest value owed and starts nothing, so the device
// holds one pooled thread however many controls are touched. Once a write of the device does not
// reach it, the device counts as away, and the network tick (or a proxy of the device back
// online) sends one owed write as the device's one look, at most one at a time. When a write
// reaches the device, the owed writes go, each its newest value once, through a few writers at a
// time. The absence and the return are logged once each, with the owed count.
// The device's reads go one at a time, in the order asked, on its connection after its writes (a
// write of a control cuts that control's read, and its answer stands for the read; while the
// device's controls are touched, a device whose reads are slow has them wait). A read the device
// leaves unanswered for its whole reply wait is owed, and the others wait with it at no cost, until
// the device is heard answering (a read, a write, one look at it, a frame it sends, its proxy back
// online); then they go again, once.
// Threads: the message thread (tick, touches), pooled writers, service threads (online status).
// The watch's lock is innermost but for the manager's lock (taken to find the owed proxies); no
// proxy is started or let go while it is held.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

class XDSPProxy;

class XOwedWriteWatch
{
public:
    /** The device's proxies that owe it a write, each held (XholdForCommand) for the watch: the
        online ones, and with withOffline the offline ones too (the device answered a write); the
        manager finds them under its lock. */
    using Finder = std::function<juce::Array<XDSPProxy*>(bool withOffline)>;

    XOwedWriteWatch(long long deviceKey, Finder findOwed);
    /** Lets go of the proxies still waiting for their turn. */
    ~XOwedWriteWatch();

    /** A touch asks to start its control's writer: true when the device is not away and no write
        of it is on its way unanswered; the write counts as on its way from now on. False: the
        value waits, owed, for the write on its way to be answered (or for the device's look).
        Any thread, no lock (the caller may hold its value lock). */
    bool XadmitWriter();
    /** A writer the watch started, or one already going, begins a write: on its way. */
    void XbeginWrite() { ++unanswered; }
    /** A write counted on its way ended without being sent (nothing was pending). */
    void XendUnsentWrite() { --unanswered; }
    /** Writes of the device on their way and not yet answered. */
    int XgetUnansweredCount() const { return unanswered.load(); }
    /** A write of the device did not reach it: it is no longer on its way. */
    void XnoteUnreached();
    /** A write of the device reached it (sent or refused): it is no longer on its way, and what
        else is owed goes now, reads too (XreadEnded). */
    void XnoteReached();
    /** A writer this watch started has ended. */
    void XwriterEnded();
    /** One look at the device when nothing of it goes now: one owed write is sent (true). The
        network tick; also a proxy of the device back online. Logs the absence once. */
    bool XlookAgain();
    /** What is owed goes now, unless the device is away: after a write that counted as on its
        way ended with nothing waiting for its answer. Any thread, no lock held. */
    void XsendOwedNow() { xstartWaiting(); }
    /** A proxy owes its device a write (true) or no longer (false); any thread, no lock. */
    void XnoteOwed(bool owed) { owedCount += owed ? 1 : -1; }
    int XgetOwedCount() const { return owedCount.load(); }
    /** The device did not take the last write tried: touches wait for the next look. */
    bool XisAway() const { return away.load(); }
    /** Writers started by the watch that have not ended. */
    int XgetWritersGoing() const;
    /** The manager lets go of the device: nothing more is started. */
    void Xclose();

    /** A read of one of the device's values (command 101): started now while fewer than
        C_readsAtOnce of the device's reads go and the device has not left its last reads
        unanswered, else it waits in the device's line, in the order asked (a proxy already
        waiting there is not lined up twice), and starts as one ends. A page shown with many
        controls of a device that is slow to answer costs the device a few pooled threads, not one
        per control. Any thread. */
    void XqueueRead(XDSPProxy* proxy);
    /** How a read of the line ended. */
    enum class XReadEnd
    {
        answered,  ///< the value came
        refused,   ///< the device answered, but not with the value: the read is not asked again
        unanswered ///< no reply in time, or the device could not be reached: the read is owed
    };
    /** A read this watch started has ended. A read of a kind with a look, unanswered in its
        whole reply wait, is lined up again in the order asked; the device's line then waits (at
        no cost) for a sign that it answers again (XnoteDeviceAnswers), and one look (a request
        it answers at once, on a pooled worker) asks it once. The next reads start. */
    void XreadEnded(XDSPProxy* proxy, XReadEnd end);
    /** The device answers (a write answered, the look answered, a frame heard from it, a proxy of
        it back online): the reads it left unanswered go again, in their order. Any thread. */
    void XnoteDeviceAnswers();
    /** The look started by XreadEnded has ended. */
    void XlookEnded(bool answered);
    /** The device has answered a write of the proxy's control: a read of it that waits in the
        line (or for its turn, not yet asked) would only tell the same, and is dropped. */
    void XforgetRead(XDSPProxy* proxy);
    /** A control of the device was touched. Any thread, no lock held. */
    void XnoteTouch();
    /** The worker of a read of the line, before it asks the device: while the device's controls
        are touched (a touch less than C_touchQuietMilliseconds ago) its reads wait, unless the
        device answers them within C_quickReadMilliseconds (its last reads were that quick): a
        read of a device that works seconds on each holds the touches made meanwhile. They go,
        one at a time, once a touch has not come for that long. False when the read was dropped
        meanwhile (XforgetRead), or the watch closed: nothing is asked. Pooled worker. */
    bool XawaitReadTurn(XDSPProxy* proxy);
    /** Reads started by the watch that have not ended, and reads waiting in its line. */
    int XgetReadsGoing() const;
    int XgetReadsWaiting() const;

    /** Watches whose reads go or wait for their device to answer: signs of a device's answers are
        passed on only while it is above 0. */
    static std::atomic<int> C_readsUnsettled;

    /** Writers of owed values at once, once their devices are reached again: shared by the
        devices whose owed writes go at the same time, each at least C_leastWritersAtOnce. */
    static constexpr int C_writersAtOnce = 16;
    static constexpr int C_leastWritersAtOnce = 2;
    /** Reads of one device at once: they go one at a time on the device's control connection
        anyway, and each holds a pooled thread while it waits. */
    static constexpr int C_readsAtOnce = 1;
    /** A device whose last C_readTimesKept reads were each answered within this time has its
        reads go between the writes of a touch; one slower, or whose reads are not known yet,
        has them wait for the touches to pause. */
    static constexpr int C_quickReadMilliseconds = 1500;
    static constexpr size_t C_readTimesKept = 8;
    /** How long after a touch the reads of a device that is not quick wait: a second and a
        margin, so that touches a second apart (a finger's pace) hold them all through. */
    static constexpr int C_touchQuietMilliseconds = 1500;

private:
    /** Under lock: the next proxy to start (held), or null. With none waiting, the owed proxies
        are found once more when refill is set (cleared then). */
    XDSPProxy* xnextLocked(bool& refill);
    /** Under lock: the waiting proxies leave the line, to be let go outside it. */
    juce::Array<XDSPProxy*> xtakeWaitingLocked();
    /** Starts writers while there is room and a proxy waits (no lock held on entry). */
    void xstartWaiting();
    /** Starts reads of the line while there is room (no lock held on entry). */
    void xstartReads();
    /** A read waiting in the line, in the order it was asked. */
    struct XLinedRead
    {
        XDSPProxy* proxy;
        juce::uint64 asked;
        /** On its way: when it was asked of the device (unset while it waits for its turn). */
        std::optional<std::chrono::steady_clock::time_point> askedAt {};
        /** On its way and not asked yet: dropped (XforgetRead). */
        bool forgotten = false;
    };
    /** Under lock: the device's last reads were each answered within C_quickReadMilliseconds. */
    bool xreadsQuickLocked() const;
    /** Under lock: the read joins the line (held) in the order asked, unless its proxy waits there. */
    void xlineUpLocked(XDSPProxy* proxy, juce::uint64 asked);
    /** Under lock: C_readsUnsettled follows what this watch's reads wait for. */
    void xupdateUnsettledLocked();
    /** Under lock: the device's owed writes go now (or no longer), counted in C_devicesReleasing. */
    void xsetReleasingLocked(bool now);
    /** This device's share of C_writersAtOnce. */
    static int xwritersAllowed();
    /** Lets go of the proxies (no lock held). */
    static void xletGo(const juce::Array<XDSPProxy*>& proxies);
    juce::String xdeviceText() const;

    /** Devices whose owed writes go now (their watch's releasing flag set). */
    static std::atomic<int> C_devicesReleasing;

    const long long deviceKey;
    const Finder findOwed;
    std::atomic<int> owedCount { 0 };
    std::atomic<bool> away { false };
    /** Writes admitted or begun and not yet answered (reached or not). */
    std::atomic<int> unanswered { 0 };

    mutable std::mutex lock;
    /** Guarded by lock. releasing: proxies wait in the line or its writers go. */
    std::deque<XDSPProxy*> waiting;
    int going = 0;
    bool releasing = false;
    bool absenceLogged = false;
    bool closed = false;
    int lookTurn = 0;
    /** Guarded by lock: reads waiting for their turn (held), and reads going (held by their
        workers). */
    std::deque<XLinedRead> readLine;
    std::vector<XLinedRead> readsOnWay;
    juce::uint64 readsAsked = 0;
    /** Guarded by lock: the device left its last read unanswered; the line waits for its answer.
        looking: the one look at it goes. */
    bool readsHeld = false;
    bool looking = false;
    /** Guarded by lock: the time of the last touch (none yet: unset), and how long the device
        took over its last answered reads, the newest last. */
    std::optional<std::chrono::steady_clock::time_point> lastTouch;
    std::deque<std::chrono::steady_clock::duration> readTimes;
    /** Woken when the watch closes; the reads waiting for their turn look again. */
    std::condition_variable readTurn;
    /** Written under lock: reads of the device go or wait for it to answer (C_readsUnsettled). */
    std::atomic<bool> unsettled { false };

    JUCE_DECLARE_NON_COPYABLE(XOwedWriteWatch)
};
