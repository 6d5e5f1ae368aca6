// The plain TCP client pool on loopback: one connection per address and port, a device switched
// off known away until it answers again and nothing held off after a refusal, idle closing on the
// tick, exchanges with fixed and terminated replies, and writes to a peer that has gone.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

#include "net/XDeviceAbsenceWatch.h"
#include "net/XTCPClient.h"
#include "tests/support/XCutMessageCheck.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XSlowReadDevice.h"

namespace
{
// A listening socket in the test that stands for the remote device.
using RemoteDevice = XLoopbackListener;

// A pool as its owner starts it.
struct RunningPool
{
    RunningPool() { XstartPool(pool, pool.poolLock); }
    ~RunningPool() { pool.XstopClient(); }
    void tick(int count) { XtickPool(pool, count); }
    XTCPClient pool;
};

int refusedPort()
{
    return XLoopbackListener::refusedPort();
}
} // namespace

TEST(XTCPClient, StoppedPoolFindsAndCreatesNothing)
{
    RemoteDevice device;
    XTCPClient pool;
    EXPECT_EQ(pool.xgetConnection("127.0.0.1", device.port, true), nullptr);
    EXPECT_FALSE(device.hasPendingConnection());
    EXPECT_FALSE(pool.XsendMessage("127.0.0.1", device.port, true, (void*) "x", 1));
}

TEST(XTCPClient, OneConnectionPerAddressAndPortWithNagleOff)
{
    RemoteDevice device;
    RunningPool running;
    auto* a = running.pool.xgetConnection("127.0.0.1", device.port, true);
    auto* b = running.pool.xgetConnection("127.0.0.1", device.port, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->useCount, 2);
    int noDelay = 0;
    socklen_t size = sizeof(noDelay);
    getsockopt(a->socket->getRawSocketHandle(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size);
    EXPECT_NE(noDelay, 0);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(device.hasPendingConnection());
    running.pool.XreleaseConnection(a);
    running.pool.XreleaseConnection(b);
    EXPECT_TRUE(running.pool.XsendMessage("127.0.0.1", device.port, true, (void*) "", 0));
}

TEST(XTCPClient, ARefusedConnectHoldsNothingOffAndTheDeviceIsReachedOnceItListens)
{
    const int port = refusedPort();
    RunningPool running;
    EXPECT_FALSE(running.pool.XsendMessage("127.0.0.1", port, true, (void*) "ping", 4));
    EXPECT_FALSE(XDeviceAbsenceWatch::XgetInstance()->XisAway("127.0.0.1", port));

    // The device comes up: the next look-up connects, without a tick.
    RemoteDevice device(port);
    ASSERT_TRUE(device.listening);
    auto* connection = running.pool.xgetConnection("127.0.0.1", port, true);
    ASSERT_NE(connection, nullptr);
    EXPECT_NE(device.accept(), nullptr);
    running.pool.XreleaseConnection(connection);
}

// A device switched off (its connects time out) costs one 3000 ms time-out; no request waits
// for it again while it is off, and the first after it is switched on again, 10 s later, goes
// through within 2 s.
TEST(XTCPClient, ADeviceSwitchedOffIsReachedWithinTwoSecondsOfAnsweringAgain)
{
    XReturningDevice device('\n', [](const std::string&) { return std::string("ok\n"); });
    RunningPool running;
    auto exchange = [&] {
        char reply[16];
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "q\n", 2, reply,
                                                    sizeof(reply), false, true, '\n')
               == 3;
    };
    XexpectReachedSoonAfterBeingSwitchedOff(device, exchange, { 10000 });
}

// Twenty devices switched off at once with no connection open, each asked every 100 ms: their
// connects wait without the pool's lock, so that neither the tick (the message thread's) nor a
// device that stays up waits for them.
TEST(XTCPClient, TwentyDevicesSwitchedOffAtOnceHoldNeitherTheTickNorADeviceThatStaysUp)
{
    RunningPool running;
    XexpectManyDevicesSwitchedOffAtOnceHoldNoOther(
        '\n', "ok\n", 20,
        [&](int port) {
            char reply[16];
            return running.pool.XsendMessageAndGetReply("127.0.0.1", port, true, (void*) "q\n", 2, reply,
                                                        sizeof(reply), false, true, '\n')
                   == 3;
        },
        [&] { running.pool.XtimerCallback(); });
}

// A real power cycle with the connection open (no close or reset arrives while the device is
// off): the exchange written into the silence fails once its bytes stay unacknowledged, the
// device is known away, and the first exchange after its return goes through within 2 s.
TEST(XTCPClient, ADeviceThatLostPowerWithItsConnectionOpenIsReachedWithinTwoSecondsOfItsReturn)
{
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    XReturningDevice device('\n', [](const std::string&) { return std::string("ok\n"); });
    RunningPool running;
    XexpectReachedSoonAfterAPowerCycle(device, [&] {
        char reply[16];
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, false, (void*) "q\n", 2, reply,
                                                    sizeof(reply), false, true, '\n')
               == 3;
    });
}

// An exchange every 100 ms while the device is away for a moment and after it listens again: the
// first after its return goes through at once.
TEST(XTCPClient, ADeviceAwayForAMomentIsReachedWithinTwoSecondsOfListeningAgain)
{
    XReturningDevice device('\n', [](const std::string&) { return std::string("ok\n"); });
    RunningPool running;
    auto exchange = [&] {
        char reply[16];
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "q\n", 2, reply,
                                                    sizeof(reply), false, true, '\n')
               == 3;
    };
    XexpectReachedSoonAfterEachAbsence(device, exchange);
}

// A connection the device has closed (its close came, or a reset) before a message is written
// counts as closed, also when bytes it sent before its close are unread: the message goes on a
// new connection, for a send and for an exchange.
TEST(XTCPClient, AMessageAfterTheDeviceClosedItsConnectionGoesOnANewOne)
{
    struct Case
    {
        const char* name;
        std::string before;
        bool reset;
        bool exchange;
    };
    const Case cases[] = { { "close, send", "", false, false },       { "close behind bytes, send", "late\n", false, false },
                           { "reset, send", "", true, false },         { "close, exchange", "", false, true },
                           { "close behind bytes, exchange", "late\n", false, true }, { "reset, exchange", "", true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RemoteDevice device;
        RunningPool running;
        ASSERT_TRUE(running.pool.XsendMessage("127.0.0.1", device.port, true, (void*) "a", 1));
        auto first = device.accept();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->read(1), "a");
        ASSERT_TRUE(XendConnectionAfter(*first, c.before, c.reset));

        std::future<int> reply;
        char buffer[16];
        if (c.exchange)
            reply = std::async(std::launch::async, [&] {
                return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "q\n", 2, buffer,
                                                            sizeof(buffer), false, true, '\n');
            });
        else
            EXPECT_TRUE(running.pool.XsendMessage("127.0.0.1", device.port, true, (void*) "q\n", 2));
        auto second = device.accept();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->read(2), "q\n");
        if (c.exchange)
        {
            second->send("ok\n");
            EXPECT_EQ(reply.get(), 3);
        }
    }
}

TEST(XTCPClient, IdleConnectionClosesOnTheThirdTickUnlessIdleCountingIsOff)
{
    RemoteDevice device;
    RunningPool running;
    ASSERT_TRUE(running.pool.XsendMessage("127.0.0.1", device.port, true, (void*) "a", 1));
    auto counted = device.accept();
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->read(1), "a");
    running.tick(2);
    EXPECT_EQ(running.pool.connections.size(), 1);
    running.tick(1);
    EXPECT_EQ(running.pool.connections.size(), 0);
    EXPECT_TRUE(counted->waitForClose());

    ASSERT_TRUE(running.pool.XsendMessage("127.0.0.1", device.port, false, (void*) "b", 1));
    auto kept = device.accept();
    ASSERT_NE(kept, nullptr);
    running.tick(10);
    EXPECT_EQ(running.pool.connections.size(), 1);
    EXPECT_FALSE(kept->waitForClose(50));

    running.pool.idleLimitMilliseconds = -1; // every connection not in use goes at the next tick
    running.tick(1);
    EXPECT_EQ(running.pool.connections.size(), 0);
}

struct ExchangeCase
{
    const char* name;
    bool drain;
    bool terminated;
    unsigned int capacity;
    std::string expected;
    int expectedResult;
    /** What the device sent behind the first reply, before the second request. */
    std::string stale = "stale\n";
    /** What the device sends after the second request. */
    std::string answer = "a\n";
};

void PrintTo(const ExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class XTCPClientExchange : public ::testing::TestWithParam<ExchangeCase>
{
};

TEST_P(XTCPClientExchange, ReadsTheReplyAsAsked)
{
    const auto& c = GetParam();
    RemoteDevice device;
    RunningPool running;

    // The first exchange leaves the stale bytes waiting behind a two-byte reply.
    auto first = std::async(std::launch::async, [&] {
        char reply[2];
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "B", 1, reply, 2, false,
                                                    false, 0);
    });
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(1), "B");
    ASSERT_TRUE(peer->send("b\n" + c.stale));
    EXPECT_EQ(first.get(), 2);

    auto second = std::async(std::launch::async, [&] {
        std::string reply(64, '\0');
        const int result = running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "A", 1,
                                                                reply.data(), c.capacity, c.drain, c.terminated,
                                                                '\n');
        return std::make_pair(result, reply.substr(0, (size_t) juce::jmax(result, 0)));
    });
    EXPECT_EQ(peer->read(1), "A");
    ASSERT_TRUE(peer->send(c.answer));
    const auto [result, reply] = second.get();
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(reply, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, XTCPClientExchange,
    ::testing::Values(ExchangeCase { "TerminatedAfterDrain", true, true, 64, "a\n", 2 },
                      // Nothing that came before the write is its reply, with or without the flag.
                      ExchangeCase { "TerminatedDropsStaleBytesWithoutTheDrainFlagToo", false, true, 64, "a\n", 2 },
                      ExchangeCase { "FixedLengthDropsStaleBytesWithoutTheDrainFlagToo", false, false, 2, "a\n", 2 },
                      ExchangeCase { "FixedLengthAfterDrain", true, false, 2, "a\n", 2 },
                      ExchangeCase { "NoReplyWanted", true, false, 0, "", 0 },
                      // A frame the device began before the write: its tail, up to the terminator,
                      // comes after the write and is no reply either.
                      ExchangeCase { "TerminatedDropsTheTailOfAFrameBegunBeforeTheWrite", false, true, 64, "a\n", 2,
                                     "sta", "le\na\n" },
                      // Two frames that arrive together: the first is the reply.
                      ExchangeCase { "TerminatedTakesTheFirstOfTwoFramesThatCameTogether", false, true, 64, "a\n", 2,
                                     "", "a\nz\n" }),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

TEST(XTCPClient, ExchangeWithoutConnectionGivesMinusOne)
{
    RunningPool running;
    char reply[4];
    EXPECT_EQ(running.pool.XsendMessageAndGetReply("127.0.0.1", refusedPort(), true, (void*) "x", 1, reply, 4, false,
                                                   false, 0),
              -1);
}

TEST(XTCPClient, WritingToAPeerThatHasGoneDoesNotEndTheProcess)
{
    const XDefaultBrokenPipeAction brokenPipeEndsTheProcess;
    // With the default broken-pipe action a plain send would end the process here.
    RemoteDevice device;
    RunningPool running;
    auto* connection = running.pool.xgetConnection("127.0.0.1", device.port, true);
    ASSERT_NE(connection, nullptr);
    device.accept()->close();
    device.listener.close(); // no reconnect possible either
    const std::string block(1 << 20, 'w');
    bool written = true;
    for (int i = 0; i < 4 && written; ++i)
        written = connection->XsendMessage((void*) block.data(), (unsigned int) block.size());
    EXPECT_FALSE(written);
    EXPECT_FALSE(connection->active.load());
    running.pool.XreleaseConnection(connection);
    running.tick(1);
    EXPECT_EQ(running.pool.connections.size(), 0); // the inactive connection went at the tick
}

// A message of the pool's own cut by a lost connection is written whole on the next one; the raw
// string of an exchange (a 3rd-party device's) is not written again, as its device may have taken
// the part that went.
TEST(XTCPClient, AMessageCutByALostConnectionIsWrittenWholeOnTheNextOneButARawStringNever)
{
    {
        SCOPED_TRACE("a message");
        RunningPool running;
        XexpectAMessageCutByALostConnection(false, [&](int port, const void* data, unsigned int length) {
            return running.pool.XsendMessage("127.0.0.1", port, true, const_cast<void*>(data), length);
        });
    }
    {
        SCOPED_TRACE("the raw string of an exchange");
        RunningPool running;
        XexpectAMessageCutByALostConnection(true, [&](int port, const void* data, unsigned int length) {
            return running.pool.XsendMessageAndGetReply("127.0.0.1", port, true, const_cast<void*>(data), length,
                                                        nullptr, 0, true, false, 0)
                   == 0;
        });
    }
}

TEST(XTCPClient, ExchangesEveryTenthOfASecondGoThroughWhenTheDeviceEndsItsConnections)
{
    for (const bool reset : { false, true })
    {
        SCOPED_TRACE(reset ? "the device resets its connection behind every third reply"
                           : "the device closes its end behind every third reply");
        int port = 0;
        const int listener = XlistenOnLoopback(port, 8);
        ASSERT_GE(listener, 0);
        RunningPool running;
        int peer = -1;
        int accepted = 0;
        int answered = 0;
        auto next = std::chrono::steady_clock::now();
        for (int index = 0; index < 10; ++index)
        {
            std::this_thread::sleep_until(next); // the pace of the requests, not a wait for an effect
            next += std::chrono::milliseconds(100);
            auto exchange = std::async(std::launch::async, [&] {
                std::string reply(16, '\0');
                const int result = running.pool.XsendMessageAndGetReply("127.0.0.1", port, false, (void*) "q", 1,
                                                                        reply.data(), 16, false, true, '\n');
                return reply.substr(0, (size_t) juce::jmax(result, 0));
            });
            pollfd waiting { listener, POLLIN, 0 };
            if (peer < 0 && ::poll(&waiting, 1, 1000) == 1 && (peer = ::accept(listener, nullptr, nullptr)) >= 0)
                ++accepted;
            const std::string answer = "r" + std::to_string(index) + "\n";
            char request = 0;
            pollfd readable { peer, POLLIN, 0 };
            if (peer >= 0 && ::poll(&readable, 1, 2000) == 1 && ::recv(peer, &request, 1, 0) == 1 && request == 'q')
                ::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (exchange.get() == answer)
                ++answered;
            if (index % 3 == 2 && peer >= 0)
            {
                if (reset)
                    XresetAndClose(peer);
                else
                    ::close(peer);
                peer = -1;
            }
        }
        EXPECT_EQ(answered, 10);
        EXPECT_EQ(accepted, 4);
        if (peer >= 0)
            ::close(peer);
        ::close(listener);
    }
}

TEST(XTCPClient, ConnectTest)
{
    RemoteDevice device;
    EXPECT_TRUE(XTCPClient::XtestTCPConnection("127.0.0.1", device.port));
    EXPECT_FALSE(XTCPClient::XtestTCPConnection("127.0.0.1", refusedPort()));
}

// A device that drops the connection instead of answering a request: the connection the read
// error closed is replaced by the next look-up, so 20 requests sent 100 ms apart after it all get
// their answers, with no tick between them.
TEST(XTCPClient, RequestsAfterAReadErrorGoOnANewConnectionAtOnce)
{
    RemoteDevice device;
    RunningPool running;
    std::atomic<bool> finished { false };
    std::thread serving([&] {
        auto dropped = device.accept();
        if (dropped == nullptr || dropped->read(2) != "q\n")
            return;
        dropped.reset(); // closes instead of answering
        auto peer = device.accept();
        while (peer != nullptr && !finished)
            if (peer->read(2, 50) == "q\n")
                peer->send("ok\n");
    });
    char reply[16];
    EXPECT_LE(running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "q\n", 2, reply, sizeof(reply),
                                                   false, true, '\n'),
              0);
    int answered = 0;
    for (int i = 0; i < 20; ++i)
    {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the sending pace
        if (running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, true, (void*) "q\n", 2, reply, sizeof(reply),
                                                 false, true, '\n')
            == 3)
            ++answered;
    }
    EXPECT_EQ(answered, 20);
    finished = true;
    serving.join();
}

// The raw strings of 3rd-party devices: a device that reads nothing while it works on a slow read,
// and writes without a reply flooding beside that read (1 KB every millisecond): every write told
// sent reaches it in order, the read keeps its reply, and no connection is made or shut to make
// room.
TEST(XTCPClient, WritesFloodingBesideASlowReadAllReachTheDeviceInOrder)
{
    RunningPool running;
    XexpectWritesFloodingBesideASlowReadToArrive(
        [&](int port) {
            char reply[16];
            const int length = running.pool.XsendMessageAndGetReply("127.0.0.1", port, false, (void*) "?\n", 2, reply,
                                                                    sizeof(reply), true, true, '\n');
            return std::string(reply, (size_t) juce::jmax(0, length));
        },
        [&](int port, const std::string& message) {
            return running.pool.XsendMessageAndGetReply("127.0.0.1", port, false, (void*) message.data(),
                                                        (unsigned int) message.size(), nullptr, 0, true, false, 0)
                   == 0;
        });
}
