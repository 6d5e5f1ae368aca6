// Devices that fall silent for a while and are there all along, through every client pool: one
// whose small receive window stays shut while it is busy (it answers the window probes), one whose
// whole program pauses (it neither reads nor accepts), one-connection bridges, and one behind a
// link that loses packets at random each way (TCP sends them again). None is taken for gone: no
// request fails and no absence is logged, the device sees no connection but the pool's, and the
// user's next request goes through. So are devices behind lossy links whose window stays shut long,
// whose system answers probes seldom, and behind slow and jittery links, each of which then loses
// its power and is known away within 6 s (plus its link's round trip). The device that loses its
// power with the connection open is known away here with its window shut, and in the pools' own
// tests otherwise.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <functional>
#include <netinet/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ids/XGenericProtocolDescription.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XGenericDSPService.h"
#include "net/XKaltorService.h"
#include "net/XTCPClient.h"
#include "net/XTCPGenericClient.h"
#include "net/XTCPKaltorClient.h"
#include "net/XTCPSocketUtility.h"
#include "net/XDeviceEcho.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "tests/support/XDelayedLink.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XPortBlackHole.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using Clock = std::chrono::steady_clock;

/** A device's receive buffer of a few KB, as embedded devices have. */
constexpr int C_smallWindow = 4096;

/** One of the pools with a device of its own kind: an exchange of a request of the given size
    (filled out to it) and its reply. */
class PoolUnderTest
{
public:
    virtual ~PoolUnderTest() = default;
    virtual const char* name() const = 0;
    /** The byte that ends a request and a reply of this kind. */
    virtual char terminator() const = 0;
    virtual std::string reply() const = 0;
    /** True when the request of size bytes went and its reply came. */
    virtual bool exchange(int port, size_t size) = 0;
    /** Whether the Parts' reply wait outlasts a pause of that length after the whole request
        was taken by the panel's socket (the generic protocol waits 10 s of silence). */
    virtual bool waitsThrough(int pauseMilliseconds) const { return pauseMilliseconds < replyWaitMilliseconds(); }
    /** How long the pool waits for a reply before it gives the request up. */
    virtual int replyWaitMilliseconds() const { return 50000; }
    /** Where its devices are. */
    juce::String address = "127.0.0.1";

protected:
    std::string request(size_t size, const std::string& head) const
    {
        std::string bytes = head;
        bytes.resize(size - 1, 'w');
        return bytes + terminator();
    }
};

class PlainPool : public PoolUnderTest
{
public:
    PlainPool() { XstartPool(pool, pool.poolLock); }
    ~PlainPool() override { pool.XstopClient(); }
    const char* name() const override { return "plain"; }
    char terminator() const override { return '\n'; }
    std::string reply() const override { return "ok\n"; }
    bool exchange(int port, size_t size) override
    {
        auto bytes = request(size, "set ");
        char answer[16];
        return pool.XsendMessageAndGetReply(address, port, false, bytes.data(), (unsigned int) bytes.size(), answer,
                                            sizeof(answer), false, true, '\n')
               == 3;
    }

private:
    XTCPClient pool;
};

class KaltorPool : public PoolUnderTest
{
public:
    KaltorPool()
    {
        const juce::ScopedLock guard(pool.poolLock);
        pool.running = true;
    }
    ~KaltorPool() override { pool.XstopClient(); }
    const char* name() const override { return "Kaltor"; }
    char terminator() const override { return '\r'; }
    std::string reply() const override { return "\x1bOk \r"; }
    bool exchange(int port, size_t size) override
    {
        const auto bytes = request(size, "\x1bSetStr /CTL/Text:");
        juce::MemoryBlock answer;
        unsigned int length = 0;
        return pool.XsendMessageAndGetReply(60 + (unsigned long long) port, address, port, false, bytes.data(),
                                            (unsigned int) bytes.size(), answer, length)
               == 5;
    }

private:
    XTCPKaltorClient pool;
};

struct StopFraming : XGenericProtocolDescription
{
    StopFraming()
    {
        frameType = DORMEK_GENERIC_FRAME_STOP;
        stopBytes.loadFromHexString("0a");
    }
};

class GenericPool : public PoolUnderTest
{
public:
    GenericPool() { XstartPool(pool, pool.clientLock); }
    ~GenericPool() override { pool.XstopClient(); }
    const char* name() const override { return "generic"; }
    char terminator() const override { return '\n'; }
    std::string reply() const override { return "A\n"; }
    int replyWaitMilliseconds() const override { return XGenericDSPService::C_replyWaitMilliseconds; }
    bool exchange(int port, size_t size) override
    {
        const auto bytes = request(size, "W ");
        unsigned char answer[XGenericFrameReader::C_bufferSize];
        return pool.XsendMessageAndGetReply(address, port, &description, false, bytes.data(),
                                            (unsigned int) bytes.size(), answer, XGenericDSPService::C_replyWaitMilliseconds)
               == 2;
    }

private:
    StopFraming description;
    XTCPGenericClient pool;
};

/** The Kaltor service's control connection: a small request is a parameter write, a larger one
    an upload of a file of that size (one "UploadFile" chunk). One device a port. */
class KaltorServicePool : public PoolUnderTest
{
public:
    KaltorServicePool() { XKaltorService::C_Singleton.XstartClient(); }
    ~KaltorServicePool() override { XKaltorService::C_Singleton.XstopClient(); }
    const char* name() const override { return "Kaltor service"; }
    char terminator() const override { return '\r'; }
    std::string reply() const override { return "\x1bOk \r"; }
    bool exchange(int port, size_t size) override
    {
        XKaltorDeviceID device;
        device.deviceID = 0x0A0000000000ULL + (unsigned long long) port;
        device.ipText = address;
        device.controlPort = (uint32_t) port;
        device.updatePort = (uint32_t) noUpdates;
        if (size <= 64)
        {
            juce::String target = "/DSP/A/1";
            return XKaltorService::XsendDSPWrite(&device, target, (int) (size % 100));
        }
        std::string bytes(size, 'u');
        juce::String file = "/root/tmp/Design.xml";
        return XKaltorService::XloadDeviceFile(&device, file, reinterpret_cast<unsigned char*>(&bytes[0]),
                                               (unsigned int) bytes.size());
    }

private:
    const int noUpdates = XLoopbackListener::refusedPort();
};

std::vector<std::unique_ptr<PoolUnderTest>> everyPool()
{
    std::vector<std::unique_ptr<PoolUnderTest>> pools;
    pools.push_back(std::make_unique<PlainPool>());
    pools.push_back(std::make_unique<KaltorPool>());
    pools.push_back(std::make_unique<GenericPool>());
    return pools;
}

/** Every pool, and the Kaltor service over its own. */
std::vector<std::unique_ptr<PoolUnderTest>> everyPoolAndTheService()
{
    auto pools = everyPool();
    pools.push_back(std::make_unique<KaltorServicePool>());
    return pools;
}

/** Sets a setting of the calling thread's network (a file under /proc/sys/net); false when it
    does not take it. */
bool setNetworkSetting(const char* path, int value)
{
    {
        std::ofstream setting(path);
        setting << value << "\n";
        if (!setting.flush())
            return false;
    }
    return juce::File(path).loadFileAsString().trim().getIntValue() == value;
}

/** A device of the pool's kind that answers every request with the pool's reply. */
std::unique_ptr<XReturningDevice> deviceFor(const PoolUnderTest& pool, int receiveBuffer = 0, int backlog = 16,
                                           bool everyAddress = false)
{
    const std::string answer = pool.reply();
    return std::make_unique<XReturningDevice>(
        pool.terminator(), [answer](const std::string&) { return answer; }, receiveBuffer, backlog, everyAddress);
}

/** Runs work(row) for every row at once, each on a thread of its own. */
template <class Row>
void forEveryRowAtOnce(const std::vector<Row>& rows, const std::function<void(const Row&)>& work)
{
    std::vector<std::future<void>> running;
    for (const auto& row : rows)
        running.push_back(std::async(std::launch::async, [&work, &row] { work(row); }));
    for (auto& done : running)
        done.get();
}

/** Runs work(pool) for every pool at once, each on a thread of its own. */
void forEveryPoolAtOnce(std::vector<std::unique_ptr<PoolUnderTest>>& pools,
                        const std::function<void(PoolUnderTest&)>& work)
{
    std::vector<std::future<void>> running;
    for (auto& pool : pools)
        running.push_back(std::async(std::launch::async, [&work, &pool] { work(*pool); }));
    for (auto& done : running)
        done.get();
}

int absencesLogged(XTestLogCapture& log)
{
    return log.count("XDeviceAbsenceWatch->XnoteSilent") + log.count("XDeviceAbsenceWatch->XnoteUnanswered");
}

/** What the absence watch logged, for a failure's message. */
std::string watchLines(XTestLogCapture& log)
{
    juce::StringArray said;
    for (const auto& line : log.lines())
        if (line.contains("XDeviceAbsenceWatch"))
            said.add(line);
    return said.joinIntoString("\n").toStdString();
}
} // namespace

class XDeviceSilence : public ::testing::Test
{
protected:
    void TearDown() override { XNetworkThreadCleanupManager::XshutdownInstance(); }
    XTestLogCapture log;
};

// What the system and the device's echo tell of a connection with bytes waiting. A device whose
// echo answers is there however long TCP waits for it (a shut window, probes answered seldom, a
// lossy link); one that answered its echo is away once echo and TCP have both been silent 3 s,
// not when a held-up thread sent few echoes, nor while TCP still hears it. Without an echo (none
// may be sent, or the device never answers one) TCP's resends and probes tell, over 5 s.
TEST(XDeviceSilenceRule, AnAnsweredEchoKeepsADeviceAndItsSilenceOrTCPsAloneWithoutOneTellsItAway)
{
    enum Echo
    {
        none,
        neverAnswered,
        answers
    };
    struct Case
    {
        const char* what;
        Echo echo;
        juce::uint32 echoSilent;
        int echoesUnanswered;
        juce::uint32 unacked, resends, probes, lastAck;
        bool silent;
    };
    const Case cases[] = {
        { "acknowledged 0.5 s ago", answers, 0, 0, 1, 3, 0, 500, false },
        { "a shut window 30 s unanswered by TCP, its echo answered 0.4 s ago", answers, 400, 1, 0, 0, 20, 30000, false },
        { "a lossy link's resends unanswered 9 s, its echo answered 2.5 s ago", answers, 2500, 9, 3, 8, 0, 9000, false },
        { "echo and TCP silent over 3 s", answers, 3100, 12, 0, 0, 3, 4200, true },
        { "the echo silent 3.1 s while TCP heard it 2 s ago", answers, 3100, 12, 0, 0, 1, 2000, false },
        { "the echo silent 3.1 s with 5 echoes sent (a held-up thread)", answers, 3100, 5, 0, 0, 3, 4200, false },
        { "the echo never answered yet, 1 s into its run", neverAnswered, 1000, 4, 1, 4, 0, 6000, false },
        { "the echo never answered, TCP's resends unanswered 6 s", neverAnswered, 3500, 14, 1, 4, 0, 6000, true },
        { "no echo: a system answering one probe in 3 s", none, 0, 0, 0, 0, 2, 2900, false },
        { "no echo: a small request resent 5 times, nothing acknowledged for 5.2 s", none, 0, 0, 1, 5, 0, 5200, true },
        { "no echo: a window probed 4 times, nothing acknowledged for 5.5 s", none, 0, 0, 0, 0, 4, 5500, true },
        { "no echo: nothing acknowledged for 5.5 s, resent twice (a held-up sender)", none, 0, 0, 1, 2, 0, 5500, false },
    };
    for (const auto& c : cases)
    {
        XTCPSocketUtility::XConnectionCounts counts;
        counts.unacknowledgedSegments = c.unacked;
        counts.resendsInARow = counts.resends = c.resends;
        counts.probes = c.probes;
        counts.backOff = c.probes;
        counts.timeOutMilliseconds = 1000;
        counts.sinceSentMilliseconds = 300;
        counts.sinceAcknowledgedMilliseconds = c.lastAck;
        counts.echoAvailable = c.echo != none;
        counts.echoAnswers = c.echo == answers;
        counts.echoSilentMilliseconds = c.echoSilent;
        counts.echoesUnanswered = c.echoesUnanswered;
        juce::String found;
        EXPECT_EQ(XTCPSocketUtility::XcountsTellSilence(counts, &found), c.silent) << c.what;
        if (c.silent)
            EXPECT_TRUE(found.contains(c.echo == answers ? "judged by its echo" : "judged by TCP's counts")) << found;
    }
}

// A device socket keeps the system's congestion control, so that a large write over a lossy link
// keeps the system's pace, and caps TCP's back-off: a window that stays shut is probed about once a
// second (the system alone probes it ever more seldom, 27 s apart after a minute), so that what
// the device answers, or stops answering, stays fresh.
TEST(XDeviceSocket, KeepsTheSystemsCongestionControlAndProbesAShutWindowAboutOnceASecond)
{
    int port = 0;
    const int listener = XlistenOnLoopback(port, 1, C_smallWindow);
    juce::StreamingSocket socket;
    ASSERT_TRUE(socket.connect("127.0.0.1", port, 3000));
    const int device = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(device, 0);
    XTCPSocketUtility::XsetDeviceSocketOptions(socket);
    const int handle = socket.getRawSocketHandle();

    char used[32] = {};
    socklen_t size = sizeof(used);
    ASSERT_EQ(::getsockopt(handle, IPPROTO_TCP, TCP_CONGESTION, used, &size), 0);
    EXPECT_EQ(juce::String(used), juce::File("/proc/sys/net/ipv4/tcp_congestion_control").loadFileAsString().trim());

    int cap = 0;
    size = sizeof(cap);
    if (::getsockopt(handle, IPPROTO_TCP, 44 /* the back-off cap */, &cap, &size) != 0)
        GTEST_SKIP() << "this system caps no socket's back-off (from Linux 6.15 on): its probes back off";
    // The device reads nothing: the window shuts and stays shut.
    const std::string block(64 * 1024, 'w');
    while (XTCPSocketUtility::XsendOnce(socket, block.data(), (int) block.size()) > 0)
    {
    }
    const auto backOff = [&] {
        tcp_info info {};
        socklen_t length = sizeof(info);
        ::getsockopt(handle, IPPROTO_TCP, TCP_INFO, &info, &length);
        return (int) info.tcpi_backoff;
    };
    // Probes at about 0.25, 0.7, 1.6 s and then every second: the eighth by 9 s (the system alone:
    // 13.7 s for the sixth).
    EXPECT_TRUE(XwaitUntil([&] { return backOff() >= 8; }, 9000)) << "probes sent " << backOff();
    ::close(device);
    ::close(listener);
    socket.close();
    XDeviceEcho::XforgetAll();
}

// A device with a 4 KB receive buffer stops reading once it holds 1 KB of a request: for 5 s
// where the request is larger than the panel's socket takes at once (its writes wait for the
// window, 3 s each as the Parts say, and go on), and for 5 s and 12 s where the socket took it
// whole (then the reply wait is all that waits). Each request is answered, the device is never
// logged away, and the next request goes at once.
TEST_F(XDeviceSilence, ADeviceWithASmallWindowThatStopsReadingMidRequestIsWaitedForInEveryPool)
{
    struct Case
    {
        size_t size;
        int pauseMilliseconds;
    };
    const Case cases[] = { { 16 * 1024, 5000 }, { 16 * 1024, 12000 }, { 64 * 1024, 5000 } };
    auto pools = everyPool();
    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        auto device = deviceFor(pool, C_smallWindow);
        for (const auto& c : cases)
        {
            if (!pool.waitsThrough(c.pauseMilliseconds))
                continue;
            SCOPED_TRACE(std::string(pool.name()) + ": " + std::to_string(c.size) + " bytes, the device stops for "
                         + std::to_string(c.pauseMilliseconds) + " ms");
            device->pauseReading(1024, c.pauseMilliseconds);
            const auto started = Clock::now();
            EXPECT_TRUE(pool.exchange(device->port, c.size));
            EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(c.pauseMilliseconds - 500));
            device->pauseReading(0, 0);
            EXPECT_TRUE(pool.exchange(device->port, 64)); // the user's next request
        }
    });
    EXPECT_EQ(absencesLogged(log), 0) << watchLines(log);
    EXPECT_EQ(log.count("All retry failed"), 0);
}

// 16 KB writes to a device that stops reading for 5 s on every third of them: all go through.
TEST_F(XDeviceSilence, LargeWritesToADevicePausingOnEveryThirdGoThroughInEveryPool)
{
    auto pools = everyPool();
    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        SCOPED_TRACE(pool.name());
        auto device = deviceFor(pool, C_smallWindow);
        device->pauseReading(1024, 5000, 3);
        int through = 0;
        for (int i = 0; i < 7; ++i)
            through += pool.exchange(device->port, 16 * 1024) ? 1 : 0;
        EXPECT_EQ(through, 7);
    });
    EXPECT_EQ(absencesLogged(log), 0) << watchLines(log);
}

// A device whose whole program pauses (a single-threaded device writing its flash: it neither
// reads nor accepts) for 9 s and for 12 s once it holds 1 KB of a 16 KB request, its listen
// backlog 1, 2 or 4: each request goes through after the pause and the next at once, and the
// device never sees a connection beyond the one the pool holds (nothing else is sent to find out
// whether it is there). The generic protocol's 10 s of silence outlasts only the 9 s pause.
TEST_F(XDeviceSilence, ADeviceWhoseWholeProgramPausesGetsEveryRequestAndNoOtherConnectionInEveryPool)
{
    auto pools = everyPool();
    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        forEveryRowAtOnce<int>({ 1, 2, 4 }, [&](const int& backlog) {
            auto device = deviceFor(pool, C_smallWindow, backlog);
            ASSERT_TRUE(pool.exchange(device->port, 64)); // the connection the pool holds
            for (const int pause : { 9000, 12000 })
            {
                if (!pool.waitsThrough(pause))
                    continue;
                SCOPED_TRACE(std::string(pool.name()) + ": backlog " + std::to_string(backlog) + ", the device pauses "
                             + std::to_string(pause) + " ms");
                device->pauseWholly(1024, pause);
                const auto started = Clock::now();
                EXPECT_TRUE(pool.exchange(device->port, 16 * 1024));
                EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(pause - 500));
                device->pauseWholly(0, 0);
                EXPECT_TRUE(pool.exchange(device->port, 64)); // the user's next request
            }
            EXPECT_EQ(device->accepted(), 1) << pool.name() << ", backlog " << backlog;
        });
    });
    EXPECT_EQ(absencesLogged(log), 0) << watchLines(log);
}

// One-connection bridges (serial-to-network) busy 5 s on each request once they hold 1 KB of it
// (16 KB requests, a 4 KB buffer), that refuse a second connection, drop the older connection for
// the newer, or take the newer and never read it: every request goes through, then the user's
// next, and the bridge sees one connection.
TEST_F(XDeviceSilence, OneConnectionBridgesBusyFiveSecondsARequestGetEveryRequestInEveryPool)
{
    using Second = XReturningDevice::Second;
    const std::vector<std::pair<const char*, Second>> bridges = {
        { "refuses a second connection", Second::refused },
        { "drops the older connection for the newer", Second::dropsOlder },
        { "ignores the newer connection", Second::ignored },
    };
    auto pools = everyPool();
    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        forEveryRowAtOnce<std::pair<const char*, Second>>(bridges, [&](const std::pair<const char*, Second>& bridge) {
            SCOPED_TRACE(std::string(pool.name()) + ": a bridge that " + bridge.first);
            auto device = deviceFor(pool, C_smallWindow);
            device->takeOneConnection(bridge.second);
            device->pauseReading(1024, 5000);
            int through = 0;
            for (int i = 0; i < 3; ++i)
                through += pool.exchange(device->port, 16 * 1024) ? 1 : 0;
            EXPECT_EQ(through, 3);
            device->pauseReading(0, 0);
            EXPECT_TRUE(pool.exchange(device->port, 64));
            EXPECT_EQ(device->accepted(), 1);
        });
    });
    EXPECT_EQ(absencesLogged(log), 0) << watchLines(log);
}

// A device that loses its power while its window is shut in the middle of a 64 KB write (its
// port cut from the network: neither the window probes nor the looks are answered any more) is
// known away within 6 s of the loss, logged once, in every pool; once it is back, the user's
// request goes through within 2 s.
TEST_F(XDeviceSilence, ADeviceThatLosesPowerWhileItsWindowIsShutIsKnownAwayWithinSixSeconds)
{
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    const auto noCut = XPortBlackHole::XwhyNoneCanBeCut();
    if (noCut.isNotEmpty())
        GTEST_SKIP() << noCut.toStdString();
    auto pools = everyPool();
    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        SCOPED_TRACE(pool.name());
        auto device = deviceFor(pool, C_smallWindow);
        XPortBlackHole hole(device->port);
        ASSERT_TRUE(pool.exchange(device->port, 64)); // the connection is open
        device->pauseReading(1024, 60000);
        auto write = std::async(std::launch::async, [&] { return pool.exchange(device->port, 64 * 1024); });
        ASSERT_EQ(write.wait_for(std::chrono::seconds(2)), std::future_status::timeout); // stalled, not failed
        ASSERT_TRUE(hole.open()) << hole.why.toStdString();
        const auto lost = Clock::now();
        ASSERT_EQ(write.wait_for(std::chrono::seconds(8)), std::future_status::ready);
        EXPECT_LE(Clock::now() - lost, std::chrono::milliseconds(6000));
        EXPECT_FALSE(write.get());
        device->pauseReading(0, 0);
        ASSERT_TRUE(hole.close());
        const auto back = Clock::now();
        EXPECT_TRUE(XwaitUntil([&] { return pool.exchange(device->port, 64); }, 5000));
        EXPECT_LE(Clock::now() - back, std::chrono::milliseconds(2000));
        EXPECT_TRUE(pool.exchange(device->port, 64)); // and the next
    });
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent"), (int) pools.size()) << watchLines(log);
}

// Devices behind links that lose 20 % of their packets at random each way (three links a pool,
// all at once), a request every 100 ms for 120 s on each over the connection the pool holds: TCP
// sends again what was lost, at times after silences of seconds; no request fails and no device is
// logged away. (At 30 % TCP itself now and then holds a request beyond the 55 s reply wait.)
TEST_F(XDeviceSilence, DevicesBehindLinksThatLoseAFifthOfTheirPacketsAreNeverTakenForGone)
{
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    const auto noCut = XPortBlackHole::XwhyNoneCanBeCut();
    if (noCut.isNotEmpty())
        GTEST_SKIP() << noCut.toStdString();
    constexpr auto runFor = std::chrono::seconds(120);
    auto pools = everyPool();
    struct Link
    {
        size_t pool;
        int lostPercent;
    };
    std::vector<Link> links;
    for (size_t p = 0; p < pools.size(); ++p)
        for (int i = 0; i < 3; ++i)
            links.push_back({ p, 20 });
    std::vector<std::unique_ptr<XReturningDevice>> devices;
    std::vector<std::unique_ptr<XPortBlackHole>> lossy;
    for (const auto& link : links)
    {
        devices.push_back(deviceFor(*pools[link.pool]));
        // The connection is made before the link turns lossy: a connect over such a link can miss
        // its 3 s (two SYNs lost), which is a connect's failure, not the silence looked at here.
        ASSERT_TRUE(pools[link.pool]->exchange(devices.back()->port, 32));
        lossy.push_back(std::make_unique<XPortBlackHole>(devices.back()->port));
        if (!lossy.back()->loseAtRandom(link.lostPercent))
            GTEST_SKIP() << "the device's link cannot be made lossy (needs nftables: apt-get install nftables, "
                            "and the right to set its rules): "
                         << lossy.back()->why.toStdString();
    }

    struct Tally
    {
        std::atomic<int> sent { 0 };
        std::atomic<int> failed { 0 };
        /** Requests given up once their whole reply wait passed: TCP's back-off after many
            losses in a row can outlast the generic protocol's 10 s of silence, as it would
            with any sign of absence. The reply wait decides those, never the absence watch. */
        std::atomic<int> waitedOut { 0 };
        std::atomic<long long> slowest { 0 };
    };
    std::vector<Tally> tallies(links.size());
    std::vector<std::future<void>> running;
    const auto until = Clock::now() + runFor;
    for (size_t d = 0; d < links.size(); ++d)
        running.push_back(std::async(std::launch::async, [&, d] {
            for (auto next = Clock::now(); Clock::now() < until; next += std::chrono::milliseconds(100))
            {
                std::this_thread::sleep_until(next);
                const auto started = Clock::now();
                ++tallies[d].sent;
                const bool answered = pools[links[d].pool]->exchange(devices[d]->port, 32);
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
                if (!answered)
                    ++(took >= pools[links[d].pool]->replyWaitMilliseconds() - 500 ? tallies[d].waitedOut : tallies[d].failed);
                tallies[d].slowest = std::max(tallies[d].slowest.load(), (long long) took);
            }
        }));
    for (auto& done : running)
        done.get();
    for (size_t d = 0; d < links.size(); ++d)
    {
        SCOPED_TRACE(std::string(pools[links[d].pool]->name()) + ", a link losing " + std::to_string(links[d].lostPercent)
                     + " %, slowest request " + std::to_string(tallies[d].slowest.load()) + " ms, "
                     + std::to_string(tallies[d].waitedOut.load()) + " given up after the whole reply wait");
        EXPECT_GT(tallies[d].sent.load(), 100);
        EXPECT_EQ(tallies[d].failed.load(), 0) << [&] {
            juce::StringArray said; // what the pool logged of that device
            for (const auto& line : log.lines())
                if (line.contains("127.0.0.1:" + juce::String(devices[d]->port)))
                    said.add(line);
            return said.joinIntoString("\n");
        }();
    }
    EXPECT_EQ(absencesLogged(log), 0) << watchLines(log);
    // The links mended: the user's next request goes at once.
    lossy.clear();
    for (size_t d = 0; d < links.size(); ++d)
        EXPECT_TRUE(pools[links[d].pool]->exchange(devices[d]->port, 32));
}

// Devices that are there behind what the panel cannot see into: a link losing 20 % of its packets
// each way (its echo too), a system answering at most one window probe every 3 s
// (tcp_invalid_ratelimit in the device's network), and both at once. Each keeps its window shut
// 10 s on requests of 16 KB (5 s for the generic protocol: its reply wait is 10 s of silence, and
// the reopened window is seen only at a probe answered, up to 3 s later), in every pool and the
// Kaltor service at once: every request goes through (or, generic, outlasts its whole reply wait)
// and no absence is logged.
// The step after: its window shut 20, 30 or 40 s (generic 5 s) in the middle of a 64 KB write,
// the device loses its power: the write fails within 6 s of the loss, each device is logged away
// once with what it was judged on, and once it is back the user's next request goes through.
struct HiddenLink
{
    const char* what;
    int lostPercent;
    int probeAnswerMilliseconds;
    /** How long the window stays shut before the power goes. */
    int shutSeconds;
};

void PrintTo(const HiddenLink& link, std::ostream* out)
{
    *out << link.what;
}

class XDeviceSilenceBehindALink : public XDeviceSilence, public ::testing::WithParamInterface<HiddenLink>
{
};

TEST_P(XDeviceSilenceBehindALink, IsThereThroughLongShutWindowsAndKnownAwayWithinSixSecondsOfLosingPower)
{
    const auto link = GetParam();
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    const auto noCut = XPortBlackHole::XwhyNoneCanBeCut();
    if (noCut.isNotEmpty())
        GTEST_SKIP() << noCut.toStdString();
    if (link.probeAnswerMilliseconds > 0)
        ASSERT_TRUE(setNetworkSetting("/proc/sys/net/ipv4/tcp_invalid_ratelimit", link.probeAnswerMilliseconds));

    auto pools = everyPoolAndTheService();
    std::vector<std::unique_ptr<XReturningDevice>> devices;
    std::vector<std::unique_ptr<XPortBlackHole>> holes;
    for (auto& pool : pools)
    {
        devices.push_back(deviceFor(*pool, C_smallWindow));
        // Connected before the link turns lossy: a connect that misses its 3 s is not looked at here.
        ASSERT_TRUE(pool->exchange(devices.back()->port, 64)) << pool->name();
        holes.push_back(std::make_unique<XPortBlackHole>(devices.back()->port));
        if (link.lostPercent > 0)
            ASSERT_TRUE(holes.back()->loseAtRandom(link.lostPercent, holes.size() == 1)) << holes.back()->why;
    }
    const auto indexOf = [&](PoolUnderTest& pool) {
        size_t i = 0;
        while (pools[i].get() != &pool)
            ++i;
        return i;
    };

    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        auto& device = *devices[indexOf(pool)];
        const int pause = pool.waitsThrough(10000) ? 10000 : 5000;
        SCOPED_TRACE(std::string(pool.name()) + ", " + link.what + ", the window shut " + std::to_string(pause) + " ms");
        for (int i = 0; i < 2; ++i)
        {
            device.pauseReading(1024, pause);
            const auto started = Clock::now();
            const bool answered = pool.exchange(device.port, 16 * 1024);
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
            // Over such a link the reopened window is seen late, and the last bytes come after
            // resends: a generic request may outlast its reply wait, which then decides, as for
            // any late reply. Nothing fails sooner.
            EXPECT_TRUE(answered || took >= pool.replyWaitMilliseconds() - 500) << "failed after " << took << " ms";
            EXPECT_GE(took, pause - 500);
            device.pauseReading(0, 0);
            EXPECT_TRUE(pool.exchange(device.port, 64)); // the user's next request
        }
    });
    ASSERT_EQ(absencesLogged(log), 0) << watchLines(log);

    // The power goes for every device at once, 20 to 40 s into a shut window (5 s for the generic
    // protocol, whose reply wait would end the request at 10 s).
    std::vector<std::future<bool>> writes(pools.size());
    const auto startWrites = [&](bool longShut) {
        for (size_t i = 0; i < pools.size(); ++i)
            if (pools[i]->waitsThrough(link.shutSeconds * 1000) == longShut)
            {
                devices[i]->pauseReading(1024, 120000);
                writes[i] = std::async(std::launch::async, [&, i] { return pools[i]->exchange(devices[i]->port, 64 * 1024); });
            }
    };
    const auto shutUntil = Clock::now() + std::chrono::seconds(link.shutSeconds);
    startWrites(true);
    ASSERT_EQ(writes[0].wait_until(shutUntil - std::chrono::seconds(5)), std::future_status::timeout);
    startWrites(false);
    for (size_t i = 0; i < pools.size(); ++i)
        ASSERT_EQ(writes[i].wait_until(shutUntil), std::future_status::timeout) << pools[i]->name();
    for (auto& hole : holes)
        ASSERT_TRUE(hole->open()) << hole->why.toStdString();
    const auto lost = Clock::now();
    for (size_t i = 0; i < pools.size(); ++i)
    {
        SCOPED_TRACE(std::string(pools[i]->name()) + ", " + link.what + ", power lost");
        ASSERT_EQ(writes[i].wait_for(std::chrono::seconds(10)), std::future_status::ready) << watchLines(log);
        EXPECT_LE(Clock::now() - lost, std::chrono::milliseconds(6000)) << watchLines(log);
        EXPECT_FALSE(writes[i].get());
    }
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent"), (int) pools.size()) << watchLines(log);
    EXPECT_EQ(log.count("judged by"), (int) pools.size()) << watchLines(log);

    // Back, on a mended link: the user's next request goes through, and the one after.
    for (size_t i = 0; i < pools.size(); ++i)
    {
        devices[i]->pauseReading(0, 0);
        ASSERT_TRUE(holes[i]->close());
    }
    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        SCOPED_TRACE(std::string(pool.name()) + ", " + link.what + ", power back");
        const auto port = devices[indexOf(pool)]->port;
        EXPECT_TRUE(XwaitUntil([&] { return pool.exchange(port, 64); }, 8000));
        EXPECT_TRUE(pool.exchange(port, 64));
    });
}

INSTANTIATE_TEST_SUITE_P(Links, XDeviceSilenceBehindALink,
                         ::testing::Values(HiddenLink { "20 % lost each way", 20, 0, 40 },
                                           HiddenLink { "one probe answered in 3 s", 0, 3000, 30 },
                                           HiddenLink { "20 % lost each way, one probe answered in 3 s", 20, 3000, 20 }),
                         [](const ::testing::TestParamInfo<HiddenLink>& info) {
                             return std::string(info.param.lostPercent > 0 ? "Lossy" : "")
                                    + (info.param.probeAnswerMilliseconds > 0 ? "ProbesAnsweredSeldom" : "");
                         });

// Devices behind slow and jittery links, each packet delayed on its own so that some pass others:
// 0-300 ms each way, 100 ms and up to 300 ms more, and 500 ms each way (a round trip of 1 s). A
// small request every 100 ms in every pool and the Kaltor service at once: every one goes through
// and no absence is logged. The step after: the device loses its power (every packet of its link
// dropped): a request fails within 6 s of the loss plus the link's round trip, each device is logged
// away once, and once it is back the user's request goes through, and the next.
struct SlowLink
{
    const char* what;
    int baseMilliseconds, jitterMilliseconds;
};

void PrintTo(const SlowLink& link, std::ostream* out)
{
    *out << link.what;
}

class XDeviceSilenceOverASlowLink : public XDeviceSilence, public ::testing::WithParamInterface<SlowLink>
{
};

TEST_P(XDeviceSilenceOverASlowLink, CarriesEveryRequestAndAPowerLossIsKnownWithinSixSecondsPlusItsRoundTrip)
{
    const auto slow = GetParam();
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    XDelayedLink link(slow.baseMilliseconds, slow.jitterMilliseconds);
    if (!link.ready)
        GTEST_SKIP() << "no slow link can be made: " << link.why.toStdString();
    const int roundTrip = 2 * (slow.baseMilliseconds + slow.jitterMilliseconds);

    auto pools = everyPoolAndTheService();
    std::vector<std::unique_ptr<XReturningDevice>> devices;
    for (auto& pool : pools)
    {
        pool->address = XDelayedLink::C_deviceAddress;
        devices.push_back(link.inDevice([&] { return deviceFor(*pool, 0, 16, true); }));
    }
    const auto indexOf = [&](PoolUnderTest& pool) {
        size_t i = 0;
        while (pools[i].get() != &pool)
            ++i;
        return i;
    };

    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        SCOPED_TRACE(std::string(pool.name()) + ", " + slow.what);
        const auto port = devices[indexOf(pool)]->port;
        int failed = 0;
        auto next = Clock::now();
        for (int i = 0; i < 60; ++i, next += std::chrono::milliseconds(100))
        {
            std::this_thread::sleep_until(next); // the pace of the requests
            failed += pool.exchange(port, 32) ? 0 : 1;
        }
        EXPECT_EQ(failed, 0);
    });
    ASSERT_EQ(absencesLogged(log), 0) << watchLines(log);

    // The power goes while requests go every 100 ms; each pool's first failure is timed.
    std::atomic<int> through { 0 };
    std::atomic<bool> cut { false };
    Clock::time_point lost;
    std::vector<long long> failedAfter(pools.size(), -1);
    std::vector<std::future<void>> running;
    for (size_t i = 0; i < pools.size(); ++i)
        running.push_back(std::async(std::launch::async, [&, i] {
            const auto until = Clock::now() + std::chrono::seconds(30);
            for (auto next = Clock::now(); Clock::now() < until; next += std::chrono::milliseconds(100))
            {
                std::this_thread::sleep_until(next);
                if (pools[i]->exchange(devices[i]->port, 32))
                {
                    ++through;
                    continue;
                }
                if (cut)
                {
                    failedAfter[i] = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lost).count();
                    return;
                }
            }
        }));
    ASSERT_TRUE(XwaitUntil([&] { return through >= 5 * (int) pools.size(); }, 20000));
    lost = Clock::now();
    cut = true;
    link.cut(true);
    for (auto& done : running)
        done.get();
    for (size_t i = 0; i < pools.size(); ++i)
    {
        SCOPED_TRACE(std::string(pools[i]->name()) + ", " + slow.what + ", power lost");
        EXPECT_GE(failedAfter[i], 0) << watchLines(log);
        EXPECT_LE(failedAfter[i], 6000 + roundTrip) << watchLines(log);
    }
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent"), (int) pools.size()) << watchLines(log);

    link.cut(false);
    forEveryPoolAtOnce(pools, [&](PoolUnderTest& pool) {
        SCOPED_TRACE(std::string(pool.name()) + ", " + slow.what + ", power back");
        const auto port = devices[indexOf(pool)]->port;
        EXPECT_TRUE(XwaitUntil([&] { return pool.exchange(port, 32); }, 10000));
        EXPECT_TRUE(pool.exchange(port, 32));
    });
}

INSTANTIATE_TEST_SUITE_P(Links, XDeviceSilenceOverASlowLink,
                         ::testing::Values(SlowLink { "0-300 ms each way", 0, 300 },
                                           SlowLink { "100 ms and up to 300 ms more each way", 100, 300 },
                                           SlowLink { "500 ms each way", 500, 0 }),
                         [](const ::testing::TestParamInfo<SlowLink>& info) {
                             return info.param.baseMilliseconds >= 500 ? std::string("OneSecondRoundTrip")
                                                                       : info.param.baseMilliseconds > 0
                                                                             ? std::string("SlowAndJittery")
                                                                             : std::string("Jittery");
                         });

namespace
{
/** Sets a text setting of the calling thread's network (a file under /proc/sys/net); false when
    it does not take it. */
bool setNetworkText(const char* path, const juce::String& value)
{
    auto held = [path] { return juce::File(path).loadFileAsString().trim().replaceCharacter('\t', ' '); };
    if (held() == value)
        return true; // as wanted already (a new network's own default): nothing to write
    {
        std::ofstream setting(path);
        setting << value.toStdString() << "\n";
        if (!setting.flush())
            return false;
    }
    return held() == value;
}

/** Whether the calling thread may open an echo socket of that kind in its network. */
bool echoSocketOpens(bool datagram)
{
    const int handle = ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_RAW) | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (handle < 0)
        return false;
    ::close(handle);
    return true;
}

/** While it lives, the calling thread may open no raw socket (its effective capabilities lose
    CAP_NET_RAW, which it keeps permitted and gets back at the end). */
class NoRawSockets
{
public:
    NoRawSockets()
    {
        held = xget(caps) && (caps[0].effective & xbit()) != 0;
        if (!held)
            return;
        auto without = caps;
        without[0].effective &= ~xbit();
        dropped = xset(without);
    }
    ~NoRawSockets()
    {
        if (dropped)
            xset(caps);
    }
    /** The capability was there and is dropped. */
    bool dropped = false;

private:
    using Caps = std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3>;
    static juce::uint32 xbit() { return 1u << (CAP_NET_RAW % 32); }
    static bool xget(Caps& into)
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        return ::syscall(SYS_capget, &header, into.data()) == 0;
    }
    static bool xset(const Caps& from)
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        return ::syscall(SYS_capset, &header, from.data()) == 0;
    }
    Caps caps {};
    bool held = false;
};

/** While it lives, device sockets are made as on a system that refuses the cap on TCP's
    back-off. */
struct NoResendCap
{
    NoResendCap() { XTCPSocketUtility::XuseResendCapOption(0x7ff0); }
    ~NoResendCap() { XTCPSocketUtility::XuseResendCapOption(0); }
};

long long millisecondsSince(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}
} // namespace

// A device that loses its power 10 s or 60 s after its connection was made, while small requests
// go every 100 ms, answered at once: the echo sent at the connect was answered long before any
// wait looked at it. With a datagram echo socket (the network's ping_group_range open to every
// group) and a raw one (the kernel's default "1 0", which leaves every group out), on a clean
// link and on one of 0-300 ms each way: the request in flight fails within 6 s of the loss (plus
// the link's round trip), the device is logged away once, and back, the user's request goes
// through again.
struct AgedLoss
{
    const char* what;
    bool datagram;
    int ageSeconds;
    bool jittery;
};

void PrintTo(const AgedLoss& loss, std::ostream* out)
{
    *out << loss.what;
}

class XDeviceSilenceLongAfterTheConnect : public XDeviceSilence, public ::testing::WithParamInterface<AgedLoss>
{
};

TEST_P(XDeviceSilenceLongAfterTheConnect, APowerLossIsKnownWithinSixSecondsWhateverTheEchoSocket)
{
    const auto loss = GetParam();
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    const char* groups = loss.datagram ? "0 2147483647" : "1 0";
    if (!setNetworkText("/proc/sys/net/ipv4/ping_group_range", groups))
        GTEST_SKIP() << "the network's ping_group_range cannot be set to " << groups
                     << " here (it takes root over the network)";
    ASSERT_EQ(echoSocketOpens(true), loss.datagram) << "ping_group_range " << groups;
    if (!loss.datagram && !echoSocketOpens(false))
        GTEST_SKIP() << "no raw socket may be opened here (it needs CAP_NET_RAW)";

    PlainPool pool;
    std::unique_ptr<XDelayedLink> link;
    std::unique_ptr<XPortBlackHole> hole;
    std::unique_ptr<XReturningDevice> device;
    if (loss.jittery)
    {
        link = std::make_unique<XDelayedLink>(0, 300);
        if (!link->ready)
            GTEST_SKIP() << "no jittery link can be made: " << link->why.toStdString();
        pool.address = XDelayedLink::C_deviceAddress;
        device = link->inDevice([&] { return deviceFor(pool, 0, 16, true); });
    }
    else
    {
        const auto noCut = XPortBlackHole::XwhyNoneCanBeCut();
        if (noCut.isNotEmpty())
            GTEST_SKIP() << noCut.toStdString();
        device = deviceFor(pool);
        hole = std::make_unique<XPortBlackHole>(device->port);
    }
    const auto cut = [&](bool off) {
        if (link != nullptr)
            link->cut(off);
        else
            ASSERT_TRUE(off ? hole->open() : hole->close()) << hole->why.toStdString();
    };

    // The connection is made, then carries a request every 100 ms until the power goes.
    const auto connected = Clock::now();
    ASSERT_TRUE(pool.exchange(device->port, 32));
    int failedBefore = 0;
    for (auto next = Clock::now(); Clock::now() - connected < std::chrono::seconds(loss.ageSeconds);
         next += std::chrono::milliseconds(100))
    {
        std::this_thread::sleep_until(next);
        failedBefore += pool.exchange(device->port, 32) ? 0 : 1;
    }
    ASSERT_EQ(failedBefore, 0) << watchLines(log);

    cut(true);
    const auto lost = Clock::now();
    long long failedAfter = -1;
    for (auto next = Clock::now(); millisecondsSince(lost) < 30000; next += std::chrono::milliseconds(100))
    {
        std::this_thread::sleep_until(next);
        if (!pool.exchange(device->port, 32))
        {
            failedAfter = millisecondsSince(lost);
            break;
        }
    }
    const int roundTrip = loss.jittery ? 600 : 0;
    EXPECT_GE(failedAfter, 0) << watchLines(log);
    EXPECT_LE(failedAfter, 6000 + roundTrip) << watchLines(log);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent"), 1) << watchLines(log);

    cut(false);
    EXPECT_TRUE(XwaitUntil([&] { return pool.exchange(device->port, 32); }, 10000));
    EXPECT_TRUE(pool.exchange(device->port, 32));
}

INSTANTIATE_TEST_SUITE_P(
    Echoes, XDeviceSilenceLongAfterTheConnect,
    ::testing::Values(AgedLoss { "a raw echo socket, 10 s after the connect", false, 10, false },
                      AgedLoss { "a raw echo socket, 60 s after the connect", false, 60, false },
                      AgedLoss { "a datagram echo socket, 10 s after the connect", true, 10, false },
                      AgedLoss { "a datagram echo socket, 60 s after the connect", true, 60, false },
                      AgedLoss { "a raw echo socket, 10 s after the connect, 0-300 ms each way", false, 10, true },
                      AgedLoss { "a raw echo socket, 60 s after the connect, 0-300 ms each way", false, 60, true },
                      AgedLoss { "a datagram echo socket, 10 s after the connect, 0-300 ms each way", true, 10, true },
                      AgedLoss { "a datagram echo socket, 60 s after the connect, 0-300 ms each way", true, 60, true }),
    [](const ::testing::TestParamInfo<AgedLoss>& info) {
        return std::string(info.param.datagram ? "Datagram" : "Raw") + std::to_string(info.param.ageSeconds) + "s"
               + (info.param.jittery ? "Jittery" : "Clean");
    });

// A device whose window stays shut 5 s in the middle of a 64 KB write, then loses its power,
// where the system lets the panel have no echo socket, refuses the cap on TCP's back-off, or
// both: with the echo alone gone the probes' silence tells within 6 s; with the cap alone gone
// the echo does; with neither, probes backing off tell within 9.1 s (how soon the rule before
// the echo knew it). Logged away once; back, the user's request goes through.
struct Refused
{
    const char* what;
    bool echo, cap;
    int knownWithinMilliseconds;
};

void PrintTo(const Refused& refused, std::ostream* out)
{
    *out << refused.what;
}

class XDeviceSilenceWithoutEchoOrCap : public XDeviceSilence, public ::testing::WithParamInterface<Refused>
{
};

TEST_P(XDeviceSilenceWithoutEchoOrCap, APowerLossAfterAFiveSecondShutWindowIsKnownInTime)
{
    const auto refused = GetParam();
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    const auto noCut = XPortBlackHole::XwhyNoneCanBeCut();
    if (noCut.isNotEmpty())
        GTEST_SKIP() << noCut.toStdString();
    if (!setNetworkText("/proc/sys/net/ipv4/ping_group_range", "1 0")) // no datagram echo socket
        GTEST_SKIP() << "the network's ping_group_range cannot be set here (it takes root over the network)";
    // The pool's connections, and the echo's sockets, are made on this thread.
    std::unique_ptr<NoRawSockets> noRaw;
    if (refused.echo)
    {
        noRaw = std::make_unique<NoRawSockets>();
        if (!noRaw->dropped && echoSocketOpens(false))
            GTEST_SKIP() << "the thread's right to open raw sockets cannot be dropped";
        ASSERT_FALSE(echoSocketOpens(false));
    }
    else if (!echoSocketOpens(false))
        GTEST_SKIP() << "no raw socket may be opened here (it needs CAP_NET_RAW)";
    std::unique_ptr<NoResendCap> noCap;
    if (refused.cap)
        noCap = std::make_unique<NoResendCap>();

    PlainPool pool;
    auto device = deviceFor(pool, C_smallWindow);
    XPortBlackHole hole(device->port);
    ASSERT_TRUE(pool.exchange(device->port, 64)); // the connection is open
    device->pauseReading(1024, 120000);
    auto write = std::async(std::launch::async, [&] {
        const auto waiting = refused.echo ? std::make_unique<NoRawSockets>() : nullptr; // its looks open none either
        return pool.exchange(device->port, 64 * 1024);
    });
    ASSERT_EQ(write.wait_for(std::chrono::seconds(5)), std::future_status::timeout); // stalled, not failed
    ASSERT_TRUE(hole.open()) << hole.why.toStdString();
    const auto lost = Clock::now();
    ASSERT_EQ(write.wait_for(std::chrono::seconds(30)), std::future_status::ready) << watchLines(log);
    EXPECT_LE(millisecondsSince(lost), refused.knownWithinMilliseconds) << watchLines(log);
    EXPECT_FALSE(write.get());
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent"), 1) << watchLines(log);

    device->pauseReading(0, 0);
    ASSERT_TRUE(hole.close());
    EXPECT_TRUE(XwaitUntil([&] { return pool.exchange(device->port, 64); }, 10000));
    EXPECT_TRUE(pool.exchange(device->port, 64));
}

INSTANTIATE_TEST_SUITE_P(Refusals, XDeviceSilenceWithoutEchoOrCap,
                         ::testing::Values(Refused { "no echo socket", true, false, 6000 },
                                           Refused { "no cap on TCP's back-off", false, true, 6000 },
                                           Refused { "neither", true, true, 9100 }),
                         [](const ::testing::TestParamInfo<Refused>& info) {
                             return std::string(info.param.echo ? "NoEcho" : "") + (info.param.cap ? "NoCap" : "");
                         });
