// The generic-protocol TCP client on loopback: frames of the protocol's framing cut from the
// stream (a frame begun is kept until its rest arrives), one protocol per address and port, start
// messages once per new connection, idle closing, release, and a caller's reply that the
// background reader does not take.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "ids/XGenericProtocolDescription.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XGenericDSPService.h"
#include "net/XTCPGenericClient.h"
#include "tests/support/XCutMessageCheck.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XSlowReadDevice.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// A protocol with the framing and nothing else.
struct Framing : XGenericProtocolDescription
{
    Framing(int type, const char* start, const char* stop)
    {
        frameType = type;
        startBytes.loadFromHexString(start);
        stopBytes.loadFromHexString(stop);
    }
};

std::string bytes(const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString(hex);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// The pool as the generic service starts it.
struct RunningPool
{
    RunningPool()
    {
        pool.idleLimitMilliseconds = 500;
        pool.genericListeners.add(&service);
        XstartPool(pool, pool.clientLock);
    }
    ~RunningPool() { pool.XstopClient(); }
    void tick(int count) { XtickPool(pool, count); }
    bool send(XGenericProtocolDescription& description, int port, const std::string& frame, bool closeWhenIdle = true)
    {
        return pool.XsendMessage("127.0.0.1", port, &description, closeWhenIdle, (void*) frame.data(),
                                 (unsigned int) frame.size());
    }

    XRecordingGenericListener service;
    XTCPGenericClient pool;
};
} // namespace

TEST(XTCPGenericClient, StartAndStopFramesAreCutFromTheStreamAndAFrameBegunWaitsForItsRest)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(1, "02", "03");
    ASSERT_TRUE(running.send(description, device.port, "?"));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    auto* connection = running.pool.connections["127.0.0.1:" + juce::String(device.port)];
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->getThreadName(), "TCP_Generic_" + juce::String(device.port));

    ASSERT_TRUE(peer->send(bytes("55024103" "0242")));
    ASSERT_TRUE(XwaitUntil([&] { return running.service.received().size() == 1; }));
    juce::Thread::sleep(120); // far longer than the reader's silence limit
    ASSERT_TRUE(peer->send(bytes("4303")));
    ASSERT_TRUE(XwaitUntil([&] { return running.service.received().size() == 2; }));
    const std::string from = XRecordingGenericListener::from(0, "127.0.0.1", device.port);
    EXPECT_EQ(running.service.received(), (std::vector<std::string> { from + "02 41 03", from + "02 42 43 03" }));
}

TEST(XTCPGenericClient, StopSequenceFramesKeepTheirWholeStopSequence)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(2, "", "0d0a");
    ASSERT_TRUE(running.send(description, device.port, "?"));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(peer->send(bytes("410d0a420d0a")));
    ASSERT_TRUE(XwaitUntil([&] { return running.service.received().size() == 2; }));
    const std::string from = XRecordingGenericListener::from(0, "127.0.0.1", device.port);
    EXPECT_EQ(running.service.received(), (std::vector<std::string> { from + "41 0d 0a", from + "42 0d 0a" }));
}

TEST(XTCPGenericClient, OneProtocolPerAddressAndPort)
{
    XTestLogCapture log;
    XLoopbackListener device;
    RunningPool running;
    Framing first(4, "", "");
    Framing second(4, "", "");
    ASSERT_TRUE(running.send(first, device.port, "a"));
    EXPECT_FALSE(running.send(second, device.port, "b"));
    EXPECT_EQ(log.count("XTCPGenericClient->xgetConnection: Detected a different protocol for connection. Abort!"), 1);
    EXPECT_EQ(log.count("XTCPGenericClient->XsendMessage: Failed to get connection! Aborted!"), 1);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(1), "a");
    EXPECT_EQ(peer->read(1, 100), ""); // the first connection was not disturbed, nothing else came
}

TEST(XTCPGenericClient, ARefusedDeviceIsTriedAgainAtOnce)
{
    XTestLogCapture log;
    RunningPool running;
    Framing description(4, "", "");
    const int port = XLoopbackListener::refusedPort();
    bool created = false;
    EXPECT_EQ(running.pool.xgetConnection("127.0.0.1", port, &description, true, true, created), nullptr);
    EXPECT_TRUE(created);
    const juce::String refusal = "XTCPGenericClientConnection->XTCPClientConnection: Cannot form connection to remore "
                                 "host 127.0.0.1:" + juce::String(port);
    EXPECT_EQ(log.count(refusal), 1);
    EXPECT_FALSE(XDeviceAbsenceWatch::XgetInstance()->XisAway("127.0.0.1", port));
    XLoopbackListener device(port);
    ASSERT_TRUE(device.listening);
    auto* connection = running.pool.xgetConnection("127.0.0.1", port, &description, true, true, created);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(created);
    running.pool.XreleaseConnection(connection);

    // Without a protocol there is no framing: the connection is closed at once.
    XLoopbackListener other;
    EXPECT_EQ(running.pool.xgetConnection("127.0.0.1", other.port, nullptr, true, true, created), nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(log.count("XTCPGenericClientConnection->XTCPClientConnection: Null framing type! Abort!"), 1);
}

// A device switched off (its connects time out) costs one 3000 ms time-out; no request waits
// for it again while it is off, and the first after it is switched on again goes through within
// 2 s. The controller and Lua pools share this look-up.
TEST(XTCPGenericClient, ADeviceSwitchedOffIsReachedWithinTwoSecondsOfAnsweringAgain)
{
    XReturningDevice device('\n', [](const std::string&) { return std::string("A\n"); });
    RunningPool running;
    Framing description(2, "", "0a");
    auto exchange = [&] {
        unsigned char reply[XGenericFrameReader::C_bufferSize];
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &description, false, "?\n", 2, reply, 2000)
               == 2;
    };
    XexpectReachedSoonAfterBeingSwitchedOff(device, exchange, { 10000 });
}

// Twenty devices switched off at once with no connection open, each asked every 100 ms: their
// connects wait without the pool's lock, so that neither the tick (the message thread's) nor a
// device that stays up waits for them. The controller and Lua pools share this look-up.
TEST(XTCPGenericClient, TwentyDevicesSwitchedOffAtOnceHoldNeitherTheTickNorADeviceThatStaysUp)
{
    RunningPool running;
    Framing description(2, "", "0a");
    XexpectManyDevicesSwitchedOffAtOnceHoldNoOther(
        '\n', "A\n", 20,
        [&](int port) {
            unsigned char reply[XGenericFrameReader::C_bufferSize];
            return running.pool.XsendMessageAndGetReply("127.0.0.1", port, &description, false, "?\n", 2, reply, 2000)
                   == 2;
        },
        [&] { running.pool.XtimerCallback(); });
}

// A real power cycle with the connection open (no close or reset arrives while the device is
// off): the exchange written into the silence fails once its bytes stay unacknowledged, not at
// the end of its 10 s reply wait, the device is known away, and the first exchange after its
// return goes through within 2 s.
TEST(XTCPGenericClient, ADeviceThatLostPowerWithItsConnectionOpenIsReachedWithinTwoSecondsOfItsReturn)
{
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    XReturningDevice device('\n', [](const std::string&) { return std::string("A\n"); });
    RunningPool running;
    Framing description(2, "", "0a");
    // With the generic service's reply wait.
    XexpectReachedSoonAfterAPowerCycle(device, [&] {
        unsigned char reply[XGenericFrameReader::C_bufferSize];
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &description, false, "?\n", 2, reply,
                                                    XGenericDSPService::C_replyWaitMilliseconds)
               == 2;
    });
}

// An exchange every 100 ms while the device is away for a moment and after it listens again: the
// first after its return goes through at once.
TEST(XTCPGenericClient, ADeviceAwayForAMomentIsReachedWithinTwoSecondsOfListeningAgain)
{
    XReturningDevice device('\n', [](const std::string&) { return std::string("A\n"); });
    RunningPool running;
    Framing description(2, "", "0a");
    auto exchange = [&] {
        unsigned char reply[XGenericFrameReader::C_bufferSize];
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &description, false, "?\n", 2, reply, 2000)
               == 2;
    };
    XexpectReachedSoonAfterEachAbsence(device, exchange);
}

// A connection the device has closed (its close came, or a reset) before a frame is written
// counts as closed: the frame goes on a new connection, and what the device sent before its
// close still reaches the listeners.
TEST(XTCPGenericClient, AFrameAfterTheDeviceClosedItsConnectionGoesOnANewOne)
{
    struct Case
    {
        const char* name;
        std::string before;
        bool reset;
    };
    const Case cases[] = { { "close", "", false }, { "close behind a frame", "B\n", false }, { "reset", "", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XLoopbackListener device;
        RunningPool running;
        Framing description(2, "", "0a");
        ASSERT_TRUE(running.send(description, device.port, "a\n", false));
        auto first = device.accept();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->read(2), "a\n");
        // The reader is kept from the socket while the device ends the connection, and the send
        // follows at once, as when the close comes just before a send.
        auto* connection = running.pool.connections["127.0.0.1:" + juce::String(device.port)];
        ASSERT_NE(connection, nullptr);
        {
            const juce::ScopedLock held(connection->sendLock);
            ASSERT_TRUE(XendConnectionAfter(*first, c.before, c.reset));
        }
        EXPECT_TRUE(running.send(description, device.port, "q\n", false));
        auto second = device.accept();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->read(2), "q\n");
        if (!c.before.empty())
        {
            ASSERT_TRUE(XwaitUntil([&] { return running.service.received().size() == 1; }));
            EXPECT_EQ(running.service.received().front(),
                      XRecordingGenericListener::from(0, "127.0.0.1", device.port) + XRecordingGenericListener::hex(c.before));
        }
    }
}

TEST(XTCPGenericClient, StartMessagesGoOncePerNewConnection)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(4, "", "");
    const juce::Array<const void*> frames { "hello ", "world" };
    const juce::Array<unsigned int> lengths { 6, 5 };
    const juce::Array<int> gaps { 30, 30 };
    ASSERT_TRUE(running.pool.XsendStartupMessage("127.0.0.1", device.port, &description, false, frames, lengths, gaps));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(11), "hello world");
    ASSERT_TRUE(running.pool.XsendStartupMessage("127.0.0.1", device.port, &description, false, frames, lengths, gaps));
    EXPECT_EQ(peer->read(1, 100), "");

    // Released: the tick removes it; the next request opens a new connection and starts it again.
    running.pool.XreleaseConnection("127.0.0.1", device.port, &description);
    running.tick(1);
    EXPECT_EQ(running.pool.connections.size(), 0);
    EXPECT_TRUE(peer->waitForClose());
    ASSERT_TRUE(running.pool.XsendStartupMessage("127.0.0.1", device.port, &description, false, frames, lengths, gaps));
    auto again = device.accept();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->read(11), "hello world");
}

TEST(XTCPGenericClient, IdleConnectionClosesAtTheFirstTickOnlyWhenAskedTo)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(4, "", "");
    ASSERT_TRUE(running.send(description, device.port, "k", false));
    auto kept = device.accept();
    ASSERT_NE(kept, nullptr);
    running.tick(5);
    EXPECT_EQ(running.pool.connections.size(), 1);

    ASSERT_TRUE(running.send(description, device.port, "c", true)); // the flag follows the last use
    running.tick(1);
    EXPECT_EQ(running.pool.connections.size(), 0);
    EXPECT_TRUE(kept->waitForClose());
}

TEST(XTCPGenericClient, CallerHoldingTheSendLockReadsTheReplyItself)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(2, "", "0a");
    bool created = false;
    auto* connection = running.pool.xgetConnection("127.0.0.1", device.port, &description, true, true, created);
    ASSERT_NE(connection, nullptr);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);

    unsigned char reply[XGenericFrameReader::C_bufferSize];
    int length = -1;
    {
        const juce::ScopedLock exchange(connection->sendLock);
        ASSERT_TRUE(connection->XsendMessage("get\n", 4));
        EXPECT_EQ(peer->read(4), "get\n");
        ASSERT_TRUE(peer->send("val"));
        std::thread late([&] {
            juce::Thread::sleep(100);
            peer->send("ue\n");
        });
        length = connection->xreadNextStopFramingMessage(reply, 10000, 0);
        late.join();
    }
    ASSERT_EQ(length, 6);
    EXPECT_EQ(std::string((const char*) reply, 6), "value\n");
    juce::Thread::sleep(100);
    EXPECT_TRUE(running.service.received().empty()); // the reader did not see the reply
    running.pool.XreleaseConnection(connection);
}

TEST(XTCPGenericClient, AReplyWaitEndsByTheClockWhileStrayBytesTrickleIn)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(1, "02", "03");
    unsigned char reply[XGenericFrameReader::C_bufferSize];
    const int wait = 300;
    const auto ask = [&] {
        return running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &description, true, "?", 1, reply, wait);
    };

    // A device that answers with a stray byte every 50 ms for 3 s and never a frame.
    std::unique_ptr<XLoopbackPeer> peer;
    std::thread trickle([&] {
        peer = device.accept();
        if (peer == nullptr || peer->read(1) != "?")
            return;
        for (int i = 0; i < 60 && peer->send(std::string("x"), 50); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ask(), -1);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    trickle.join();
    EXPECT_LT(took.count(), 2 * wait + 300);

    // The next request builds a new connection and gets its answer.
    running.tick(1);
    std::thread answer([&] {
        auto again = device.accept();
        if (again != nullptr && again->read(1) == "?")
            again->send(bytes("024103"));
    });
    EXPECT_EQ(ask(), 3);
    answer.join();
    EXPECT_EQ(std::string((const char*) reply, 3), bytes("024103"));
}

TEST(XTCPGenericClient, AFrameThatCameBeforeARequestGoesToTheListenersAndIsNotItsReply)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(1, "02", "03");
    bool created = false;
    auto* connection = running.pool.xgetConnection("127.0.0.1", device.port, &description, true, true, created);
    ASSERT_NE(connection, nullptr);

    // The device answers the first request and sends a value of its own right behind the answer.
    std::thread answering([&] {
        auto peer = device.accept();
        if (peer == nullptr || peer->read(1) != "?")
            return;
        peer->send(bytes("024103" "024e03"));
        if (peer->read(1) == "?")
            peer->send(bytes("024203"));
    });
    unsigned char reply[XGenericFrameReader::C_bufferSize];
    int first = -1, second = -1;
    {
        // Held across both exchanges, so that the background reader cannot take the frame in
        // between; the pool's lock first, in the order the pool itself takes the two.
        const juce::ScopedLock pool(running.pool.clientLock);
        const juce::ScopedLock exchange(connection->sendLock);
        first = running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &description, true, "?", 1, reply, 2000);
        EXPECT_EQ(std::string((const char*) reply, (size_t) juce::jmax(first, 0)), bytes("024103"));
        second = running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &description, true, "?", 1, reply, 2000);
    }
    answering.join();
    EXPECT_EQ(std::string((const char*) reply, (size_t) juce::jmax(second, 0)), bytes("024203"));
    const std::string from = XRecordingGenericListener::from(0, "127.0.0.1", device.port);
    EXPECT_EQ(running.service.received(), (std::vector<std::string> { from + "02 4e 03" }));
    running.pool.XreleaseConnection(connection);
}

// After a request's time-out closed its connection, the next look-up replaces it: 20 requests sent
// 100 ms apart all get their answers, with no tick between them. Both framings side by side.
TEST(XTCPGenericClient, RequestsAfterATimeOutGoOnANewConnectionAtOnce)
{
    XTestLogCapture log;
    RunningPool running;
    Framing startStop(1, "02", "03"), stopOnly(2, "", "0a");
    struct Case
    {
        Framing& description;
        std::string answer;
    };
    Case cases[] = { { startStop, bytes("024103") }, { stopOnly, "A\n" } };
    std::vector<std::thread> rounds;
    for (auto& c : cases)
        rounds.emplace_back([&running, &c] {
            XLoopbackListener device;
            std::atomic<bool> finished { false };
            std::thread serving([&] {
                auto silent = device.accept();
                if (silent == nullptr || silent->read(1) != "?")
                    return;
                auto peer = device.accept(); // the one the time-out's close makes way for
                while (peer != nullptr && !finished)
                    if (peer->read(1, 50) == "?")
                        peer->send(c.answer);
            });
            unsigned char reply[XGenericFrameReader::C_bufferSize];
            EXPECT_EQ(running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &c.description, false, "?", 1, reply,
                                                           200),
                      -1);
            int answered = 0;
            for (int i = 0; i < 20; ++i)
            {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the sending pace
                const int length = running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &c.description, false,
                                                                        "?", 1, reply, 2000);
                if (length > 0 && std::string((const char*) reply, (size_t) length) == c.answer)
                    ++answered;
            }
            EXPECT_EQ(answered, 20) << "frame type " << c.description.frameType;
            finished = true;
            serving.join();
        });
    for (auto& round : rounds)
        round.join();
    EXPECT_EQ(log.count("Failed to get connection"), 0);
}

// With stop framing the tail of a frame the device began before the request has no start of its
// own: it runs to its stop sequence, comes after the write, and is not the reply.
TEST(XTCPGenericClient, TheTailOfAFrameBegunBeforeARequestIsNotItsReplyWithStopFraming)
{
    XLoopbackListener device;
    RunningPool running;
    Framing description(2, "", "0a");
    bool created = false;
    auto* connection = running.pool.xgetConnection("127.0.0.1", device.port, &description, true, true, created);
    ASSERT_NE(connection, nullptr);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    unsigned char reply[XGenericFrameReader::C_bufferSize];
    int length = -1;
    {
        // The reader is kept from the begun frame; the request finds it waiting on the socket. The
        // pool's lock first, in the order the pool itself takes the two.
        const juce::ScopedLock pool(running.pool.clientLock);
        const juce::ScopedLock exchange(connection->sendLock);
        ASSERT_TRUE(peer->send("va"));
        ASSERT_TRUE(XwaitUntilAcknowledged(peer->get().getRawSocketHandle(), 5000));
        std::thread answering([&] {
            if (peer->read(1) == "?")
                peer->send("lue\nok\n");
        });
        length = running.pool.XsendMessageAndGetReply("127.0.0.1", device.port, &description, true, "?", 1, reply, 2000);
        answering.join();
    }
    EXPECT_EQ(std::string((const char*) reply, (size_t) juce::jmax(length, 0)), "ok\n");
    running.pool.XreleaseConnection(connection);
}

// A device that reads nothing while it works on a slow read, and writes flooding beside that read
// (1 KB every millisecond): every write told sent reaches it in order, the read keeps its reply,
// and no connection is made or shut to make room.
TEST(XTCPGenericClient, WritesFloodingBesideASlowReadAllReachTheDeviceInOrder)
{
    RunningPool running;
    Framing description(2, "", "0a");
    XexpectWritesFloodingBesideASlowReadToArrive(
        [&](int port) {
            unsigned char reply[XGenericFrameReader::C_bufferSize];
            const int length = running.pool.XsendMessageAndGetReply("127.0.0.1", port, &description, false, "?\n", 2,
                                                                    reply, 5000);
            return std::string((const char*) reply, (size_t) juce::jmax(0, length));
        },
        [&](int port, const std::string& message) { return running.send(description, port, message, false); });
}

// A generic string may count or toggle on its device: one cut by a lost connection is not written
// again on a new one, as the device may have taken the part that went.
TEST(XTCPGenericClient, AFrameCutByALostConnectionIsNotWrittenAgain)
{
    RunningPool running;
    Framing description(4, "", "");
    XexpectAMessageCutByALostConnection(true, [&](int port, const void* data, unsigned int length) {
        return running.pool.XsendMessage("127.0.0.1", port, &description, true, const_cast<void*>(data), length);
    });
}
