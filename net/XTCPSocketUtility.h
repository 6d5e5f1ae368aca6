#pragma once
// Socket operations shared by the TCP servers' processors and the TCP client connections: the
// options of a control socket, a bounded read that tells "nothing yet" from "peer gone", and
// writes that never raise a broken-pipe signal. Static; safe from any thread on a socket that the
// caller has to itself.

#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <memory>

#include "net/XTurnSignal.h"

class XTCPSocketUtility
{
public:
    XTCPSocketUtility() = delete;

    /** Control traffic is small request/reply frames: Nagle's delay is switched off, and where
        the system offers it the socket never raises a broken-pipe signal. */
    static void XsetControlSocketOptions(juce::StreamingSocket& socket);

    /** A device socket of the client pools: the control options, and a mark (a limit on bytes
        left unacknowledged, C_unacknowledgedMilliseconds, far beyond any pause of a device) by
        which the waits of this class know it. It keeps the system's congestion control, so that a
        large write keeps the system's pace over any link; what TCP sends again (a lost segment, a
        probe of a shut window) backs off to C_resendCapMilliseconds at most, plus the link's round
        trip, so that what the device answers of it stays fresh however long its window was shut;
        a small request's resends keep a steady pace where the congestion control lets the system
        find the stream thin. A wait on such a socket that finds bytes waiting for the device
        reads what the system knows of them (XdeviceIsSilent), and asks the device's echo
        (XDeviceEcho, which the connect primes): a device that keeps its window shut while it
        pauses, one whose system answers probes seldom and one behind a link that loses packets
        still answer its echo, and keep their wait; one that lost power with the connection open
        answers neither, is told away and fails the wait (a read of this class returns -1 for it,
        a wait for writability -1), and the connection is replaced. Nothing else is sent to the
        device to find out: no connection, no request. The limit itself failing (ETIMEDOUT, seen
        by a read, a write or a wait for writability) tells the device away too; found by the
        looks before a request (XpeerHasEnded, XpeerHasClosed, XdropWaiting), which may find an
        old failure, it only makes the connection replaced. */
    static void XsetDeviceSocketOptions(juce::StreamingSocket& socket);
    /** The device socket's limit on bytes left unacknowledged: a backstop only. */
    static constexpr int C_unacknowledgedMilliseconds = 600000;
    /** A wait looks at its device's silence at most this often (a wait for writability waits in
        steps of this length). */
    static constexpr int C_silenceLookMilliseconds = 100;
    /** The longest wait of TCP between two sendings again of what the device has not answered,
        on a link whose round trip is short (the system's own limit is two minutes). */
    static constexpr int C_resendCapMilliseconds = 1000;
    /** The socket option asked for that cap from now on: 0 goes back to the system's own
        (TCP_RTO_MAX_MS). Given one the system lacks, device sockets are made as on a system that
        refuses the cap, as the tests see such a system. */
    static void XuseResendCapOption(int option);

    /** What tells a device that answers no more, bytes waiting for it. Answered means any
        acknowledgement received. Nothing is suspected until no acknowledgement has come for
        C_suspicionMilliseconds; then the device's echo is asked. A device whose echo answers
        (XDeviceEcho) is there, however long its connection waits. One that answered its echo
        before is away once the echo has gone unanswered XDeviceEcho::C_echoSilenceMilliseconds
        (beyond its round trip) and XDeviceEcho::C_unansweredEchoes in a row, and its connection
        has had no acknowledgement as long. Where no echo can be sent, or the device never
        answered one, TCP's own counts tell: C_fallbackSendings resends or window probes in a row
        unanswered and no acknowledgement for C_fallbackSilenceMilliseconds; C_uncappedFallbackProbes
        window probes where the system refused the cap on TCP's back-off. The echo's round trip
        counts at most twice the connection's own time-out for the link, and never less than
        C_leastEchoRoundTripBoundMilliseconds. */
    static constexpr juce::uint32 C_suspicionMilliseconds = 1000;
    static constexpr juce::uint32 C_fallbackSendings = 3;
    static constexpr juce::uint32 C_uncappedFallbackProbes = 2;
    static constexpr juce::uint32 C_fallbackSilenceMilliseconds = 5000;
    static constexpr juce::uint32 C_leastEchoRoundTripBoundMilliseconds = 1000;

    /** On a device socket, after a wait that found nothing: true when bytes wait for the device
        and it answers no more (see C_suspicionMilliseconds); the device is then noted away for
        every pool (XDeviceAbsenceWatch::XnoteSilent, with the figures it was judged on) and the
        socket's close sends nothing more. False at once on any other socket, while the device
        answers, or when it was looked at by this thread less than C_silenceLookMilliseconds
        ago. */
    static bool XdeviceIsSilent(juce::StreamingSocket& socket);
    /** What the system tells of a connection with bytes waiting for its device, and what its
        echo tells. */
    struct XConnectionCounts
    {
        juce::uint32 unacknowledgedSegments = 0;
        juce::uint32 resendsInARow = 0, resends = 0;
        juce::uint32 probes = 0, backOff = 0;
        juce::uint32 timeOutMilliseconds = 0, sinceSentMilliseconds = 0, sinceAcknowledgedMilliseconds = 0;
        juce::uint32 window = 0;
        /** TCP's back-off is capped (C_resendCapMilliseconds); false where the system refused it. */
        bool backOffCapped = true;
        /** An echo socket could be had; the device has answered an echo. */
        bool echoAvailable = false, echoAnswers = false;
        juce::uint32 echoSilentMilliseconds = 0;
        int echoesUnanswered = 0;
        juce::uint32 echoRoundTripMilliseconds = 0;
    };
    /** The rule of XdeviceIsSilent on those figures: true when the device answers no more. found,
        when given, gets the figures of a silence for its line. */
    static bool XcountsTellSilence(const XConnectionCounts& counts, juce::String* found = nullptr);
    /** True when bytes written on the socket wait for the peer (unsent or unacknowledged). */
    static bool XisSending(juce::StreamingSocket& socket);

    /** Waits at most waitMilliseconds for the socket to become readable and reads what is
        waiting, up to maxBytes. Returns the count read, 0 when nothing arrived in time, or -1 when
        the peer has closed the connection or the socket failed. */
    static int Xreceive(juce::StreamingSocket& socket, void* buffer, int maxBytes, int waitMilliseconds);

    /** Makes every blocking read on the socket give up after the time: true when the socket is in
        blocking mode and takes the time-out, so that XreceiveWaiting may be used on it. */
    static bool XsetReceiveTimeout(juce::StreamingSocket& socket, int milliseconds);

    /** One blocking read on a socket prepared with XsetReceiveTimeout: waits at most that time,
        or the calling thread's XCallDeadline when it is nearer (then with a poll cut to it), and
        reads what is waiting, up to maxBytes. The same results as Xreceive; the common case, a
        reply arriving within the time, costs this single system call. */
    static int XreceiveWaiting(juce::StreamingSocket& socket, void* buffer, int maxBytes, int timeoutMilliseconds);

    /** Waits at most waitMilliseconds until the socket is readable (forReading) or writable, with
        the system's poll, so that one thread may wait to write while another waits to read: 1
        ready (for reading also when the peer closed), 0 time-out, -1 socket failed or closed,
        or, waiting to write, its device found away (XdeviceIsSilent). */
    static int XwaitUntilReady(juce::StreamingSocket& socket, bool forReading, int waitMilliseconds);

    /** One send of at most length bytes without a broken-pipe signal and without blocking; the
        count written (0 when the socket can take nothing now), or -1 on an error or an unconnected
        socket. */
    static int XsendOnce(juce::StreamingSocket& socket, const void* data, int length);

    /** A message written behind a read that waits for its reply on the socket, only when the
        socket has room for the whole of it now (what the system keeps for bytes waiting for the
        device, less what waits there, with a margin) and the device has not closed its end: false
        when nothing went (it waits its turn, and is told sent once it is written whole). True
        otherwise, sent telling that it went whole. Should the system take only part after all,
        the rest follows at once on this thread, waiting for the socket at most
        C_besideTailMilliseconds, so that nothing else comes between; only when that fails too is
        it told not sent (XRequestOutcome: the device may have taken part), and the socket's
        sending side is closed behind what it holds, which still goes: the read keeps its reply,
        and the next message goes on a new connection. The caller keeps everybody else from
        writing on the socket meanwhile. */
    static bool XsendBesideRead(juce::StreamingSocket& socket, const void* data, unsigned int length,
                                const juce::String& who, bool& sent);
    /** The longest wait for the rest of a message beside a read that the socket took in part: as
        long as an ordinary write waits for the socket in all its attempts. */
    static constexpr int C_besideTailMilliseconds = 9000;

    /** Writes every byte: before each chunk waits at most waitMilliseconds for the socket to
        become writable; continues after partial sends. False on a time-out, a failed send, or
        when, before a chunk, the calling thread is asked to exit or shouldStop (when given) says
        so. A socket shut down by a stop request ends the wait at once. */
    static bool XsendAll(juce::StreamingSocket& socket, const void* data, size_t length, int waitMilliseconds,
                         const std::function<bool()>& shouldStop = nullptr);

    /** Without waiting: true when the peer has ended the connection, by a reset, or by closing its
        end with nothing left unread (bytes it sent before its close are still for the reader). A
        socket shut down by a stop request tells the same. */
    static bool XpeerHasEnded(juce::StreamingSocket& socket);

    /** Without waiting: true when the peer has closed its end or reset the connection, also when
        bytes it sent before are still unread. A socket shut down by a stop request tells the
        same. */
    static bool XpeerHasClosed(juce::StreamingSocket& socket);

    /** Without waiting, reads and discards every byte waiting on the socket (at most
        C_dropLimit), using the buffer of size bytes; returns the count discarded. ended tells that
        the peer has ended the connection (its close or a reset). Before a request whose reply is
        awaited: nothing the peer sent before the request is its reply. lastByte, when given, gets
        the last byte discarded (-1 when none). */
    static size_t XdropWaiting(juce::StreamingSocket& socket, void* buffer, size_t size, bool& ended,
                               int* lastByte = nullptr);
    /** Most bytes XdropWaiting discards in one call: a peer that never stops sending cannot hold
        a request back. */
    static constexpr size_t C_dropLimit = 4u * 1024u * 1024u;

    /** Shuts both directions of the socket down without closing it, so that every thread waiting
        on it wakes at once; the handle stays valid until the socket is closed. */
    static void XshutDown(juce::StreamingSocket& socket);
    /** A read's wait while stillComing() (asked under poolLock) says a write of its device is
        coming: it sleeps on the device's key (written), which whoever ends such a write, or stops
        the pool, notifies; at most limitMilliseconds by the clock, or until the (JUCE) thread is
        asked to exit. */
    static void XawaitWritesGone(juce::CriticalSection& poolLock, const XTurnSignal::XKey& written,
                                 const std::function<bool()>& stillComing, juce::uint32 limitMilliseconds);

    /** Without waiting: true when the device has reset the connection without taking a byte
        of what went on it (none acknowledged, beyond the connect's own) and sent nothing on it,
        as a device does that resets a connection as it takes it (at its limit of connections). */
    static bool XwasRefusedUntaken(juce::StreamingSocket& socket);

    /** The write of every pooled client connection, called with the connection's send lock held:
        up to 3 attempts, each writing the bytes still to go and waiting at most 3000 ms for write
        readiness before every chunk; a broken connection is reconnected before the next attempt,
        which then writes the message from its first byte (when the reconnect fails the
        connection is closed). A connection whose peer has ended it (XpeerHasEnded), or that a
        reader found closed, is connected again before the first attempt, with one log line, so
        that the message goes on a new connection at once. After the last failed attempt the
        connection is closed. carriedMessage (the connection's, under its send lock, false after
        each connect) is set once a message was written whole on the socket as it stands. A
        connection refused (reset as it was taken, as by a device at its limit of connections)
        is not connected again, which would only be refused again: the connection is closed with
        one log line and the send fails, for the caller's next try. Refused is one that its device
        ended, or broke before a chunk of the message went, before it carried a message; one
        whose device's reset is there as its first message is written (XwasRefusedUntaken, looked
        at without waiting), unless replyFollows (the caller's wait for the reply finds the reset
        then); and one found reset, before a later message, without having taken a byte of what
        it carried. Nothing waits for the device after a message went: a reset that comes later
        is the next message's to find, and the message before it, told written, may be lost with
        the connection. writeOnce: the message must not reach its device twice (a generic or raw
        string, a command): once part of it went on a connection that then broke it is not written
        again from its first byte on a new one, and the send fails. A send that fails after bytes of
        the message went marks the calling thread's request as one the device may have taken
        (XRequestOutcome). Each failure is logged with texts that begin with className and
        "->XsendMessage: ". No further chunk or attempt once the calling thread or shouldStop
        (when given) asks to stop. True when every byte was written. */
    static bool XsendWithRetries(const char* className, const juce::String& ipAddress, int port,
                                 std::unique_ptr<juce::StreamingSocket>& socket, bool& carriedMessage,
                                 const void* data, size_t length,
                                 const std::function<bool()>& reconnect, const std::function<void()>& close,
                                 const std::function<bool()>& shouldStop = nullptr, bool replyFollows = false,
                                 bool writeOnce = false);

    /** Waits with the system's poll at most waitMilliseconds (cut to the calling thread's
        XCallDeadline) for the events on the handle, repeating after a signal with what is left of
        the wait by the clock: the poll's result
        (-1 failure, 0 time-out) with the events that occurred in revents. Every wait of this class
        goes through here, so none outlasts the caller's deadline; XsendAll and XsendWithRetries
        also stop once it has passed. */
    static int XpollHandle(int handle, short events, int waitMilliseconds, short& revents);

    /** Runs attempt, and once more when it reports that its message was refused unwritten because
        its pooled connection had been closed while the caller waited for it: the second attempt's
        look-up replaces that connection. attempt takes the unwritten flag (cleared before each
        call) and returns its result, which is returned. */
    template <class Attempt>
    static auto XrepeatWhenUnwritten(Attempt&& attempt)
    {
        bool unwritten = false;
        auto result = attempt(unwritten);
        if (unwritten)
        {
            unwritten = false;
            result = attempt(unwritten);
        }
        return result;
    }

    /** A connect that failed after this long made its caller wait for a device that does not
        answer (its time-out ran out, or no way to it was found): the pools then tell the device
        away (XDeviceAbsenceWatch), so that requests do not wait for it again while it is. A
        connect refused sooner (the device answered that nothing listens on the port, as while it
        restarts) costs nothing to repeat and holds nothing off. */
    static constexpr juce::uint32 C_slowConnectMilliseconds = 1000;
    /** Whether a connect that began at the millisecond counter's value startedAt and failed made
        its caller wait (it took C_slowConnectMilliseconds or longer). */
    static bool XfailedConnectHoldsOff(juce::uint32 startedAt)
    {
        return juce::Time::getMillisecondCounter() - startedAt >= C_slowConnectMilliseconds;
    }

    /** Lets go of every connection of a pool's retired list that nobody holds any more: taken out
        of the pool's map, a connection gets no new use, so once its count (read by useCount under
        the connection's own lock) is 0 it is removed from the list and handed to letGo. Called
        with the pool's lock. */
    template <class Connection, class UseCount, class LetGo>
    static void XletGoOfUnheld(juce::Array<Connection*>& retired, UseCount&& useCount, LetGo&& letGo)
    {
        for (int i = retired.size(); --i >= 0;)
        {
            auto* connection = retired.getUnchecked(i);
            if (useCount(*connection) > 0)
                continue;
            retired.remove(i);
            letGo(connection);
        }
    }
};
