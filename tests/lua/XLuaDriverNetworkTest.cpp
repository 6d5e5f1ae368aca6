// The TCP and UDP script functions against real sockets on loopback: servers with their IDs,
// connection and message callbacks, replies with zero bytes, refused and closed ports; clients
// that connect on their first send; datagrams with their limits.
#include "tests/lua/XLuaDriverTestSupport.h"
#include "core/XUtility.h"
#include "net/XIP232Service.h"
#include "tests/support/XConnectStorm.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XVO232TestSupport.h"

namespace
{
/** A port free at the moment of the call (the system's choice, released again). */
int xfreePort()
{
    int port = 0;
    const int listener = XlistenOnLoopback(port, 1);
    ::close(listener);
    return port;
}

/** The bytes as text, a zero byte shown as "\0". */
juce::String xtext(const std::string& bytes)
{
    juce::String text;
    for (char c : bytes)
        text += c == 0 ? juce::String("\\0") : juce::String::charToString((juce::juce_wchar)(unsigned char) c);
    return text;
}
} // namespace

using XLuaTCPTest = XLuaDriverHarness;

TEST_F(XLuaTCPTest, ServersGetIDsPerDriverAndRefusePortsTheyMayNotUse)
{
    const int first = xfreePort(), second = xfreePort();
    const juce::String setup = "return XTCPServerSetup(driver, %d, 0)";
    EXPECT_EQ(run(setup.replace("%d", juce::String(first))), "1.0");
    EXPECT_EQ(run(setup.replace("%d", juce::String(second))), "2.0");
    EXPECT_EQ(run("return XTCPServerClose(driver, 1)"), "true");
    EXPECT_EQ(run("return XTCPServerClose(driver, 1)"), "false");
    EXPECT_TRUE(console.seen("XTCPServerClose: Error cannot find server ID : 1"));
    EXPECT_EQ(run(setup.replace("%d", juce::String(xfreePort()))), "1.0"); // the released ID again

    for (int port : { 0, -3, 70000, 19150, 10002 })
    {
        EXPECT_EQ(run(setup.replace("%d", juce::String(port))), "0.0") << port;
        EXPECT_TRUE(console.seen("XTCPServerSetup: Error setup TCP server at Port : " + juce::String(port))) << port;
    }
    EXPECT_EQ(run(setup.replace("%d", juce::String(second))), "0.0"); // in use by server 2
    EXPECT_TRUE(console.seen("XTCPServerSetup: Error creating TCP Server Port : " + juce::String(second)));
    EXPECT_EQ(run("return XTCPServerReplyMessage(driver, 9, 1, 'x')"), "false");
    EXPECT_TRUE(console.seen("XTCPServerReplyMessage: Error cannot find server ID : 9"));
}

TEST_F(XLuaTCPTest, ConnectionsAndMessagesReachTheScriptAndRepliesKeepEveryByte)
{
    const int port = xfreePort();
    // An idle time-out far away: ended connections leave on the next tick (with 0 they would stay
    // until the server stops), silent ones stay.
    ASSERT_EQ(run("echo = true; return XTCPServerSetup(driver, " + juce::String(port) + ", 600000)"), "1.0");
    XLoopbackPeer peer(port);
    ASSERT_TRUE(peer.connected);
    ASSERT_TRUE(waitFor("created 1.0,1.0\n"));
    const std::string message("hello\0world", 11);
    ASSERT_TRUE(peer.send(message));
    EXPECT_EQ(peer.read(11), message); // echoed by the script, zero byte included
    EXPECT_TRUE(console.seen("server data 1.0,1.0,hello\\0world\n"));
    EXPECT_EQ(run("return XTCPServerReplyMessage(driver, 1, 1, '')"), "true");

    // More than one read's worth arrives in several callbacks, every byte counted.
    ASSERT_EQ(run("echo = false; serverBytes = 0; return true"), "true");
    ASSERT_TRUE(peer.send(std::string(3000, 'z')));
    EXPECT_TRUE(XwaitWithMessages([&] { return run("return serverBytes") == "3000"; }));

    peer.close();
    ASSERT_TRUE(waitFor("closed 1.0,1.0\n")); // on the network tick
    EXPECT_EQ(run("return XTCPServerReplyMessage(driver, 1, 1, 'late')"), "false");
    EXPECT_FALSE(console.seen("Error cannot find server ID : 1"));
}

TEST_F(XLuaTCPTest, ClosingAServerWithOpenConnectionsCallsNoClosedCallback)
{
    const int port = xfreePort();
    ASSERT_EQ(run("return XTCPServerSetup(driver, " + juce::String(port) + ", 0)"), "1.0");
    XLoopbackPeer a(port), b(port);
    ASSERT_TRUE(waitFor("created 1.0,2.0\n"));
    EXPECT_EQ(run("return XTCPServerClose(driver, 1)"), "true");
    EXPECT_TRUE(a.waitForClose(20000));
    EXPECT_TRUE(b.waitForClose(20000));
    XwaitWithMessages([] { return false; }, 1500);
    EXPECT_FALSE(console.seen("closed "));
}

TEST_F(XLuaTCPTest, AServerClosedAgainAndAgainWhileClientsConnectLeavesThePortToTheNextOne)
{
    const int port = xfreePort();
    const juce::String setup = "return XTCPServerSetup(driver, " + juce::String(port) + ", 600000)";
    // A closed server lets go of its port once the clean-up has ended it.
    const auto open = [&] { return XwaitWithMessages([&] { return run(setup) == "1.0"; }); };
    ASSERT_TRUE(open());
    XConnectStorm storm(port, "hello");
    for (int round = 0; round < 20; ++round)
    {
        EXPECT_TRUE(storm.waitForMore(1 + round % 6)) << "round " << round;
        EXPECT_EQ(run("return XTCPServerClose(driver, 1)"), "true");
        ASSERT_TRUE(open()) << "round " << round;
    }
    storm.stop();

    ASSERT_EQ(run("echo = true; return true"), "true");
    XLoopbackPeer peer(port);
    ASSERT_TRUE(peer.connected);
    ASSERT_TRUE(peer.send("ping"));
    EXPECT_EQ(peer.read(4, 20000), "ping");
    EXPECT_EQ(run("return XTCPServerClose(driver, 1)"), "true");
}

TEST_F(XLuaTCPTest, ClientsConnectOnTheFirstSendAndDeliverWhatArrives)
{
    int port = 0;
    const int listener = XlistenOnLoopback(port, 4);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(run("return XTCPClientSetup(driver, '127.0.0.1', " + juce::String(port) + ", 0)"), "1.0");
    EXPECT_EQ(run("return XTCPClientIsConnected(driver, 1)"), "false");
    EXPECT_EQ(run("return XTCPClientSendMessage(driver, 1, 'ping\\0!')"), "true");
    const int accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    char buffer[16] = {};
    ASSERT_EQ(::recv(accepted, buffer, 6, MSG_WAITALL), 6);
    EXPECT_EQ(xtext(std::string(buffer, 6)), "ping\\0!");
    EXPECT_EQ(run("return XTCPClientIsConnected(driver, 1)"), "true");
    ASSERT_EQ(::send(accepted, "pong", 4, 0), 4);
    EXPECT_TRUE(waitFor("client data 1.0,pong\n"));

    EXPECT_EQ(run("return XTCPClientSetup(driver, '', 5)"), "0.0");
    EXPECT_TRUE(console.seen("XTCPClientSetup: Invalid TCP IP and Port : :5"));
    EXPECT_EQ(run("return XTCPClientClose(driver, 7)"), "false");
    EXPECT_TRUE(console.seen("XTCPClientClose: Error cannot find client ID : 7"));
    EXPECT_EQ(run("return XTCPClientClose(driver, 1)"), "true");
    char rest = 0;
    EXPECT_EQ(::recv(accepted, &rest, 1, 0), 0); // closed by the client's close
    ::close(accepted);
    ::close(listener);
}

using XLuaUDPTest = XLuaDriverHarness;

TEST_F(XLuaUDPTest, ServersReceiveDatagramsCutTo1024BytesAndSendWithinTheLimit)
{
    const int port = xfreePort();
    EXPECT_EQ(run("return XUDPServerSetup(driver, 0)"), "0.0");
    EXPECT_TRUE(console.seen("XUDPServerSetup: Invalid UDP Server Port : 0"));
    EXPECT_EQ(run("return XUDPServerSetup(driver, 19153)"), "0.0");
    ASSERT_EQ(run("return XUDPServerSetup(driver, " + juce::String(port) + ")"), "1.0");

    XDatagramPeer peer;
    ASSERT_TRUE(peer.sendTo(std::string("a\0b", 3), port));
    EXPECT_TRUE(waitFor("datagram 1.0,3,a\\0b\n"));
    ASSERT_TRUE(peer.sendTo(std::string(1500, 'q'), port));
    EXPECT_TRUE(waitFor("datagram 1.0,1024,qqqqqqqqqqqqqqqq\n"));

    const juce::String to = "'127.0.0.1', " + juce::String(peer.port);
    EXPECT_EQ(run("return XUDPServerSendMessage(driver, 1, " + to + ", 'x\\0y')"), "true");
    std::string got;
    ASSERT_TRUE(peer.receive(got));
    EXPECT_EQ(xtext(got), "x\\0y");
    EXPECT_EQ(run("return XUDPServerSendMessage(driver, 1, " + to + ", string.rep('a', 2049))"), "false");
    EXPECT_TRUE(console.seen("XUDPServerSendMessage: Error sending UDP message to remote 127.0.0.1:" + juce::String(peer.port)));
    EXPECT_EQ(run("return XUDPServerSendMessage(driver, 1, " + to + ", string.rep('b', 2048))"), "true");
    ASSERT_TRUE(peer.receive(got));
    EXPECT_EQ(got.size(), 2048u);

    EXPECT_EQ(run("return XUDPServerClose(driver, 1)"), "true");
    EXPECT_EQ(run("return XUDPServerClose(driver, 1)"), "false");
    EXPECT_TRUE(console.seen("XUDPServerClose: Error cannot find server ID : 1"));
}

TEST_F(XLuaUDPTest, ClientSendsFromOnePooledSocket)
{
    XDatagramPeer peer;
    const juce::String send = "return XUDPClientSendMessage(driver, '127.0.0.1', " + juce::String(peer.port) + ", 0, %s)";
    EXPECT_EQ(run(send.replace("%s", "42")), "true");
    std::string first, second;
    std::string sender1, sender2;
    ASSERT_TRUE(peer.receive(first, 3000, &sender1));
    EXPECT_EQ(first, "42"); // a number goes out as its text
    EXPECT_EQ(run(send.replace("%s", "'z\\0'")), "true");
    ASSERT_TRUE(peer.receive(second, 3000, &sender2));
    EXPECT_EQ(xtext(second), "z\\0");
    EXPECT_EQ(sender1, sender2); // the same pooled socket
    EXPECT_EQ(run(send.replace("%s", "string.rep('c', 2049)")), "false");
    EXPECT_TRUE(console.seen("XUDPClientSendMessage: Error sending UDP message to remote 127.0.0.1:" + juce::String(peer.port)));
}

namespace
{
/** A listener on the loopback address at the given port, or -1 when the port is taken (then
    something else listens there, as the panel would). */
int xlistenAt(int port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t) port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 4) != 0)
    {
        ::close(listener);
        return -1;
    }
    return listener;
}

/** The addresses by which a client reaches this machine: loopback and the any-address in their
    forms, multicast groups (the panel's sockets, bound to the any-address, take in what is sent
    to a group on their port), and the address of an interface of the machine (found by the
    toolkit). */
juce::StringArray xownAddresses()
{
    juce::StringArray addresses { "127.0.0.1", "127.1", "127.9.8.7", "2130706433", "0.0.0.0", "::1", "::",
                                  "::ffff:127.0.0.1", "224.0.0.1", "239.255.255.250", "224.1", "::ffff:224.0.0.1",
                                  "ff02::1", "ff0e::1" };
    for (const auto& address : juce::IPAddress::getAllAddresses(true))
        if (!address.isNull() && address.toString() != "127.0.0.1" && address.toString() != "::1")
            addresses.addIfNotAlreadyThere(address.toString());
    return addresses;
}
} // namespace

using XLuaPanelPortTest = XLuaDriverHarness;

TEST_F(XLuaPanelPortTest, ClientsNeverReachThePanelsOwnServicesOnAnyOfItsAddresses)
{
    const juce::StringArray addresses = xownAddresses();
    ASSERT_GT(addresses.size(), 8) << "no interface address besides loopback";
    for (int port : { 19150, 19151, 19152, 19153, 10001, 10006 })
    {
        for (const auto& address : addresses)
        {
            SCOPED_TRACE((address + " " + juce::String(port)).toStdString());
            const juce::String to = "'" + address + "', " + juce::String(port);
            EXPECT_EQ(run("return XTCPClientSetup(driver, " + to + ", 0)"), "0.0");
            EXPECT_TRUE(console.seen("XTCPClientSetup: Invalid TCP IP and Port : " + address + ":" + juce::String(port)
                                     + " (port used by the panel)"));
            if (address.containsChar(':'))
                continue; // datagrams go out on IPv4 alone
            EXPECT_EQ(run("return XUDPClientSendMessage(driver, " + to + ", 0, 'x')"), "false");
            EXPECT_TRUE(console.seen("XUDPClientSendMessage: Error sending UDP message to remote " + address + ":"
                                     + juce::String(port) + " (port used by the panel)"));
        }
    }
    EXPECT_EQ(run("return XUDPClientSendMessage(driver, '255.255.255.255', 19153, 0, 'x')"), "false");

    // A server of the driver sends nowhere the panel listens either.
    ASSERT_EQ(run("return XUDPServerSetup(driver, " + juce::String(xfreePort()) + ")"), "1.0");
    for (const char* address : { "127.0.0.1", "224.0.0.1" })
    {
        EXPECT_EQ(run("return XUDPServerSendMessage(driver, 1, '" + juce::String(address) + "', 19153, 'x')"), "false");
        EXPECT_TRUE(console.seen("XUDPServerSendMessage: Error sending UDP message to remote " + juce::String(address)
                                 + ":19153 (port used by the panel)"));
    }
}

TEST_F(XLuaPanelPortTest, DatagramsToAllHostsReachNoneOfThePanelsSockets)
{
    // Sockets where the panel's datagram services listen, bound as they are to the any-address.
    XDatagramPeer panel(19153), brivanta(10006);
    ASSERT_TRUE(panel.bound && brivanta.bound);
    ASSERT_EQ(run("return XUDPServerSetup(driver, " + juce::String(xfreePort()) + ")"), "1.0");
    for (int port : { 19153, 10006 })
    {
        const juce::String to = "'224.0.0.1', " + juce::String(port);
        EXPECT_EQ(run("return XUDPClientSendMessage(driver, " + to + ", 0, 'HeartBeat')"), "false") << port;
        EXPECT_EQ(run("return XUDPServerSendMessage(driver, 1, " + to + ", 'HeartBeat')"), "false") << port;
    }
    // Panels of other tests running beside this one broadcast their own heartbeat frames to these
    // ports: only the driver's bytes count, awaited until the socket stays quiet for 300 ms.
    const auto driverReaches = [](XDatagramPeer& socket) {
        std::string arrived;
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (juce::Time::getMillisecondCounter() < deadline && socket.receive(arrived, 300))
            if (arrived == "HeartBeat")
                return true;
        return false;
    };
    EXPECT_FALSE(driverReaches(panel));
    EXPECT_FALSE(driverReaches(brivanta));
}

TEST_F(XLuaPanelPortTest, AClientNeverBindsThePanelsPortAsItsOwn)
{
    // Bound with address reuse to the panel's port, the driver's socket would take the datagrams
    // sent to the panel.
    XDatagramPeer device;
    const juce::String to = "'127.0.0.1', " + juce::String(device.port);
    for (int port : { 19153, 19150, 10006, 10001 })
    {
        SCOPED_TRACE(port);
        EXPECT_EQ(run("return XUDPClientSendMessage(driver, " + to + ", " + juce::String(port) + ", 'x')"), "false");
        EXPECT_TRUE(console.seen("XUDPClientSendMessage: Invalid local port : " + juce::String(port)
                                 + " (port used by the panel)"));
    }
    const int own = xfreePort();
    EXPECT_EQ(run("return XUDPClientSendMessage(driver, " + to + ", " + juce::String(own) + ", 'y')"), "true");
    std::string arrived;
    int from = 0;
    ASSERT_TRUE(device.receive(arrived, 3000, nullptr, &from));
    EXPECT_EQ(arrived, "y"); // the first to arrive: none of the refused ones went out
    EXPECT_EQ(from, own);
}

TEST_F(XLuaPanelPortTest, ANameThatResolvesToThePanelIsRefusedWhenTheClientConnects)
{
    // Something listens where the panel's control port is, as the running panel does: only the
    // refusal keeps the client from it.
    const int listener = xlistenAt(19150);
    ASSERT_EQ(run("return XTCPClientSetup(driver, 'localhost', 19150, 0)"), "1.0");
    EXPECT_EQ(run("return XTCPClientSendMessage(driver, 1, 'SetStr')"), "false");
    EXPECT_EQ(run("return XTCPClientIsConnected(driver, 1)"), "false");
    if (listener >= 0)
    {
        EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "a connection arrived";
        ::close(listener);
    }
    EXPECT_EQ(run("return XUDPClientSendMessage(driver, 'localhost', 19153, 0, 'x')"), "false");
    EXPECT_TRUE(console.seen("XUDPClientSendMessage: Error sending UDP message to remote localhost:19153 (port used by the panel)"));

    // Another machine's service on such a port stays open to drivers.
    EXPECT_EQ(run("return XTCPClientSetup(driver, '192.0.2.7', 19150, 0)"), "2.0");
}

TEST_F(XLuaPanelPortTest, NoDatagramOfADriverReachesTheVO232ReplySocketAndItsPortIsLentToNone)
{
    // In a network of the test's own: the spray below meets no other test's sockets.
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << "needs network namespaces of its own";
    vo232_test::GatewayMarks gateways;
    auto& vo232 = XIP232Service::C_Singleton;
    vo232.XaddDeviceListener(&gateways);
    ASSERT_TRUE(vo232.XstartService(0));
    const int reply = vo232.XgetReplyPort();
    ASSERT_TRUE(reply >= 32768 && reply <= 60999) << reply; // in the range the system takes its ports from
    XDatagramPeer gateway, device;
    ASSERT_TRUE(gateway.sendTo(vo232_test::answerMarked('G'), reply));
    ASSERT_TRUE(XwaitWithMessages([&] { return gateways.seen('G'); })); // the way in works
    ASSERT_EQ(run("answer = string.rep('D', 40) return XUDPServerSetup(driver, " + juce::String(xfreePort()) + ")"),
              "1.0");

    // Unicast (by address and by name), to the contained interface, multicast and broadcast, from
    // the pooled client and from the server.
    for (const char* address : { "127.0.0.1", "localhost", XOwnNetwork::C_address, "224.0.0.1", "255.255.255.255",
                                 XOwnNetwork::C_broadcast })
    {
        SCOPED_TRACE(address);
        const juce::String to = "'" + juce::String(address) + "', " + juce::String(reply);
        EXPECT_EQ(run("return XUDPClientSendMessage(driver, " + to + ", 0, answer)"), "false");
        EXPECT_TRUE(console.seen("XUDPClientSendMessage: Error sending UDP message to remote " + juce::String(address)
                                 + ":" + juce::String(reply) + " (port used by the panel)"));
        EXPECT_EQ(run("return XUDPServerSendMessage(driver, 1, " + to + ", answer)"), "false");
    }
    // Sprayed from the one server over the whole range (a stretch per entry, within an entry's
    // time): every port takes it but the panel's.
    int sprayed = 0;
    for (int first = 32768; first <= 60999; first += 2048)
        sprayed += run("local n = 0 for p = " + juce::String(first) + ", " + juce::String(juce::jmin(first + 2047, 60999))
                       + " do if XUDPServerSendMessage(driver, 1, '127.0.0.1', p, answer) then n = n + 1 end end "
                         "return n")
                       .getIntValue();
    EXPECT_EQ(sprayed, 60999 - 32768);
    std::string arrived;
    ASSERT_TRUE(device.receive(arrived)); // a device among them still gets it
    EXPECT_EQ(arrived, vo232_test::answerMarked('D'));

    // Its port is no driver's to bind, as a server or as the local port of the pooled client.
    EXPECT_EQ(run("return XUDPServerSetup(driver, " + juce::String(reply) + ")"), "0.0");
    EXPECT_TRUE(console.seen("XUDPServerSetup: Invalid UDP Server Port : " + juce::String(reply)
                             + " (port used by the panel)"));
    EXPECT_EQ(run("return XUDPClientSendMessage(driver, '127.0.0.1', " + juce::String(device.port) + ", "
                  + juce::String(reply) + ", 'x')"),
              "false");
    EXPECT_TRUE(console.seen("XUDPClientSendMessage: Invalid local port : " + juce::String(reply)
                             + " (port used by the panel)"));

    // A gateway's answer still reaches the service, and nothing of the driver's came before it.
    ASSERT_TRUE(gateway.sendTo(vo232_test::answerMarked('H'), reply));
    EXPECT_TRUE(XwaitWithMessages([&] { return gateways.seen('H'); }));
    EXPECT_FALSE(XwaitWithMessages([&] { return gateways.seen('D'); }, 300));
    vo232.XremoveDeviceListener(&gateways);
    vo232.XstopService();
}
