#pragma once
// What the client pools of the process know of devices that are away. A connect that made its
// caller wait and failed (XTCPSocketUtility::XfailedConnectHoldsOff: the device does not answer,
// as one that is switched off) marks its address and port away: from then on every pool refuses
// requests there at once, without a connect of their own, and the watch's one thread looks at the
// device about once a second (C_lookMilliseconds) with a non-blocking connect that no caller
// waits for, closed as soon as it is answered. The first look answered, accepted or refused (the
// device is there and says that nothing listens yet), ends the absence, so that the next request
// connects within a look's period of the device's return. A connect refused at once holds nothing
// off (trying again costs nothing), but is noted too, so that its absence is logged once.
// A pooled connection whose device answers nothing more of what waits for it, nor its echo
// (XTCPSocketUtility::XdeviceIsSilent, read from the connection itself and the device's echo: no
// look is made while a connection is held) marks the port away too (XnoteSilent), as an unanswered connect does (a
// device that lost power with the connection open). A device heard again after a silence (a
// Kaltor heartbeat) ends its absences at once.
//
// Once the panel has taken the device at an address offline (its heartbeats stopped: XnoteOffline,
// told by the device proxies), its away ports are looked at seldom, every C_offlineLookMilliseconds;
// any sign of it (XlookNow: a heartbeat or frame heard, the proxy online again; a pool's connect; a
// look answered or refused) ends that at once, so that a device switched on again is still looked
// at as soon as it is heard.
//
// Every pool shares the one watch: a device is looked at once per period however many requests,
// controls, pools and ports wait for it, and its absence and return are logged once each, the
// return with the count of requests refused meanwhile. What a pool noted goes with its stop
// (XforgetOwner). A singleton, created on first use; its thread, started at the first absence,
// sleeps while nothing is away; the application shuts it down at quit with the other network
// singletons.

#include <juce_core/juce_core.h>
#include <atomic>
#include <map>
#include <set>
#include <vector>

#include "net/XNetworkThread.h"

struct pollfd;

class XDeviceAbsenceWatch : public XNetworkThread
{
public:
    ~XDeviceAbsenceWatch() override;

    /** The one instance, created on first use; null once it has been shut down. */
    static XDeviceAbsenceWatch* XgetInstance();
    /** Stops the thread (closing the looks in flight) and deletes the instance; later
        XgetInstance() calls return null. Called by the application when it quits. */
    static void XshutdownInstance();

    /** A connect to the address and port that made its caller wait has failed: the port is away
        for every pool until a look finds it answering. owner is the pool that noted it. The first
        note of an absence is logged. Any thread; never blocks. */
    void XnoteUnanswered(const void* owner, const juce::String& address, int port);
    /** A connect to the address and port was refused at once: nothing is held off, the refusal
        is counted, and only the first of an absence is logged. Any thread. */
    void XnoteRefused(const void* owner, const juce::String& address, int port);
    /** A connection to the address and port failed because its device's system answered
        nothing more of what was written on it (XTCPSocketUtility::XdeviceIsSilent), or for the
        socket's own limit (XTCPSocketUtility::C_unacknowledgedMilliseconds): the device lost
        power or its way to the panel with the connection open. The port is away for every pool,
        as after a connect that was not answered, until a look finds it answering. found, when
        given, tells what showed it (the system's counts), added to the one line of the absence.
        roundTripMilliseconds, the connection's last round trip, lets each look wait twice that
        for its answer where that is longer than a period (a slow link). Any thread; never
        blocks. */
    void XnoteSilent(const juce::String& address, int port, const juce::String& found = {},
                     juce::uint32 roundTripMilliseconds = 0);

    /** The device at the address has been heard again after a silence (its heartbeat): every
        absence noted at that address ends at once, logged once, so that what the panel does on
        its return does not fail against it. Any thread. */
    void XnoteHeard(const juce::String& address);
    /** A pool connected to the address and port: an absence noted there ends, logged once with
        how long it lasted and what it cost. Any thread. */
    void XnoteConnected(const juce::String& address, int port);
    /** True while the port is away (noted unanswered, no look answered since): the caller makes
        no connect and fails at once. Counts the request refused. Any thread. */
    bool XisAway(const juce::String& address, int port);
    /** True when an absence of the port has been noted (away or refusing) and logged, so that a
        failure there needs no line of its own. Any thread. */
    bool XisNoted(const juce::String& address, int port);
    /** Looks at every away port of the address now, not at the next period: the device has been
        heard from (it is no longer looked at seldom). Any thread. */
    void XlookNow(const juce::String& address);
    /** The panel has taken the device at the address offline (its heartbeats stopped): its away
        ports, now and later, are looked at every C_offlineLookMilliseconds from their next look
        on, until a sign of it (XlookNow, XnoteConnected, a look answered or refused). Logged once
        when it has away ports. Any thread; never blocks. */
    void XnoteOffline(const juce::String& address);
    /** Forgets what the owner noted; an absence no other owner noted ends without a line. The
        pool's stop. Any thread. */
    void XforgetOwner(const void* owner);

    // ---------------------------------------------------------------- the pools' side
    /** Before a pool connects: false when the port is away, which the caller then fails at once
        (marked a known failure). Clears the calling thread's known-failure mark first. */
    static bool XmayConnect(const juce::String& address, int port);
    /** After a pool's connect that began at the millisecond counter's startedAt: notes the
        return, the absence (unanswered or refused, by how long the connect took) for owner, and
        marks the failure known when the absence had been noted before. */
    static void XafterConnect(const void* owner, const juce::String& address, int port, bool connected,
                              juce::uint32 startedAt);
    /** A pooled connection's own connect (a reconnect after its device closed it): none while
        the port is away (false at once), else connect(), whose result is noted for owner, the
        pool holding the connection (null: the pool notes it itself, as after a new connection's
        first connect). */
    template <class Connect>
    static bool XconnectWatched(const void* owner, const juce::String& address, int port, Connect&& connect)
    {
        if (!XmayConnect(address, port))
            return false;
        const auto startedAt = juce::Time::getMillisecondCounter();
        const bool connected = connect();
        if (owner != nullptr)
            XafterConnect(owner, address, port, connected, startedAt);
        return connected;
    }
    /** True when a failed connect there needs no line: its absence has been logged. */
    static bool XisLogged(const juce::String& address, int port);
    /** XforgetOwner on the instance, when there is one. */
    static void XforgetPool(const void* owner);

    /** The calling thread's last failed look-up in a pool was for an absence logged already: the
        pool and its callers add no line of their own. Cleared by XclearQuietFailure. */
    static bool XfailureIsKnown() { return quietFailure(); }
    static void XmarkKnownFailure() { quietFailure() = true; }
    static void XclearQuietFailure() { quietFailure() = false; }

    /** Pace of the looks at an away device, and how long one waits for an answer. */
    static constexpr int C_lookMilliseconds = 1000;
    /** Pace of the looks at a device the panel has taken offline. */
    static constexpr int C_offlineLookMilliseconds = 15000;

protected:
    /** Begins the looks that are due, takes their answers as they come, and sleeps while nothing
        is away. */
    void xrun() override;

private:
    XDeviceAbsenceWatch();

    struct Absence
    {
        std::set<const void*> owners;
        /** True while no look answered: requests are refused. False: connects are refused by
            the device, which requests find out for themselves. */
        bool unanswered = false;
        juce::uint32 since = 0;
        int refusedRequests = 0;
        int refusedConnects = 0;
        int looks = 0;
        /** Millisecond counter of the next look; 0 for at once. */
        juce::uint32 nextLook = 0;
        /** The look in flight: its socket (-1 for none) and when it began. */
        int lookHandle = -1;
        juce::uint32 lookStarted = 0;
        /** How long a look waits for its answer: a period, or longer over a slow link. */
        juce::uint32 lookAnswerMilliseconds = C_lookMilliseconds;
    };
    using Key = std::pair<juce::String, int>;

    /** Marks the key unanswered for owner, logging the first note of an absence (where: the
        line's operation, how: what was found), and starts the looks. */
    void xnoteAway(const void* owner, const juce::String& address, int port, const char* where,
                   const juce::String& how);
    /** Notes an absence of either kind; true when it is new. With lock. */
    Absence& xnote(const void* owner, const Key& key, bool& isNew);
    /** Ends the absence with its one line. With lock. */
    void xend(std::map<Key, Absence>::iterator entry, const char* how);
    /** Closes a look's socket. */
    static void xcloseLook(Absence& absence);
    /** Begins a non-blocking connect to the key; -1 when none could be begun. */
    static int xbeginLook(const Key& key);
    /** The pace of the looks at the key: seldom while its address is offline. With lock. */
    int xlookPeriod(const Key& key) const;

    static bool& quietFailure()
    {
        thread_local bool flag = false;
        return flag;
    }

    /** Guards absences and orphanLooks; never held while waiting. */
    juce::CriticalSection lock;
    std::map<Key, Absence> absences;
    /** Sockets of looks whose absence ended on another thread, closed by the watch's thread. */
    std::vector<int> orphanLooks;
    /** Addresses of devices the panel has taken offline and not heard from since; under lock. */
    std::set<juce::String> offlineAddresses;

    /** The owner of absences that a connection's silence noted: no pool's stop forgets them. */
    static const char C_silenceOwner;

    static XDeviceAbsenceWatch* C_Singleton;
    static juce::CriticalSection& C_createLock;
    static std::atomic<bool> C_shutDown;

    JUCE_DECLARE_NON_COPYABLE(XDeviceAbsenceWatch)
};
