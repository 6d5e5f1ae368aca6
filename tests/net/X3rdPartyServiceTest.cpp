// The 3rd-party service: its thread and clients as the application starts and stops them, and raw
// command strings of a 3rd-party parameter sent through its clients, as the value proxies send
// them, to devices on loopback, with the read's reply delivered to the service's listeners.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "net/X3rdPartyService.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "net/XTCPClient.h"
#include "net/XUDPClient.h"
#include "tests/net/X3rdPartyTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackListener.h"

namespace
{
/** Records every delivered reply as "<listener>: <device IP> <reply text>". */
class XRecording3rdPartyListener : public X3rdPartyDSPServiceListener
{
public:
    XRecording3rdPartyListener(std::vector<std::string>& sharedLog, std::string listenerName)
        : log(sharedLog), name(std::move(listenerName))
    {
    }
    void XDSP3rdPartyDataUpdated(XDSP3rdPartyParameterID* identity, juce::MemoryBlock& reply) override
    {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(name + ": " + identity->deviceIP.toStdString() + " " + reply.toString().toStdString());
    }

    static std::mutex lock;
    std::vector<std::string>& log;
    std::string name;
};
std::mutex XRecording3rdPartyListener::lock;

/** The service as the application starts it; stopped as it stops it. */
class X3rdPartyServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        X3rdPartyService::XstartClient();
        service.exitFlag = false;
        service.startThread();
    }
    void TearDown() override
    {
        service.exitFlag = true;
        EXPECT_TRUE(service.XstopThread(10000));
        X3rdPartyService::XstopClient();
    }

    X3rdPartyService& service = *X3rdPartyService::XgetInstance();
};
} // namespace

TEST(X3rdPartyServiceSingleton, ThreadNameAndNoClientBeforeStartOrAfterStop)
{
    auto& service = *X3rdPartyService::XgetInstance();
    EXPECT_EQ(&service, &X3rdPartyService::C_Singleton);
    EXPECT_EQ(service.getThreadName(), "3rd Party Network Service");
    EXPECT_EQ(X3rdPartyService::XgetTCPClient(), nullptr);
    EXPECT_EQ(X3rdPartyService::XgetUDPClient(), nullptr);

    X3rdPartyService::XstartClient();
    auto tcp = X3rdPartyService::XgetTCPClient();
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp->idleLimitMilliseconds, 100);
    EXPECT_TRUE(tcp->running);
    EXPECT_TRUE(X3rdPartyService::XgetUDPClient()->running);

    // A client held by a command outlives the stop, but finds and creates nothing any more.
    X3rdPartyService::XstopClient();
    EXPECT_EQ(X3rdPartyService::XgetTCPClient(), nullptr);
    EXPECT_EQ(X3rdPartyService::XgetUDPClient(), nullptr);
    EXPECT_FALSE(tcp->running);
    XLoopbackListener device;
    EXPECT_EQ(tcp->xgetConnection("127.0.0.1", device.port, true), nullptr);

    // The thread idles until its owner ends it, and can be started again.
    service.startThread();
    EXPECT_TRUE(service.isThreadRunning());
    service.exitFlag = true;
    EXPECT_TRUE(service.XstopThread(10000));
    service.startThread();
    EXPECT_TRUE(XwaitUntil([&] { return !service.exitFlag; })); // cleared when it starts
    EXPECT_TRUE(service.XstopThread(10000));
}

TEST_F(X3rdPartyServiceTest, RawCommandsReachTheDeviceAndTheReadReplyIsDelivered)
{
    XLoopbackListener device;
    XDSP3rdPartyParameterID id;
    X3rdPartyVolumeParameter(id, device.port, 0);

    // A write, as the value proxy sends it: through the service's TCP client, kept open.
    juce::MemoryBlock write;
    ASSERT_TRUE(id.XbuildWriteCommand(42, write));
    auto tcp = X3rdPartyService::XgetTCPClient();
    ASSERT_TRUE(tcp->XsendMessage(id.deviceIP, (int) id.port, false, write.getData(), (unsigned int) write.getSize()));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(8), std::string("VOL:042\r"));

    // A read: the device answers, the identity accepts the reply, the listeners get it, the last
    // registered first.
    std::vector<std::string> log;
    XRecording3rdPartyListener first(log, "first"), second(log, "second");
    service.XaddListener(&first);
    service.XaddListener(&second);
    service.XaddListener(&first); // once only
    std::thread answering([&] {
        if (peer->read(5) == "VOL?\r")
            peer->send(std::string("VOL:107\r"));
    });
    char reply[64] = {};
    const int count = tcp->XsendMessageAndGetReply(id.deviceIP, (int) id.port, false, id.readBytes.getData(),
                                                   (unsigned int) id.readBytes.getSize(), reply, sizeof(reply), false,
                                                   true, '\r');
    answering.join();
    ASSERT_EQ(count, 8);
    juce::MemoryBlock replyBlock(reply, (size_t) count);
    int value = 0;
    ASSERT_TRUE(id.XinterpretReadResultString(replyBlock, value));
    EXPECT_EQ(value, 107);
    service.XdeliverDataUpdate(&id, replyBlock);
    EXPECT_EQ(log, (std::vector<std::string> { "second: 127.0.0.1 VOL:107\r", "first: 127.0.0.1 VOL:107\r" }));
    service.XremoveListener(&first);
    service.XremoveListener(&second);
}

TEST_F(X3rdPartyServiceTest, UDPCommandsGoThroughTheUDPClient)
{
    XDatagramPeer device;
    XDSP3rdPartyParameterID id;
    X3rdPartyVolumeParameter(id, device.port, 1);
    juce::MemoryBlock write;
    ASSERT_TRUE(id.XbuildWriteCommand(5, write));
    ASSERT_TRUE(X3rdPartyService::XgetUDPClient()->XsendMessage(id.deviceIP, (int) id.port, 0, write.getData(),
                                                                (unsigned int) write.getSize()));
    std::string datagram;
    ASSERT_TRUE(device.receive(datagram));
    EXPECT_EQ(datagram, "VOL:005\r");
}

TEST_F(X3rdPartyServiceTest, AnIdleConnectionClosesAtTheFirstTickWithoutUse)
{
    XLoopbackListener device;
    auto tcp = X3rdPartyService::XgetTCPClient();
    const std::string command = "PWR:1\r";
    ASSERT_TRUE(tcp->XsendMessage("127.0.0.1", device.port, true, (void*) command.data(), (unsigned int) command.size()));
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->read(command.size()), command);
    EXPECT_EQ(tcp->connections.size(), 1);

    tcp->XtimerCallback(); // idle 1000 ms > the limit of 100 ms
    EXPECT_EQ(tcp->connections.size(), 0);
    char buffer[8];
    ASSERT_EQ(peer->get().waitUntilReady(true, 3000), 1);
    EXPECT_LE(peer->get().read(buffer, sizeof(buffer), false), 0); // closed by the client
}
