// Devices that fall silent for a while and are there all along, through every client pool: one
// whose small receive window stays shut while it is busy (it answers the window probes), one whose
// whole program pauses (it neither reads nor accepts), one-connection bridges, and one behind a
// link that loses packets at random each way (TCP sends them again). None is taken for gone: no
// request fails and no absence is logged, the device sees no connection but the pool's, and the
// user's next request goes through. The device that loses its power with the connection open is
// known away here with its window shut, and in the pools' own tests otherwise.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ids/XGenericProtocolDescription.h"
#include "net/XGenericDSPService.h"
#include "net/XTCPClient.h"
#include "net/XTCPGenericClient.h"
#include "net/XTCPKaltorClient.h"
#include "net/XTCPSocketUtility.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "tests/support/XLoopbackPeer.h"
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
        return pool.XsendMessageAndGetReply("127.0.0.1", port, false, bytes.data(), (unsigned int) bytes.size(), answer,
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
        return pool.XsendMessageAndGetReply(60 + (unsigned long long) port, "127.0.0.1", port, false, bytes.data(),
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
        return pool.XsendMessageAndGetReply("127.0.0.1", port, &description, false, bytes.data(),
                                            (unsigned int) bytes.size(), answer, XGenericDSPService::C_replyWaitMilliseconds)
               == 2;
    }

private:
    StopFraming description;
    XTCPGenericClient pool;
};

std::vector<std::unique_ptr<PoolUnderTest>> everyPool()
{
    std::vector<std::unique_ptr<PoolUnderTest>> pools;
    pools.push_back(std::make_unique<PlainPool>());
    pools.push_back(std::make_unique<KaltorPool>());
    pools.push_back(std::make_unique<GenericPool>());
    return pools;
}

/** A device of the pool's kind that answers every request with the pool's reply. */
std::unique_ptr<XReturningDevice> deviceFor(const PoolUnderTest& pool, int receiveBuffer = 0, int backlog = 16)
{
    const std::string answer = pool.reply();
    return std::make_unique<XReturningDevice>(
        pool.terminator(), [answer](const std::string&) { return answer; }, receiveBuffer, backlog);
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

// What the system tells of a connection with bytes waiting, as read at the verdicts of loaded
// runs: a device whose window is shut answers at most one probe per 500 ms, so the second probe
// (400 ms after the first) goes unanswered, and under load the answer to the third comes late;
// neither tells it gone. One that lost power leaves two probes in a row unanswered, each long
// after the one before, and its resends with no acknowledgement since the first.
TEST(XDeviceSilenceRule, ProbesTheDeviceCouldNotAnswerAndAnswersStillOnTheirWayTellNothing)
{
    struct Case
    {
        const char* what;
        juce::uint32 unacked, resends, probes, backoff, rtoMilliseconds, lastSent, lastAck;
        bool silent;
    };
    const Case cases[] = {
        { "the second probe rate-limited, the third's answer 64 ms late", 0, 0, 2, 3, 216, 1628, 1360, false },
        { "the second probe rate-limited, the third's answer 600 ms late", 0, 0, 2, 3, 216, 2500, 1900, false },
        { "two probes 1.6 s and 3.2 s apart unanswered, the last for 0.6 s", 0, 0, 2, 5, 200, 7000, 5400, true },
        { "the same, the last sent 0.3 s ago", 0, 0, 2, 5, 200, 7000, 5100, false },
        { "one probe unanswered", 0, 0, 1, 5, 200, 7000, 4000, false },
        { "a small request's ninth resend, answered in the same tick", 1, 9, 0, 3, 1600, 1200, 1200, false },
        { "a small request's ninth resend, its answer 0.3 s before it", 1, 9, 0, 3, 1600, 1200, 1500, false },
        { "a small request resent nine times, nothing acknowledged since", 1, 9, 0, 3, 1600, 1200, 4300, true },
        { "a larger write resent four times, nothing acknowledged since", 6, 4, 0, 4, 3200, 1100, 4400, true },
        { "a larger write resent three times", 6, 3, 0, 3, 1600, 1100, 2400, false },
    };
    for (const auto& c : cases)
    {
        XTCPSocketUtility::XConnectionCounts counts;
        counts.unacknowledgedSegments = c.unacked;
        counts.resendsInARow = counts.resends = c.resends;
        counts.segmentsSent = 40;
        counts.probes = c.probes;
        counts.backOff = c.backoff;
        counts.timeOutMilliseconds = c.rtoMilliseconds;
        counts.sinceSentMilliseconds = c.lastSent;
        counts.sinceAcknowledgedMilliseconds = c.lastAck;
        EXPECT_EQ(XTCPSocketUtility::XcountsTellSilence(counts), c.silent) << c.what;
    }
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
