#pragma once
// The plain pool of outgoing TCP connections: at most one connection per remote address and port,
// shared by every caller that asks for it, counted by use, closed by the network tick when idle.
// Its connections have no thread: callers write and read on their own threads, and a write or a
// reply wait ends when the calling thread is asked to stop. Owned by a service;
// its owner registers it with the network tick and sets it running, and calls XstopClient before
// deleting it.

#include <juce_core/juce_core.h>
#include <atomic>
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

    const juce::String ipAddress;
    const int port;
    /** Under sendLock; null after the connection was closed. */
    std::unique_ptr<juce::StreamingSocket> socket;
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
        once more on a new connection. */
    int XsendMessageAndGetReply(const juce::String& ipAddress, int port, bool closeWhenIdle, void* message,
                                unsigned int messageLength, void* reply, unsigned int replyCapacity, bool drain,
                                bool terminated, unsigned char terminator);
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
    /** Deletes every retired connection nobody holds any more. With poolLock. */
    void xdeleteRetired();
    /** One exchange of XsendMessageAndGetReply on a connection held; unwritten tells that the
        connection had been closed before anything was written. */
    int xexchange(XTCPClientConnection& connection, void* message, unsigned int messageLength, void* reply,
                  unsigned int replyCapacity, bool drain, bool terminated, unsigned char terminator, bool& unwritten);
};
