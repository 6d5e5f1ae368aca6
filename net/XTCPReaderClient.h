#pragma once
// Pooled outgoing TCP connections with a reader thread of their own, and the pools that hold
// them: the controller and Lua pools (every read is one message) and the generic-protocol pool
// (frames of the protocol's framing). A pool keeps at most one connection per address and port,
// hands it to every caller that sends there, makes no connect to a device known away
// (XDeviceAbsenceWatch), and on the network tick closes connections idle beyond its limit. A connection's thread
// reads in the background and hands every frame to its pools, which pass it to their listeners.
// Connections are created and owned by their pool; the tick and the pool's stop hand them to the
// network thread clean-up, which stops and deletes them; they never delete themselves.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "net/XConnectReservations.h"
#include "net/XDeliveryGate.h"
#include "net/XGenericFrameReader.h"
#include "ids/XGenericProtocolListener.h"
#include "net/XNetworkThread.h"
#include "net/XNetworkTimerManager.h"

class XGenericProtocolDescription;

/** One connection with its reader thread. Sends, reply reads of callers and the reader's reads are
    serialised by sendLock; a small message without a reply may go beside a caller's reply wait
    (XbeginReplyWait). */
class XTCPReaderClientConnection : public XNetworkThread
{
public:
    using PoolGate = XDeliveryGate<XGenericProtocolListener>;

    /** Connects to the address and port with a 3000 ms limit; when that fails it logs
        "<className>->XTCPClientConnection: Cannot form connection to remore host " with the
        address, has no socket and is inactive. The thread is not started. The thread's names are
        its log name and its system name (XNetworkThread). */
    XTCPReaderClientConnection(const juce::String& threadName, const juce::String& systemName, const char* className,
                               const juce::String& ipAddress, int port);
    /** Closes the socket. The thread has been stopped by whoever deletes the connection. */
    ~XTCPReaderClientConnection() override;

    /** Writes every byte under sendLock with up to 3 attempts, each waiting at most 3000 ms for
        write readiness, reconnecting a broken connection (but for a message of a kind that
        writes once, part of which went: writesOnce); after the last failed attempt the
        connection is closed. True when written. While a caller's exchange waits for its reply,
        a message of at most C_besideLimit bytes goes behind its request at once when the socket
        has room for the whole of it (XbeginReplyWait); otherwise it waits its turn. unwritten, when given, tells whether the message
        was refused before any byte was written because the connection had been closed.
        replyFollows: the caller reads the message's reply next (an exchange). Any thread. */
    bool XsendMessage(const void* data, unsigned int length, bool* unwritten = nullptr, bool replyFollows = false);
    /** Under sendLock: stop requested, inactive, socket closed and deleted, held bytes forgotten. */
    void XcloseConnection();
    /** Under sendLock: true while the socket is connected. */
    bool XisConnected();

    /** Adds a pool to the receivers of this connection's frames, unless it is there already. */
    void XaddListener(PoolGate* pool);
    /** Removes a pool; a delivery to it that has begun may still finish. */
    void XremoveListener(PoolGate* pool);

    /** Reads the next frame of the connection's framing into the destination (room for 1024
        bytes): returns its length, or -1 when no complete frame arrived before silenceMilliseconds
        passed without data or twice that time passed since the call (both by the clock), the
        connection's thread was asked to end, or the peer closed. The
        bytes of a frame begun stay held for the next call. Call with sendLock held: a caller
        waiting for a reply holds it, so that the reader does not take the reply. */
    int XreadNextFrame(unsigned char* destination, int silenceMilliseconds);

    /** Just before a request whose reply is awaited is written, sendLock held: the complete frames
        received so far (held, or waiting on the socket) are moved into stale, for the pools'
        listeners as the reader would have handed them on; none of them is the request's reply. A
        frame begun is dropped with one log line, and with stop framing so is its tail up to its
        stop sequence when it comes after the write. A peer that closed its end leaves the socket
        closed, so that the write goes on a new connection. */
    void XtakeFramesBeforeRequest(juce::Array<juce::MemoryBlock>& stale);
    /** Hands the frames to the pools as the reader does; without sendLock, holding a use. */
    void XdeliverFrames(const juce::Array<juce::MemoryBlock>& frames);

    /** A caller's exchange, sendLock held, from its request written until its reply read: a
        message without a reply of its own sent meanwhile (XsendMessage) goes on the connection at
        once, behind the request, when the socket has room for the whole of it and the device has
        not ended the connection (XTCPSocketUtility::XsendBesideRead); the device takes it once it
        is done with the read, and a read the device dropped holds it up no longer. Anything else
        waits for sendLock, and is told sent once written whole. */
    void XbeginReplyWait();
    void XendReplyWait();
    /** Largest message sent beside a reply wait. */
    static constexpr unsigned int C_besideLimit = 1024;

    const juce::String remoteAddress;
    const int remotePort;
    /** Set to 0 by every send; advanced by the pool's tick while nobody uses the connection. */
    std::atomic<int> idleMilliseconds { 0 };
    /** Callers holding the connection, and the reader while it delivers; under useCountLock. */
    int useCount = 0;
    std::atomic<bool> active { false };
    /** The pool, once the connection is in it: its later connects are told to the absence watch
        for the pool. */
    std::atomic<const void*> absenceOwner { nullptr };
    /** True: the tick closes the connection once idle beyond the pool's limit. Set by every
        look-up from the caller's flag. */
    std::atomic<bool> closeWhenIdle { true };
    /** Set by XcloseConnection and by a stop request (XrequestStop, which wakes the thread; it
        ends within one read step of 10 ms and one pause of 50 ms unless a listener holds it);
        ends the reader, a caller's reply read and further send attempts. */
    std::atomic<bool> stopRequested { false };
    /** Held during the connect, one whole send with its retries, a caller's exchange and one
        framing call of the reader. */
    juce::CriticalSection sendLock;
    juce::CriticalSection useCountLock;

    static constexpr int C_readerSilenceMilliseconds = 10;
    static constexpr int C_readerPauseMilliseconds = 50;

protected:
    /** The reader: reads one frame under sendLock (10 ms of silence), hands it to its pools
        outside the lock holding a use of the connection meanwhile, and pauses 50 ms when nothing
        came. */
    void xrun() override;
    /** Marks the stop requested; the thread's event wakes its pause. Any thread. */
    void xwakeUp() override;

    /** Where the connection's bytes are cut into frames; under sendLock. Set up by the kind. */
    XGenericFrameReader frameReader;
    /** The kind's messages must not reach the device twice (generic strings): one that its
        connection broke after part of it went is not written again on a new connection
        (XTCPSocketUtility::XsendWithRetries). Set by the kind before the connection is used. */
    bool writesOnce = false;
    /** Begins every log line of the connection ("XTCPGenericClientConnection"...). */
    const char* const className;

private:
    bool xconnect();
    void xchangeUseCount(int delta);
    void xdeliver(unsigned char* frame, unsigned int length);

    /** Under sendLock; null once closed. */
    std::unique_ptr<juce::StreamingSocket> socket;
    /** Set while a caller's exchange waits for its reply; under besideLock, which also guards
        the socket's writes and its close while it is set. */
    std::atomic<bool> replyWaiting { false };
    juce::CriticalSection besideLock;
    /** A message sent beside a reply wait: true when this way was taken, sent telling whether it
        went. */
    bool xsendBesideReplyWait(const void* data, unsigned int length, bool& sent);
    /** A message was written whole on the socket as it stands (XTCPSocketUtility::XsendWithRetries);
        under sendLock. */
    bool carriedMessage = false;
    /** Guards genericListeners. */
    juce::CriticalSection listenerLock;
    /** The pools that receive this connection's frames; shared so that a pool may go first. */
    juce::Array<PoolGate::Ptr> genericListeners;

    JUCE_DECLARE_NON_COPYABLE(XTCPReaderClientConnection)
};

/** What the three reader pools share: the map with its refused addresses, the hand-out and
    give-back of uses, the tick and the stop. */
class XTCPReaderClientPool : public XGenericProtocolListener, public XNetworkTimerListener
{
public:
    XTCPReaderClientPool();
    /** Refuses further deliveries from connections (waiting for those in progress) and deletes
        the connections still held; the owner called XstopClient before. */
    ~XTCPReaderClientPool() override;

    /** Removes connections nobody uses that are inactive, or (closing them) idle beyond the limit
        with closeWhenIdle set, or any with the limit -1; counts the refused addresses down. Removed
        connections go to the thread clean-up. Network tick. */
    void XtimerCallback() override;
    /** Gives back one use: under the pool's lock, then the connection's count lock. The last use
        of a connection replaced meanwhile hands it to the thread clean-up. */
    void XreleaseConnection(XTCPReaderClientConnection* connection);
    /** Leaves the network tick, stops running, asks every connection's thread to end and waits
        (120000 ms each, without the pool's lock, so that a listener may still use the pool
        meanwhile), repeating in 1 s steps until every thread has ended and no caller holds a
        connection; then deletes them. Never cancels a thread. Not on a connection's thread. */
    void XstopClient();

    /** Guards both maps, running and the hand-out and give-back of uses. */
    juce::CriticalSection clientLock;
    /** Keyed by address ":" port; owned. */
    juce::HashMap<juce::String, XTCPReaderClientConnection*> connections { 101 };
    /** Keys the pool refuses to connect to (xcreateConnection gave none), with the ticks left
        during which they are refused without a second look. */
    juce::HashMap<juce::String, int> refusedAddresses { 101 };
    /** Closed connections replaced in the map while a holder still used them; owned; handed to the
        thread clean-up once nobody holds them. */
    juce::Array<XTCPReaderClientConnection*> retired;
    /** Keys whose new connection is being connected now, without clientLock; under clientLock. */
    XConnectReservations connecting;
    /** -1: a connection nobody uses goes at the next tick. */
    int idleLimitMilliseconds = 2000;
    /** Set by the owner after registering with the tick; while false nothing is found or created. */
    bool running = false;

    static constexpr int C_refusedTicks = 30;
    static constexpr int C_stopMilliseconds = 120000;

protected:
    /** The look-up every reader pool shares, under clientLock save for a new connection's
        connect (a caller asking meanwhile for the same key waits for its outcome; the caller
        holds no clientLock of its own): the active connection for the key
        with one use taken, closeWhenIdle set from the caller and its thread started. A pooled
        connection that was closed leaves the map here (handed to the thread clean-up now when
        nobody holds it, else when its last holder gives it back) and is replaced; else, when
        create is set, the key is not refused and its device is not away (XDeviceAbsenceWatch), a
        new connection (created is then true): kept when it connected, otherwise handed to the
        thread clean-up, and the failure told to the watch (a connect that made the caller wait
        makes the device away; a refused connect holds nothing off). Null when not running, or
        without a usable connection. */
    XTCPReaderClientConnection* xlookUp(const juce::String& ipAddress, int port, bool closeWhenIdle, bool create,
                                        bool& created, XGenericProtocolDescription* description);
    /** A new, unstarted connection of the pool's kind; null when the pool refuses the address
        and port (then refused for C_refusedTicks ticks). */
    virtual XTCPReaderClientConnection* xcreateConnection(const juce::String& ipAddress, int port,
                                                          XGenericProtocolDescription* description) = 0;
    /** Closes the pool's way in for connections (waiting for deliveries in progress); first thing
        of every pool kind's destructor. */
    void xendForDestruction();

    static juce::String xkey(const juce::String& ipAddress, int port);
    /** Asks the connection's thread to end and hands the connection to the thread clean-up. */
    static void xhandOver(XTCPReaderClientConnection* connection);
    /** Hands every retired connection nobody holds to the thread clean-up. With clientLock. */
    void xhandOverRetired();

    /** The pool as its connections see it. */
    XTCPReaderClientConnection::PoolGate::Ptr gate;

    JUCE_DECLARE_NON_COPYABLE(XTCPReaderClientPool)
};
