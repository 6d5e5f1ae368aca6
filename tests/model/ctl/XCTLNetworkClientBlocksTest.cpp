// The TCP and UDP client blocks against peers on loopback written on the system's calls.
#include <gtest/gtest.h>
#include "model/ctl/XCTLNetworkClientBlocks.h"
#include "tests/model/ctl/XCTLNetworkTestSupport.h"
#include "tests/model/ctl/XCTLTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XTestLogCapture.h"

using namespace ctl_network_test;

namespace
{
// The output slots follow the order of the pin numbers in the reports: Rx is pin 1, Connecting pin
// 2 and Connected pin 3, while the Tx input reports as pin 0.
constexpr int C_tx = XCTLBlockTest::C_firstInput;
constexpr int C_rx = XCTLBlockTest::C_firstOutput;
constexpr int C_connecting = C_rx + 1;
constexpr int C_connected = C_rx + 2;
constexpr DormekObjectID C_tcpClient = 800004;
constexpr DormekObjectID C_udpClient = 800005;
constexpr DormekObjectID C_udpBoth = 800007;
// Tests append the pin number and the value to this prefix. Byte values appear in hex, so "hi" on
// Tx gives "0=6869".
const juce::String C_tcpTarget = "/CTL/BTCPOUTC/12/9/255/0/";
} // namespace

class XCTLNetworkClientBlocksTest : public XCTLBlockTest
{
protected:
    // Settings are pairs of parameter number and value: 4 is the remote address, 5 the port and 6
    // the keep flag. The block is wired into the fixture's table, so one client per test uses
    // these slots.
    std::unique_ptr<XCTLBTCPOUTCComponent> xtcpClient(int port, bool keep = true)
    {
        return xplaced<XCTLBTCPOUTCComponent>(
            table, C_tcpClient, 0,
            settings<XCTLBTCPOUTCComponent>({ { 4, "127.0.0.1" }, { 5, (double) port }, { 6, keep ? 1 : 0 } }));
    }

    // Declared before the table and created before any block, so it also catches the lines a block
    // logs while it is being initialised.
    XTestLogCapture log;
    XCTLTableDriver table;
};

TEST_F(XCTLNetworkClientBlocksTest, TheFirstTxConnectsAndConnectingLastsOnePass)
{
    int port = 0;
    // The system completes a connection to a listening socket by itself and queues it. That is why
    // the client can report Connected in pass 2, although accept is called only after pass 3.
    const int listener = XlistenOnLoopback(port, 4);
    auto client = xtcpClient(port);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->client, nullptr);
    // Due on every pass; nothing is open before the first Tx.
    EXPECT_TRUE(client->XneedToProcessModule(nullptr));
    EXPECT_TRUE(table.pass(1).isEmpty());

    table.set(C_tx, bytes("hi"));
    EXPECT_EQ(table.pass(2), juce::StringArray(C_tcpTarget + "0=6869", C_tcpTarget + "2=1", C_tcpTarget + "3=1"));
    EXPECT_TRUE((bool) table.value(C_connecting));
    EXPECT_TRUE((bool) table.value(C_connected));
    // Only changes are reported: Connecting falls back to 0, and Connected, still on, is not
    // repeated.
    EXPECT_EQ(table.pass(3), juce::StringArray(C_tcpTarget + "2=0"));
    EXPECT_FALSE((bool) table.value(C_connecting));

    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(readSome(peer, 2), "hi");
    // The remote end answers: one chunk on Rx.
    ASSERT_EQ(::send(peer, "ok", 2, 0), 2);
    juce::StringArray reports;
    // The answer arrives in its own time, so passes are repeated until one reports something. The
    // reports of that last pass are kept for the check below.
    ASSERT_TRUE(waitFor([&] {
        reports = table.pass(4);
        return !reports.isEmpty();
    }));
    EXPECT_EQ(reports, juce::StringArray(C_tcpTarget + "1=6f6b"));
    EXPECT_EQ(bytesOf(table.value(C_rx)), "ok");
    // An empty Tx still goes through the connection (nothing to write on it).
    table.set(C_tx, bytes(""));
    EXPECT_EQ(table.pass(5), juce::StringArray(C_tcpTarget + "0="));
    ::close(peer);
    ::close(listener);
}

// A refused connect costs nothing to repeat: the next Tx tries again (the block stays connecting).
// The refusals are logged once for the address, the second counted, not logged again.
TEST_F(XCTLNetworkClientBlocksTest, AfterARefusedConnectTheNextTxTriesAgain)
{
    const int port = freePort(SOCK_STREAM); // nobody listens
    auto client = xtcpClient(port);
    ASSERT_NE(client, nullptr);
    table.set(C_tx, bytes("a"));
    // Connecting comes on, but there is no "3=" report: Connected has not been given any value,
    // which is why its slot is checked for validity and not for false.
    EXPECT_EQ(table.pass(1), juce::StringArray(C_tcpTarget + "0=61", C_tcpTarget + "2=1"));
    EXPECT_TRUE(table.isValid(C_connecting));
    EXPECT_FALSE(table.isValid(C_connected));
    table.set(C_tx, bytes("b"));
    // Connecting was already on, so the second attempt reports the Tx value alone.
    EXPECT_EQ(table.pass(2), juce::StringArray(C_tcpTarget + "0=62"));
    EXPECT_TRUE((bool) table.value(C_connecting));
    EXPECT_EQ(log.count("XTCPControllerClient->XsendMessage: Failed to get connection! Aborted!"), 1);
    EXPECT_EQ(log.count("Cannot form connection to remore host 127.0.0.1:" + juce::String(port)), 1);
}

TEST_F(XCTLNetworkClientBlocksTest, MissingAddressOrPortBuildsNoClient)
{
    struct XCase
    {
        DormekObjectID id;
        std::vector<std::pair<int, juce::var>> values;
        const char* line;
    };
    // The first row has a good port but no address, the second a port above 65535, and the third
    // no port at all, which reads as 0.
    const XCase cases[] = {
        { C_tcpClient, { { 5, 4000.0 } }, "XCTLBTCPOUTCComponent::XinitializeProcessControl: Empty IP address or invalid port. Port : 4000" },
        { C_tcpClient, { { 4, "127.0.0.1" }, { 5, 70000.0 } }, "XCTLBTCPOUTCComponent::XinitializeProcessControl: Empty IP address or invalid port. Port : 70000" },
        { C_udpClient, { { 1, "127.0.0.1" } }, "XCTLBUDPOUTCComponent::XinitializeProcessControl: Empty IP address or invalid port. Port : 0" },
    };
    for (const auto& c : cases)
    {
        // Every row places its block on the same slots, so each gets its own table. The log is
        // shared, which works because the three expected lines differ.
        XCTLTableDriver local;
        auto block = xplaced<XCTLNetworkBlock>(local, c.id, 0, settings<XCTLNetworkBlock>(c.values));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(log.count(c.line), 1) << c.line;
        EXPECT_FALSE(block->XisUpdatePending()) << c.line;
        // Tx values are still reported.
        local.set(C_tx, bytes("z"));
        // One report means Tx alone: without a client no connection attempt shows up on the
        // outputs.
        EXPECT_EQ(local.pass(1).size(), 1) << c.line;
    }
}

TEST_F(XCTLNetworkClientBlocksTest, TheUDPClientSendsEachValueAsOneDatagram)
{
    XDatagramPeer peer;
    auto client = xplaced<XCTLBUDPOUTCComponent>(
        table, C_udpClient, 0,
        settings<XCTLBUDPOUTCComponent>({ { 1, "127.0.0.1" }, { 2, (double) peer.port }, { 3, 0.0 } }));
    ASSERT_NE(client, nullptr);
    // The length is given explicitly because a plain literal would end at the zero byte. The value
    // must cross whole, as 61 00 62.
    table.set(C_tx, bytes(std::string("a\0b", 3)));
    EXPECT_EQ(table.pass(1), juce::StringArray({ "/CTL/BUDPOUTC/12/9/255/0/0=610062" }));
    std::string got;
    ASSERT_TRUE(peer.receive(got));
    EXPECT_EQ(got, std::string("a\0b", 3));
    // Empty: reported, nothing sent, nothing logged.
    const int linesBefore = log.lines().size();
    table.set(C_tx, bytes(""));
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BUDPOUTC/12/9/255/0/0=" }));
    EXPECT_FALSE(peer.receive(got, 200));
    EXPECT_EQ(log.lines().size(), linesBefore);
}

TEST_F(XCTLNetworkClientBlocksTest, TheUDPServerAndClientAnswersFromItsOwnPort)
{
    XDatagramPeer peer;
    const int localPort = freePort(SOCK_DGRAM);
    // Here 2 and 3 are the remote address and port, and 4 is the local port that the block's
    // server listens on.
    auto both = xplaced<XCTLBUDPIO_CComponent>(
        table, C_udpBoth, 0,
        settings<XCTLBUDPIO_CComponent>({ { 2, "127.0.0.1" }, { 3, (double) peer.port }, { 4, (double) localPort } }));
    ASSERT_NE(both, nullptr);
    ASSERT_NE(both->server, nullptr);
    table.pass(1);

    ASSERT_TRUE(peer.sendTo("ping", localPort));
    // The datagram arrives on its own time, so the pass waits until the block says it has
    // something to process.
    ASSERT_TRUE(waitFor([&] { return both->XneedToProcessModule(nullptr); }));
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BUDPIO_C/12/9/255/0/1=70696e67" }));

    table.set(C_tx, bytes("pong"));
    table.pass(3);
    std::string got;
    ASSERT_TRUE(peer.receive(got));
    EXPECT_EQ(got, "pong");

    // Above 2048 bytes: refused with the transport's size line and the block's line.
    table.set(C_tx, bytes(std::string(3000, 'x')));
    // The Tx value is still reported once although sending it fails.
    EXPECT_EQ(table.pass(4).size(), 1);
    EXPECT_EQ(log.count("XUDPServer->XsendMessage: Message size \"3000\" exceed system maximum of \"2048\""), 1);
    EXPECT_EQ(log.count("XCTLBUDPIO_CComponent::XprocessControlModule: Error sending UDP message to remote 127.0.0.1:"
                        + juce::String(peer.port)),
              1);
    // Nothing may arrive, not even a shortened message. The short wait keeps the check for absence
    // quick.
    EXPECT_FALSE(peer.receive(got, 200));
}

TEST_F(XCTLNetworkClientBlocksTest, WithoutALocalPortTheUDPServerAndClientOnlyReports)
{
    XDatagramPeer peer;
    auto both = xplaced<XCTLBUDPIO_CComponent>(
        table, C_udpBoth, 0, settings<XCTLBUDPIO_CComponent>({ { 2, "127.0.0.1" }, { 3, (double) peer.port } }));
    ASSERT_NE(both, nullptr);
    // Parameter 4 is left out, so no server is created. Since Tx values go out through that
    // server, they are reported and go no further, and neither the filled nor the empty one logs a
    // line.
    EXPECT_EQ(both->server, nullptr);
    const int linesBefore = log.lines().size();
    table.set(C_tx, bytes("q"));
    EXPECT_EQ(table.pass(1), juce::StringArray({ "/CTL/BUDPIO_C/12/9/255/0/0=71" }));
    table.set(C_tx, bytes(""));
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BUDPIO_C/12/9/255/0/0=" }));
    std::string got;
    EXPECT_FALSE(peer.receive(got, 200));
    EXPECT_EQ(log.lines().size(), linesBefore);
}
