// The TCP and UDP server blocks with real servers on loopback and clients on the system's calls.
// Also run under the thread sanitizer (clients connect and send while passes run).
#include <gtest/gtest.h>
#include <thread>
#include "model/ctl/XCTLNetworkServerBlocks.h"
#include "net/XTCPServer.h"
#include "tests/model/ctl/XCTLNetworkTestSupport.h"
#include "tests/model/ctl/XCTLTestSupport.h"
#include "tests/support/XConnectStorm.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XTestLogCapture.h"

using namespace ctl_network_test;

namespace
{
constexpr int C_tx = XCTLBlockTest::C_firstInput;
constexpr int C_rx = XCTLBlockTest::C_firstOutput;
constexpr DormekObjectID C_tcpServer = 800002;
constexpr DormekObjectID C_udpServer = 800003;
} // namespace

class XCTLNetworkServerBlocksTest : public XCTLBlockTest
{
protected:
    /** A TCP server block on a free port with "Tx Dest." and "Connection Timeout" as given. */
    std::unique_ptr<XCTLBTCPIN_CComponent> xtcpServer(XCTLTableDriver& driver, int destination = 0, int timeout = 3)
    {
        port = freePort(SOCK_STREAM);
        const auto store = settings<XCTLBTCPIN_CComponent>({ { 2, port }, { 3, destination }, { 4, timeout } });
        // The listener is in place before the server runs: network threads read the list.
        return xplaced<XCTLBTCPIN_CComponent>(driver, C_tcpServer, 0, [&](XCTLBTCPIN_CComponent& block) {
            store(block);
            block.listeners.add(&requests);
        });
    }

    /** A client socket connected to the block's server, once the block knows it. */
    int xconnect(XCTLBTCPIN_CComponent& block)
    {
        const int handle = XconnectToLoopback(port);
        waitFor([&] {
            const juce::ScopedLock hold(block.connectionLock);
            return block.connections.size() >= 1;
        });
        return handle;
    }

    XTestLogCapture log;
    XCTLTableDriver table;
    PassRequests requests;
    int port = 0;
};

TEST_F(XCTLNetworkServerBlocksTest, ABurstBecomesChunksOfAtMost1024BytesOnePerPassInOrder)
{
    auto server = xtcpServer(table);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(server->server, nullptr);
    table.pass(1);
    const int client = xconnect(*server);
    ASSERT_GE(client, 0);
    std::string burst(3000, '\0');
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = (char) (i * 7);
    ASSERT_EQ(::send(client, burst.data(), burst.size(), 0), (ssize_t) burst.size());

    std::string received;
    int passes = 0;
    for (int k = 2; k < 200 && received.size() < burst.size(); ++k)
    {
        if (!server->XneedToProcessModule(nullptr))
        {
            juce::Thread::sleep(5);
            continue;
        }
        const auto reports = table.pass(k);
        ASSERT_EQ(reports.size(), 1);
        const std::string chunk = bytesOf(table.value(C_rx));
        EXPECT_LE(chunk.size(), 1024u);
        EXPECT_EQ(reports[0], "/CTL/BTCPIN_C/12/9/255/0/1=" + juce::String::toHexString(chunk.data(), (int) chunk.size(), 0));
        received += chunk;
        ++passes;
    }
    EXPECT_EQ(received, burst);
    EXPECT_GE(passes, 3);
    EXPECT_GE(requests.count.load(), passes);
    ::close(client);
}

TEST_F(XCTLNetworkServerBlocksTest, TxGoesToAllOrToTheLastSenderAndEmptyOrUnaddressedTxIsOnlyReported)
{
    auto server = xtcpServer(table, 1);
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->sendToAll);
    table.pass(1);
    const int first = xconnect(*server);
    const int second = XconnectToLoopback(port);
    ASSERT_TRUE(waitFor([&] {
        const juce::ScopedLock hold(server->connectionLock);
        return server->connections.size() == 2;
    }));

    // "To last received client" before anyone sent: reported, not sent.
    table.set(C_tx, bytes("ab"));
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BTCPIN_C/12/9/255/0/0=6162" }));
    EXPECT_EQ(readSome(first, 1, 300), "");

    // The second client speaks: the next Tx goes to it alone.
    ASSERT_EQ(::send(second, "x", 1, 0), 1);
    ASSERT_TRUE(waitFor([&] { return server->XneedToProcessModule(nullptr); }));
    table.pass(3);
    table.set(C_tx, bytes("cd"));
    table.pass(4);
    EXPECT_EQ(readSome(second, 2), "cd");
    EXPECT_EQ(readSome(first, 1, 300), "");

    // "Tx Dest." "0" from the network: to all. A zero-byte Tx is reported and not sent.
    juce::String zero("0");
    server->XupdateModuleParamFromNetwork(255, 0, 3, zero);
    EXPECT_TRUE(server->sendToAll);
    table.set(C_tx, bytes(""));
    EXPECT_EQ(table.pass(5), juce::StringArray({ "/CTL/BTCPIN_C/12/9/255/0/0=" }));
    table.set(C_tx, bytes("ef"));
    table.pass(6);
    EXPECT_EQ(readSome(first, 2), "ef");
    EXPECT_EQ(readSome(second, 2), "ef");
    juce::String one("1");
    server->XupdateModuleParamFromNetwork(255, 0, 3, one);
    EXPECT_FALSE(server->sendToAll);
    ::close(first);
    ::close(second);
}

TEST_F(XCTLNetworkServerBlocksTest, TimeOutUpdatesOutsideTheTableKeepTheValueButStillReachTheServer)
{
    auto server = xtcpServer(table, 0, 1);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->idleTimeout.load(), 60000);
    EXPECT_EQ(server->server->idleLimitMilliseconds.load(), 60000);
    table.pass(1);
    server->server->idleLimitMilliseconds = 5;
    struct XCase
    {
        const char* text;
        unsigned char channel;
        int timeout;
        bool pending;
    };
    const XCase cases[] = { { "7", 255, 60000, true }, { "2", 255, 300000, true }, { "0", 3, 300000, false } };
    for (const auto& c : cases)
    {
        table.set(C_tx, bytes("")); // due: the pass clears updatePending
        table.pass(2);
        ASSERT_FALSE(server->XisUpdatePending());
        juce::String text(c.text);
        server->XupdateModuleParamFromNetwork(c.channel, 0, 4, text);
        EXPECT_EQ(server->idleTimeout.load(), c.timeout) << c.text;
        EXPECT_EQ(server->server->idleLimitMilliseconds.load(), c.pending ? c.timeout : 60000) << c.text;
        EXPECT_EQ(server->XisUpdatePending(), c.pending) << c.text;
        server->server->idleLimitMilliseconds = 60000;
    }
}

TEST_F(XCTLNetworkServerBlocksTest, TimeOutIndexZeroClosesAnIdleClientOnTheTickAndNeverKeepsIt)
{
    auto closing = xtcpServer(table, 0, 0);
    ASSERT_NE(closing, nullptr);
    const int a = xconnect(*closing);
    auto keeping = xtcpServer(table, 0, 3);
    ASSERT_NE(keeping, nullptr);
    const int b = xconnect(*keeping);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The network tick, by hand: each counts 1000 ms of idleness.
    for (int tick = 0; tick < 10; ++tick)
    {
        closing->server->XtimerCallback();
        keeping->server->XtimerCallback();
    }
    char byte = 0;
    EXPECT_EQ(::recv(a, &byte, 1, MSG_DONTWAIT), -1); // open after 10 s
    closing->server->XtimerCallback();
    EXPECT_EQ(readSome(a, 1, 3000), ""); // closed after more than 10 s
    EXPECT_TRUE(waitFor([&] {
        const juce::ScopedLock hold(closing->connectionLock);
        return closing->connections.size() == 0;
    }));
    for (int tick = 0; tick < 20; ++tick)
        keeping->server->XtimerCallback();
    EXPECT_EQ(::recv(b, &byte, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(a);
    ::close(b);
}

TEST_F(XCTLNetworkServerBlocksTest, ThreeDatagramsGiveThreePassesAndAskForTheNextAfterEach)
{
    const int udpPort = freePort(SOCK_DGRAM);
    const auto store = settings<XCTLBUDPIN_CComponent>({ { 1, (double) udpPort + 0.7 } });
    auto server = xplaced<XCTLBUDPIN_CComponent>(table, C_udpServer, 0, [&](XCTLBUDPIN_CComponent& block) {
        store(block);
        block.listeners.add(&requests);
    });
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->port, udpPort); // a double port is truncated
    ASSERT_NE(server->server, nullptr);
    EXPECT_FALSE(server->XneedToProcessModule(nullptr)); // not due for updatePending alone
    XDatagramPeer peer;
    const std::string datagrams[] = { "one", "two", "three" };
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(peer.sendTo(datagrams[i], udpPort));
        ASSERT_TRUE(waitFor([&] { return requests.count.load() == i + 1; }));
    }
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_TRUE(server->XneedToProcessModule(nullptr));
        EXPECT_EQ(table.pass(k + 1), juce::StringArray({ "/CTL/BUDPIN_C/12/9/255/0/0="
                                                        + juce::String::toHexString(datagrams[k].data(),
                                                                                    (int) datagrams[k].size(), 0) }));
        EXPECT_EQ(bytesOf(table.value(C_rx)), datagrams[k]);
        EXPECT_EQ(requests.count.load(), 3 + std::min(k + 1, 2)) << k;
    }
    EXPECT_FALSE(server->XneedToProcessModule(nullptr));
}

TEST_F(XCTLNetworkServerBlocksTest, APortOutsideTheRangeOpensNothingAndLogsNothing)
{
    struct XCase
    {
        DormekObjectID id;
        unsigned char parameter;
        juce::var port;
    };
    const XCase cases[] = { { C_tcpServer, 2, 0 }, { C_tcpServer, 2, 70000 }, { C_udpServer, 1, 0.0 },
                            { C_udpServer, 1, 65536.0 }, { C_udpServer, 1, -5.0 } };
    for (const auto& c : cases)
    {
        const int linesBefore = log.lines().size();
        XCTLTableDriver local;
        auto block = xplaced<XCTLNetworkBlock>(local, c.id, 0,
                                               settings<XCTLNetworkBlock>({ { c.parameter, c.port } }));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(block->XisUpdatePending()) << c.id << " " << c.port.toString();
        if (auto* tcp = dynamic_cast<XCTLBTCPIN_CComponent*>(block.get()))
            EXPECT_EQ(tcp->server, nullptr);
        if (auto* udp = dynamic_cast<XCTLBUDPIN_CComponent*>(block.get()))
            EXPECT_EQ(udp->server, nullptr);
        EXPECT_EQ(log.lines().size(), linesBefore) << log.lines().joinIntoString("\n");
    }
}

TEST_F(XCTLNetworkServerBlocksTest, ClientsComingAndGoingDuringPassesAndSettingChanges)
{
    auto server = xtcpServer(table, 0, 0);
    ASSERT_NE(server, nullptr);
    std::atomic<bool> done { false };
    std::thread clients([&] {
        for (int i = 0; i < 30 && !done; ++i)
        {
            const int handle = XconnectToLoopback(port);
            if (handle >= 0)
            {
                ::send(handle, "hello", 5, 0);
                ::close(handle);
            }
        }
        done = true;
    });
    juce::String last("1"), all("0"), timeout("1");
    for (int k = 1; !done || server->XneedToProcessModule(nullptr); ++k)
    {
        table.set(C_tx, bytes("t"));
        table.pass(k);
        server->XupdateModuleParamFromNetwork(255, 0, 3, (k % 2) != 0 ? last : all);
        server->XupdateModuleParamFromNetwork(255, 0, 4, timeout);
    }
    clients.join();
    server->XcleanupProcessControl();
    EXPECT_EQ(server->server, nullptr);
    EXPECT_FALSE(server->XneedToProcessModule(nullptr));
}

TEST_F(XCTLNetworkServerBlocksTest, StoppedAgainAndAgainWhileClientsConnectItHoldsNoConnectionAndServesTheNextClient)
{
    auto server = xtcpServer(table, 0, 0);
    ASSERT_NE(server, nullptr);
    XConnectStorm storm(port, "hello");
    for (int round = 0; round < 25; ++round)
    {
        EXPECT_TRUE(storm.waitForMore(1 + round % 6)) << "round " << round;
        // A design stopped while its clients connect: every connection the block was told of has
        // been removed once the server is gone.
        server->XcleanupProcessControl();
        ASSERT_EQ(server->server, nullptr);
        {
            const juce::ScopedLock hold(server->connectionLock);
            EXPECT_EQ(server->connections.size(), 0) << "round " << round;
        }
        server->XinitializeProcessControl(); // the design put up again, on the same port
        ASSERT_NE(server->server, nullptr) << "round " << round;
    }
    storm.stop();

    const int client = xconnect(*server);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::send(client, "next", 4, 0), 4);
    // What the clients of the last round left may come out first.
    bool cameOut = false;
    for (int k = 1; k < 100000 && !cameOut; ++k)
    {
        if (!waitFor([&] { return server->XneedToProcessModule(nullptr); }))
            break;
        table.pass(k);
        cameOut = bytesOf(table.value(C_rx)).find("next") != std::string::npos;
    }
    EXPECT_TRUE(cameOut);
    ::close(client);
}
