#pragma once
// The request line of one device connection: the requests waiting for their turn on it and those
// written and awaited, for every device family alike. It decides the turn (at most one read and one
// other request on the wire, or one at a time once the device is found answering out of turn),
// hands each reply to the request it names, holds a frame that more than one request could take
// until the others are settled, looks behind a read left alone, gives up at the reply wait, and
// ends every request when the connection ends or the line is stopped.
//
// The line does not own the socket. Its connection writes each request when the line gives it its
// turn, and reads the socket for the line when the line asks it to (XWire::XreadStep), on the
// thread of whichever caller holds the reader's part: one thread at a time reads. The family says
// only how a frame stands to a request (XFitter, over bytes and length). Any thread calls it; one
// mutex of its own guards it, innermost (nothing else is locked under it and no call of XWire is
// made with it held), and its waiters sleep on its own condition variable.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class XRequestLine
{
public:
    /** How a frame stands to a request awaited on the line. */
    enum class XFit
    {
        fitsNot, ///< it cannot be this request's reply
        couldBe, ///< it may be (a bare acknowledgement, an error without a name)
        names    ///< it names this request (its targets, its command word, its message ID)
    };
    /** The family's part: how the frame (frameLength bytes) stands to the request whose first
        bytes (C_keptBytes at most) are request. It trusts no length and reads no byte beyond
        those given. */
    using XFitter = XFit (*)(const unsigned char* request, size_t requestLength, const unsigned char* frame,
                             size_t frameLength);

    /** What a request is to the device: how its turn is given and how it ends when its reply
        cannot be known. */
    enum class XKind
    {
        read,     ///< changes nothing on the device: asked again when its reply cannot be known
        value,    ///< sets a value outright: may go again with its newest value (owed)
        command,  ///< anything else: never sent twice once written (told failed)
        keepAlive ///< the connection's keep-alive: its answer, whatever it says, is its own
    };

    /** How a request ended. */
    enum class XOutcome
    {
        waiting,   ///< not ended yet
        replied,   ///< its reply is in the caller's bytes
        dropped,   ///< a read the device dropped, or whose reply could not be told: ask it again
        cut,       ///< a read withdrawn (XcutRead)
        unwritten, ///< nothing of it was written: it may go on the next connection
        owed,      ///< a value written whose answer never came or could not be told: send it again
                   ///< with its newest value on the next connection
        failed,    ///< written and never answered (a command, a read or a keep-alive the
                   ///< connection ended under), or not written whole
        timedOut,  ///< the first awaited request whose reply wait ran out: the connection is given up
        stopped    ///< the line was stopped
    };

    /** What the connection does for the line. Every call is made without the line's lock held. */
    class XWire
    {
    public:
        virtual ~XWire() = default;
        /** The reader's part, on the calling thread, which alone reads the socket meanwhile:
            reads once for at most milliseconds (0: what is there now) and hands every complete
            frame to XframeCame (frames for nobody, like value updates the device sends of its
            own accord, to XpassOn instead). Returns how many bytes of a frame begun and not
            yet whole it holds (0 for none), or -1 when the connection was lost; the line ends
            every request then (XendConnection). */
        virtual long long XreadStep(int milliseconds) = 0;
        /** Writes the look behind the read left alone whose kept bytes are given: a request that
            changes nothing, answered at once by a device that still works, whose reply names it.
            Its bytes go into look. False when none was written (the family has none, or its
            write failed: the connection then ends itself). */
        virtual bool XwriteLook(const unsigned char* read, size_t readLength, std::vector<unsigned char>& look) = 0;
        /** The reply wait of the first awaited request ran out: the connection ends (shut down,
            so that nothing is written or read on it any more). The line ends its requests after
            this returns, whether or not the connection called XendConnection. */
        virtual void XgiveUp() = 0;
    };

    /** One request on the line, from XaskTurn until its caller has its outcome. */
    struct XRequest;
    using XTicket = std::shared_ptr<XRequest>;

    /** A line for one connection with the family's fitter. destination names the device in the
        line's log lines. minimumFramePace: bytes per second at which a reply begun within its
        wait may go on coming after it (each so many bytes give the wait one second more). */
    XRequestLine(XFitter fitter, std::string destination, unsigned int minimumFramePace = 65536);
    ~XRequestLine();

    /** Bytes of a request kept to tell its reply by (and to pick a read to withdraw). */
    static constexpr size_t C_keptBytes = 1024;
    /** A read awaited alone this long, no byte of a reply on its way, gets one look behind it
        (XWire::XwriteLook); the look's reply coming first tells that the device dropped it. */
    static constexpr unsigned int C_lookMilliseconds = 1000;
    /** As C_lookMilliseconds on a connection whose device answers out of turn (at the absence
        watch's pace): such a device may answer the look before a slow read it still works on. */
    static constexpr unsigned int C_lookOutOfTurnMilliseconds = 3000;
    /** Reply wait of a look once it is the first awaited; also how long a frame is held for a
        later one to settle whose it is, after which its candidates end unknown. */
    static constexpr unsigned int C_lookReplyMilliseconds = 3000;

    // -------------------------------------------------------------------- a caller's request

    /** Enters a request (its bytes, of which C_keptBytes are kept) at the end of the line and
        waits for its turn, reading for the requests awaited meanwhile when nobody else does.
        replyMilliseconds: its reply wait, counted from the moment it is the first awaited.
        tryOnly: it is not left waiting; it ends at once with the outcome unwritten when it
        cannot go now. Returns the ticket; when XisMyTurn(ticket) is true the caller writes the
        request now and tells XwriteEnded, else the request has ended (XoutcomeOf: cut,
        unwritten, stopped). */
    XTicket XaskTurn(XKind kind, const unsigned char* bytes, size_t length, unsigned int replyMilliseconds,
                     bool tryOnly = false);
    /** The request given its turn: its caller is to write it now. */
    bool XisMyTurn(const XTicket& ticket) const;
    /** The caller's write of its request ended: whole, or not (anyByte: some of it reached the
        socket). A request not written whole ends (unwritten when nothing of it went, else failed
        or, for a value, owed); the caller closes the connection then. One written whole is
        awaited from now on. */
    void XwriteEnded(const XTicket& ticket, bool whole, bool anyByte);
    /** Waits until the request written has its outcome, reading for the line whenever nobody else
        does. The reply, when it came, is moved into reply. Returns the outcome. A caller whose
        JUCE thread is asked to stop ends at once with stopped (as does one waiting for its turn
        in XaskTurn); a request written stays on the wire, its reply dropped when it comes. */
    XOutcome XawaitReply(const XTicket& ticket, std::vector<unsigned char>& reply);
    /** The outcome of an ended request (waiting while it is not ended). */
    XOutcome XoutcomeOf(const XTicket& ticket) const;

    /** Every read awaited or waiting for its turn that which picks (by its kept bytes) is
        withdrawn: at once while it waits for its turn; written, once it has waited
        waitedMilliseconds with no byte of a reply on its way. Its caller gets cut at once; a
        written one stays on the line, its reply dropped when it comes. True when one was. */
    bool XcutRead(unsigned int waitedMilliseconds, const std::function<bool(const unsigned char*, size_t)>& which);

    // -------------------------------------------------------------------- the connection's part

    /** A complete frame read on the connection (from XWire::XreadStep). It goes to the awaited
        request it names, or, when none names it, to the only one it could be. A frame that more
        than one could take is held until the others are settled by later frames (a look is
        written behind the read it could be, whose named reply settles it); one that fits none,
        or answers that cannot be told apart, mark the device as answering out of turn (one log
        line). A later request's reply before an earlier read's ends the read dropped (to be asked
        again), and, unless it was the look's, marks the device as answering out of turn. */
    void XframeCame(const unsigned char* frame, size_t length);
    /** The connection found a reply where none can be (one that came while nothing was
        awaited, as a dropped read's late answer): the device answers out of turn from now on
        on this connection (one log line). */
    void XmarkOutOfTurn(const char* why);
    /** A frame for the connection's listeners (a value update), read by the reader's part. */
    void XpassOn(const unsigned char* frame, size_t length);
    /** Takes the frames for the listeners gathered so far (those passed on, and the replies to
        looks), for the caller to hand on with no lock held. */
    void XtakePassOn(std::vector<std::vector<unsigned char>>& frames);
    /** The connection ended (a FIN, a reset, a bad frame, a close): every request on the wire
        ends at once (a value owed; a read, a command or a keep-alive failed) and every one
        waiting for its turn ends unwritten, to go on the next connection; the line takes no
        request until XrenewConnection. Any thread; idempotent. */
    void XendConnection();
    /** The connection was made again (nothing awaited on it): the line takes requests again,
        and serves them as a device that answers in turn until found otherwise. */
    void XrenewConnection();
    /** Every request ends at once with stopped and no request is taken any more; every waiter
        wakes. Any thread. */
    void Xstop();

    /** Nothing is written or waiting: the connection may be closed or made again. */
    bool XisIdle() const;
    /** Nothing is written and nobody reads: the caller given its turn alone uses the socket
        until its write is done (it may drop what came before it, or make the connection again). */
    bool XisClear() const;
    /** Some request is written and awaited. */
    bool XisAwaiting() const;
    /** The device was found answering out of turn on this connection: one request at a time. */
    bool XisOutOfTurn() const;
    /** A thread holds the reader's part now. */
    bool XisReading() const;
    /** How many requests wait for their turn now (asked, not given it). */
    size_t XwaitingCount() const;
    /** How long ago the connection was made (the line made, or XrenewConnection). */
    long long XconnectedMilliseconds() const;

private:
    struct XHeld;
    struct XThreadStopWake;
    /** Under lock: the request may be given its turn now. */
    bool xadmissibleLocked(const XRequest& request) const;
    /** Under lock: the request given its turn, or none. */
    void xadmitLocked();
    /** Under lock: the request ends with the outcome, leaving the line and the wire. */
    void xendLocked(const XTicket& request, XOutcome outcome);
    /** Under lock: the outcome of a request whose reply cannot be known. */
    static XOutcome xunknownOutcome(const XRequest& request);
    /** Under lock: the frame goes to the request; earlier reads unanswered mark the device. */
    void xgiveLocked(const XTicket& request, const unsigned char* frame, size_t length);
    /** Under lock: held frames whose candidates are down to one go to it; those that cannot be
        settled end their candidates unknown. */
    void xsettleHeldLocked();
    /** Under lock: the first written request starts its reply wait. */
    void xheadLocked();
    /** Under lock: the device answers out of turn (one log line the first time). */
    void xmarkOutOfTurnLocked(const char* why);
    /** Waits (guard holding lock) until done(), reading for the line whenever nobody else does. */
    void xwaitReading(std::unique_lock<std::mutex>& guard, const std::function<bool()>& done);
    /** One turn of the reader's part, lock held by guard on entry and exit: a look, a give-up
        or a read step. */
    void xreaderStep(std::unique_lock<std::mutex>& guard);

    const XFitter fitter;
    const std::string destination;
    const unsigned int minimumFramePace;
    /** Guards everything below and every XRequest; innermost. */
    mutable std::mutex lock;
    /** Woken whenever a request is admitted, answered, withdrawn or ends, and when the reader's
        part is let go. */
    std::condition_variable changed;
    /** Requests waiting for their turn, in the order asked. */
    std::deque<XTicket> waiting;
    /** Requests given their turn and written (or being written), in the order written. */
    std::deque<XTicket> onWire;
    /** Frames held until elimination settles whose they are. */
    std::deque<std::shared_ptr<XHeld>> held;
    /** Frames for the listeners. */
    std::vector<std::vector<unsigned char>> passOn;
    /** Bytes the reader held of a frame not yet whole after its last step. */
    long long heldBytes = 0;
    bool readerActive = false;
    bool outOfTurn = false;
    bool ended = false;
    bool stopped = false;
    /** The head's reply began to come (its wait counts from the frame's start from then on). */
    bool frameBegun = false;
    std::chrono::steady_clock::time_point frameStart {};
    std::chrono::steady_clock::time_point connectedAt = std::chrono::steady_clock::now();
    XWire* wire = nullptr;

public:
    /** The connection that reads and writes for the line; set once, before the first request. */
    void XsetWire(XWire& connectionWire) { wire = &connectionWire; }
};
