#pragma once
// One pooled TCP connection to a Kaltor device (device ID, IP address and port), with a thread of
// its own named "TCP_Kaltor_" followed by the port. Callers on any thread send frames and make
// request/reply exchanges on it; the thread sends the keep-alive frame 5000 ms after the last
// frame written and, on an asynchronous connection, reads the frames the device sends of its own
// accord and hands them to its listeners. Created and owned by XTCPKaltorClient; stopped and
// deleted by the pool or by the network thread clean-up, never by itself. A stop request shuts the socket down and ends every
// send, read and retry on the connection, also those of callers on other threads.

#include <juce_core/juce_core.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "net/XDeliveryGate.h"
#include "net/XKaltorProtocolListener.h"
#include "net/XNetworkThread.h"
#include "net/XRequestLine.h"

class XTCPKaltorClientConnection : public XNetworkThread, private XRequestLine::XWire
{
public:
    /** The way to a listener (the pool that created the connection): the listener closes it
        before it is deleted, so that a frame being handed on when that happens is waited for and
        no later frame reaches it. */
    using ListenerGate = XDeliveryGate<XKaltorProtocolListener>;

    /** Connects to the address and port with a 3000 ms limit (Nagle off). When that fails the
        connection is logged, has no socket, is inactive and closed; it is never started then. The
        keep-alive frame (null: none) is copied. */
    XTCPKaltorClientConnection(unsigned long long deviceID, const juce::String& ipAddress, int port,
                               bool asynchronous, const void* keepAliveMessage, unsigned int keepAliveLength);
    /** Closes the socket. The thread has been stopped by whoever deletes the connection (it is
        asked to and waited for otherwise). */
    ~XTCPKaltorClientConnection() override;

    /** Writes one complete frame under the send lock: up to 3 attempts, each waiting at most
        3000 ms for writability before every chunk. On a request connection whose device has
        closed its end (or reset the connection) the frame goes on a new connection at once. While the connection stands, an attempt goes
        on from the first byte not yet sent, so the device sees the frame once and whole; after a
        broken connection it is connected again and the frame written from its first byte. After
        the last failed attempt the connection is closed; the last attempt does not connect
        again. True when written. unwritten, when given, tells whether the frame was refused
        before any byte of it was written because the connection had been closed or given up
        (the caller may send it on a new connection). Any thread. */
    bool XsendMessage(const void* data, unsigned int length, bool* unwritten = nullptr);
    /** A frame the device answers although nobody awaits a reply, on a request connection: one
        exchange like XsendMessageAndGetReply, whose answer (when one comes within
        waitMilliseconds) lands in answer with its length in answerLength. No answer in that time
        closes the connection, so that a late answer is never taken as another request's reply;
        answerLength is 0 then. True when the frame was written; unwritten as for XsendMessage.
        Any thread. */
    bool XsendMessageAndTakeAnswer(const void* data, unsigned int length, juce::MemoryBlock& answer,
                                   unsigned int& answerLength, unsigned int waitMilliseconds, bool* unwritten = nullptr);
    /** One exchange on the connection's request line (XRequestLine): writes the frame when the
        line gives it its turn and waits for its reply, the frame that names it (or, when nothing
        else awaited could take it, a bare "Ok" or "Error"), into reply (grown when too small).
        What the device sent before the write on a connection with nothing else awaited is no
        reply to it and is dropped just before the write, with one log line. A read holds no
        other request up: a write or a command is written behind it on the same connection, and
        each reply goes to the request it names (XfitReply); a device found answering out of turn
        is served one request at a time from then on. The wait is at most waitMilliseconds by
        the clock from the moment the request is the first awaited; a reply whose ESC came within
        them gets them again from its ESC, and one second more for every C_minimumFramePace bytes
        of it that have come. Returns the reply's length (also in replyLength), or -1; a failed
        write or a missing reply closes the connection, and every request on it ends. A frame
        that cannot be a reply (a value update the device sends of its own accord) arriving
        meanwhile goes to the listeners once the exchange has ended, and the wait goes on.
        Refused with -1 on an asynchronous connection. unwritten (when given): the request may
        go on a new connection: nothing of it was written, or it sets a value outright whose
        answer was lost with the connection (it goes again with its newest value). A read the
        device dropped (the look behind it answered first, or its reply could not be told from
        another's) ends with -1 and dropped set, without a line, to be asked again. cut: the
        read was withdrawn for a write (XcutRead). Any thread. */
    int XsendMessageAndGetReply(const void* data, unsigned int length, juce::MemoryBlock& reply,
                                unsigned int& replyLength, unsigned int waitMilliseconds, bool* unwritten = nullptr,
                                bool* cut = nullptr, bool* dropped = nullptr);
    /** Under the send lock: closed, inactive, socket closed and deleted; every request awaited
        on it fails. Any thread. */
    void XcloseConnection();
    /** The read of the target key (0: any read) awaited on the connection, or waiting for its
        turn on it, once it has waited at least waitedMilliseconds with no byte of its reply
        come, is withdrawn for a write of its own proxy: its caller gets -1 and cut at once,
        without a line. The connection stays; the reply of a read already written, when it
        comes, is dropped, and the write goes behind it. True when a read was withdrawn. Any
        thread. */
    bool XcutRead(juce::uint32 waitedMilliseconds, long long targetKey = 0);
    /** The read frame asks for the target key (0: any read). */
    static bool XreadIsFor(const void* read, unsigned int length, long long targetKey);
    /** How long ago the connection was made. Any thread. */
    long long XconnectedMilliseconds() const { return line.XconnectedMilliseconds(); }
    /** The keep-alive of the connection's thread, sent when nothing but a read is awaited:
        false when another request is awaited (tried again soon). Its reply goes to the
        listeners. Own thread. */
    bool xtryKeepAlive(juce::MemoryBlock& frameBlock, short& frameShrinkCountdown);
    /** The connection has work of its own for its thread: frames to read (asynchronous) or
        keep-alives to send. A request connection without keep-alives needs none. */
    bool XneedsThread() const { return asynchronous || keepAliveMessage.getSize() > 0; }

    /** What an exchange is to the device, told by its frame's command word: a read ("Get",
        "GetStr", "GetFileInfo", and "Download" and "DownloadFile", which fetch a block or a
        file's chunk from it: it changes nothing on the device, its reply names what it answers,
        and it can be asked again), a write ("Set", "SetStr": a touch, which a read never holds
        up), or another request (the keep-alive among them). */
    enum class XExchangeKind
    {
        request,
        read,
        write
    };
    static XExchangeKind XkindOf(const void* frame, unsigned int length);
    /** How long a read of a proxy is left to finish before that proxy's write withdraws it: a
        read the device answers at once just finishes. */
    static constexpr juce::uint32 C_readYieldMilliseconds = 200;
    /** How long a read waits with nothing behind it before the keep-alive is sent behind it: a
        device that answers the keep-alive and not the read has dropped the read. */
    static constexpr juce::uint32 C_readLookMilliseconds = XRequestLine::C_lookMilliseconds;
    /** The family's part of the request line: how a frame stands to a request (both from ESC to
        CR). A read is named by a reply segment's target (a Get's targets, "GetFileInfo"'s file
        information targets, a Download's target), a keep-alive by "KeepAlive", a request with a
        message ID by that ID, a command by a frame of its own word; a bare "Ok" or any "Error"
        could be any request's. Trusts no length. */
    static XRequestLine::XFit XfitReply(const unsigned char* request, size_t requestLength, const unsigned char* frame,
                                        size_t frameLength);

    /** Adds a listener's gate unless it is there already; the connection shares it. */
    void XaddListener(ListenerGate* listener);
    /** Removes a listener's gate. A frame being handed on may still reach the listener until the
        listener closes its gate. */
    void XremoveListener(ListenerGate* listener);

    /** Longest frame, CR included, that the receive block grows to. A frame without CR within this
        many bytes closes the connection, so that a peer that never ends its frame cannot make the
        process allocate without limit. */
    static constexpr unsigned int C_maximumFrameLength = 4u * 1024u * 1024u;
    /** Bytes per second at which a frame that began within a reply wait may go on arriving after
        the wait: every so many bytes of it that have come give the wait one second more. */
    static constexpr unsigned int C_minimumFramePace = 65536;
    /** Size of the receive block at creation and after a large frame has passed. */
    static constexpr unsigned int C_receiveBlockSize = 1024;
    /** The framer of the bytes a connection has read (held, of which heldBytes are in): a complete
        frame from ESC to CR at their front is moved into reply (grown when too small), its length
        in replyLength, and out of the held bytes. Bytes before the first ESC are dropped.
        scannedBytes remembers how far the front frame was searched for its CR. Returns the
        frame's length, or 0 while no frame is complete. */
    static unsigned int XtakeHeldFrame(unsigned char* held, unsigned int& heldBytes, unsigned int& scannedBytes,
                                       juce::MemoryBlock& reply, unsigned int& replyLength);

    /** True for a frame that answers no request: its command word is one the device sends only
        of its own accord (a value update or a heartbeat). */
    static bool XisNotificationFrame(const void* frame, unsigned int length);

    /** The message ID a frame names ("<", decimal digits, ">" right behind the blank that follows
        its command word); 0, as for a message, when it names none. */
    static long long XframeMessageID(const void* frame, unsigned int length);

    /** Time from the last frame written to the next keep-alive. */
    static constexpr int C_keepAliveMilliseconds = 5000;
    /** Reply wait of a keep-alive on a synchronous connection. */
    static constexpr unsigned int C_keepAliveReplyMilliseconds = 3000;
    /** How soon a keep-alive that came due while another caller held the connection is tried
        again. */
    static constexpr int C_keepAliveBusyMilliseconds = 200;

    const unsigned long long deviceID;
    const juce::String ipAddress;
    const int port;
    /** Cleared by every send; advanced by the pool's tick while idle counting is on. */
    std::atomic<int> idleMilliseconds { 0 };
    /** Millisecond counter when a frame was last written whole (0 before the first); the
        keep-alive is due C_keepAliveMilliseconds after it. */
    std::atomic<juce::uint32> lastWrittenMilliseconds { 0 };
    /** Holders that got the connection from the pool and have not given it back; under countLock,
        changed with the pool's lock held (or by the connection's own thread around its own work). */
    int useCount = 0;
    /** The socket is usable. Cleared by XcloseConnection and by the owner's release. */
    std::atomic<bool> active { false };
    /** The pool, once the connection is in it: its later connects are told to the absence watch
        for the pool. */
    std::atomic<const void*> absenceOwner { nullptr };
    /** The pool's tick counts idle time: set from the latest caller of the pool's look-up. */
    std::atomic<bool> countIdle { false };
    /** The constructor's connect went through (set before the connection is handed out). */
    bool connectedOnce = false;
    /** Set when the connect failed and by XcloseConnection; ends the thread's loop. */
    std::atomic<bool> closed { true };
    /** Frames are read by the thread; no request/reply exchanges. */
    const bool asynchronous;

    /** Serialises everything that writes or reads the socket: a request and its reply stay one
        exchange, and keep-alives and the asynchronous reader wait for it. */
    juce::CriticalSection sendLock;
    /** Guards useCount. */
    juce::CriticalSection countLock;

protected:
    /** The connection thread until closed or told to exit: on an asynchronous connection
        unsolicited frames, sleeping until data comes; keep-alives on every connection. A request
        connection's thread sleeps until its next keep-alive. Both are woken early by a stop or a
        close. */
    void xrun() override;
    /** Part of every stop request: shuts the socket down, so that a wait on it ends at once. */
    void xwakeUp() override;

private:
    /** The asynchronous reader's sleep: until the socket has data, the limit (-1: none) passes,
        or a stop, a close or a new connection wakes it. Own thread, sendLock not held. */
    void xwaitForData(int limitMilliseconds);
    /** Reads the next frame from ESC to CR into reply (grown when too small) and sets replyLength.
        Gives up when waitMilliseconds have passed by the clock since the call (for a frame that
        began during the call: since its ESC, with the time its bytes earn at C_minimumFramePace,
        when later), when the thread is told to exit or when the connection closes. Returns the
        frame's length or -1. Call with sendLock held. */
    int xreadNextMessage(juce::MemoryBlock& reply, unsigned int& replyLength, int waitMilliseconds);
    /** XtakeHeldFrame over the receive block; a grown block goes back to its first size when the
        countdown ends with nothing held. */
    unsigned int xtakeHeldFrame(juce::MemoryBlock& reply, unsigned int& replyLength);
    /** The connection lost while reading: logged, its held bytes dropped and it closed; -1, as a
        read that failed returns. Called by the thread that reads the socket. */
    int xdropLostConnection();
    /** XsendMessage; checkEnd false when the caller has just looked for the device's end.
        mayReconnect: nobody else reads or awaits anything on the connection, so that a broken
        connection may be made again for the frame (never under another thread's read). anyByte:
        some of the frame reached a connection. */
    bool xsendFrame(const void* data, unsigned int length, bool checkEnd, bool* unwritten = nullptr,
                    bool mayReconnect = true, bool* anyByte = nullptr);
    /** How an exchange ended. */
    enum class Exchange
    {
        replied,    ///< the reply is in the caller's block
        unanswered, ///< written; no reply in time (the connection is closed)
        failed,     ///< not written (or not whole), or the read failed; the connection is closed
        dropped,    ///< a read the device dropped: it answered the request behind it
        cut,        ///< a read withdrawn for a write (XcutRead)
        lost,       ///< written whole; the connection ended before its answer
        busy        ///< not admitted at once (a try only): another request is awaited
    };
    /** The exchange of XsendMessageAndGetReply and XsendMessageAndTakeAnswer: frames that cannot
        be a reply are collected in notifications for the caller to hand on once it has ended.
        tryOnly: busy at once when another request than a read is awaited. */
    Exchange xexchange(const void* data, unsigned int length, juce::MemoryBlock& reply, unsigned int& replyLength,
                       unsigned int waitMilliseconds, bool* unwritten, juce::Array<juce::MemoryBlock>& notifications,
                       bool tryOnly = false);
    /** The receive block has room for more of the frame at its front (grown up to
        C_maximumFrameLength); false when the frame is beyond it, which closes the connection. */
    bool xroomForFrame();
    /** The request line's wire (XRequestLine::XWire), on the thread holding the line's reader's
        part: one read of the socket, every complete frame handed to the line (value updates
        passed on for the listeners); the bytes held of a frame not yet whole, or -1 when the
        connection was lost (it is closed then). */
    long long XreadStep(int milliseconds) override;
    /** The keep-alive frame written behind a read left alone (none without a keep-alive frame);
        the connection is not made again under the reader. */
    bool XwriteLook(const unsigned char* read, size_t readLength, std::vector<unsigned char>& look) override;
    /** A reply wait ran out: the connection is closed. */
    void XgiveUp() override;
    /** The device in log lines: device ID, an at sign, IP address, ":" and port. */
    static std::string destinationOf(unsigned long long deviceID, const juce::String& ipAddress, int port)
    {
        return (juce::String(deviceID) + "@" + ipAddress + ":" + juce::String(port)).toStdString();
    }
    /** A frame read goes to the line, or is passed on when the device sent it of its own accord. */
    void xhandFrameToLine(const juce::MemoryBlock& frame, unsigned int length);
    /** How the line treats the request: a read, a value set outright ("Set"/"SetStr" of a
        parameter), the keep-alive, or a command (anything else, a device setting among them). */
    static XRequestLine::XKind xlineKindOf(const void* frame, unsigned int length);
    /** The targets a read's reply names: its request's segment targets, and for "GetFileInfo"
        the file information targets. */
    static std::vector<long long> xreadKeys(const unsigned char* read, unsigned int length);
    /** The target keys of a frame's segments, but the system's answer targets ("/Int/..."). */
    static std::vector<long long> xframeKeys(const unsigned char* frame, unsigned int length);
    /** Hands collected frames to the listeners; no lock held. */
    void xnotifyCollected(const juce::Array<juce::MemoryBlock>& notifications);
    /** One write attempt of the frame from byte sent on, advancing sent by what the socket took.
        lastResult gets -1 after a failed send, else the bytes of the last partial send (0 when
        none); broken tells that the connection cannot be continued. True when everything was
        written. */
    bool xwriteAttempt(const unsigned char* data, unsigned int length, unsigned int& sent, int& lastResult,
                       bool& broken);
    /** A frame that came to the connection's thread in frameBlock (of sizeBefore bytes before
        the read) goes to the listeners; a block that grew for it starts its shrink countdown. */
    void xhandOnFrame(juce::MemoryBlock& frameBlock, size_t sizeBefore, unsigned int length, short& frameShrinkCountdown);
    /** The keep-alive exchange of the connection's thread, sendLock held: on a synchronous
        connection its reply goes to the listeners. */
    void xsendKeepAlive(juce::MemoryBlock& frameBlock, short& frameShrinkCountdown);
    /** Hands the frame to every listener, the last first; none is called with a lock held. */
    void xnotifyListeners(juce::MemoryBlock& frame, unsigned int length);
    /** The connection's own thread taking and giving back one use around its work. */
    void xchangeUseCount(int delta);
    /** Connects the socket (3000 ms) and switches Nagle off, forgetting held bytes; true when
        connected. Call with sendLock held. */
    bool xconnectSocket();
    /** Just before a request is written, sendLock held: drops the held bytes and those waiting on
        the socket (one log line when there were any). True when the device has ended the
        connection meanwhile. */
    bool xdropStaleBytes();
    /** Before a frame is written on a request connection, sendLock held: a connection whose
        device closed its end or reset it (ended: known to be so; else looked at without waiting)
        is connected again (one log line). False when that failed; the connection is closed then. */
    bool xreplaceEndedConnection(bool ended);

    /** Under sendLock; null once the connection is closed or failed to connect. Replaced or
        deleted only with socketLock held as well. */
    std::unique_ptr<juce::StreamingSocket> socket;
    /** Guards the socket pointer against xwakeUp and XcloseConnection while the reader of a
        request connection waits on it without sendLock (writers behind it take sendLock). */
    juce::CriticalSection socketLock;
    /** The requests waiting for their turn on the connection and those awaited on it; its own
        lock is innermost (taken under sendLock and socketLock, never the other way round). */
    XRequestLine line { &XTCPKaltorClientConnection::XfitReply, destinationOf(deviceID, ipAddress, port),
                        C_minimumFramePace };
    /** The frame block of the line's reader's part. */
    juce::MemoryBlock readerFrame { C_receiveBlockSize };

    /** The socket blocks in reads for at most one read step (set at connect); under sendLock. */
    bool blockingReads = false;
    /** A frame has been written whole on the socket as it stands; cleared by each connect, under
        sendLock. A socket that the device ended before it carried one was refused (reset as it
        was taken, as by a device at its limit of connections): it is not connected again at once,
        which would only be refused again, but by the caller's next try, at the device's pace. */
    bool carriedFrame = false;

    /** Bytes read and not yet handed out; under sendLock. */
    juce::HeapBlock<unsigned char> receiveBlock;
    unsigned int receiveCapacity = 0;
    unsigned int heldBytes = 0;
    /** How far the held bytes have been searched for the CR of the frame at their front. */
    unsigned int scannedBytes = 0;
    /** Frames left before a grown receive block goes back to C_receiveBlockSize; -1 when not grown. */
    short shrinkCountdown = -1;

    /** Own copy of the pool's keep-alive frame; empty when none. */
    juce::MemoryBlock keepAliveMessage;

    /** Guards listeners. */
    juce::CriticalSection listenerLock;
    /** The gates of the listeners (the creating pool), shared with them. */
    juce::Array<ListenerGate::Ptr> listeners;

    JUCE_DECLARE_NON_COPYABLE(XTCPKaltorClientConnection)
};
