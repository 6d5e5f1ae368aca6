// The controller and Lua TCP client pools on loopback: look-ups with and without creation, the
// connect hold-off, one read per message delivered to every listener, idle closing by the Lua
// time-out, and stopping or deleting a pool while a message is being delivered.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/XDeviceAbsenceWatch.h"
#include "net/XTCPControllerClient.h"
#include "tests/support/XCutMessageCheck.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
class LuaDriver : public XLuaNetworkListener
{
public:
    void XtcpLuaConnectionCreatedHandler(int, int, XTCPProcessor*, int) override {}
    void XtcpLuaConnectionRemovedHandler(int, int, XTCPProcessor*, int) override {}
    void XtcpLuaMessageHandler(int, int, juce::MemoryBlock&, unsigned int) override {}
    void XtcpLuaClientMessageHandler(int clientID, void* data, int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        messages.push_back(std::to_string(clientID) + ":" + std::string(static_cast<const char*>(data), (size_t) length));
    }
    void XudpLuaMessageHandler(int, juce::MemoryBlock&, unsigned int) override {}
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> guard(lock);
        return messages;
    }

private:
    std::mutex lock;
    std::vector<std::string> messages;
};

} // namespace

TEST(XTCPControllerClient, LookUpCreatesOnlyWhenAskedAndTriesARefusedAddressAgainAtOnce)
{
    XTestLogCapture log;
    XLoopbackListener device;
    XTCPControllerClient pool;
    XstartPool(pool, pool.clientLock);

    bool created = true;
    EXPECT_EQ(pool.xgetConnection("127.0.0.1", device.port, true, false, created), nullptr);
    EXPECT_FALSE(created);
    EXPECT_FALSE(device.hasPendingConnection());
    EXPECT_FALSE(pool.XisConnected("127.0.0.1", device.port));

    const int refused = XLoopbackListener::refusedPort();
    EXPECT_EQ(pool.xgetConnection("127.0.0.1", refused, true, true, created), nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(log.count("XTCPControllerClientConnection->XTCPClientConnection: Cannot form connection to remore host "
                        "127.0.0.1:" + juce::String(refused)),
              1);
    // A refusal holds nothing off: the first look-up once the address listens connects.
    EXPECT_FALSE(XDeviceAbsenceWatch::XgetInstance()->XisAway("127.0.0.1", refused));
    XLoopbackListener late(refused);
    ASSERT_TRUE(late.listening);
    auto* connection = pool.xgetConnection("127.0.0.1", refused, true, true, created);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(connection->getThreadName(), "TCP_Controller_");
    EXPECT_TRUE(pool.XisConnected("127.0.0.1", refused));
    pool.XreleaseConnection(connection);
    pool.XstopClient();
}

TEST(XTCPControllerClient, EveryReadIsOneMessageForEveryListenerTheLastAddedFirst)
{
    XLoopbackListener device;
    XTCPControllerClient pool;
    std::vector<std::string> order;
    XRecordingGenericListener first("first"), second("second");
    first.order = second.order = &order;
    pool.genericListeners.add(&first);
    pool.genericListeners.add(&second);
    XstartPool(pool, pool.clientLock);

    bool created = false;
    ASSERT_TRUE(pool.XsendMessage("127.0.0.1", device.port, true, (void*) "hello", 5, created));
    EXPECT_TRUE(created);
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(5), "hello");

    // Two writes that are waiting together are one read, so one message.
    auto* connection = pool.xgetConnection("127.0.0.1", device.port, true, false, created);
    ASSERT_NE(connection, nullptr);
    {
        const juce::ScopedLock reading(connection->sendLock); // the reader waits meanwhile
        ASSERT_TRUE(peer->send("ab"));
        ASSERT_TRUE(peer->send("cd"));
        juce::Thread::sleep(50);
    }
    pool.XreleaseConnection(connection);
    ASSERT_TRUE(XwaitUntil([&] { return second.received().size() == 1 && first.received().size() == 1; }));
    const std::string expected = XRecordingGenericListener::from(0, "127.0.0.1", device.port)
                                 + XRecordingGenericListener::hex("abcd");
    EXPECT_EQ(first.received()[0], expected);
    EXPECT_EQ(order, (std::vector<std::string> { "second", "first" }));
    pool.XstopClient();
}

TEST(XTCPControllerClient, ListenerMaySendThroughThePoolWhileItIsStopped)
{
    XLoopbackListener device;
    XTCPControllerClient pool;
    XRecordingGenericListener block;
    block.duringDelivery = [&](juce::String& address, int port) {
        bool created = false;
        pool.XsendMessage(address, port, true, (void*) "echo", 4, created);
    };
    block.hold();
    pool.genericListeners.add(&block);
    XstartPool(pool, pool.clientLock);

    bool created = false;
    ASSERT_TRUE(pool.XsendMessage("127.0.0.1", device.port, true, (void*) "x", 1, created));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(peer->send("ping"));
    ASSERT_TRUE(XwaitUntil([&] { return block.inside == 1; }));

    auto stopping = std::async(std::launch::async, [&] { pool.XstopClient(); });
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    block.letGo(); // its send through the stopping pool finds no connection, and does not block
    EXPECT_EQ(stopping.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(block.received().size(), 1u);
    EXPECT_EQ(pool.connections.size(), 0);
}

TEST(XTCPControllerClient, ConnectionStaysWhileItDeliversAndDeletingThePoolWaitsForThatDelivery)
{
    // The pool as the tick uses it, with its hand-over to the clean-up.
    struct TickingPool : XTCPControllerClient
    {
        using XTCPReaderClientPool::xhandOver;
    };
    XLoopbackListener device;
    auto pool = std::make_unique<TickingPool>();
    XRecordingGenericListener block;
    block.hold();
    pool->genericListeners.add(&block);
    XstartPool(*pool, pool->clientLock);
    pool->idleLimitMilliseconds = -1;

    bool created = false;
    ASSERT_TRUE(pool->XsendMessage("127.0.0.1", device.port, true, (void*) "x", 1, created));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(peer->send("ping"));
    ASSERT_TRUE(XwaitUntil([&] { return block.inside == 1; }));
    pool->XtimerCallback(); // the reader holds a use while it delivers
    EXPECT_EQ(pool->connections.size(), 1);

    // A connection taken out and handed to the clean-up in the middle of its delivery (as a tick
    // can do between the read and the delivery) still delivers to the pool; deleting the pool
    // waits for that delivery instead of leaving the thread a dangling pool.
    {
        const juce::ScopedLock guard(pool->clientLock);
        auto* connection = pool->connections["127.0.0.1:" + juce::String(device.port)];
        pool->connections.clear();
        TickingPool::xhandOver(connection);
    }
    auto deletion = std::async(std::launch::async, [&] {
        pool->XstopClient();
        pool.reset();
    });
    EXPECT_EQ(deletion.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    block.letGo();
    EXPECT_EQ(deletion.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(block.received().size(), 1u);
}

TEST(XTCPLuaClient, MessagesReachTheDriverWithTheClientID)
{
    XLoopbackListener device;
    XTCPLuaClient client("127.0.0.1", device.port, 0);
    LuaDriver driver;
    client.clientID = 3;
    client.luaListeners.add(&driver);
    XstartPool(client, client.clientLock);

    EXPECT_FALSE(client.XisConnected());
    ASSERT_TRUE(client.XsendMessage((void*) "status?", 7));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(7), "status?");
    EXPECT_TRUE(client.XisConnected());
    ASSERT_TRUE(peer->send("on"));
    ASSERT_TRUE(XwaitUntil([&] { return driver.received().size() == 1; }));
    EXPECT_EQ(driver.received()[0], "3:on");
    client.XstopClient();
}

TEST(XTCPLuaClient, IdleTimeOutDecidesWhenTheConnectionCloses)
{
    struct Case
    {
        int timeout;
        int ticksKept; // ticks after the last use during which it stays; -1: never closed
    };
    for (const Case c : { Case { 0, -1 }, Case { -1, 0 }, Case { 5000, 5 } })
    {
        SCOPED_TRACE(c.timeout);
        XLoopbackListener device;
        XTCPLuaClient client("127.0.0.1", device.port, c.timeout);
        XstartPool(client, client.clientLock);
        ASSERT_TRUE(client.XsendMessage((void*) "x", 1));
        auto peer = device.accept();
        ASSERT_NE(peer, nullptr);
        if (c.ticksKept < 0)
        {
            XtickPool(client, 20);
            EXPECT_EQ(client.connections.size(), 1);
        }
        else
        {
            XtickPool(client, c.ticksKept);
            EXPECT_EQ(client.connections.size(), 1);
            XtickPool(client, 1);
            EXPECT_EQ(client.connections.size(), 0);
            EXPECT_TRUE(peer->waitForClose());
        }
        client.XstopClient();
    }
}

// A control-logic block's or a Lua driver's string may count or toggle on its device: one cut by a
// lost connection is not written again on a new one, as the device may have taken the part that
// went; the next goes whole.
TEST(XTCPControllerClient, AStringCutByALostConnectionIsNotWrittenAgainFromAControlBlockOrALuaDriver)
{
    {
        SCOPED_TRACE("a control-logic block's client");
        XTCPControllerClient pool;
        XstartPool(pool, pool.clientLock);
        XexpectAMessageCutByALostConnection(true, [&](int port, const void* data, unsigned int length) {
            bool created = false;
            return pool.XsendMessage("127.0.0.1", port, true, const_cast<void*>(data), length, created);
        });
        pool.XstopClient();
    }
    {
        SCOPED_TRACE("a Lua driver's client");
        std::unique_ptr<XTCPLuaClient> client;
        XexpectAMessageCutByALostConnection(true, [&](int port, const void* data, unsigned int length) {
            if (client == nullptr)
            {
                client = std::make_unique<XTCPLuaClient>("127.0.0.1", port, 0);
                XstartPool(*client, client->clientLock);
            }
            return client->XsendMessage(const_cast<void*>(data), length);
        });
        if (client != nullptr)
            client->XstopClient();
    }
}
