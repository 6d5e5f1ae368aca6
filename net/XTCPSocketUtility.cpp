#include "net/XTCPSocketUtility.h"
#include "core/XCallDeadline.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XDeviceEcho.h"
#include "net/XRequestOutcome.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <linux/tcp.h> // the kernel's whole tcp_info, with the counts of segments sent and sent again
#include <sys/ioctl.h>
#include <linux/sock_diag.h> // the figures of a socket's buffers (SO_MEMINFO)
#include <linux/sockios.h>
#include <sys/socket.h>

#ifdef MSG_NOSIGNAL
static constexpr int C_sendFlags = MSG_NOSIGNAL;
#else
static constexpr int C_sendFlags = 0; // SO_NOSIGPIPE is set on the socket instead
#endif

namespace
{
/** The socket option that caps TCP's back-off (systems from 2025 on; older ones refuse it). */
#ifdef TCP_RTO_MAX_MS
constexpr int C_resendCapOption = TCP_RTO_MAX_MS;
#else
constexpr int C_resendCapOption = 44;
#endif
std::atomic<int> resendCapOption { C_resendCapOption };

/** The network of the socket, which its device's echo goes through; 0 where the system does
    not tell. */
juce::uint64 xnetworkCookie(int handle)
{
#ifdef SO_NETNS_COOKIE
    juce::uint64 cookie = 0;
    socklen_t size = sizeof(cookie);
    if (::getsockopt(handle, SOL_SOCKET, SO_NETNS_COOKIE, &cookie, &size) == 0)
        return cookie;
#else
    juce::ignoreUnused(handle);
#endif
    return 0;
}
} // namespace

void XTCPSocketUtility::XsetControlSocketOptions(juce::StreamingSocket& socket)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0)
        return;
    const int on = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
#ifdef SO_NOSIGPIPE
    setsockopt(handle, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof(on));
#endif
}

void XTCPSocketUtility::XuseResendCapOption(int option)
{
    resendCapOption = option > 0 ? option : C_resendCapOption;
}

void XTCPSocketUtility::XsetDeviceSocketOptions(juce::StreamingSocket& socket)
{
    XsetControlSocketOptions(socket);
    const int handle = socket.getRawSocketHandle();
    if (handle < 0)
        return;
    const unsigned int limit = (unsigned int) C_unacknowledgedMilliseconds;
    setsockopt(handle, IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, sizeof(limit));
    // The congestion control stays the system's: a large write keeps its pace. Linear resends
    // serve the small requests, while few segments are in flight, where the congestion control lets
    // the system find the stream thin; the cap on TCP's back-off serves every write.
    const int on = 1;
    const int cap = C_resendCapMilliseconds;
    const bool thin = setsockopt(handle, IPPROTO_TCP, TCP_THIN_LINEAR_TIMEOUTS, &on, sizeof(on)) == 0;
    if (setsockopt(handle, IPPROTO_TCP, resendCapOption.load(), &cap, sizeof(cap)) != 0 || !thin)
    {
        static std::atomic<bool> logged { false };
        if (!logged.exchange(true))
            XLogger::Xlog(XLOG_ERROR, "XTCPSocketUtility::XsetDeviceSocketOptions: device sockets resend at a pace that "
                                      "backs off (error " + juce::String(errno) + "): a device that lost power with "
                                      "bytes waiting and answering no echo is known away later");
    }
    XDeviceEcho::XnoteConnected(socket.getHostName(), xnetworkCookie(handle));
}

namespace
{
/** The socket's limit on unacknowledged bytes: C_unacknowledgedMilliseconds on a device socket,
    0 on a socket of another kind (a server's). */
unsigned int xunacknowledgedLimit(int handle)
{
#ifdef TCP_USER_TIMEOUT
    unsigned int limit = 0;
    socklen_t size = sizeof(limit);
    if (::getsockopt(handle, IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, &size) == 0)
        return limit;
#endif
    return 0;
}

bool xisDeviceSocket(int handle)
{
    return xunacknowledgedLimit(handle) == (unsigned int) XTCPSocketUtility::C_unacknowledgedMilliseconds;
}

/** A call on the socket failed with error: when that is the time-out of bytes left unacknowledged
    on a device socket, the device is told away for every pool. */
void xnoteFailure(juce::StreamingSocket& socket, int error)
{
#ifdef TCP_USER_TIMEOUT
    if (error != ETIMEDOUT)
        return;
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !xisDeviceSocket(handle))
        return; // a server's socket, or one of a kind that waits for its peer otherwise
    if (auto* watch = XDeviceAbsenceWatch::XgetInstance())
        watch->XnoteSilent(socket.getHostName(), socket.getPort());
#else
    juce::ignoreUnused(socket, error);
#endif
}

/** When the calling thread last looked at a wait's silence: the waits' steps of a few ms look at
    most every C_silenceLookMilliseconds. */
thread_local juce::uint32 lastSilenceLook = 0;

/** The kernel's state of an open connection. */
constexpr unsigned char C_established = 1;

/** Keeps TCP's cap on its back-off above the link's own time-out: on a link whose round trip
    is long, a cap below it would send everything again before its answer could come. False where
    the socket has no cap (the system refused it): its back-off doubles each time. */
bool xkeepResendCap(int handle, const tcp_info& info)
{
    const auto timeOut = (juce::uint64) info.tcpi_rtt / 1000 + 4 * (juce::uint64) info.tcpi_rttvar / 1000;
    const int wanted = (int) juce::jlimit((juce::uint64) XTCPSocketUtility::C_resendCapMilliseconds,
                                          (juce::uint64) 120000, timeOut * 3 / 2);
    int cap = 0;
    socklen_t size = sizeof(cap);
    const int option = resendCapOption.load();
    if (::getsockopt(handle, IPPROTO_TCP, option, &cap, &size) != 0 || cap <= 0)
        return false;
    if (cap != wanted && std::abs(cap - wanted) * 5 >= cap)
        ::setsockopt(handle, IPPROTO_TCP, option, &wanted, sizeof(wanted));
    return true;
}

/** Bytes wait for the device on the socket at address and it answers nothing more: neither what
    TCP sends it nor its echo (XcountsTellSilence). found gets the figures of a silence,
    roundTripMilliseconds the connection's smoothed round trip. */
bool xanswersNoMore(int handle, const juce::String& address, juce::String& found, juce::uint32& roundTripMilliseconds)
{
    tcp_info info {};
    socklen_t size = sizeof(info);
    if (::getsockopt(handle, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_state != C_established)
        return false;
    int queued = 0;
    if (::ioctl(handle, SIOCOUTQ, &queued) != 0 || queued <= 0 || !xisDeviceSocket(handle))
        return false;
    XTCPSocketUtility::XConnectionCounts counts;
    counts.backOffCapped = xkeepResendCap(handle, info);
    roundTripMilliseconds = info.tcpi_rtt / 1000;
    counts.unacknowledgedSegments = info.tcpi_unacked;
    counts.resendsInARow = info.tcpi_retransmits;
    counts.resends = info.tcpi_total_retrans;
    counts.probes = info.tcpi_probes;
    counts.backOff = info.tcpi_backoff;
    counts.timeOutMilliseconds = info.tcpi_rto / 1000;
    counts.sinceSentMilliseconds = info.tcpi_last_data_sent;
    counts.sinceAcknowledgedMilliseconds = info.tcpi_last_ack_recv;
    if (size >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof(info.tcpi_snd_wnd))
        counts.window = info.tcpi_snd_wnd;
    if (counts.sinceAcknowledgedMilliseconds < XTCPSocketUtility::C_suspicionMilliseconds)
        return false; // answered a moment ago: the echo is not asked
    // The echo's round trip counts at most twice the connection's own time-out for the link (its
    // smoothed round trip and four times its variation): one measured longer, however it came
    // about, would hold the device's silence back by as much.
    const auto linkTimeOut = info.tcpi_rtt / 1000 + 4 * (info.tcpi_rttvar / 1000);
    const auto bound = juce::jmax((juce::uint32) XTCPSocketUtility::C_leastEchoRoundTripBoundMilliseconds, 2 * linkTimeOut);
    const auto echo = XDeviceEcho::XlookAt(address, xnetworkCookie(handle), counts.sinceAcknowledgedMilliseconds, bound);
    counts.echoAvailable = echo.available;
    counts.echoAnswers = echo.answers;
    counts.echoSilentMilliseconds = echo.silentMilliseconds;
    counts.echoesUnanswered = echo.unanswered;
    counts.echoRoundTripMilliseconds = echo.roundTripMilliseconds;
    return XTCPSocketUtility::XcountsTellSilence(counts, &found);
}
} // namespace

bool XTCPSocketUtility::XcountsTellSilence(const XConnectionCounts& info, juce::String* found)
{
    bool silent = false;
    const char* judged = "TCP's counts";
    if (info.sinceAcknowledgedMilliseconds < C_suspicionMilliseconds)
        silent = false;
    else if (info.echoAvailable && info.echoAnswers)
    {
        // Its system answers echoes: their silence tells, whatever its window or its link does.
        judged = "its echo";
        silent = info.echoSilentMilliseconds >= XDeviceEcho::C_echoSilenceMilliseconds
                 && info.echoesUnanswered >= XDeviceEcho::C_unansweredEchoes
                 && info.sinceAcknowledgedMilliseconds >= XDeviceEcho::C_echoSilenceMilliseconds;
    }
    else if (info.echoAvailable && info.echoSilentMilliseconds < XDeviceEcho::C_echoSilenceMilliseconds)
        silent = false; // its first echoes may yet be answered
    else
    {
        // No echo, or one the device never answered: what TCP sent again, which its back-off cap
        // keeps coming about once a second, unanswered for long. Without the cap the probes of a
        // shut window come twice as far apart each time, answered or not (the third after a loss
        // 5 s into the window would come 20 s later): two tell.
        const bool probed = info.unacknowledgedSegments == 0;
        const auto unanswered = probed ? info.probes : info.resendsInARow;
        const auto needed = probed && !info.backOffCapped ? C_uncappedFallbackProbes : C_fallbackSendings;
        silent = unanswered >= needed && info.sinceAcknowledgedMilliseconds >= C_fallbackSilenceMilliseconds;
    }
    if (silent && found != nullptr)
        *found = juce::String("judged by ") + judged + ": unacknowledged segments " + juce::String(info.unacknowledgedSegments)
                + ", resends " + juce::String(info.resendsInARow) + " (" + juce::String(info.resends) + " in all), probes "
                + juce::String(info.probes) + ", back-off " + juce::String(info.backOff) + ", time-out "
                + juce::String(info.timeOutMilliseconds) + " ms, last sent " + juce::String(info.sinceSentMilliseconds)
                + " ms ago, last acknowledgement " + juce::String(info.sinceAcknowledgedMilliseconds) + " ms ago, window "
                + juce::String(info.window) + (info.backOffCapped ? "" : ", back-off uncapped") + ", echo "
                + (info.echoAvailable ? (info.echoAnswers ? juce::String("answered before, silent ") + juce::String(info.echoSilentMilliseconds)
                                                                + " ms, " + juce::String(info.echoesUnanswered) + " unanswered, round trip "
                                                                + juce::String(info.echoRoundTripMilliseconds) + " ms"
                                                          : juce::String("never answered"))
                                      : juce::String("not available"));
    return silent;
}

namespace
{
/** The socket's pending error (taken from it), for a poll that reported one. */
void xnoteSocketError(juce::StreamingSocket& socket)
{
    int error = 0;
    socklen_t size = sizeof(error);
    const int handle = socket.getRawSocketHandle();
    if (handle >= 0 && ::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0)
        xnoteFailure(socket, error);
}
} // namespace

bool XTCPSocketUtility::XdeviceIsSilent(juce::StreamingSocket& socket)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0)
        return false;
    const auto now = juce::Time::getMillisecondCounter();
    if (now - lastSilenceLook < (juce::uint32) C_silenceLookMilliseconds)
        return false;
    lastSilenceLook = now;
    juce::String found;
    juce::uint32 roundTrip = 0;
    if (!xanswersNoMore(handle, socket.getHostName(), found, roundTrip))
        return false;
    if (auto* watch = XDeviceAbsenceWatch::XgetInstance())
        watch->XnoteSilent(socket.getHostName(), socket.getPort(), found, roundTrip);
    // What waits on the connection is given up with it: its close sends nothing more, so that a
    // request the caller is told failed never reaches the device when its way comes back.
    const linger abort { 1, 0 };
    ::setsockopt(handle, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    return true;
}

bool XTCPSocketUtility::XisSending(juce::StreamingSocket& socket)
{
    int queued = 0;
    const int handle = socket.getRawSocketHandle();
    return handle >= 0 && ::ioctl(handle, SIOCOUTQ, &queued) == 0 && queued > 0;
}

int XTCPSocketUtility::Xreceive(juce::StreamingSocket& socket, void* buffer, int maxBytes, int waitMilliseconds)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !socket.isConnected())
        return -1;
    if (maxBytes <= 0)
        return 0;
    const int ready = XwaitUntilReady(socket, true, waitMilliseconds);
    if (ready < 0)
        return -1;
    if (ready == 0)
        return XdeviceIsSilent(socket) ? -1 : 0;
    const auto count = ::recv(handle, buffer, (size_t) maxBytes, MSG_DONTWAIT);
    if (count > 0)
        return (int) count;
    if (count == 0)
        return -1; // readable with nothing to read: the peer closed the connection
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    xnoteFailure(socket, errno);
    return -1;
}

bool XTCPSocketUtility::XsetReceiveTimeout(juce::StreamingSocket& socket, int milliseconds)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || milliseconds <= 0)
        return false;
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK) != 0)
        return false;
    timeval limit {};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    return ::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit)) == 0;
}

int XTCPSocketUtility::XreceiveWaiting(juce::StreamingSocket& socket, void* buffer, int maxBytes, int timeoutMilliseconds)
{
    const int wait = XCallDeadline::XclampWait(timeoutMilliseconds);
    if (wait < timeoutMilliseconds)
        return Xreceive(socket, buffer, maxBytes, wait);
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !socket.isConnected())
        return -1;
    if (maxBytes <= 0)
        return 0;
    // Woken at once by data, by the peer's close and by a shut-down from a stop request.
    const auto count = ::recv(handle, buffer, (size_t) maxBytes, 0);
    if (count > 0)
        return (int) count;
    if (count == 0)
        return -1; // the peer closed the connection (or a stop shut the socket down)
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return XdeviceIsSilent(socket) ? -1 : 0; // the time-out passed, or a signal came
    xnoteFailure(socket, errno);
    return -1;
}

int XTCPSocketUtility::XwaitUntilReady(juce::StreamingSocket& socket, bool forReading, int waitMilliseconds)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !socket.isConnected())
        return -1;
    short revents = 0;
    int result = 0;
    if (forReading)
        result = XpollHandle(handle, POLLIN, waitMilliseconds, revents);
    else
    {
        // A write waits in steps, and between them its device's silence is looked at: one that
        // lost power is known before the write's own limit runs out.
        const auto started = juce::Time::getMillisecondCounter();
        for (;;)
        {
            const bool endless = waitMilliseconds < 0;
            const int left = endless ? C_silenceLookMilliseconds + 1
                                     : waitMilliseconds - (int) (juce::Time::getMillisecondCounter() - started);
            result = XpollHandle(handle, POLLOUT, juce::jlimit(0, (int) C_silenceLookMilliseconds, left), revents);
            if (result != 0 || left <= C_silenceLookMilliseconds || XCallDeadline::XhasPassed())
                break;
            if (XdeviceIsSilent(socket))
                return -1;
        }
    }
    if (result < 0 || (revents & POLLNVAL) != 0)
        return -1;
    if (result == 0)
        return 0;
    if (forReading)
        return (revents & (POLLIN | POLLHUP | POLLERR)) != 0 ? 1 : 0; // the read tells what happened
    if ((revents & (POLLERR | POLLHUP)) != 0)
    {
        if ((revents & POLLERR) != 0)
            xnoteSocketError(socket);
        return -1;
    }
    return (revents & POLLOUT) != 0 ? 1 : 0;
}

int XTCPSocketUtility::XpollHandle(int handle, short events, int waitMilliseconds, short& revents)
{
    // A signal repeats the poll with what is left of the wait, measured by the clock: signals
    // coming again and again do not lengthen it.
    const auto started = std::chrono::steady_clock::now();
    pollfd entry { handle, events, 0 };
    int result = 0;
    int wait = XCallDeadline::XclampWait(waitMilliseconds);
    for (;;)
    {
        result = ::poll(&entry, 1, wait);
        if (result >= 0 || errno != EINTR)
            break;
        if (wait > 0)
        {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            wait = (int) juce::jmax((long long) 0, (long long) waitMilliseconds - (long long) waited.count());
        }
        wait = XCallDeadline::XclampWait(wait);
    }
    revents = entry.revents;
    return result;
}

namespace
{
/** Room the socket keeps beyond a message beside a read: the bookkeeping of the blocks the system
    holds it in. */
constexpr long long C_besideMargin = 4096;

/** Whether the socket takes length bytes whole now without waiting: the system's buffer for what
    waits for the device, less what it holds already, leaves twice the message and a margin. */
bool xhasRoomFor(int handle, unsigned int length)
{
    const long long needed = 2LL * (long long) length + C_besideMargin;
#ifdef SO_MEMINFO
    juce::uint32 memory[SK_MEMINFO_VARS] {};
    socklen_t size = sizeof(memory);
    if (::getsockopt(handle, SOL_SOCKET, SO_MEMINFO, memory, &size) == 0
        && size >= (socklen_t) (sizeof(juce::uint32) * (SK_MEMINFO_WMEM_QUEUED + 1)))
        return (long long) memory[SK_MEMINFO_SNDBUF] - (long long) memory[SK_MEMINFO_WMEM_QUEUED] >= needed;
#endif
    // Without those figures: the bytes waiting against half the buffer (the system keeps the
    // other half for its bookkeeping).
    int buffer = 0, queued = 0;
    socklen_t size2 = sizeof(buffer);
    if (::getsockopt(handle, SOL_SOCKET, SO_SNDBUF, &buffer, &size2) != 0 || ::ioctl(handle, SIOCOUTQ, &queued) != 0)
        return false;
    return (long long) buffer / 2 - (long long) queued >= needed;
}
} // namespace

bool XTCPSocketUtility::XsendBesideRead(juce::StreamingSocket& socket, const void* data, unsigned int length,
                                        const juce::String& who, bool& sent)
{
    sent = false;
    // Nothing goes into a connection its device has ended, nor into one that cannot take the
    // whole message at once: it waits its turn, and goes whole then (on a new connection when
    // the device ended this one).
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !socket.isConnected() || length == 0 || XpeerHasClosed(socket) || !xhasRoomFor(handle, length))
        return false;
    const int count = XsendOnce(socket, data, (int) length);
    if (count <= 0)
        return false;
    if (count < (int) length
        && !XsendAll(socket, static_cast<const char*>(data) + count, length - (unsigned int) count,
                     C_besideTailMilliseconds))
    {
        // Whatever came next would continue the part that went: nothing more goes on this
        // connection, but what it holds still goes before its end, and the read goes on.
        XRequestOutcome::XmarkMayHaveReached();
        XLogger::Xlog(XLOG_ERROR, who + " took only part of a message beside a read; nothing more is written on the "
                                        "connection");
        ::shutdown(handle, SHUT_WR);
        return true;
    }
    sent = true;
    return true;
}

int XTCPSocketUtility::XsendOnce(juce::StreamingSocket& socket, const void* data, int length)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !socket.isConnected())
        return -1;
    // Never blocks: after a wait for writability the kernel may still take only part, or nothing,
    // when a stalled peer has filled the window; the caller waits again with its own limit.
    const auto count = ::send(handle, data, (size_t) length, C_sendFlags | MSG_DONTWAIT);
    if (count < 0)
    {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        xnoteFailure(socket, errno);
        return -1;
    }
    return (int) count;
}

bool XTCPSocketUtility::XsendAll(juce::StreamingSocket& socket, const void* data, size_t length,
                                 int waitMilliseconds, const std::function<bool()>& shouldStop)
{
    auto* bytes = static_cast<const char*>(data);
    while (length > 0)
    {
        if (juce::Thread::currentThreadShouldExit() || XCallDeadline::XhasPassed()
            || (shouldStop != nullptr && shouldStop()))
            return false;
        if (XwaitUntilReady(socket, false, waitMilliseconds) != 1)
            return false;
        const int chunk = (int) juce::jmin(length, (size_t) 0x40000000);
        const int written = XsendOnce(socket, bytes, chunk);
        if (written < 0)
            return false;
        bytes += written;
        length -= (size_t) written;
    }
    return true;
}

namespace
{
/** How the peer's end of the socket stands, without waiting. */
enum class PeerEnd
{
    open,
    closed, ///< its close came (FIN): what it sent before may still be unread
    broken  ///< reset, or the socket failed
};

PeerEnd xpeerEnd(juce::StreamingSocket& socket)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !socket.isConnected())
        return PeerEnd::open;
    pollfd entry { handle, (short) (POLLIN | POLLRDHUP), 0 };
    if (::poll(&entry, 1, 0) <= 0)
        return PeerEnd::open;
    // A failure found here, before a write, may be old: the connection is replaced, and the
    // device is not told away for it.
    if ((entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return PeerEnd::broken;
    return (entry.revents & POLLRDHUP) != 0 ? PeerEnd::closed : PeerEnd::open;
}
} // namespace

bool XTCPSocketUtility::XwasRefusedUntaken(juce::StreamingSocket& socket)
{
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || xpeerEnd(socket) != PeerEnd::broken)
        return false;
    tcp_info info {};
    socklen_t size = sizeof(info);
    if (::getsockopt(handle, IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received))
        return false;
    // The connect's own SYN counts as one byte acknowledged.
    return info.tcpi_bytes_acked <= 1 && info.tcpi_bytes_received == 0;
}

bool XTCPSocketUtility::XpeerHasEnded(juce::StreamingSocket& socket)
{
    const auto end = xpeerEnd(socket);
    if (end != PeerEnd::closed)
        return end == PeerEnd::broken;
    int unread = 0;
    return ::ioctl(socket.getRawSocketHandle(), FIONREAD, &unread) == 0 && unread == 0;
}

bool XTCPSocketUtility::XpeerHasClosed(juce::StreamingSocket& socket)
{
    return xpeerEnd(socket) != PeerEnd::open;
}

size_t XTCPSocketUtility::XdropWaiting(juce::StreamingSocket& socket, void* buffer, size_t size, bool& ended,
                                       int* lastByte)
{
    ended = false;
    if (lastByte != nullptr)
        *lastByte = -1;
    const int handle = socket.getRawSocketHandle();
    if (handle < 0 || !socket.isConnected() || buffer == nullptr || size == 0)
        return 0;
    size_t dropped = 0;
    while (dropped < C_dropLimit)
    {
        const auto count = ::recv(handle, buffer, juce::jmin(size, C_dropLimit - dropped), MSG_DONTWAIT);
        if (count > 0)
        {
            dropped += (size_t) count;
            if (lastByte != nullptr)
                *lastByte = static_cast<const unsigned char*>(buffer)[count - 1];
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // 0: the peer closed its end; an error other than "nothing waiting": a reset, or bytes
        // written before that the device never acknowledged (a failure that may be old, before a
        // request: the connection is replaced without telling the device away).
        ended = count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    return dropped;
}

void XTCPSocketUtility::XshutDown(juce::StreamingSocket& socket)
{
    const int handle = socket.getRawSocketHandle();
    if (handle >= 0)
        ::shutdown(handle, SHUT_RDWR);
}

bool XTCPSocketUtility::XsendWithRetries(const char* className, const juce::String& ipAddress, int port,
                                         std::unique_ptr<juce::StreamingSocket>& socket, bool& carriedMessage,
                                         const void* data, size_t length, const std::function<bool()>& reconnect,
                                         const std::function<void()>& close, const std::function<bool()>& shouldStop,
                                         bool replyFollows, bool writeOnce)
{
    constexpr int attempts = 3;
    constexpr int writeWaitMilliseconds = 3000;
    const juce::String name(className);
    const juce::String destination = ipAddress + ":" + juce::String(port);
    auto stopAsked = [&] {
        return juce::Thread::currentThreadShouldExit() || XCallDeadline::XhasPassed()
               || (shouldStop != nullptr && shouldStop());
    };

    // A connection the device ended before it carried a message, or reset without taking a byte
    // of what it carried, was refused (reset as it was taken, as by a device at its limit of
    // connections): another connect now would only be refused again. The message fails; the
    // caller's next try connects again, at its own pace.
    auto refusedAsMade = [&](const char* what) {
        close();
        XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: " + destination + what
                                      + "; it is tried again at the next request");
        return false;
    };

    // A peer that closed its end (a device restarting or ending idle connections) or reset the
    // connection takes nothing more on it: the message goes on a new connection at once instead
    // of being written into a connection that is gone.
    if (socket != nullptr && !stopAsked() && (!socket->isConnected() || XpeerHasEnded(*socket)))
    {
        if (!carriedMessage)
            return refusedAsMade(" ended the connection as it was made");
        if (XwasRefusedUntaken(*socket))
            return refusedAsMade(" reset the connection without taking the message written on it");
        XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: " + destination + " has closed the connection. Connecting again.");
        socket->close();
        carriedMessage = false;
        if (!reconnect())
        {
            XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: Cannot form connection to remote host " + destination
                                          + ". Abort message sent");
            close();
            XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: All retry failed writing TCP message to " + destination
                                          + ". Inactivating the connection.");
            return false;
        }
    }

    auto* bytes = static_cast<const char*>(data);
    size_t remaining = length;
    bool wentSome = false; // bytes of the message went on a connection, in any attempt
    for (int attemptsLeft = attempts - 1; attemptsLeft >= 0; --attemptsLeft)
    {
        int errorValue = 0;
        bool broken = false;
        bool wroteSome = false; // a chunk of this attempt went before the connection broke
        const char* failure = "Error writing TCP message to ";
        try
        {
            while (remaining > 0 && !stopAsked())
            {
                if (socket == nullptr || !socket->isConnected())
                {
                    errorValue = -1;
                    broken = socket != nullptr;
                    break;
                }
                const int ready = XwaitUntilReady(*socket, false, writeWaitMilliseconds);
                if (ready == 0)
                    break; // no write readiness in time
                const int count = ready < 0 ? -1 : XsendOnce(*socket, bytes, (int) juce::jmin(remaining, (size_t) 0x40000000));
                if (count < 0)
                {
                    socket->close(); // the connection broke: reconnected below
                    errorValue = -1;
                    broken = true;
                    break;
                }
                errorValue = count;
                wroteSome = wroteSome || count > 0;
                wentSome = wentSome || count > 0;
                bytes += count;
                remaining -= (size_t) count;
            }
            if (remaining == 0)
            {
                // The first message on a connection, looked at without waiting: a device whose
                // reset answered it, none of it acknowledged, refused the connection and never
                // took the message, which the next try writes again. A reset that comes later
                // is found by the next message (above).
                if (!carriedMessage && !replyFollows && XwasRefusedUntaken(*socket))
                    return refusedAsMade(" reset the connection as it was made, before taking the message");
                carriedMessage = true;
                return true;
            }
        }
        catch (const std::exception&)
        {
            failure = "Exception writing TCP message to ";
        }
        // One that broke before any chunk went was refused; one that took chunks, read by its
        // device meanwhile, is made again once at once for the message from its first byte.
        if (broken && !carriedMessage && !wroteSome && !stopAsked())
        {
            if (wentSome)
                XRequestOutcome::XmarkMayHaveReached();
            return refusedAsMade(" ended the connection as it was made");
        }
        XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: " + failure + destination + " : error =" + juce::String(errorValue)
                                      + ". Retry " + juce::String(attemptsLeft) + "...");
        if (stopAsked())
            break; // no further attempt

        // While the connection stands, the next attempt goes on from the first byte not yet
        // sent; a new connection gets the message from its first byte, never its tail alone.
        if (attemptsLeft > 0 && socket != nullptr && !socket->isConnected())
        {
            if (writeOnce && wentSome)
            {
                // Its device may have taken the part that went, and so the message: written
                // again it might act twice.
                close();
                XRequestOutcome::XmarkMayHaveReached();
                XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: The connection to " + destination
                                              + " broke after part of the message went; it is not written again");
                return false;
            }
            bytes = static_cast<const char*>(data);
            remaining = length;
            carriedMessage = false;
            if (!reconnect())
            {
                XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: Cannot form connection to remote host " + destination
                                              + ". Abort message sent");
                close();
            }
        }
    }

    close();
    if (wentSome)
        XRequestOutcome::XmarkMayHaveReached();
    XLogger::Xlog(XLOG_ERROR, name + "->XsendMessage: All retry failed writing TCP message to " + destination
                                  + ". Inactivating the connection.");
    return false;
}

void XTCPSocketUtility::XawaitWritesGone(juce::CriticalSection& poolLock, const XTurnSignal::XKey& written,
                                         const std::function<bool()>& stillComing, juce::uint32 limitMilliseconds)
{
    const auto since = juce::Time::getMillisecondCounter();
    XTurnSignal::XWaiter waiter(written);
    for (;;)
    {
        {
            const juce::ScopedLock guard(poolLock);
            if (!stillComing())
                return;
        }
        const auto waited = juce::Time::getMillisecondCounter() - since;
        if (juce::Thread::currentThreadShouldExit() || waited >= limitMilliseconds)
            return;
        waiter.XwaitFor(std::chrono::milliseconds(limitMilliseconds - waited));
    }
}
