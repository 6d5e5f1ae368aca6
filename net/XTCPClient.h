#pragma once
// The plain pool of outgoing TCP connections: at most one connection per remote address and port,
// shared by every caller that asks for it, counted by use, closed by the network tick when idle.
// Its connections have no thread: callers write and read on their own threads, and a write or a
// reply wait ends when the calling thread is asked to stop. Owned by a service;
// its owner registers it with the network tick and sets it running, and calls XstopClient before
// deleting it. A plain exchange holds the connection for its request and reply, but for a small
// message without a reply, written behind its request while it waits for the reply. A framed exchange
// (XexchangeFramed: replies that are frames naming what they answer) holds it only to write: a
// read and one other request may be awaited on it at once, each reply going to the request it
// names, so that a write or a command is written behind a read the device is busy with, and a read
// the device dropped is known by the reply of the request behind it. A read left waiting alone
// gets one look behind it (a harmless request of its caller's), whose reply tells the same.

#include <juce_core/juce_core.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "net/XConnectReservations.h"
#include "net/XNetworkTimerManager.h"
#include "net/XTCPProcessor.h"
#include "net/XTurnSignal.h"

/** How the replies of a framed exchange are told, each a function over bytes and length. */
struct XFramedReplies
{
    /** The frame at the front of the bytes read (as XTCPProcessor::XcutBrivantaFrame). */
    XTCPFrameCut (*cut)(const unsigned char* bytes, size_t held, juce::uint64& length) = nullptr;
    /** True when the frame names the request (its first bytes kept, C_keptRequestBytes at most)
        as what it answers. */
    bool (*answers)(const unsigned char* request, size_t requestLength, const unsigned char* frame,
                    size_t frameLength) = nullptr;
    /** The look written behind a read that has waited alone: a request that changes nothing and
        that the device answers at once, addressed as the read (its first bytes given), laid into
        look; its length, 0 for none (capacity too small, or no look for such a read). Null: reads
        get no look. */
    size_t (*look)(const unsigned char* read, size_t readLength, unsigned char* look, size_t capacity) = nullptr;
};

/** One pooled connection. Writers and plain exchanges are serialised by its send lock. */
class XTCPClientConnection
{
public:
    /** Connects to the address and port with a 3000 ms limit; inactive when that fails. */
    XTCPClientConnection(const juce::String& ipAddress, int port);
    /** Closes the socket. */
    ~XTCPClientConnection();

    /** Writes every byte, with up to 3 attempts and a reconnect after a broken connection; after
        the last failed attempt the connection is inactive. True when written. unwritten, when
        given, tells whether the message was refused before any byte was written because the
        connection had been closed. writeOnce: a message that must not reach the device twice (a
        raw string): one that its connection broke after part of it went is not written again
        on a new connection (XTCPSocketUtility::XsendWithRetries). */
    bool XsendMessage(void* data, unsigned int length, bool* unwritten = nullptr, bool writeOnce = false);
    /** Under the send lock: inactive, socket closed and deleted; every framed request awaited on
        it fails, and those waiting for their turn go on a new connection. */
    void XcloseConnection();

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
        failed     ///< not written, the connection was lost, or no reply came in time
    };
    /** The request's first bytes kept to tell its reply by. */
    static constexpr size_t C_keptRequestBytes = 1024;
    /** A read that has waited this long with nothing awaited behind it gets its one look
        (XFramedReplies::look): the look's reply coming first tells that the device dropped it. */
    static constexpr juce::uint32 C_readLookMilliseconds = 1000;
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

    /** A framed request awaited on the connection or waiting for its turn. Under wireLock. */
    struct XAwaited
    {
        XExchangeKind kind = XExchangeKind::request;
        bool live = true;    ///< its caller waits for it (false: withdrawn)
        bool written = false;
        XOutcome outcome = XOutcome::waiting;
        std::vector<unsigned char> request; ///< its first bytes, to tell its reply by
        const XFramedReplies* replies = nullptr;
        unsigned char* reply = nullptr;     ///< the caller's buffer, while live
        unsigned int capacity = 0;
        unsigned int replyLength = 0;
        juce::uint32 writtenAt = 0;         ///< millisecond counter at its write
        bool headed = false;                ///< it has been the first awaited
        bool looked = false;                ///< a read that has had its look written behind it
        std::chrono::steady_clock::time_point deadline {};
    };
    /** Under wireLock: the request waiting in the line may go on the wire now: at most one read
        and one other request are on it, and each waits behind those of its kind asked before. */
    bool xadmissibleLocked(const std::shared_ptr<XAwaited>& request) const;
    /** Under wireLock: the request leaves the line or the wire with the outcome. */
    void xfinishLocked(const std::shared_ptr<XAwaited>& request, XOutcome outcome);
    /** Under wireLock: the first written request starts its reply wait. */
    void xheadLocked();
    /** Waits under wireLock (lock held by guard) until done() or the thread is asked to stop,
        reading for the written requests whenever nobody else does. False when asked to stop. */
    bool xwaitOnWire(std::unique_lock<std::mutex>& guard, const std::function<bool()>& done);
    /** One step of the reader, wireLock not held: what came goes to the requests it answers; a
        lost connection or a reply wait run out closes the connection. */
    void xreadStep();
    /** Under wireLock: the frame goes to the written request it names (or, alone, to the only
        one); written requests before that one were dropped by the device. */
    void xdispatchLocked(const unsigned char* frame, size_t length);
    /** Under wireLock: the read awaited alone has waited C_readLookMilliseconds for a reply not
        yet on its way, without its look, and nothing waits for its turn to go behind it. */
    bool xlookDueLocked() const;
    /** Writes the look behind the read awaited alone when it is still due (takes sendLock, then
        wireLock); the look is awaited by nobody, its reply dropped. wireLock not held. */
    void xwriteLook();
    /** Writes a framed request under sendLock; false when it was not written whole. */
    bool xwriteFramed(const std::shared_ptr<XAwaited>& request, const void* message, unsigned int length);

    /** Set while a plain exchange waits for its reply; under besideLock, which also guards the
        socket's writes beside it. */
    std::atomic<bool> replyWaiting { false };
    juce::CriticalSection besideLock;

    /** A frame has come whole on the socket as it stands; cleared by each connect. A socket
        that the device ended before one came was refused (reset as it was taken, as by a device
        at its limit of connections): it is not connected again at once, which would only be
        refused again, but at the caller's next try, at the device's pace. */
    std::atomic<bool> carriedFrame { false };

    /** Guards line, onWire, readerActive and every XAwaited; taken under sendLock, never the
        other way round. */
    std::mutex wireLock;
    /** Woken whenever a request is admitted, answered, dropped, withdrawn or fails, and when the
        reader's part is let go. */
    std::condition_variable wireChanged;
    /** Framed requests waiting for their turn, in the order asked. */
    std::deque<std::shared_ptr<XAwaited>> line;
    /** Framed requests admitted: the written ones first, in the order written, then those about
        to be written. */
    std::deque<std::shared_ptr<XAwaited>> onWire;
    /** A thread reads the socket for the written requests. */
    bool readerActive = false;
    /** Bytes the reader holds of a frame not yet whole (a reply on its way); under wireLock. */
    std::vector<unsigned char> held;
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
    /** One framed exchange: the message is written and its reply, the first frame (replies.cut)
        that names it (replies.answers), is copied into reply (at most replyCapacity bytes); its
        length is returned, or -1. A read and one other request may be awaited on a connection at
        once; each other request waits behind those of its kind asked before it, never behind a
        read, so that a write or a command asked while a read waits is written behind it on the
        same connection and the device answers both in turn. A read waits while a write of the
        address and port is coming. A frame that names a request behind a read still awaited
        tells that the device dropped the read: the read is asked again at once, in its caller's
        place, without a line. A read awaited alone for C_readLookMilliseconds has one look
        written behind it (replies.look), awaited by nobody, which tells the same; the look counts
        as the other request, so a write or a command asked meanwhile waits for its reply. Bytes that came while nothing was awaited are dropped before the
        write. The first request awaited waits at most 55 s by the clock for its reply; none in
        that time closes the connection and fails every request awaited on it. A read withdrawn
        for its caller's write (XcutReadOnWay) is asked again once the writes have gone; with
        returnWhenCut it ends at once (-1, XRequestOutcome::XwasCutForWrite), and the caller's
        write answers for it.
        A connection the device ended before a frame came on it is not connected again at once:
        the request fails, and the caller's next try connects. One closed before the request was
        written is replaced once. */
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
    /** Deletes every retired connection nobody holds any more. With poolLock. */
    void xdeleteRetired();
    /** One exchange of XsendMessageAndGetReply on a connection held; unwritten tells that the
        connection had been closed before anything was written. */
    int xexchange(XTCPClientConnection& connection, void* message, unsigned int messageLength, void* reply,
                  unsigned int replyCapacity, bool drain, bool terminated, unsigned char terminator, bool& unwritten);
};
