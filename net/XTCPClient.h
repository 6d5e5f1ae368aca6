#pragma once
// The plain pool of outgoing TCP connections: at most one connection per remote address and port,
// shared by every caller that asks for it, counted by use, closed by the network tick when idle.
// Its connections have no thread: callers write and read on their own threads, and a write or a
// reply wait ends when the calling thread is asked to stop. Owned by a service;
// its owner registers it with the network tick and sets it running, and calls XstopClient before
// deleting it. A plain exchange holds the connection for its request and reply, but for a small
// message without a reply, written behind its request while it waits for the reply. A framed exchange
// (XexchangeFramed: replies that are frames naming what they answer) stands in the connection's
// request line (XRequestLine), which gives the turn and hands each reply to the request it names:
// a read and one other request may be awaited at once, so that a write or a command is written
// behind a read the device is busy with; a device found answering out of turn is served one
// request at a time; a read left waiting alone gets one look behind it (a harmless request of its
// caller's), whose reply tells whether the device dropped it.

#include <juce_core/juce_core.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "net/XConnectReservations.h"
#include "net/XNetworkTimerManager.h"
#include "net/XPausedRead.h"
#include "net/XRequestLine.h"
#include "net/XTCPProcessor.h"
#include "net/XTurnSignal.h"

/** How the replies of a framed exchange are told, each a function over bytes and length. */
struct XFramedReplies
{
    /** The frame at the front of the bytes read (as XTCPProcessor::XcutBrivantaFrame). */
    XTCPFrameCut (*cut)(const unsigned char* bytes, size_t held, juce::uint64& length) = nullptr;
    /** How the frame stands to a request awaited (its first bytes kept, C_keptRequestBytes at
        most): names it, could be its reply, or fits not. */
    XRequestLine::XFitter fits = nullptr;
    /** True when the bytes held begin a frame that can be no reply of at most bound bytes (its
        length field below the shortest frame or beyond the bound, or its end not where that
        field says): the stream has no known next frame, and the connection ends. Null: none is. */
    bool (*broken)(const unsigned char* bytes, size_t held, size_t bound) = nullptr;
    /** The look written behind a read that has waited alone: a request that changes nothing and
        that the device answers at once, addressed as the read (its first bytes given), laid into
        look; its length, 0 for none (capacity too small, or no look for such a read). Null: reads
        get no look. */
    size_t (*look)(const unsigned char* read, size_t readLength, unsigned char* look, size_t capacity) = nullptr;
};

/** One pooled connection. Writers and plain exchanges are serialised by its send lock; framed
    exchanges stand in its request line, for which it writes and reads the socket. */
class XTCPClientConnection : private XRequestLine::XWire
{
public:
    /** Connects to the address and port with a 3000 ms limit; inactive when that fails. */
    XTCPClientConnection(const juce::String& ipAddress, int port);
    /** Closes the socket. */
    ~XTCPClientConnection() override;

    /** Writes every byte, with up to 3 attempts and a reconnect after a broken connection; after
        the last failed attempt the connection is inactive. True when written. unwritten, when
        given, tells whether the message was refused before any byte was written because the
        connection had been closed. writeOnce: a message that must not reach the device twice (a
        raw string): one that its connection broke after part of it went is not written again
        on a new connection (XTCPSocketUtility::XsendWithRetries). */
    bool XsendMessage(void* data, unsigned int length, bool* unwritten = nullptr, bool writeOnce = false);
    /** Under the send lock: inactive, socket closed and deleted; every framed request on it ends
        (XRequestLine::XendConnection: a write awaited is owed, a read or a command failed, those
        waiting for their turn go on a new connection). */
    void XcloseConnection();
    /** Ends every framed request on the connection at once, and takes none any more (a stop of
        the pool). Any thread. */
    void XstopLine();

    /** What a framed exchange is to the device, as its caller tells: a read (it changes nothing
        on the device and can be asked again), a write (a touch), or any other request. */
    enum class XExchangeKind
    {
        request,
        read,
        write
    };
    /** How a framed exchange ended. */
    enum class XOutcome
    {
        waiting,   ///< still awaited
        replied,   ///< its reply is in the caller's buffer
        dropped,   ///< a read the device dropped: the reply of the request behind it came first
        cut,       ///< a read withdrawn for a write of its caller's (XcutRead)
        unwritten, ///< the connection was closed before the request was written
        owed,      ///< a write written whose answer never came or could not be told apart
        failed     ///< not written, the connection was lost, or no reply came in time
    };
    /** The request's first bytes kept to tell its reply by. */
    static constexpr size_t C_keptRequestBytes = 1024;
    /** A frame announced longer than this and than every reply awaited can be no reply: the
        connection ends. Replies of looks and short requests fit in it. */
    static constexpr size_t C_shortReplyBound = 1024;
    /** One framed exchange (XTCPClient::XexchangeFramed) on this connection: the reply's length,
        or -1 with the outcome telling why. */
    int XexchangeFramed(const void* message, unsigned int messageLength, void* reply, unsigned int replyCapacity,
                        XExchangeKind kind, const XFramedReplies& replies, XOutcome& outcome);
    /** A read awaited on the connection, or waiting for its turn on it, that which picks (by its
        request's bytes) is withdrawn for a write of the read's caller: at once while it waits for
        its turn, once it has waited waitedMilliseconds with no byte of its reply come when it is
        written. Its caller gets the outcome cut at once; the connection stays, the read's reply
        is dropped when it comes and the write goes behind it. True when a read was withdrawn. Any
        thread. */
    bool XcutRead(juce::uint32 waitedMilliseconds, const std::function<bool(const unsigned char*, size_t)>& which);
    /** How long ago the connection was made, as its request line counts (0 before its first
        framed exchange). Any thread. */
    long long XconnectedMilliseconds();

    /** A plain exchange, sendLock held, from its request written until its reply read: a message
        without a reply of its own asked meanwhile (XsendBesideReplyWait) goes on the connection at
        once, behind the request, when the socket has room for the whole of it; the device takes
        it once it is done with the read, and a read the device dropped holds it up no longer. */
    void XbeginReplyWait();
    void XendReplyWait();
    /** A message without a reply beside a plain exchange's reply wait
        (XTCPSocketUtility::XsendBesideRead): true when this way was taken, sent telling whether it
        went whole. False (nothing sent) when no reply is awaited, the message is too large, the
        device has ended the connection or the socket has no room for the whole of it now: it
        then waits for the send lock, and is told sent once written whole. No connection is shut
        to make room for it. Any thread. */
    bool XsendBesideReplyWait(const void* data, unsigned int length, bool& sent);
    /** Largest message sent beside a reply wait. */
    static constexpr unsigned int C_besideLimit = 1024;
    /** Without a lock: a plain exchange waits for its reply now. */
    bool XisReplyWaiting() const { return replyWaiting.load(); }

    const juce::String ipAddress;
    const int port;
    /** Under sendLock; null after the connection was closed. Deleted only with socketLock too. */
    std::unique_ptr<juce::StreamingSocket> socket;
    /** A message was written whole on the socket as it stands (XTCPSocketUtility::XsendWithRetries);
        under sendLock. */
    bool carriedMessage = false;
    /** Set to 0 by every send and reply poll; advanced by the tick while nobody uses the connection. */
    std::atomic<int> idleMilliseconds { 0 };
    /** Callers holding the connection; under countLock. */
    int useCount = 0;
    std::atomic<bool> active { false };
    /** The pool, once the connection is in it: its later connects are told to the absence watch
        for the pool. */
    std::atomic<const void*> absenceOwner { nullptr };
    /** True: the tick closes the connection once idle beyond the pool's limit; false: it stays. */
    std::atomic<bool> closeWhenIdle { true };
    /** Held during the connect, one whole send with its retries, and one whole plain exchange
        (but for a message beside its reply wait). Every release wakes a message waiting for it
        (XTurnLock): it is taken through XTurnLock::ScopedLockType. */
    XTurnLock sendLock;
    juce::CriticalSection countLock;
    /** Guards the socket against its deletion while the reader of framed exchanges waits on it
        without sendLock (writers behind it take sendLock). */
    juce::CriticalSection socketLock;

private:
    bool xconnect();

    // XRequestLine::XWire: the socket read and written for the line.
    long long XreadStep(int milliseconds) override;
    bool XwriteLook(const unsigned char* read, size_t readLength, std::vector<unsigned char>& look) override;
    void XgiveUp() override;

    /** The connection's request line, made by its first framed exchange with that exchange's
        replies (one family per connection). */
    XRequestLine& xlineFor(const XFramedReplies& replies);
    /** The line, or null before the first framed exchange. */
    XRequestLine* xline();
    /** Writes a framed request given its turn, sendLock held: whole, or not (anyByte telling
        whether some of it may have gone; refusedAsMade that the device ended the connection as
        it was made). */
    bool xwriteFramed(const void* message, unsigned int length, bool& anyByte, bool& refusedAsMade);
    /** The largest frame a reply awaited may be (C_shortReplyBound at least). */
    size_t xreplyBound();

    /** Set while a plain exchange waits for its reply; under besideLock, which also guards the
        socket's writes beside it. */
    std::atomic<bool> replyWaiting { false };
    juce::CriticalSection besideLock;

    /** A frame has come whole on the socket as it stands; cleared by each connect. A socket
        that the device ended before one came was refused (reset as it was taken, as by a device
        at its limit of connections): it is not connected again at once, which would only be
        refused again, but at the caller's next try, at the device's pace. */
    std::atomic<bool> carriedFrame { false };

    /** Guards the making of requestLine and replies. */
    std::mutex lineLock;
    std::unique_ptr<XRequestLine> requestLine;
    const XFramedReplies* replies = nullptr;
    /** Bytes of a frame not yet whole, the reader's own (one thread reads at a time, handed on
        through the line's lock); dropped when the socket is connected again. */
    std::vector<unsigned char> held;
    std::atomic<unsigned int> socketGeneration { 0 };
    unsigned int heldGeneration = 0;
    /** Reply capacities of the framed requests in the line; under capacityLock. */
    std::mutex capacityLock;
    std::multiset<unsigned int> capacities;
};

class XTCPClient : public XNetworkTimerListener
{
public:
    XTCPClient();
    /** Deletes the connections still held; the owner called XstopClient before. */
    ~XTCPClient() override;

    /** Closes idle connections and removes inactive ones. Network tick. */
    void XtimerCallback() override;

    /** The active connection for the address and port with one use taken, connecting it when
        needed, without the pool's lock (a caller asking meanwhile for the same key waits for that
        connect's outcome, others are served); a pooled connection that was closed is replaced at once (deleted now when nobody
        holds it, else when its last holder gives it back). Null when stopped, when the connect
        fails, or at once, without a connect, while the device is away (XDeviceAbsenceWatch: a
        connect that made its caller wait and failed, until a look of the watch is answered; a
        refused connect holds nothing off). The caller gives the use back with
        XreleaseConnection. */
    XTCPClientConnection* xgetConnection(const juce::String& ipAddress, int port, bool closeWhenIdle);
    /** Gives back one use of a connection: under the pool's lock, then the connection's count lock. */
    void XreleaseConnection(XTCPClientConnection* connection);

    using XExchangeKind = XTCPClientConnection::XExchangeKind;
    /** How long a read of a caller is left to finish before that caller's write withdraws it: a
        read the device answers at once just finishes. */
    static constexpr juce::uint32 C_readYieldMilliseconds = 200;
    /** Pause before a read the device dropped twice is asked again: the pace of the absence
        watch's looks, never once a second for the whole reply wait. */
    static constexpr juce::uint32 C_droppedAgainMilliseconds = 3000;
    /** A connection younger than this is to a device just back, restarted or starting, whose
        reads may not be answered yet: a read it drops is asked again at once (each ask waits
        its look), so that its reads are found within seconds of its answering them. */
    static constexpr long long C_freshConnectionMilliseconds = 10000;

    /** Writes the message on the pooled connection; true when written. A message refused because
        the connection had been closed before anything was written goes on a new connection. */
    bool XsendMessage(const juce::String& ipAddress, int port, bool closeWhenIdle, void* data, unsigned int length);
    /** One plain exchange: drops the bytes waiting on the connection (when drain is set, and always
        when a reply is awaited: nothing that came before the write is its reply), writes the
        message, on a new connection when the device has closed its end, and reads the reply, polling
        in 20 ms steps for up to 55 s by the clock: until the capacity is filled, or, when
        terminated, up to the first terminator (bytes behind it, a second frame that came with it,
        are no reply and are dropped; the tail of a frame the device had begun before the write,
        up to its terminator, is dropped too). -1 without a connection or when the write failed,
        otherwise the count read (a short count after a time-out, which closes the connection).
        A request refused because its connection had been closed before anything was written goes
        once more on a new connection. A message without a reply (replyCapacity 0) asked while an
        exchange on the connection waits for its reply goes behind that request at once when the
        socket has room for the whole of it (XTCPClientConnection::XbeginReplyWait), without
        dropping what waits; otherwise it waits its turn. An exchange's message is a raw string:
        never written twice (XTCPClientConnection::XsendMessage's writeOnce). A failure after
        bytes of the message went (part of it, or all of it with no reply) marks the calling
        thread's request as one the device may have taken (XRequestOutcome). */
    int XsendMessageAndGetReply(const juce::String& ipAddress, int port, bool closeWhenIdle, void* message,
                                unsigned int messageLength, void* reply, unsigned int replyCapacity, bool drain,
                                bool terminated, unsigned char terminator);
    /** One framed exchange: the message is written and its reply, the frame (replies.cut) that
        names it (replies.fits), is copied into reply (at most replyCapacity bytes); its length is
        returned, or -1. The request stands in the connection's request line (XRequestLine): a
        read and one other request may be awaited at once, so that a write or a command asked
        while a read waits is written behind it on the same connection; a frame that more than
        one awaited request could take is never given by its place, and a device found answering
        out of turn is served one request at a time until the connection is made again. A read
        waits while a write of the address and port is coming. A read the device dropped (a
        later request's reply, or the look's, came first) is asked again at once, and after a
        second drop at the absence watch's pace (C_droppedAgainMilliseconds) once the connection
        has stood C_freshConnectionMilliseconds (before, at once). A read awaited
        alone for XRequestLine::C_lookMilliseconds has one look written behind it (replies.look).
        Bytes that came while nothing was awaited are dropped before the write. The first
        request awaited waits at most 55 s by the clock for its reply; none in that time, or a
        frame whose length no reply awaited can have, closes the connection, and every request
        on it ends: a write is owed (-1, for its caller to send its newest value again), a
        command or a read written fails, those waiting for their turn go on a new connection. A
        read withdrawn for its caller's write (XcutReadOnWay) is asked again once the writes have
        gone; with returnWhenCut it ends at once (-1, XRequestOutcome::XwasCutForWrite), and the
        caller's write answers for it. A connection the device ended before a frame came on
        it is not connected again at once: the request fails, and the caller's next try
        connects. One closed before the request was written is replaced once. */
    int XexchangeFramed(const juce::String& ipAddress, int port, bool closeWhenIdle, const void* message,
                        unsigned int messageLength, void* reply, unsigned int replyCapacity, XExchangeKind kind,
                        const XFramedReplies& replies, bool returnWhenCut = false);
    /** A write is coming for the address and port (true) or has gone (false): until it has, reads
        of them wait. XexchangeFramed tells its own writes. Any thread. */
    void XnoteWriteComing(const juce::String& ipAddress, int port, bool coming);
    /** Withdraws the read that which picks on the pooled connection of the address and port
        (XTCPClientConnection::XcutRead). Creates nothing. */
    bool XcutReadOnWay(const juce::String& ipAddress, int port, juce::uint32 waitedMilliseconds,
                       const std::function<bool(const unsigned char*, size_t)>& which);
    /** Connects a fresh socket with a 3000 ms limit and closes it; true when it connected. */
    static bool XtestTCPConnection(const juce::String& ipAddress, int port);
    /** Leaves the network tick, stops the pool, waits until no connection is in use and deletes
        them all. */
    void XstopClient();

    /** Guards the map, the running flag and the use counts' changes. */
    juce::CriticalSection poolLock;
    /** Keyed by the text address + ":" + port; owned. */
    juce::HashMap<juce::String, XTCPClientConnection*> connections { 101 };
    /** Closed connections replaced in the map while a holder still used them; owned; deleted once
        nobody holds them. */
    juce::Array<XTCPClientConnection*> retired;
    /** Keys whose new connection is being connected now, without poolLock; under poolLock. */
    XConnectReservations connecting;
    /** -1: every connection not in use goes at the next tick. */
    int idleLimitMilliseconds = 2000;
    /** Set by the owner under poolLock after registering with the tick; while false nothing is
        found or created. */
    bool running = false;

private:
    /** Under poolLock: writes coming per key (only keys with some). */
    std::map<juce::String, int> writesComing;
    /** Waits (in steps, at most the reply wait) until no write of the key is coming, the pool
        stops or the calling thread is asked to. */
    void xawaitWrites(const juce::String& key);
    /** The reads paused between two asks now (XPausedRead); under poolLock. */
    std::vector<XPausedRead*> pausedReads;
    /** Pauses the read of the key for C_droppedAgainMilliseconds; withdrawn when its caller's
        write withdrew it meanwhile. False (at once) when the pool stops or the calling thread is
        asked to. */
    bool xpauseRead(const juce::String& key, const void* message, unsigned int length, bool& withdrawn);
    /** Deletes every retired connection nobody holds any more. With poolLock. */
    void xdeleteRetired();
    /** One exchange of XsendMessageAndGetReply on a connection held; unwritten tells that the
        connection had been closed before anything was written. */
    int xexchange(XTCPClientConnection& connection, void* message, unsigned int messageLength, void* reply,
                  unsigned int replyCapacity, bool drain, bool terminated, unsigned char terminator, bool& unwritten);
};
