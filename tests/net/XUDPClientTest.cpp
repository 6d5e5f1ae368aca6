// The UDP client pool: one socket per key, the size limit, broadcasts through the contained
// interface, idle closing on the tick, recovery after a failed socket and stopping while a send is
// under way. Receivers are raw datagram sockets.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "net/XUDPClient.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
const char* const C_interfaceAddress = "198.51.100.2";

// A pool as its owner starts it.
struct RunningClient
{
    RunningClient() { XstartPool(client, client.clientLock); }
    // Stopping waits until every use of a connection is given back, so a test that calls
    // xgetConnection must call XreleaseConnection before this runs, or the destructor blocks.
    ~RunningClient() { client.XstopClient(); }
    // Idle time is counted in ticks made by hand, so the tests reach a limit without sleeping.
    void tick(int count) { XtickPool(client, count); }
    // A localPort of 0 leaves the choice of port to the system.
    bool send(const std::string& bytes, int port, int localPort = 0, const char* address = "127.0.0.1")
    {
        return client.XsendMessage(address, port, localPort, (void*) bytes.data(), (unsigned int) bytes.size());
    }
    XUDPClient client;
};

bool haveContainedInterface()
{
    // An empty result means that no interface has the address; the caller then skips its test.
    return XDatagramSocket::XinterfaceBroadcastAddress(C_interfaceAddress).isNotEmpty();
}

int freeUDPPort()
{
    XDatagramPeer probe;
    // The probe is destroyed on return, so the caller gets the number of a port that the pool can
    // bind itself.
    return probe.port;
}
} // namespace

TEST(XUDPClient, StoppedPoolSendsNothing)
{
    XTestLogCapture log;
    XUDPClient client;
    XDatagramPeer receiver;
    EXPECT_FALSE(client.XsendMessage("127.0.0.1", receiver.port, 0, (void*) "x", 1));
    EXPECT_EQ(log.count("XUDPClient->XsendMessage: Failed to get connection! Aborted!"), 1);
    // The refused send must leave no entry behind in the pool either.
    EXPECT_EQ(client.connections.size(), 0);
}

TEST(XUDPClient, Sends2048BytesAndRefuses2049WithTheSocketStillUsable)
{
    XTestLogCapture log;
    RunningClient running;
    XDatagramPeer receiver;
    std::string received;

    ASSERT_TRUE(running.send(std::string(2048, 'a'), receiver.port));
    ASSERT_TRUE(receiver.receive(received));
    EXPECT_EQ(received, std::string(2048, 'a'));

    EXPECT_FALSE(running.send(std::string(2049, 'b'), receiver.port));
    EXPECT_EQ(log.count("XUDPClientConnection->XsendMessage: Message size \"2049\" exceed system maximum of \"2048\""), 1);
    // A short wait is enough on loopback to show that nothing arrived, not even the first 2048
    // bytes.
    EXPECT_FALSE(receiver.receive(received, 100));

    // An empty message counts as sent, yet the next receive must give "after", not an empty
    // message.
    EXPECT_TRUE(running.send("", receiver.port));
    ASSERT_TRUE(running.send("after", receiver.port));
    ASSERT_TRUE(receiver.receive(received));
    EXPECT_EQ(received, "after");
    // Still the first connection: a refused size does not inactivate it, unlike a failed write.
    EXPECT_EQ(running.client.connections.size(), 1);
}

TEST(XUDPClient, TwoDestinationsFromOneLocalPortGetTwoSocketsBoundToIt)
{
    RunningClient running;
    XDatagramPeer first, second;
    const int localPort = freeUDPPort();
    ASSERT_TRUE(running.send("1", first.port, localPort));
    ASSERT_TRUE(running.send("2", second.port, localPort));
    // Same destination and local port as the first send, so it reuses that socket: three sends,
    // two connections.
    ASSERT_TRUE(running.send("3", first.port, localPort));
    EXPECT_EQ(running.client.connections.size(), 2);
    for (juce::HashMap<juce::String, XUDPClientConnection*>::Iterator entry(running.client.connections); entry.next();)
        EXPECT_EQ(entry.getValue()->socket->XgetBoundPort(), localPort);
    std::string received, sender;
    ASSERT_TRUE(first.receive(received));
    EXPECT_EQ(received, "1");
    ASSERT_TRUE(second.receive(received));
    EXPECT_EQ(received, "2");
}

TEST(XUDPClient, SocketClosesOnTheThirdIdleTickAndASendResetsItsIdleTime)
{
    RunningClient running;
    XDatagramPeer receiver;
    ASSERT_TRUE(running.send("a", receiver.port));
    running.tick(2);
    ASSERT_TRUE(running.send("b", receiver.port)); // idle time back to 0
    // Ticks 3 and 4 since "a", but only 1 and 2 since "b". Without the reset the connection would
    // be gone here.
    running.tick(2);
    EXPECT_EQ(running.client.connections.size(), 1);
    running.tick(1);
    EXPECT_EQ(running.client.connections.size(), 0);

    // Held sockets are never closed.
    auto* held = running.client.xgetConnection("127.0.0.1", XUDPClientConnection::C_emptyInterfaceIP, receiver.port, 0);
    ASSERT_NE(held, nullptr);
    // More than the three ticks that close an idle connection, to show that the use taken above
    // keeps it.
    running.tick(5);
    EXPECT_EQ(running.client.connections.size(), 1);
    EXPECT_TRUE(held->XsendMessage((void*) "c", 1));
    running.client.XreleaseConnection(held);
    running.tick(3);
    EXPECT_EQ(running.client.connections.size(), 0);
}

TEST(XUDPClient, FailedSocketRefusesSendsUntilTheNextTickThenANewOneIsMade)
{
    XTestLogCapture log;
    RunningClient running;
    XDatagramPeer receiver;
    ASSERT_TRUE(running.send("a", receiver.port));
    // The same key as the send above, so this is the connection that send made, not a new one.
    auto* connection = running.client.xgetConnection("127.0.0.1", "", receiver.port, 0);
    ASSERT_NE(connection, nullptr);
    {
        // Held so that the socket is not closed in the middle of a send on it.
        const juce::ScopedLock guard(connection->sendLock);
        connection->socket->Xclose(); // the socket fails under the pool
    }
    running.client.XreleaseConnection(connection);

    // This send still gets the connection, fails at the write and inactivates it.
    EXPECT_FALSE(running.send("b", receiver.port));
    EXPECT_EQ(log.count("XUDPClientConnection->XsendMessage: Error writing UDP message to 127.0.0.1:"
                        + juce::String(receiver.port) + " to interface :  : error=0"), 1);
    EXPECT_EQ(log.count("!! Inactivating the connection."), 1);
    // Fails a step earlier than "b": the inactive connection keeps its place under the key, so
    // none is handed out until a tick removes it.
    EXPECT_FALSE(running.send("c", receiver.port));
    EXPECT_EQ(log.count("XUDPClient->XsendMessage: Failed to get connection! Aborted!"), 1);
    // One tick is enough for an inactive connection; it does not wait out the three idle ones.
    running.tick(1);
    EXPECT_EQ(running.client.connections.size(), 0);
    ASSERT_TRUE(running.send("d", receiver.port));
    std::string received;
    // "a" was queued at the receiver before the socket was closed. "d" coming straight after it
    // shows that "b" and "c" never went out.
    ASSERT_TRUE(receiver.receive(received));
    EXPECT_EQ(received, "a");
    ASSERT_TRUE(receiver.receive(received));
    EXPECT_EQ(received, "d");
}

TEST(XUDPClient, BindFailureIsLoggedAndTriedAgainAfterTheTick)
{
    XTestLogCapture log;
    RunningClient running;
    XDatagramPeer receiver;
    EXPECT_FALSE(running.client.XsendMessageToInterface("127.0.0.1", "192.0.2.1", receiver.port, (void*) "x", 1));
    EXPECT_EQ(log.count("XUDPClientConnection::XUDPClientConnection: Error binding to local port : 0"), 1);
    EXPECT_EQ(log.count("XUDPClient->XsendMessageToInterface: Failed to get connection! Aborted!"), 1);
    // The failed connection stays in the pool until the tick.
    EXPECT_EQ(running.client.connections.size(), 1);
    running.tick(1);
    EXPECT_EQ(running.client.connections.size(), 0);
}

TEST(XUDPClient, BroadcastThroughAnInterfaceGoesToItsDirectedBroadcastAddress)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface " << C_interfaceAddress;
    RunningClient running;
    XDatagramPeer receiver; // bound to every address: receives broadcasts to its port
    std::string received, sender;

    // The hex escape ends at the H, which is no hex digit; a digit or a letter from a to f there
    // would become part of it.
    const std::string heartbeat = "\x1bHeartBeat /Sys/Status:0\r";
    ASSERT_TRUE(running.client.XsendMessageToInterface(XUDPClientConnection::C_broadcastIP, C_interfaceAddress,
                                                       receiver.port, (void*) heartbeat.data(),
                                                       (unsigned int) heartbeat.size()));
    ASSERT_TRUE(receiver.receive(received, 3000, &sender));
    EXPECT_EQ(received, heartbeat);
    // The datagram leaves with the interface's own address as its source.
    EXPECT_EQ(sender, C_interfaceAddress);
    // The key holds the broadcast address as the caller gave it; only destinationAddress has the
    // directed one.
    auto* connection = running.client.xgetConnection(XUDPClientConnection::C_broadcastIP, C_interfaceAddress,
                                                     receiver.port, 0);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->destinationAddress, "198.51.100.255");
    running.client.XreleaseConnection(connection);

    // Every socket may broadcast: the limited broadcast address works without an interface too.
    ASSERT_TRUE(running.send("all", receiver.port, 0, XUDPClientConnection::C_broadcastIP));
    ASSERT_TRUE(receiver.receive(received));
    EXPECT_EQ(received, "all");
}

TEST(XUDPClient, StopWaitsForASendInProgressToGiveItsUseBack)
{
    // Not a RunningClient, since the test itself stops the pool, from another thread.
    XUDPClient client;
    {
        const juce::ScopedLock guard(client.clientLock);
        client.running = true;
    }
    XDatagramPeer receiver;
    // Stands for a send in progress: a use taken and not yet given back.
    auto* held = client.xgetConnection("127.0.0.1", "", receiver.port, 0);
    ASSERT_NE(held, nullptr);
    auto stopping = std::async(std::launch::async, [&] { client.XstopClient(); });
    // Still blocked after 300 ms, which also gives the other thread time to mark the pool as
    // stopped before the next send.
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_FALSE(client.XsendMessage("127.0.0.1", receiver.port, 0, (void*) "x", 1)); // not running any more
    // The stop has not closed the socket under its holder, so the send in progress can finish.
    EXPECT_TRUE(held->XsendMessage((void*) "y", 1));
    // Lets the stop finish. The future's destructor waits for it too, so without this the test
    // would never end.
    client.XreleaseConnection(held);
    EXPECT_EQ(stopping.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(client.connections.size(), 0);
}
