#pragma once
// The plain pool of outgoing TCP connections: at most one connection per remote address and port,
// shared by every caller that asks for it, counted by use, closed by the network tick when idle.
// Its connections have no thread: callers write and read on their own threads, and a write or a
// reply wait ends when the calling thread is asked to stop. Owned by a service;
// its owner registers it with the network tick and sets it running, and calls XstopClient before
// deleting it. Callers that tell what an exchange is to the device (a read, a write) have a
// device's writes go before its reads: a write cuts a read left waiting for its reply, and the
// read is asked again after it; every other exchange waits its turn as it comes.

#include <juce_core/juce_core.h>
#include <atomic>
#include <map>
#include <memory>

#include "net/XConnectReservations.h"
#include "net/XNetworkTimerManager.h"

/** One pooled connection. Writers and whole exchanges are serialised by its send lock. */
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
        connection had been closed. */
    bool XsendMessage(void* data, unsigned int length, bool* unwritten = nullptr);
    /** Under the send lock: inactive, socket closed and deleted. */
    void XcloseConnection();
    /** The read waiting for its reply on the connection, when it has waited at least
        waitedMilliseconds and no byte of its reply has come, is given up for a write: the socket
        is shut down, so that its wait ends at once; the reader closes the connection, logs
        nothing and tells its caller it was cut. True when a read was cut. Any thread, without
        the send lock (the read holds it). */
    bool XcutRead(juce::uint32 waitedMilliseconds);

    const juce::String ipAddress;
    const int port;
    /** Under sendLock; null after the connection was closed. */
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
    /** Held during the connect, one whole send with its retries, and one whole exchange. */
    juce::CriticalSection sendLock;
    juce::CriticalSection countLock;

    /** Guards readWaitingSince and the socket against XcutRead, which cannot wait for sendLock. */
    juce::CriticalSection cutLock;
    /** Millisecond counter (never 0) when the read in progress had its request written; 0 while
        no read waits for its reply. Under cutLock. */
    juce::uint32 readWaitingSince = 0;
    /** A byte of the reply to the read in progress has come: it is not cut then. */
    std::atomic<bool> replyComing { false };
    /** The read in progress was cut for a write; cleared as each read starts. */
    std::atomic<bool> readCut { false };
    /** The connection was closed because its read was cut: the write that finds it so goes on a
        new one without a line. */
    std::atomic<bool> closedByCut { false };

    /** Takes sendLock for a write: while another exchange holds it, a read among them that has
        waited C_readYieldMilliseconds is cut. */
    void xenterForWrite();
    /** After a read, sendLock held: the read stands no longer waiting; true when it was cut, which
        closes the connection. */
    bool xendRead();

private:
    bool xconnect();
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

    /** What an exchange is to the device, as its caller tells: a read (it changes nothing on the
        device, so it can be cut and asked again), a write (a touch, which no read holds up), or
        any other request, which neither cuts nor is cut. */
    enum class XExchangeKind
    {
        request,
        read,
        write
    };
    /** How long a read holds its connection before a write cuts it: a read the device answers at
        once just finishes. */
    static constexpr juce::uint32 C_readYieldMilliseconds = 200;

    /** Writes the message on the pooled connection; true when written. A message refused because
        the connection had been closed before anything was written goes on a new connection. */
    bool XsendMessage(const juce::String& ipAddress, int port, bool closeWhenIdle, void* data, unsigned int length);
    /** One exchange: drops the bytes waiting on the connection (when drain is set, and always
        when a reply is awaited: nothing that came before the write is its reply), writes the
        message, on a new connection when the device has closed its end, and reads the reply, polling
        in 20 ms steps for up to 55 s by the clock: until the capacity is filled, or, when
        terminated, up to the first terminator (bytes behind it, a second frame that came with it,
        are no reply and are dropped; the tail of a frame the device had begun before the write,
        up to its terminator, is dropped too). -1 without a connection or when the write failed,
        otherwise the count read (a short count after a time-out, which closes the connection).
        A request refused because its connection had been closed before anything was written goes
        once more on a new connection.
        A device's writes go before its reads (kind): a read waits while a write of the address
        and port is coming, and a write that finds a read on the connection waiting
        C_readYieldMilliseconds with no byte of its reply come cuts it (the read's connection is
        closed before the write connects anew). A read cut so logs nothing and is asked again once
        the writes have gone, in its caller's place; with returnWhenCut the caller asks again
        itself (-1 at once, XRequestOutcome::XwasCutForWrite). */
    int XsendMessageAndGetReply(const juce::String& ipAddress, int port, bool closeWhenIdle, void* message,
                                unsigned int messageLength, void* reply, unsigned int replyCapacity, bool drain,
                                bool terminated, unsigned char terminator,
                                XExchangeKind kind = XExchangeKind::request, bool returnWhenCut = false);
    /** A write is coming for the address and port (true) or has gone (false): until it has, reads
        of them wait. XsendMessageAndGetReply tells its own writes. Any thread. */
    void XnoteWriteComing(const juce::String& ipAddress, int port, bool coming);
    /** Cuts the read waiting on the pooled connection of the address and port when it has waited
        at least waitedMilliseconds (XTCPClientConnection::XcutRead). Creates nothing. */
    bool XcutReadOnWay(const juce::String& ipAddress, int port, juce::uint32 waitedMilliseconds);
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
                  unsigned int replyCapacity, bool drain, bool terminated, unsigned char terminator,
                  XExchangeKind kind, bool& unwritten, bool& cut);
};
