#pragma once
// A pool of TCP connections to Kaltor devices, one per device ID, IP address and port, shared by
// every caller that asks for the same key. Owned by the Kaltor service, which runs a control pool
// (request and reply: writes, reads and commands share a device's one control connection, writes
// first), an update pool (asynchronous: frames read by the connections' threads) and a pool
// whose connections go at the next tick after use (idle limit -1). Requests come from any thread;
// the network tick ages the pool on the message thread; frames nobody waits for reach the pool's
// listeners on the connections' threads.

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "net/XKaltorProtocolListener.h"
#include "net/XNetworkTimerManager.h"
#include "net/XPausedRead.h"
#include "net/XTCPKaltorClientConnection.h"

class XTCPKaltorClient : public XKaltorProtocolListener, public XNetworkTimerListener
{
public:
    /** An empty, stopped pool. The owner then sets the idle limit, the asynchronous flag and the
        keep-alive frame, adds its listeners, registers the pool with the network tick and sets
        running, all under poolLock. */
    XTCPKaltorClient();
    /** Stops the pool first when the owner has not (XstopClient), then closes the pool's gate,
        waiting for a frame that a connection thread handed over outside the pool's stop limit.
        Listeners are not deleted. */
    ~XTCPKaltorClient() override;

    /** Passes the frame to every listener, the last registered first. Connection threads. */
    void XkaltorMessageHandler(unsigned long long deviceID, const juce::String& ipAddress, int port,
                               juce::MemoryBlock& frame, unsigned int length) override;
    /** Removes connections nobody uses that are inactive, idle beyond the limit or, with the idle
        limit -1, simply given back. Network tick (message thread). */
    void XtimerCallback() override;

    /** Adds a listener unless it is there already. Called before the pool starts. */
    void XaddKaltorMessageListener(XKaltorProtocolListener* listener);

    /** The active connection for the key with one use taken (its idle-count flag set from
        countIdle, its thread started where it has work: XneedsThread), creating and connecting one (3000 ms) when create is set;
        created tells whether it is new. A pooled connection that was closed or given up is
        replaced at once: it leaves the pool here (it is disposed of now when nobody holds it,
        else when the last holder gives it back), and a new one is connected in its place. Null
        when the pool is not running, creation is off and there is no active connection, the
        connect fails, or at once, without a connect, while the device is away
        (XDeviceAbsenceWatch: a connect that made its caller wait and failed, until a look of the
        watch is answered; a refusal holds nothing off). One connect to a key goes at a time: a
        caller that finds one on its way waits for it and takes the connection it made (null when
        it failed). The holder gives the use back with xgiveBackConnection. */
    XTCPKaltorClientConnection* xgetConnection(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                               bool countIdle, bool create, bool& created);
    /** Gives back one use taken by xgetConnection: under poolLock, then the connection's countLock. */
    void xgiveBackConnection(XTCPKaltorClientConnection* connection);

    /** Writes the frame on the pooled connection without waiting for a reply; true when written.
        On a request pool (not asynchronous) the device's answer is awaited for
        C_answerMilliseconds all the same (XsendMessageAndTakeAnswer), so that it is never taken
        as the next request's reply. The flag has no effect. Any thread. */
    bool XsendMessage(unsigned long long deviceID, const juce::String& ipAddress, int port, bool unused,
                      const void* data, unsigned int length);
    /** Writes the frame on the pooled connection and awaits the device's answer for
        C_answerMilliseconds: the answer lands in answer (answerLength 0 when none came in that
        time, which closes the connection). True when written. A frame refused because its
        connection had been closed before anything was written goes on a new connection. On an
        asynchronous pool the frame is only written. Any thread except the message thread. */
    bool XsendMessageAndTakeAnswer(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                   const void* data, unsigned int length, juce::MemoryBlock& answer,
                                   unsigned int& answerLength);
    /** Writes the frame on the pooled connection and waits up to 55000 ms for the next frame,
        which lands at the start of reply (grown as needed) with its length in replyLength. A busy
        answer ("Error" with "/Int/Error" data "10") is sent again after busyPauseMilliseconds;
        a failed resend is repeated at most C_busyResendAttempts times within C_replyMilliseconds.
        Returns the reply's length, or -1 (replyLength 0 without a connection). A request refused
        because its connection had been closed before anything was written (by a reply time-out,
        a failed keep-alive, a read error or the owner's release) goes once more on a new
        connection. The flag has no effect. Any thread except the message thread: it blocks.
        A device's writes go before its reads asked after them (XTCPKaltorClientConnection::XkindOf):
        a read waits while a write of the key asked before it is under way; reads come between
        writes. A read the device dropped (it answered the request behind it) is asked again at
        once, and again every C_droppedAgainMilliseconds while the device drops it (at once on a
        connection younger than C_freshConnectionMilliseconds); one withdrawn
        for a write (XcutReadOnWay) is asked again once the writes asked before it have gone, in
        its caller's place (a multiple read also asks for other controls); with returnWhenCut it
        ends at once (-1, XRequestOutcome::XwasCutForWrite), and the value proxy's write answers
        for it. */
    int XsendMessageAndGetReply(unsigned long long deviceID, const juce::String& ipAddress, int port, bool unused,
                                const void* data, unsigned int length, juce::MemoryBlock& reply,
                                unsigned int& replyLength, bool returnWhenCut = false);
    /** True when the pool runs and holds a connection for the key, active or not. Creates nothing. */
    bool XcheckTCPConnectionExists(unsigned long long deviceID, const juce::String& ipAddress, int port);
    /** True when the pool runs and holds an active connection for the key: one that a look-up
        hands out rather than replaces. Creates nothing. */
    bool XholdsActiveConnection(unsigned long long deviceID, const juce::String& ipAddress, int port);
    /** A write is coming for the key (true) or the oldest coming has gone (false): until it has,
        reads of the key asked after it wait. XsendMessageAndGetReply tells its own writes. Any
        thread. */
    void XnoteWriteComing(unsigned long long deviceID, const juce::String& ipAddress, int port, bool coming);
    /** Withdraws the read of the target key (0: any) awaited on the key's connection, or waiting
        for its turn there, when it has waited at least waitedMilliseconds
        (XTCPKaltorClientConnection::XcutRead). Creates nothing. */
    bool XcutReadOnWay(unsigned long long deviceID, const juce::String& ipAddress, int port,
                       juce::uint32 waitedMilliseconds, long long targetKey = 0);

    /** Makes the key's active connection inactive, so that the next tick removes it once nobody
        uses it. Nothing happens without an active connection for the key. */
    void XreleaseConnection(unsigned long long deviceID, const juce::String& ipAddress, int port);
    /** Leaves the network tick, stops running, stops every connection thread (120000 ms each),
        waits in steps of 1 s until none is in use, and deletes them. Not on a connection thread. */
    void XstopClient();

    /** The pool key: decimal device ID, ":", IP address, ":", decimal port. */
    static juce::String XmakeKey(unsigned long long deviceID, const juce::String& ipAddress, int port);

    /** Guards the map, running, the settings below and the hand-out and give-back of uses. */
    juce::CriticalSection poolLock;
    /** Keyed by the key text itself, so two different keys never share a connection; owned. */
    juce::HashMap<juce::String, XTCPKaltorClientConnection*> connections { 101 };
    /** -1: a connection nobody uses goes at the next tick. */
    int idleLimitMilliseconds = 2000;
    /** Set by the owner; while false nothing is found or created. */
    bool running = false;
    /** Given to connections created from now on: their threads read every frame, and requests
        with reply are refused on them. */
    bool asynchronous = false;
    /** Complete frame each connection created from now on sends every 5000 ms (copied by the
        connection); not owned; null for none (a request pool's connections then have no thread). */
    const void* keepAliveMessage = nullptr;
    unsigned int keepAliveLength = 0;
    /** Pause before a busy answer's request is sent again; the owner may shorten it. */
    int busyPauseMilliseconds = C_busyPauseMilliseconds;

    /** Reply wait of a request. */
    static constexpr unsigned int C_replyMilliseconds = 55000;
    /** Default pause after a busy answer. */
    static constexpr int C_busyPauseMilliseconds = 5000;
    /** Most resends after one busy answer, while they fail. */
    static constexpr int C_busyResendAttempts = 3;
    /** Pace at which a read the device dropped twice is asked again (that of the looks at an
        absent device, a few seconds), within its reply wait. */
    static constexpr int C_droppedAgainMilliseconds = 3000;
    /** A connection younger than this is to a device just back, restarted or starting, whose
        reads may not be answered yet: a read it drops is asked again at once (each ask waits
        its look), so that its reads are found within seconds of its answering them. */
    static constexpr long long C_freshConnectionMilliseconds = 10000;
    /** Thread stop limit of XstopClient, per connection. */
    static constexpr int C_stopMilliseconds = 120000;
    /** How long a frame sent without awaiting a reply on a request connection waits for the
        device's answer. */
    static constexpr unsigned int C_answerMilliseconds = 1000;

    /** True when the reply is "Error" whose first segment is "/Int/Error" with data exactly "10". */
    static bool xisBusyReply(const juce::MemoryBlock& reply, unsigned int length);

private:
    /** Takes the connection out of the pool and hands it to the thread clean-up. With poolLock. */
    void xremoveConnection(const juce::String& key, XTCPKaltorClientConnection* connection);
    /** A closed or given-up connection leaves the pool: disposed of now when nobody holds it, else
        kept among the retired ones until its last holder gives it back. With poolLock. */
    void xretireConnection(const juce::String& key, XTCPKaltorClientConnection* connection);
    /** Disposes of every retired connection nobody holds any more. With poolLock. */
    void xdisposeRetired();
    /** Runs send(connection, unwritten) (the connection's operation, which tells whether it refused
        the frame unwritten) on the key's connection with one use held, and once more on a new
        connection when the frame was refused unwritten because the connection had been closed.
        False without a connection (logged with failureLine, followed by the address and port when
        namesAddress is set), else send's result. Defined where it is used. */
    template <class Send>
    bool xsendWithUse(unsigned long long deviceID, const juce::String& ipAddress, int port, const char* failureLine,
                      bool namesAddress, Send&& send);
    /** Stops and deletes a connection that never entered the pool, through the thread clean-up. */
    static void xdisposeConnection(XTCPKaltorClientConnection* connection);

    /** Sleeps until no write of the key asked before the ticket asked is coming, the pool stops,
        C_replyMilliseconds pass or the calling thread is asked to stop. */
    void xawaitWrites(const juce::String& key, juce::uint64 asked);
    /** The order in which a device's writes and reads were asked: every request takes the next
        ticket. */
    juce::uint64 xtakeTicket();
    /** A write of the key comes: its ticket. */
    juce::uint64 xbeginWrite(const juce::String& key);
    /** The write of the ticket has gone: the reads waiting for it are woken. */
    void xendWrite(const juce::String& key, juce::uint64 ticket);
    /** Guards writesComing, lastTicket and stopped; innermost. */
    std::mutex writesLock;
    /** Woken when a paused read is withdrawn and when the pool stops. The reads waiting for
        the writes of their device sleep on that device's keyed wake-up ({ this, key }), which
        each of its writes notifies as it goes. */
    std::condition_variable writesGone;
    /** Tickets of the writes coming per key (only keys with some). */
    std::map<juce::String, std::set<juce::uint64>> writesComing;
    juce::uint64 lastTicket = 0;
    bool stopped = false;
    /** The reads paused between two asks now (XPausedRead); under writesLock. */
    std::vector<XPausedRead*> pausedReads;

    /** Guards connecting; innermost. */
    std::mutex connectingLock;
    /** Woken as each connect ends. */
    std::condition_variable connectEnded;
    /** Keys a connect is on its way to. */
    std::set<juce::String> connecting;

    /** Connections out of the pool (closed or given up and replaced) that a holder still uses;
        owned; under poolLock. No use is taken on them any more. */
    juce::Array<XTCPKaltorClientConnection*> retired;
    /** How the connections reach the pool; closed by the destructor. */
    XTCPKaltorClientConnection::ListenerGate::Ptr gate;
    /** Guards listeners. */
    juce::CriticalSection listenerLock;
    /** Not owned. */
    juce::Array<XKaltorProtocolListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(XTCPKaltorClient)
};
