// The control-logic network blocks against the panel's own ports, in a network of the test's own:
// every block that opens a socket, by every way a datagram or a connection reaches this machine
// (unicast to its addresses and by name, multicast, broadcast), to each named port of the panel and
// to the ports the panel took at run time, reaches none of them and binds none; devices and free
// ports stay the blocks'.
#include <gtest/gtest.h>
#include "model/ctl/XCTLNetworkClientBlocks.h"
#include "net/XIP232Service.h"
#include "net/XTCPServer.h"
#include "tests/model/ctl/XCTLNetworkTestSupport.h"
#include "tests/model/ctl/XCTLTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XVO232TestSupport.h"

using namespace ctl_network_test;

namespace
{
constexpr int C_tx = XCTLBlockTest::C_firstInput;
constexpr int C_connected = XCTLBlockTest::C_firstOutput + 2;
constexpr DormekObjectID C_tcpServer = 800002;
constexpr DormekObjectID C_udpServer = 800003;
constexpr DormekObjectID C_tcpClient = 800004;
constexpr DormekObjectID C_udpClient = 800005;
constexpr DormekObjectID C_udpBoth = 800007;

/** The named ports of the panel's services. */
const int C_namedPorts[] = { 19150, 19151, 19152, 19153, 10001, 10002, 10003, 10004, 10005, 10006 };
/** The ways to this machine: its addresses, by name, multicast and broadcast. */
const char* const C_ways[] = { "127.0.0.1", "localhost", XOwnNetwork::C_address, "224.0.0.1", "255.255.255.255",
                               XOwnNetwork::C_broadcast };
/** What the blocks send: what the VO232 reply socket would read as a gateway's answer. */
const std::string C_payload = vo232_test::answerMarked('D');

using XSettings = std::vector<std::pair<int, juce::var>>;

/** A block that sends to the remote end of its settings. */
struct XSender
{
    const char* name;
    DormekObjectID id;
    bool datagram;
    std::function<XSettings(const juce::String& address, int port)> settings;
};

/** A block that binds the local port of its settings. */
struct XBinder
{
    const char* name;
    DormekObjectID id;
    bool datagram;
    std::function<XSettings(int port)> settings;
};

const XSender C_senders[] = {
    { "BTCPOUTC", C_tcpClient, false,
      [](const juce::String& address, int port) { return XSettings { { 4, address }, { 5, (double) port }, { 6, 1 } }; } },
    { "BUDPOUTC", C_udpClient, true,
      [](const juce::String& address, int port) { return XSettings { { 1, address }, { 2, (double) port }, { 3, 0.0 } }; } },
    { "BUDPIO_C", C_udpBoth, true,
      [](const juce::String& address, int port) {
          return XSettings { { 2, address }, { 3, (double) port }, { 4, (double) freePort(SOCK_DGRAM) } };
      } },
};

} // namespace

class XCTLNetworkPanelPortTest : public XCTLBlockTest
{
protected:
    void SetUp() override
    {
        if (!network.entered)
            GTEST_SKIP() << "needs network namespaces of its own";
        // Where the panel listens on its named ports; nothing else does in this network.
        for (int port : C_namedPorts)
        {
            listeners.push_back(XlistenEverywhere(port));
            ASSERT_GE(listeners.back(), 0) << port;
            peers.push_back(std::make_unique<XDatagramPeer>(port));
            ASSERT_TRUE(peers.back()->bound) << port;
        }
        // The ports the panel takes at run time: the VO232 reply socket, and a server of the
        // panel's on a port the system chose.
        vo232.XaddDeviceListener(&gateways);
        ASSERT_TRUE(vo232.XstartService(0));
        bool ok = false;
        panelServer = std::make_unique<XTCPServer>(0, XNETWORK_PROTOCOL_KALTOR, ok);
        ASSERT_TRUE(ok);
    }

    void TearDown() override
    {
        for (int listener : listeners)
            ::close(listener);
        vo232.XremoveDeviceListener(&gateways);
        vo232.XstopService();
    }

    /** Places the block of the row with the settings, gives it a Tx value, runs one pass and ends
        it; true when a TCP client block's Connected output was on after the pass. */
    bool xrunBlock(DormekObjectID id, const XSettings& values)
    {
        XCTLTableDriver local;
        auto block = xplaced<XCTLNetworkBlock>(local, id, 0, settings<XCTLNetworkBlock>(values));
        if (block == nullptr)
        {
            ADD_FAILURE() << "no block " << id;
            return false;
        }
        local.set(C_tx, bytes(C_payload));
        local.pass(1);
        return local.isValid(C_connected) && (bool) local.value(C_connected);
    }

    XOwnNetwork network; // first: every socket of the test is made in it
    XTestLogCapture log;
    std::vector<int> listeners;
    std::vector<std::unique_ptr<XDatagramPeer>> peers;
    XIP232Service& vo232 = XIP232Service::C_Singleton;
    vo232_test::GatewayMarks gateways;
    std::unique_ptr<XTCPServer> panelServer;
};

TEST_F(XCTLNetworkPanelPortTest, NoBlockReachesOrBindsAPortOfThePanelByAnyWay)
{
    const int replyPort = vo232.XgetReplyPort();
    juce::StringArray expected;
    for (const auto& sender : C_senders)
    {
        std::vector<int> ports(std::begin(C_namedPorts), std::end(C_namedPorts));
        ports.push_back(sender.datagram ? replyPort : panelServer->port);
        for (const char* way : C_ways)
            for (int port : ports)
            {
                SCOPED_TRACE(juce::String(sender.name) + " " + way + ":" + juce::String(port));
                EXPECT_FALSE(xrunBlock(sender.id, sender.settings(way, port)));
                const juce::String to = juce::String(way) + ":" + juce::String(port);
                expected.add(sender.datagram ? "XDatagramSocket->XsendTo: Refused a datagram to " + to
                                             : "XTCPControllerClient->xcreateConnection: Refused connection to the "
                                               "panel's own service at " + to);
            }
    }

    XDatagramPeer device;
    const XBinder binders[] = {
        { "BTCPIN_C", C_tcpServer, false, [](int port) { return XSettings { { 2, port }, { 3, 0 }, { 4, 3 } }; } },
        { "BUDPIN_C", C_udpServer, true, [](int port) { return XSettings { { 1, (double) port } }; } },
        { "BUDPIO_C", C_udpBoth, true,
          [&](int port) { return XSettings { { 2, "127.0.0.1" }, { 3, (double) device.port }, { 4, (double) port } }; } },
        { "BUDPOUTC", C_udpClient, true,
          [&](int port) { return XSettings { { 1, "127.0.0.1" }, { 2, (double) device.port }, { 3, (double) port } }; } },
    };
    for (const auto& binder : binders)
    {
        std::vector<int> ports(std::begin(C_namedPorts), std::end(C_namedPorts));
        ports.push_back(binder.datagram ? replyPort : panelServer->port);
        for (int port : ports)
        {
            SCOPED_TRACE(juce::String(binder.name) + " binding " + juce::String(port));
            xrunBlock(binder.id, binder.settings(port));
            expected.add("XPanelServiceGuard->XbindAs: Refused " + juce::String(binder.datagram ? "UDP" : "TCP")
                         + " port " + juce::String(port) + " (port used by the panel)");
        }
    }

    // Every block was refused by the guard...
    const juce::String written = log.lines().joinIntoString("\n");
    for (const auto& line : expected)
        EXPECT_TRUE(written.contains(line)) << line;
    // ...and nothing reached the panel's sockets: the first datagram each takes is the one sent
    // now, no connection waits, a gateway's answer is the only one the VO232 service reads, and
    // the device saw nothing from a block bound to a port of the panel.
    XDatagramPeer last;
    for (auto& peer : peers)
    {
        ASSERT_TRUE(last.sendTo("last", peer->port));
        std::string arrived;
        EXPECT_TRUE(peer->receive(arrived));
        EXPECT_EQ(arrived, "last") << peer->port;
    }
    for (size_t i = 0; i < listeners.size(); ++i)
        EXPECT_EQ(XtakeConnections(listeners[i]), 0) << C_namedPorts[i];
    ASSERT_TRUE(last.sendTo(vo232_test::answerMarked('G'), replyPort));
    EXPECT_TRUE(waitFor([&] { return gateways.seen('G'); }, 20000));
    EXPECT_FALSE(waitFor([&] { return gateways.seen('D'); }, 300));
    std::string arrived;
    EXPECT_FALSE(device.receive(arrived, 300)) << arrived;
}

TEST_F(XCTLNetworkPanelPortTest, BlocksStillReachDevicesOnThisMachineAndBindFreePorts)
{
    // A device on this machine, at each of its addresses: the panel's ports are not its ports.
    for (const char* address : { "127.0.0.1", "localhost", XOwnNetwork::C_address })
    {
        SCOPED_TRACE(address);
        const int port = freePort(SOCK_STREAM);
        const int listener = XlistenEverywhere(port);
        ASSERT_GE(listener, 0);
        EXPECT_TRUE(xrunBlock(C_tcpClient, C_senders[0].settings(address, port)));
        EXPECT_EQ(XtakeConnections(listener), 1);
        ::close(listener);
        for (const auto& sender : { C_senders[1], C_senders[2] })
        {
            XDatagramPeer device;
            xrunBlock(sender.id, sender.settings(address, device.port));
            std::string arrived;
            EXPECT_TRUE(device.receive(arrived)) << sender.name;
            EXPECT_EQ(arrived, C_payload) << sender.name;
        }
    }

    // Free ports: the servers take what a client sends there, the UDP client sends from it.
    XDatagramPeer client;
    struct XFree
    {
        DormekObjectID id;
        unsigned char parameter;
    };
    for (const XFree row : { XFree { C_udpServer, 1 }, XFree { C_udpBoth, 4 } })
    {
        const int port = freePort(SOCK_DGRAM);
        XCTLTableDriver local;
        auto block = xplaced<XCTLNetworkBlock>(local, row.id, 0,
                                               settings<XCTLNetworkBlock>({ { row.parameter, (double) port } }));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(client.sendTo("in", port));
        EXPECT_TRUE(waitFor([&] { return block->XneedToProcessModule(nullptr); })) << row.id;
    }
    {
        const int port = freePort(SOCK_STREAM);
        XCTLTableDriver local;
        auto block = xplaced<XCTLNetworkBlock>(local, C_tcpServer, 0, settings<XCTLNetworkBlock>({ { 2, port } }));
        ASSERT_NE(block, nullptr);
        const int connected = XconnectToLoopback(port);
        EXPECT_GE(connected, 0);
        ::close(connected);
    }
    const int local = freePort(SOCK_DGRAM);
    xrunBlock(C_udpClient, { { 1, "127.0.0.1" }, { 2, (double) client.port }, { 3, (double) local } });
    std::string arrived;
    int from = 0;
    ASSERT_TRUE(client.receive(arrived, 3000, nullptr, &from));
    EXPECT_EQ(from, local);
}
