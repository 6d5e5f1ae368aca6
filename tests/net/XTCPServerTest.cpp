// TCP servers on loopback: framing of every protocol, replies, idle closing on the tick, stopping
// with clients connected or connecting, bounds on what a peer can make a connection hold, and the
// Lua server's connection numbering. Peers are raw sockets that write the wire format.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "net/XLuaNetworkListener.h"
#include "net/XTCPProcessor.h"
#include "net/XNetworkTimerManager.h"
#include "net/XTCPServer.h"
#include "tests/support/XConnectStorm.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XThreadWakeUps.h"

namespace
{
const std::string ESC = "\x1b";
const std::string CR = "\r";

// A service as the server sees it: records what arrives and answers through a reply rule.
class RecordingListener : public XServerListener
{
public:
    // Fills the reply block and returns the reply length for one message.
    std::function<unsigned int(const std::string&, juce::MemoryBlock&)> replyRule;
    // Blocks a handler until the test lets it go (when set).
    std::atomic<juce::WaitableEvent*> holdHandler { nullptr };

    void XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port) override
    {
        std::lock_guard<std::mutex> guard(lock);
        held.insert(processor);
        ++created;
        lastPort = port;
        int noDelay = 0;
        socklen_t size = sizeof(noDelay);
        getsockopt(processor->socket->getRawSocketHandle(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size);
        noDelaySeen = noDelay != 0;
    }

    void XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The processor must still be whole here: reading it would trip the address sanitizer.
        EXPECT_EQ(processor->port, port);
        held.erase(processor);
        ++removed;
    }

    void XtcpMessageHandler(int, juce::MemoryBlock& message, unsigned int length, juce::MemoryBlock& reply,
                            unsigned int* replyLength, unsigned char*) override
    {
        const std::string bytes(static_cast<const char*>(message.getData()), length);
        if (auto* hold = holdHandler.load())
        {
            inHandler = true;
            hold->wait(20000);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            messages.push_back(bytes);
        }
        *replyLength = replyRule ? replyRule(bytes, reply) : 0;
    }

    void XudpMessageHandler(juce::MemoryBlock&, unsigned int, unsigned char*) override {}

    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> guard(lock);
        return messages;
    }
    size_t heldCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return held.size();
    }

    std::mutex lock;
    std::vector<std::string> messages;
    std::set<XTCPProcessor*> held;
    std::atomic<int> created { 0 }, removed { 0 };
    std::atomic<bool> inHandler { false }, noDelaySeen { false };
    std::atomic<int> lastPort { 0 };
};

unsigned int xanswer(const std::string& text, juce::MemoryBlock& reply)
{
    reply.ensureSize(text.size());
    reply.copyFrom(text.data(), 0, text.size());
    return (unsigned int) text.size();
}

// A server on a port the system picks, with the listener registered and the thread running.
struct RunningServer
{
    RunningServer(XNetworkProtocol protocol, RecordingListener& listener)
    {
        bool ok = false;
        server = std::make_unique<XTCPServer>(0, protocol, ok);
        EXPECT_TRUE(ok);
        server->listeners.add(&listener);
        server->startThread();
    }
    ~RunningServer()
    {
        if (server != nullptr)
            stop();
    }
    void stop()
    {
        server->XstopServer();
        server->XstopThread(120000);
        server.reset();
    }
    void tick(int count)
    {
        for (int i = 0; i < count; ++i)
            server->XtimerCallback();
    }
    std::unique_ptr<XTCPServer> server;
};

int processorCount(XTCPServer& server)
{
    const juce::ScopedLock guard(server.processorLock);
    return server.processors.size();
}

bool firstProcessorEnded(XTCPServer& server)
{
    const juce::ScopedLock guard(server.processorLock);
    return !server.processors.isEmpty() && server.processors.getFirst()->stopped.load();
}

/** Writes the additive checksum of a frame: the 8-bit sum of offsets 1 to L without offset 3. */
std::string withChecksum(std::string frame)
{
    const size_t last = frame.size() - 2;
    unsigned sum = 0;
    for (size_t i = 1; i <= last; ++i)
        if (i != 3)
            sum += (unsigned char) frame[i];
    frame[3] = (char) sum;
    return frame;
}

std::string brivantaFrame(const std::string& payload)
{
    // 0x04, length = 18 + payload, checksum, transport, two device IDs, type, result, payload, 0x05
    const size_t length = 18 + payload.size();
    std::string frame;
    frame += '\x04';
    frame += (char) (length >> 8);
    frame += (char) (length & 0xFF);
    frame += std::string(16, '\x11');
    frame += payload;
    frame += '\x05';
    return withChecksum(frame);
}

std::string brivantaExtendedFrame(const std::string& payload)
{
    // Length field 0xFFFF; the real length (header + payload) in bytes 21 to 24.
    std::string frame = "\x04\xff\xff" + std::string(18, '\x22');
    const size_t length = 24 + payload.size();
    frame += (char) (length >> 24);
    frame += (char) ((length >> 16) & 0xFF);
    frame += (char) ((length >> 8) & 0xFF);
    frame += (char) (length & 0xFF);
    frame += payload;
    frame += '\x05';
    return withChecksum(frame);
}
} // namespace

// ------------------------------------------------------------------------------------------------ framing

struct FramingCase
{
    const char* name;
    XNetworkProtocol protocol;
    std::vector<std::string> sends;
    std::vector<std::string> expected; // as handed over: the first `length` bytes of the block
};

class XTCPServerFraming : public ::testing::TestWithParam<FramingCase>
{
};

void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.name;
}

// A well-formed message of the protocol, sent after each case: once it has arrived, everything
// before it has been handed over, so a duplicate or a lost message shows.
std::string markerFor(XNetworkProtocol protocol);

TEST_P(XTCPServerFraming, HandsEachMessageOverOnceInOrder)
{
    const auto& c = GetParam();
    RecordingListener listener;
    RunningServer running(c.protocol, listener);
    XLoopbackPeer peer(running.server->port);
    ASSERT_TRUE(peer.connected);
    for (const auto& bytes : c.sends)
        ASSERT_TRUE(peer.send(bytes));
    const std::string marker = markerFor(c.protocol);
    ASSERT_TRUE(peer.send(marker));

    auto expected = c.expected;
    expected.push_back(c.protocol == XNETWORK_PROTOCOL_BRIVANTA ? marker.substr(0, marker.size() - 2) : marker);
    ASSERT_TRUE(XwaitUntil([&] { return listener.received().size() >= expected.size(); }));
    EXPECT_EQ(listener.received(), expected);
}

const std::string kaltorGet = ESC + "Get /Sys/Ip:1" + CR;
const std::string kaltorSet = ESC + "Set /Dev/Name:Panel" + CR;
const std::string brivantaA = brivantaFrame("abc");
const std::string brivantaB = brivantaFrame(std::string(3000, 'x')); // beyond the 2048-byte block
const std::string brivantaX = brivantaExtendedFrame("extended");

std::string markerFor(XNetworkProtocol protocol)
{
    if (protocol == XNETWORK_PROTOCOL_BRIVANTA)
        return brivantaFrame("marker");
    if (protocol == XNETWORK_PROTOCOL_KALTOR)
        return ESC + "Run /Int/Marker" + CR;
    return "MARKER" + CR;
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, XTCPServerFraming,
    ::testing::Values(
        FramingCase { "KaltorTwoFramesInOneSend", XNETWORK_PROTOCOL_KALTOR, { kaltorGet + kaltorSet },
                      { kaltorGet, kaltorSet } },
        FramingCase { "KaltorSplitFrameWithJunkBefore", XNETWORK_PROTOCOL_KALTOR,
                      { kaltorSet + CR + "garbage", CR + ESC + "Get /Sy", "s/Ip", ":1" + CR }, { kaltorSet, kaltorGet } },
        FramingCase { "KaltorLineEndsBeforeTheFirstFrame", XNETWORK_PROTOCOL_KALTOR, { CR + "\n", CR + kaltorGet },
                      { kaltorGet } },
        FramingCase { "KaltorFrameOf5000Bytes", XNETWORK_PROTOCOL_KALTOR,
                      { ESC + "SetStr /Dev/Name:" + std::string(4982, 'n') + CR },
                      { ESC + "SetStr /Dev/Name:" + std::string(4982, 'n') + CR } },
        FramingCase { "ThirdPartyLinesAfterBlankLines", XNETWORK_PROTOCOL_KALTOR_3RD_PARTY,
                      { CR + CR + "POWER ON" + CR + "VOL", " 5" + CR }, { "POWER ON" + CR, "VOL 5" + CR } },
        FramingCase { "BrivantaTwoFramesOneLarge", XNETWORK_PROTOCOL_BRIVANTA, { brivantaA + brivantaB },
                      { brivantaA.substr(0, brivantaA.size() - 2), brivantaB.substr(0, brivantaB.size() - 2) } },
        FramingCase { "BrivantaSplitFrame", XNETWORK_PROTOCOL_BRIVANTA,
                      { brivantaA.substr(0, 2), brivantaA.substr(2, 10), brivantaA.substr(12) },
                      { brivantaA.substr(0, brivantaA.size() - 2) } },
        FramingCase { "BrivantaExtendedLength", XNETWORK_PROTOCOL_BRIVANTA, { brivantaX },
                      { brivantaX.substr(0, brivantaX.size() - 2) } }),
    [](const ::testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

TEST(XTCPServer, ControllerReadIsOneMessageAndBrivantaBadEndIsDropped)
{
    RecordingListener listener;
    RunningServer controller(XNETWORK_PROTOCOL_CONTROLLER, listener);
    XLoopbackPeer peer(controller.server->port);
    ASSERT_TRUE(peer.send("any bytes\r\x1b at all"));
    ASSERT_TRUE(XwaitUntil([&] { return !listener.received().empty(); }));
    EXPECT_EQ(listener.received().front().substr(0, 9), "any bytes");

    // A Brivanta frame whose last byte is not 0x05 or whose checksum is wrong goes; the next good
    // frame is still read.
    RecordingListener brivantaListener;
    brivantaListener.replyRule = [](const std::string&, juce::MemoryBlock& reply) { return xanswer("ack", reply); };
    RunningServer brivanta(XNETWORK_PROTOCOL_BRIVANTA, brivantaListener);
    XLoopbackPeer brivantaPeer(brivanta.server->port);
    std::string bad = brivantaA;
    bad.back() = '\x06';
    ASSERT_TRUE(brivantaPeer.send(bad));
    std::string badSum = brivantaA; // and one whose checksum is wrong
    badSum[3] = (char) (badSum[3] ^ 0x01);
    ASSERT_TRUE(brivantaPeer.send(badSum));
    ASSERT_TRUE(brivantaPeer.send(brivantaA));
    // Whether the good frame came in the same read as the bad one (and went with it) depends on
    // timing; resend until one is answered.
    std::string answer;
    for (int attempt = 0; attempt < 20 && answer.empty(); ++attempt)
    {
        answer = brivantaPeer.read(3, 200);
        if (answer.empty())
            brivantaPeer.send(brivantaA);
    }
    EXPECT_EQ(answer, "ack");
    for (const auto& message : brivantaListener.received())
        EXPECT_EQ(message, brivantaA.substr(0, brivantaA.size() - 2));
}

// ------------------------------------------------------------------------------------------------ replies

TEST(XTCPServer, RepliesOnlyWhenTheLengthFitsTheReplyBlock)
{
    RecordingListener listener;
    listener.replyRule = [](const std::string& message, juce::MemoryBlock& reply) -> unsigned int {
        const char command = message[1];
        if (command == 'A')
            return xanswer("ok", reply);
        if (command == 'B')
            return 0;
        if (command == 'C')
            return (unsigned int) reply.getSize() + 1; // beyond the block: nothing is sent
        if (command == 'G')
        {
            // A handler may grow the reply block for a large answer.
            const std::string big(70000, 'g');
            reply.setSize(big.size());
            return xanswer(big, reply);
        }
        return xanswer("end", reply);
    };
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    XLoopbackPeer peer(running.server->port);
    ASSERT_TRUE(peer.send(ESC + "A" + CR + ESC + "B" + CR + ESC + "C" + CR + ESC + "G" + CR + ESC + "D" + CR));
    EXPECT_EQ(peer.read(2 + 70000 + 3), "ok" + std::string(70000, 'g') + "end");
}

TEST(XTCPServer, WithoutListenersNothingIsAnswered)
{
    bool ok = false;
    XTCPServer server(0, XNETWORK_PROTOCOL_KALTOR, ok);
    ASSERT_TRUE(ok);
    server.startThread();
    XLoopbackPeer peer(server.port);
    ASSERT_TRUE(peer.send(ESC + "Get /Dev/Name" + CR));
    EXPECT_EQ(peer.read(1, 300), "");
    server.XstopServer();
    server.XstopThread(120000);
}

TEST(XTCPServer, WritingToAClosedPeerDoesNotEndTheProcess)
{
    const XDefaultBrokenPipeAction brokenPipeEndsTheProcess;
    // With the default broken-pipe action a plain send would end the process here.
    juce::WaitableEvent peerGone;
    RecordingListener listener;
    listener.holdHandler = &peerGone;
    listener.replyRule = [](const std::string&, juce::MemoryBlock& reply) {
        reply.setSize(1 << 20);
        return (unsigned int) reply.getSize();
    };
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    {
        XLoopbackPeer peer(running.server->port);
        ASSERT_TRUE(peer.send(ESC + "Get /Dev/Name" + CR));
        ASSERT_TRUE(XwaitUntil([&] { return listener.inHandler.load(); }));
        peer.close();
    }
    peerGone.signal();
    ASSERT_TRUE(XwaitUntil([&] { return listener.received().size() == 1; }));
    // The processor notices the closed connection and ends; the next tick removes it.
    ASSERT_TRUE(XwaitUntil([&] {
        running.tick(1);
        return listener.removed.load() == 1;
    }));
    EXPECT_FALSE(running.server->XsendMessageToConnection(-1, (void*) "x", 1));
}

// ------------------------------------------------------------------------------------------------ idle closing

TEST(XTCPServer, IdleConnectionClosesOnTheEleventhTick)
{
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    XLoopbackPeer peer(running.server->port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 1; }));
    EXPECT_EQ(listener.lastPort.load(), running.server->port);
    EXPECT_TRUE(listener.noDelaySeen.load());

    running.tick(10);
    EXPECT_EQ(listener.removed.load(), 0);
    EXPECT_EQ(processorCount(*running.server), 1);
    running.tick(1);
    EXPECT_EQ(listener.removed.load(), 1);
    EXPECT_EQ(listener.heldCount(), 0u);
    EXPECT_TRUE(peer.waitForClose());
}

TEST(XTCPServer, MessageRestartsTheIdleCountAndABusyHandlerIsNotClosed)
{
    juce::WaitableEvent release;
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    XLoopbackPeer peer(running.server->port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 1; }));

    running.tick(10);
    ASSERT_TRUE(peer.send(ESC + "KeepAlive" + CR));
    ASSERT_TRUE(XwaitUntil([&] { return listener.received().size() == 1; }));
    running.tick(10);
    EXPECT_EQ(listener.removed.load(), 0);

    listener.holdHandler = &release;
    ASSERT_TRUE(peer.send(ESC + "Slow" + CR));
    ASSERT_TRUE(XwaitUntil([&] { return listener.inHandler.load(); }));
    running.tick(30);
    EXPECT_EQ(listener.removed.load(), 0);
    release.signal();
    ASSERT_TRUE(XwaitUntil([&] { return listener.received().size() == 2; }));
    running.tick(11);
    EXPECT_EQ(listener.removed.load(), 1);
}

TEST(XTCPServer, WithIdleLimitZeroAClosedConnectionStaysUntilTheStop)
{
    RecordingListener listener;
    bool ok = false;
    auto server = std::make_unique<XTCPServer>(0, XNETWORK_PROTOCOL_KALTOR, ok);
    server->idleLimitMilliseconds = 0;
    server->listeners.add(&listener);
    server->startThread();
    {
        XLoopbackPeer peer(server->port);
        ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 1; }));
    }
    ASSERT_TRUE(XwaitUntil([&] { return firstProcessorEnded(*server); }));
    for (int i = 0; i < 20; ++i)
        server->XtimerCallback();
    EXPECT_EQ(listener.removed.load(), 0);
    server->XstopServer();
    server->XstopThread(120000);
    EXPECT_EQ(listener.removed.load(), 1);
}

// ------------------------------------------------------------------------------------------------ stopping

TEST(XTCPServer, StopWithClientsConnectedAnnouncesEachAndFreesThePort)
{
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    const int port = running.server->port;
    XLoopbackPeer first(port), second(port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 2; }));

    running.stop();
    EXPECT_EQ(listener.removed.load(), 2);
    EXPECT_EQ(listener.heldCount(), 0u); // every processor was let go before it was deleted
    EXPECT_TRUE(first.waitForClose());
    EXPECT_TRUE(second.waitForClose());

    bool ok = false;
    XTCPServer again(port, XNETWORK_PROTOCOL_KALTOR, ok);
    EXPECT_TRUE(ok);
}

TEST(XTCPServer, AnIdleAcceptLoopSleepsTakesAConnectionAtOnceAndEndsOnTheStop)
{
    XTestLogCapture log;
    RecordingListener listener;
    // The network tick and its watchdog run before the count starts: only the server's thread is
    // counted.
    ASSERT_NE(XNetworkTimerManager::XgetInstance(), nullptr);
    const auto threadsBefore = XwakeUpsByThread();
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    const auto waiting = "XTCPServer->run: waiting for new connection from port " + juce::String(running.server->port);
    ASSERT_TRUE(XwaitUntil([&] { return log.count(waiting) == 1; }));
    const auto added = XthreadsAddedSince(threadsBefore); // the server's
    ASSERT_GE(added.size(), 1u);

    // A second and a half without a connection: a loop that looked every 100 ms woke 15 times.
    // The bound leaves room for a sanitizer's own wake-ups.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LE(XwakeUpsSince(added), 6);
    XLoopbackPeer peer(running.server->port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 1; }));

    // The stop wakes the loop by itself, with no wake-up connection needed.
    running.server->stopRequested = true;
    running.server->XwakeWait();
    EXPECT_TRUE(XwaitUntil([&] { return !running.server->isThreadRunning(); }, 10000));
}

TEST(XTCPServer, PortInUseFailsAfterThreeLoggedTries)
{
    XTestAppFolder folder;
    XLogger::XsetLogToFile(true);
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);

    bool ok = true;
    XTCPServer second(running.server->port, XNETWORK_PROTOCOL_KALTOR, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(second.listeningSocket, nullptr);
    const juce::String log = folder.read("KaltorSystem.log");
    for (int count : { 3, 2, 1 })
        EXPECT_TRUE(log.contains("****** Listen failed on Port : " + juce::String(running.server->port)
                                 + "  retry count : " + juce::String(count)));
    EXPECT_TRUE(log.contains(" *** FAILED ***"));
    second.XstopServer(); // no socket: only logged
    EXPECT_TRUE(folder.read("KaltorSystem.log").contains("XTCPServer->XstopServer: No socket to stop on port "));
    XLogger::XsetLogToFile(false);
}

// ------------------------------------------------------------------------------------------------ bounds

TEST(XTCPServer, PeerThatNeverEndsAFrameIsClosedAndLogged)
{
    const XDefaultBrokenPipeAction brokenPipeEndsTheProcess;
    XTestLogCapture capture; // restores the log setting after the servers below have stopped
    RecordingListener listener;
    RunningServer kaltor(XNETWORK_PROTOCOL_KALTOR, listener);
    XLoopbackPeer peer(kaltor.server->port);
    ASSERT_TRUE(peer.send(ESC));
    const std::string chunk(1 << 16, 'z');
    size_t sent = 0;
    while (sent <= XTCPProcessor::C_maxLineFrameSize + chunk.size() && peer.send(chunk))
        sent += chunk.size();
    EXPECT_TRUE(peer.waitForClose(10000));
    EXPECT_TRUE(listener.received().empty());

    // A Brivanta length from the wire is checked before anything is allocated for it.
    RunningServer brivanta(XNETWORK_PROTOCOL_BRIVANTA, listener);
    XLoopbackPeer brivantaPeer(brivanta.server->port);
    ASSERT_TRUE(brivantaPeer.send(std::string("\x04\xff\xff", 3) + std::string(18, '\0') + "\x7f\xff\xff\xff"));
    EXPECT_TRUE(brivantaPeer.waitForClose());

    const juce::String log = capture.lines().joinIntoString("\n");
    EXPECT_TRUE(log.contains("XTCPKaltorProcessor->run: Frame longer than"));
    EXPECT_TRUE(log.contains("XTCPBrivantaProcessor->run: Frame length 2147483647 above the limit"));
}

TEST(XTCPServer, KaltorConnectionThatStartsWithAnythingButAFrameIsClosedUnread)
{
    // A browser on the network can be made to send a request whose body is a frame to the
    // panel's port; nothing behind a request line or header line is a frame.
    const std::string head = "POST / HTTP/1.1\r\nHost: 198.51.100.2:19150\r\nContent-Type: text/plain\r\n"
                             "Content-Length: 40\r\n\r\n";
    const std::vector<std::vector<std::string>> cases = {
        { head + ESC + "Run /Dev/Flash:1" + CR },
        { "P", "OST / HTTP/1.1\r\n", ESC + "Run /Dev/Flash:1" + CR },
        { CR + "\n" + "Origin: http://example.test\r\n" + ESC + "Get /Sys/Ip:1" + CR },
        { "x" + ESC + "Get /Sys/Ip:1" + CR },
    };
    XTestLogCapture capture;
    RecordingListener listener;
    RunningServer kaltor(XNETWORK_PROTOCOL_KALTOR, listener);
    for (const auto& sends : cases)
        EXPECT_TRUE(XclosedWithoutAnswer(kaltor.server->port, sends)) << sends.front().substr(0, 16);
    EXPECT_TRUE(listener.received().empty());
    const juce::String line = "XTCPKaltorProcessor->run: Connection from 127.0.0.1 does not start with a frame. "
                              "Closing connection on port " + juce::String(kaltor.server->port);
    EXPECT_TRUE(XwaitUntil([&] { return capture.count(line) == (int) cases.size(); })) << capture.count(line);

    // A peer that speaks frames is served on, junk between its frames skipped as before.
    XLoopbackPeer peer(kaltor.server->port);
    const std::string get = ESC + "Get /Sys/Ip:1" + CR;
    ASSERT_TRUE(peer.send(get + "\nGET / HTTP/1.1\r\n" + get));
    EXPECT_TRUE(XwaitUntil([&] { return listener.received().size() == 2; }));
    EXPECT_FALSE(peer.waitForClose(200));
}

// ------------------------------------------------------------------------------------------------ Lua server

namespace
{
class RecordingLuaListener : public XLuaNetworkListener
{
public:
    void XtcpLuaConnectionCreatedHandler(int serverID, int connectionID, XTCPProcessor*, int) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back("+" + std::to_string(serverID) + ":" + std::to_string(connectionID));
    }
    void XtcpLuaConnectionRemovedHandler(int serverID, int connectionID, XTCPProcessor*, int) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back("-" + std::to_string(serverID) + ":" + std::to_string(connectionID));
    }
    void XtcpLuaMessageHandler(int, int connectionID, juce::MemoryBlock& message, unsigned int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(std::to_string(connectionID) + "=" + std::string((const char*) message.getData(), length));
    }
    void XtcpLuaClientMessageHandler(int, void*, int) override {}
    void XudpLuaMessageHandler(int, juce::MemoryBlock&, unsigned int) override {}

    std::vector<std::string> seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
    std::mutex lock;
    std::vector<std::string> events;
};
} // namespace

TEST(XTCPLuaServer, NumbersConnectionsReusesFreedIDsAndSendsByID)
{
    RecordingLuaListener lua;
    bool ok = false;
    XTCPLuaServer server(0, XNETWORK_PROTOCOL_CONTROLLER, ok);
    ASSERT_TRUE(ok);
    server.luaServerID = 7;
    server.luaListeners.add(&lua);
    // The test ticks by hand, every few milliseconds: without a long idle limit the idle second
    // connection would be closed by the same ticks that wait for the first one to go.
    server.idleLimitMilliseconds = 1000000000;
    server.startThread();

    auto first = std::make_unique<XLoopbackPeer>(server.port);
    ASSERT_TRUE(XwaitUntil([&] { return lua.seen().size() == 1; }));
    XLoopbackPeer second(server.port);
    ASSERT_TRUE(XwaitUntil([&] { return lua.seen().size() == 2; }));
    EXPECT_EQ(lua.seen(), (std::vector<std::string> { "+7:1", "+7:2" }));

    ASSERT_TRUE(second.send("hello"));
    ASSERT_TRUE(XwaitUntil([&] { return lua.seen().size() == 3; }));
    EXPECT_EQ(lua.seen()[2], "2=hello");
    EXPECT_EQ(second.read(1, 200), ""); // no automatic reply

    EXPECT_TRUE(server.XsendMessageToConnection(2, (void*) "to two", 6));
    EXPECT_EQ(second.read(6), "to two");
    EXPECT_TRUE(server.XsendMessageToConnection(1, nullptr, 0));
    EXPECT_FALSE(server.XsendMessageToConnection(3, (void*) "x", 1));
    EXPECT_FALSE(server.XsendMessageToConnection(-1, (void*) "x", 1));

    first.reset(); // the peer goes; the next tick after its thread ended removes it
    ASSERT_TRUE(XwaitUntil([&] {
        server.XtimerCallback();
        return lua.seen().size() == 4;
    }));
    EXPECT_EQ(lua.seen()[3], "-7:1");
    XLoopbackPeer third(server.port);
    ASSERT_TRUE(XwaitUntil([&] { return lua.seen().size() == 5; }));
    EXPECT_EQ(lua.seen()[4], "+7:1");

    server.XstopServer();
    server.XstopThread(120000);
    const auto all = lua.seen();
    EXPECT_EQ(std::set<std::string>(all.begin() + 5, all.end()), (std::set<std::string> { "-7:1", "-7:2" }));
}

// ------------------------------------------------------------------------------------------------ stopping while writing

namespace
{
// Kaltor processors that count their deletion, so that a test can see when the clean-up let go.
class CountingKaltorProcessor : public XTCPKaltorProcessor
{
public:
    CountingKaltorProcessor(juce::StreamingSocket* accepted, XServerProcessListener* listener, std::atomic<int>& d)
        : XTCPKaltorProcessor(accepted, listener), deleted(d)
    {
    }
    ~CountingKaltorProcessor() override
    {
        XstopThread(-1);
        ++deleted;
    }

private:
    std::atomic<int>& deleted;
};

class CountingKaltorServer : public XTCPServer
{
public:
    explicit CountingKaltorServer(bool& ok) : XTCPServer(0, XNETWORK_PROTOCOL_KALTOR, ok) {}
    ~CountingKaltorServer() override { XstopThread(-1); }

    std::atomic<int> deleted { 0 };

protected:
    XTCPProcessor* xcreateProcessor(juce::StreamingSocket* acceptedSocket) override
    {
        auto* processor = new CountingKaltorProcessor(acceptedSocket, this, deleted);
        processor->port = port;
        processor->stopped = false;
        if (!xregisterProcessor(processor))
            return nullptr;
        xannounceProcessorCreated(processor);
        return processor;
    }
};

// A peer that reads what comes in small pieces with pauses (about 200 KiB/s) on its own thread,
// until the connection ends or the test does.
class SlowReader
{
public:
    explicit SlowReader(int port) : peer(port)
    {
        reader = std::thread([this] {
            // Polls without the socket's own read lock, so that the test may send meanwhile.
            char buffer[4096];
            while (!finish)
            {
                const int got = XTCPSocketUtility::Xreceive(peer.get(), buffer, (int) sizeof(buffer), 10);
                if (got < 0)
                    break;
                received += (size_t) got;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~SlowReader()
    {
        finish = true;
        reader.join();
    }

    XLoopbackPeer peer;
    std::atomic<size_t> received { 0 };
    std::atomic<bool> finish { false };

private:
    std::thread reader;
};

const char* const outlivedLine = "Thread still running";
} // namespace

TEST(XTCPServer, ProcessorWritingALargeReplyToASlowReaderEndsWhenTheIdleTickHandsItOver)
{
    XTestLogCapture log;
    RecordingListener listener;
    listener.replyRule = [](const std::string&, juce::MemoryBlock& reply) {
        reply.setSize(16u << 20, true); // far more than the socket buffers hold
        return (unsigned int) reply.getSize();
    };
    bool ok = false;
    auto server = std::make_unique<CountingKaltorServer>(ok);
    ASSERT_TRUE(ok);
    server->listeners.add(&listener);
    server->startThread();

    {
        SlowReader reader(server->port);
        ASSERT_TRUE(reader.peer.send(ESC + "Get /Dev/Flash" + CR));
        ASSERT_TRUE(XwaitUntil([&] { return reader.received.load() > 0; }, 20000));

        // The reply is still being written: the idle count runs on and the eleventh tick hands the
        // processor to the clean-up, which asks it to stop.
        for (int i = 0; i < 11; ++i)
            server->XtimerCallback();
        EXPECT_EQ(listener.removed.load(), 1);
        // It ends at once instead of writing on for minutes, and only then is it deleted.
        ASSERT_TRUE(XwaitUntil([&] { return server->deleted.load() == 1; }, 20000));
    }
    EXPECT_EQ(log.count(outlivedLine), 0);

    server->XstopServer();
    EXPECT_TRUE(server->XstopThread(120000));
}

TEST(XTCPServer, StopEndsASendToASlowReaderThatHoldsTheServer)
{
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_CONTROLLER, listener);
    SlowReader reader(running.server->port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 1; }));
    const int connectionID = -1; // no listener numbers the connections here

    std::vector<char> large(16u << 20, 'q');
    std::atomic<int> result { 2 };
    std::thread sender([&] { result = running.server->XsendMessageToConnection(connectionID, large.data(),
                                                                               (unsigned int) large.size()) ? 1 : 0; });
    ASSERT_TRUE(XwaitUntil([&] { return reader.received.load() > 0; }, 20000));
    running.stop(); // waits for the server's lock, which the sender holds
    sender.join();
    EXPECT_EQ(result.load(), 0);
}

// ------------------------------------------------------------------------------------------------ connection bound

TEST(XTCPServer, ConnectionsBeyondTheBoundAreClosedAtOnceAndLogged)
{
    XTestLogCapture log;
    const int previous = XSystemSetting::C_Singleton.maxConnectionsPerServer;
    XSystemSetting::C_Singleton.maxConnectionsPerServer = 0; // 0 or less: the default
    {
        bool ok = false;
        XTCPServer server(0, XNETWORK_PROTOCOL_KALTOR, ok);
        EXPECT_EQ(server.maxConnections, XSystemSetting::C_defaultMaxConnectionsPerServer);
    }
    XSystemSetting::C_Singleton.maxConnectionsPerServer = 2;
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    XSystemSetting::C_Singleton.maxConnectionsPerServer = previous;
    EXPECT_EQ(running.server->maxConnections, 2);
    const int port = running.server->port;

    auto first = std::make_unique<XLoopbackPeer>(port);
    XLoopbackPeer second(port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 2; }));
    XLoopbackPeer third(port);
    EXPECT_TRUE(third.waitForClose());
    EXPECT_EQ(listener.created.load(), 2);
    EXPECT_EQ(log.count("XTCPServer->run: Connection limit of 2 reached on port " + juce::String(port)
                        + ". Closing connection from 127.0.0.1"),
              1);

    // A connection that ended no longer counts, even before the tick removes it.
    first.reset();
    ASSERT_TRUE(XwaitUntil([&] { return firstProcessorEnded(*running.server); }));
    XLoopbackPeer fourth(port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 3; }));
    ASSERT_TRUE(fourth.send(ESC + "Run /Int/Marker" + CR));
    ASSERT_TRUE(XwaitUntil([&] { return listener.received().size() == 1; }));
}

// ------------------------------------------------------------------------------------------------ send to all

TEST(XTCPServer, SendToAllWritesEveryConnectedPeerAndAStalledOneFailsAlone)
{
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_CONTROLLER, listener);
    const int port = running.server->port;
    XLoopbackPeer stalled(port); // first in the array: it must not keep the others from their copy
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 1; }));
    XLoopbackPeer a(port), b(port);
    auto gone = std::make_unique<XLoopbackPeer>(port);
    ASSERT_TRUE(XwaitUntil([&] { return listener.created.load() == 4; }));
    gone.reset();
    ASSERT_TRUE(XwaitUntil([&] {
        const juce::ScopedLock guard(running.server->processorLock);
        int ended = 0;
        for (auto* processor : running.server->processors)
            ended += processor->stopped ? 1 : 0;
        return ended == 1;
    }));

    std::string hello = "hello all";
    EXPECT_EQ(running.server->XsendMessageToAllConnections(hello.data(), (unsigned int) hello.size()), 3);
    EXPECT_EQ(a.read(hello.size()), hello);
    EXPECT_EQ(b.read(hello.size()), hello);
    EXPECT_EQ(stalled.read(hello.size()), hello);
    EXPECT_EQ(running.server->XsendMessageToAllConnections(nullptr, 0), 3);

    // A message the stalled peer never takes in: its write gives up, the others still get theirs.
    // Small buffers on both ends of the stalled connection make 2 MiB more than it can hold.
    const int small = 16 << 10;
    setsockopt(stalled.get().getRawSocketHandle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    {
        const juce::ScopedLock guard(running.server->processorLock);
        setsockopt(running.server->processors.getFirst()->socket->getRawSocketHandle(), SOL_SOCKET, SO_SNDBUF, &small,
                   sizeof(small));
    }
    std::string large(2u << 20, 'L');
    std::thread readerA([&] { EXPECT_EQ(a.read(large.size(), 60000).size(), large.size()); });
    std::thread readerB([&] { EXPECT_EQ(b.read(large.size(), 60000).size(), large.size()); });
    EXPECT_EQ(running.server->XsendMessageToAllConnections(large.data(), (unsigned int) large.size()), 2);
    readerA.join();
    readerB.join();
}

TEST(XTCPServer, SendToAllWithoutAListeningSocketOnlyLogs)
{
    XTestLogCapture log;
    RecordingListener listener;
    RunningServer running(XNETWORK_PROTOCOL_KALTOR, listener);
    bool ok = true;
    XTCPServer second(running.server->port, XNETWORK_PROTOCOL_KALTOR, ok);
    ASSERT_FALSE(ok);
    EXPECT_EQ(second.XsendMessageToAllConnections((void*) "x", 1), 0);
    EXPECT_EQ(log.count("XTCPServer->XsendMessageToAllConnections: No socket to send on port "
                        + juce::String(running.server->port)),
              1);
}

// ------------------------------------------------------------------------------------------------ stopping while clients connect

namespace
{
// Keeps the books on every connection a server announces: created once, removed once and only
// after its creation, nothing created once the owner has been told the server stopped. Reads the
// processor in each call, so that one deleted under an announcement trips the address sanitizer.
class LedgerListener : public XServerListener, public XLuaNetworkListener
{
public:
    // Blocks the next creation announcement until released (when set).
    std::atomic<juce::WaitableEvent*> holdCreated { nullptr };
    std::atomic<bool> inCreated { false };
    // Called inside the creation announcement (when set), on the accept thread.
    std::function<void()> duringCreated;

    void XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port) override
    {
        xhold();
        if (duringCreated)
            duringCreated();
        xcreated(processor, processor->port == port && processor->socket != nullptr);
    }
    void XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port) override
    {
        xremoved(processor, processor->port == port);
    }
    void XtcpLuaConnectionCreatedHandler(int, int connectionID, XTCPProcessor* processor, int port) override
    {
        xhold();
        xcreated(processor, processor->port == port && processor->connectionID == connectionID);
    }
    void XtcpLuaConnectionRemovedHandler(int, int connectionID, XTCPProcessor* processor, int port) override
    {
        xremoved(processor, processor->port == port && processor->connectionID == connectionID);
    }
    void XtcpMessageHandler(int, juce::MemoryBlock&, unsigned int, juce::MemoryBlock&, unsigned int* replyLength,
                            unsigned char*) override
    {
        *replyLength = 0;
    }
    void XudpMessageHandler(juce::MemoryBlock&, unsigned int, unsigned char*) override {}
    void XtcpLuaMessageHandler(int, int, juce::MemoryBlock&, unsigned int) override {}
    void XtcpLuaClientMessageHandler(int, void*, int) override {}
    void XudpLuaMessageHandler(int, juce::MemoryBlock&, unsigned int) override {}

    /** The owner was told the server stopped (closed) or starts the next one. */
    void setClosed(bool isClosed)
    {
        std::lock_guard<std::mutex> guard(lock);
        closed = isClosed;
    }
    size_t liveCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return live.size();
    }
    std::vector<std::string> faultList()
    {
        std::lock_guard<std::mutex> guard(lock);
        return faults;
    }

    std::atomic<int> created { 0 }, removed { 0 };

private:
    void xhold()
    {
        if (auto* hold = holdCreated.exchange(nullptr))
        {
            inCreated = true;
            hold->wait(20000);
        }
    }
    void xcreated(XTCPProcessor* processor, bool whole)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (closed)
            faults.push_back("created after the stop returned");
        if (!live.insert(processor).second)
            faults.push_back("created twice");
        if (!whole)
            faults.push_back("created with wrong fields");
        ++created;
    }
    void xremoved(XTCPProcessor* processor, bool whole)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (live.erase(processor) == 0)
            faults.push_back("removed without a creation before it");
        if (!whole)
            faults.push_back("removed with wrong fields");
        ++removed;
    }

    std::mutex lock;
    bool closed = false;
    std::set<XTCPProcessor*> live;
    std::vector<std::string> faults;
};

/** A server of the kind on the port (0: the system's choice), the ledger listening the way the
    kind's owner does; not started. */
std::unique_ptr<XTCPServer> ledgerServer(XNetworkProtocol protocol, bool lua, int port, LedgerListener& ledger)
{
    bool ok = false;
    std::unique_ptr<XTCPServer> server;
    if (lua)
    {
        auto luaServer = std::make_unique<XTCPLuaServer>(port, protocol, ok);
        luaServer->luaServerID = 1;
        luaServer->luaListeners.add(&ledger);
        server = std::move(luaServer);
    }
    else
    {
        server = std::make_unique<XTCPServer>(port, protocol, ok);
        server->listeners.add(&ledger);
    }
    EXPECT_TRUE(ok) << port;
    return ok ? std::move(server) : nullptr;
}

struct StormCase
{
    const char* name;
    XNetworkProtocol protocol;
    bool lua;
    std::string message; // one whole message of the protocol
};

class XTCPServerStoppedWhileClientsConnect : public ::testing::TestWithParam<StormCase>
{
};
} // namespace

TEST_P(XTCPServerStoppedWhileClientsConnect, AnnouncesEachConnectionAndItsRemovalOnceOrNotAtAllThenServesAgain)
{
    const auto& kind = GetParam();
    LedgerListener ledger;
    std::unique_ptr<XConnectStorm> storm;
    int port = 0;
    constexpr int C_rounds = 25;
    for (int round = 0; round < C_rounds; ++round)
    {
        auto server = ledgerServer(kind.protocol, kind.lua, port, ledger);
        ASSERT_NE(server, nullptr) << "round " << round;
        // The tick closes every connection at once, on a thread of its own: removals race the
        // creations and the stop as well.
        server->idleLimitMilliseconds = 1;
        ledger.setClosed(false);
        server->startThread();
        if (storm == nullptr)
        {
            port = server->port;
            storm = std::make_unique<XConnectStorm>(port, kind.message);
        }
        std::atomic<bool> stopTicking { false };
        std::thread ticker([&] {
            while (!stopTicking)
            {
                server->XtimerCallback();
                std::this_thread::yield();
            }
        });
        EXPECT_TRUE(storm->waitForMore(1 + round % 6)) << "round " << round;

        server->XstopServer();
        ledger.setClosed(true);
        // Every connection the listener heard of has been removed by the time the stop returns.
        EXPECT_EQ(ledger.liveCount(), 0u) << "round " << round;
        stopTicking = true;
        ticker.join();
        EXPECT_TRUE(server->XstopThread(120000));
        server.reset();
    }
    storm->stop();
    EXPECT_EQ(ledger.faultList(), std::vector<std::string>());
    EXPECT_GT(ledger.created.load(), 0);
    EXPECT_EQ(ledger.created.load(), ledger.removed.load());

    // The next start on the same port serves the next client.
    RecordingListener served;
    bool ok = false;
    std::unique_ptr<XTCPServer> next;
    if (kind.lua)
        next = std::make_unique<XTCPLuaServer>(port, kind.protocol, ok);
    else
        next = std::make_unique<XTCPServer>(port, kind.protocol, ok);
    ASSERT_TRUE(ok);
    next->listeners.add(&served);
    next->startThread();
    XLoopbackPeer peer(port);
    ASSERT_TRUE(peer.send(kind.message));
    if (kind.lua) // a Lua server hands messages to its Lua listeners alone
        EXPECT_TRUE(XwaitUntil([&] { return served.created.load() == 1; }));
    else
        EXPECT_TRUE(XwaitUntil([&] { return served.received().size() == 1; }));
    next->XstopServer();
    next->XstopThread(120000);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, XTCPServerStoppedWhileClientsConnect,
    ::testing::Values(StormCase { "Kaltor", XNETWORK_PROTOCOL_KALTOR, false, ESC + "Run /Int/Marker" + CR },
                      StormCase { "Brivanta", XNETWORK_PROTOCOL_BRIVANTA, false, brivantaFrame("x") },
                      StormCase { "Controller", XNETWORK_PROTOCOL_CONTROLLER, false, "hello" },
                      StormCase { "Kaltor3rdParty", XNETWORK_PROTOCOL_KALTOR_3RD_PARTY, false, "hello" + CR },
                      StormCase { "Lua", XNETWORK_PROTOCOL_CONTROLLER, true, "hello" }),
    [](const ::testing::TestParamInfo<StormCase>& info) { return std::string(info.param.name); });

TEST(XTCPServer, AStopWaitsForTheCreationBeingAnnouncedAndTheTickLeavesItAlone)
{
    for (const bool lua : { false, true })
    {
        SCOPED_TRACE(lua ? "Lua server" : "server");
        LedgerListener ledger;
        auto server = ledgerServer(XNETWORK_PROTOCOL_CONTROLLER, lua, 0, ledger);
        ASSERT_NE(server, nullptr);
        juce::WaitableEvent release;
        ledger.holdCreated = &release;
        server->idleLimitMilliseconds = 1;
        server->startThread();
        XLoopbackPeer peer(server->port);
        ASSERT_TRUE(XwaitUntil([&] { return ledger.inCreated.load(); }));

        // Ticks that would close it at once leave a connection alone until it has been announced.
        for (int tick = 0; tick < 12; ++tick)
            server->XtimerCallback();
        EXPECT_EQ(ledger.removed.load(), 0);

        std::atomic<bool> stopped { false };
        std::thread stopper([&] {
            server->XstopServer();
            stopped = true;
        });
        EXPECT_FALSE(XwaitUntil([&] { return stopped.load(); }, 300)); // waits for the announcement
        EXPECT_EQ(ledger.removed.load(), 0);
        release.signal();
        stopper.join();
        EXPECT_EQ(ledger.created.load(), 1);
        EXPECT_EQ(ledger.removed.load(), 1);
        EXPECT_EQ(ledger.faultList(), std::vector<std::string>());
        EXPECT_TRUE(peer.waitForClose());
        EXPECT_TRUE(server->XstopThread(120000));
    }
}

TEST(XTCPServer, AListenerThatStopsItsServerWhileToldOfAConnectionHearsOfItsRemovalAfterwards)
{
    LedgerListener ledger;
    auto server = ledgerServer(XNETWORK_PROTOCOL_KALTOR, false, 0, ledger);
    ASSERT_NE(server, nullptr);
    ledger.duringCreated = [&] { server->XstopServer(); };
    server->startThread();
    XLoopbackPeer peer(server->port);
    // The stop on the accept thread does not wait for itself: the accept thread removes the
    // connection once the announcement has returned, and then ends.
    ASSERT_TRUE(XwaitUntil([&] { return ledger.removed.load() == 1; }));
    EXPECT_EQ(ledger.created.load(), 1);
    EXPECT_EQ(ledger.faultList(), std::vector<std::string>());
    EXPECT_TRUE(peer.waitForClose());
    EXPECT_TRUE(XwaitUntil([&] { return !server->isThreadRunning(); }));
    EXPECT_TRUE(server->XstopThread(120000));
}
