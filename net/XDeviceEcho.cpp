#include "net/XDeviceEcho.h"
#include "core/XLogger.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <linux/errqueue.h>
#include <linux/net_tstamp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace
{
constexpr int C_sentKept = 64;

/** One device's echo: its socket, the echoes sent and what came back. */
struct Prober
{
    int handle = -1;
    /** A raw socket: its answers come with their IP header, and the identifier is ours. */
    bool raw = false;
    juce::uint16 identifier = 0;
    juce::uint16 sequence = 0;
    /** When each of the last C_sentKept echoes was sent (ms counter), by sequence. */
    juce::uint32 sentAt[C_sentKept] = {};
    juce::uint16 sentSequence[C_sentKept] = {};
    juce::uint32 lastSent = 0, lastUsed = 0;
    juce::uint32 runStarted = 0, lastLook = 0;
    bool inRun = false;
    bool answers = false;
    /** When the newest echo answered was sent; 0 for none. */
    juce::uint32 newestAnsweredSentAt = 0;
    juce::uint32 roundTrip = 0;
    /** When the answers waiting were last read; 0 before the first read. */
    juce::uint32 lastTaken = 0;
};

using Key = std::pair<juce::String, juce::uint64>;

/** Guards probers; held only over non-blocking socket calls. */
std::mutex& proberLock()
{
    static auto* lock = new std::mutex(); // never destroyed: pools of static services stop at exit
    return *lock;
}

std::map<Key, Prober>& probers()
{
    static auto* map = new std::map<Key, Prober>();
    return *map;
}

juce::uint16 xchecksum(const unsigned char* bytes, size_t length)
{
    juce::uint32 sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += (juce::uint32) ((bytes[i] << 8) | bytes[i + 1]);
    if ((length & 1) != 0)
        sum += (juce::uint32) (bytes[length - 1] << 8);
    while ((sum >> 16) != 0)
        sum = (sum & 0xffff) + (sum >> 16);
    return (juce::uint16) ~sum;
}

/** Opens the prober's socket towards address: a datagram echo socket, else a raw one. */
bool xopen(Prober& prober, const juce::String& address)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.toRawUTF8(), &to.sin_addr) != 1)
        return false;
    int datagramError = 0, rawError = 0;
    int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    bool raw = false;
    if (handle < 0)
    {
        datagramError = errno;
        handle = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
        if (handle < 0)
            rawError = errno;
    }
    if (handle < 0)
    {
        static std::atomic<bool> logged { false };
        if (!logged.exchange(true))
            XLogger::Xlog(XLOG_ERROR, "XDeviceEcho::xopen: no echo socket may be opened (datagram: "
                                          + juce::String(std::strerror(datagramError)) + ", raw: "
                                          + juce::String(std::strerror(rawError))
                                          + "): a device that loses power is judged by TCP's counts alone");
        return false;
    }
    // Each answer carries the time the system took it in, whenever it is read. Software stamps
    // only, without SO_TIMESTAMP: an answer the system left unstamped (one that came while the
    // stamps were being switched on) then comes without a time, never with the time it is read.
    const int stamps = SOF_TIMESTAMPING_RX_SOFTWARE | SOF_TIMESTAMPING_SOFTWARE;
    ::setsockopt(handle, SOL_SOCKET, SO_TIMESTAMPING, &stamps, sizeof(stamps));
    // Connected: only that device's answers come to the socket.
    if (::connect(handle, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0)
    {
        ::close(handle);
        return false;
    }
    static std::atomic<unsigned int> made { 0 };
    prober.handle = handle;
    prober.raw = raw;
    prober.identifier = (juce::uint16) (((unsigned int) ::getpid() * 31u + made++) & 0xffffu);
    return true;
}

void xsend(Prober& prober, juce::uint32 now)
{
    unsigned char packet[16] = {};
    packet[0] = ICMP_ECHO;
    const juce::uint16 sequence = ++prober.sequence;
    packet[4] = (unsigned char) (prober.identifier >> 8);
    packet[5] = (unsigned char) prober.identifier;
    packet[6] = (unsigned char) (sequence >> 8);
    packet[7] = (unsigned char) sequence;
    std::memcpy(packet + 8, "dozadecho", 8);
    const auto sum = xchecksum(packet, sizeof(packet));
    packet[2] = (unsigned char) (sum >> 8);
    packet[3] = (unsigned char) sum;
    prober.lastSent = now;
    // A send that fails (no way to the device) is an echo unanswered.
    const int slot = sequence % C_sentKept;
    prober.sentAt[slot] = now;
    prober.sentSequence[slot] = sequence;
    ::send(prober.handle, packet, sizeof(packet), MSG_DONTWAIT | MSG_NOSIGNAL);
}

/** How long ago the system took in the datagram that message received, from its stamp: false
    where it came without one. */
bool xstampAgo(msghdr& message, juce::uint32& agoMilliseconds)
{
    for (auto* part = CMSG_FIRSTHDR(&message); part != nullptr; part = CMSG_NXTHDR(&message, part))
    {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_TIMESTAMPING
            || part->cmsg_len < CMSG_LEN(sizeof(scm_timestamping)))
            continue;
        scm_timestamping stamps {};
        std::memcpy(&stamps, CMSG_DATA(part), sizeof(stamps));
        const auto& came = stamps.ts[0]; // the system's own receive time
        if (came.tv_sec == 0 && came.tv_nsec == 0)
            return false;
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const long long ago = ((long long) now.tv_sec - came.tv_sec) * 1000 + ((long long) now.tv_nsec - came.tv_nsec) / 1000000;
        agoMilliseconds = (juce::uint32) juce::jlimit(0LL, 3600000LL, ago);
        return true;
    }
    return false;
}

/** Reads every answer waiting. An answer's round trip ends when the system took it in (its
    stamp); one without a stamp came since the previous read, which tells its round trip closely
    enough only when that read was a moment ago: otherwise the round trip stays as it was. */
void xtakeAnswers(Prober& prober, juce::uint32 now)
{
    const auto previousTake = prober.lastTaken;
    prober.lastTaken = now;
    unsigned char buffer[256];
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(scm_timestamping)) + 64];
    for (;;)
    {
        iovec part { buffer, sizeof(buffer) };
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        const auto count = ::recvmsg(prober.handle, &message, MSG_DONTWAIT);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return; // nothing more waiting (or an error the device sent back: no answer)
        juce::uint16 identifier = 0, sequence = 0;
        if (!XDeviceEcho::XreadAnswer(buffer, (size_t) count, prober.raw, identifier, sequence))
            continue;
        if (prober.raw && identifier != prober.identifier)
            continue; // another prober's, or another program's
        const int slot = sequence % C_sentKept;
        if (prober.sentSequence[slot] != sequence || prober.sentAt[slot] == 0)
            continue;
        const auto sentAt = prober.sentAt[slot];
        prober.answers = true;
        if (prober.newestAnsweredSentAt == 0 || (int) (sentAt - prober.newestAnsweredSentAt) > 0)
        {
            prober.newestAnsweredSentAt = sentAt;
            juce::uint32 ago = 0;
            bool known = xstampAgo(message, ago);
            if (!known && previousTake != 0 && now - previousTake <= XDeviceEcho::C_echoMilliseconds)
                known = true; // came within the last moment
            if (known)
                prober.roundTrip = (now - sentAt) - juce::jmin(now - sentAt, ago);
        }
    }
}

/** Closes the probers unused for C_keepMilliseconds. With the lock. */
void xprune(juce::uint32 now)
{
    auto& map = probers();
    for (auto entry = map.begin(); entry != map.end();)
        if (now - entry->second.lastUsed >= XDeviceEcho::C_keepMilliseconds)
        {
            if (entry->second.handle >= 0)
                ::close(entry->second.handle);
            entry = map.erase(entry);
        }
        else
            ++entry;
}

/** The device's prober, opened when new; null when no echo socket can be had. With the lock. */
Prober* xprober(const juce::String& address, juce::uint64 networkCookie, juce::uint32 now)
{
    xprune(now);
    auto& map = probers();
    auto found = map.find({ address, networkCookie });
    if (found == map.end())
    {
        Prober made;
        if (!xopen(made, address))
            return nullptr;
        found = map.emplace(Key { address, networkCookie }, made).first;
    }
    found->second.lastUsed = now;
    return &found->second;
}
} // namespace

XDeviceEcho::XFigures XDeviceEcho::XlookAt(const juce::String& address, juce::uint64 networkCookie,
                                           juce::uint32 sinceAcknowledgedMilliseconds,
                                           juce::uint32 roundTripBoundMilliseconds)
{
    XFigures figures;
    const auto now = juce::Time::getMillisecondCounter();
    const std::lock_guard<std::mutex> guard(proberLock());
    auto* prober = xprober(address, networkCookie, now);
    if (prober == nullptr)
        return figures;
    figures.available = true;
    if (!prober->inRun || now - prober->lastLook >= C_runEndMilliseconds)
    {
        prober->inRun = true;
        prober->runStarted = now;
    }
    prober->lastLook = now;
    xtakeAnswers(*prober, now);
    if (now - prober->lastSent >= C_echoMilliseconds || prober->runStarted == now)
        xsend(*prober, now);

    const auto from = prober->newestAnsweredSentAt != 0 && (int) (prober->newestAnsweredSentAt - prober->runStarted) > 0
                          ? prober->newestAnsweredSentAt
                          : prober->runStarted;
    const auto waited = now - from;
    const auto roundTrip = roundTripBoundMilliseconds > 0 ? juce::jmin(prober->roundTrip, roundTripBoundMilliseconds)
                                                          : prober->roundTrip;
    figures.runMilliseconds = now - prober->runStarted;
    figures.roundTripMilliseconds = roundTrip;
    figures.silentMilliseconds = waited > roundTrip ? waited - roundTrip : 0;
    for (int slot = 0; slot < C_sentKept; ++slot)
    {
        const auto sentAt = prober->sentAt[slot];
        if (sentAt != 0 && (int) (sentAt - from) > 0 && now - sentAt > roundTrip)
            ++figures.unanswered;
    }
    // Heard on TCP well after its echoes went unanswered: the device (or its way) no longer
    // answers them.
    if (prober->answers && figures.silentMilliseconds >= C_echoSilenceMilliseconds
        && figures.unanswered >= C_unansweredEchoes && sinceAcknowledgedMilliseconds + 1000 < figures.silentMilliseconds)
        prober->answers = false;
    figures.answers = prober->answers;
    return figures;
}

void XDeviceEcho::XnoteConnected(const juce::String& address, juce::uint64 networkCookie)
{
    const auto now = juce::Time::getMillisecondCounter();
    const std::lock_guard<std::mutex> guard(proberLock());
    auto* prober = xprober(address, networkCookie, now);
    if (prober == nullptr)
        return;
    xtakeAnswers(*prober, now);
    if (!prober->answers && now - prober->lastSent >= C_echoMilliseconds)
        xsend(*prober, now);
}

void XDeviceEcho::XforgetAll()
{
    const std::lock_guard<std::mutex> guard(proberLock());
    for (auto& entry : probers())
        if (entry.second.handle >= 0)
            ::close(entry.second.handle);
    probers().clear();
}

bool XDeviceEcho::XreadAnswer(const unsigned char* bytes, size_t length, bool withIPHeader,
                              juce::uint16& identifier, juce::uint16& sequence)
{
    size_t offset = 0;
    if (withIPHeader)
    {
        // The header's own length, in words of four bytes, is at least the fixed part's.
        if (length < sizeof(iphdr))
            return false;
        offset = (size_t) (bytes[0] & 0x0f) * 4;
        if (offset < sizeof(iphdr))
            return false;
    }
    if (length < offset + 8 || bytes[offset] != ICMP_ECHOREPLY)
        return false;
    identifier = (juce::uint16) ((bytes[offset + 4] << 8) | bytes[offset + 5]);
    sequence = (juce::uint16) ((bytes[offset + 6] << 8) | bytes[offset + 7]);
    return true;
}
