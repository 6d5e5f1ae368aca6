// The IP-to-serial device proxy: its countdown of ten ticks beyond the tolerance, its online
// action, command 22 refusing what is not a gateway record, and, on the test namespace's own
// network, the configuration datagram of command 22 and the discovery request that follows it.
#include <gtest/gtest.h>

#include "ids/XIP232DeviceID.h"
#include "proxy/XIP232DeviceProxy.h"
#include "net/XIP232Service.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XVO232TestSupport.h"

using namespace proxy_test;
using namespace vo232_test;

namespace
{
// Builds the proxy through the object factory from class number 300010 and a device ID, as a
// caller that knows only the number would. The dynamic_cast yields null if the factory returns
// nothing or another type, hence the null check in the first test.
std::unique_ptr<XIP232DeviceProxy> makeProxy()
{
    auto* id = new XIP232DeviceID();
    id->deviceID = 0x001dc1aabbccull;
    auto* object = XBaseObject::XcreateObject(300010, nullptr, id);
    return std::unique_ptr<XIP232DeviceProxy>(dynamic_cast<XIP232DeviceProxy*>(object));
}
} // namespace

TEST(IP232DeviceProxy, WithTheDefaultToleranceTheFourteenthSilentTickTakesItOffline)
{
    // The limit is the tolerance plus the ten extra ticks: 3 + 10 = 13 silent ticks are survived
    // and the 14th takes the proxy offline.
    Tolerance tolerance(3);
    auto proxy = makeProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->XgetDeviceImageName(), "device_vo232_png");
    ActionRecorder recorder;
    proxy->addActionListener(&recorder);
    proxy->XsetDeviceOnlineStatus(true); // a discovery answer
    proxy->XsetDeviceOnlineStatus(true); // another: no second action
    for (int tick = 1; tick <= 13; ++tick)
    {
        proxy->XtimerCallback();
        ASSERT_TRUE(proxy->XisProxyOnline()) << "tick " << tick;
    }
    proxy->XtimerCallback();
    EXPECT_FALSE(proxy->XisProxyOnline());
    // One "O" comes from the first switch to online and one from the fall to offline; the repeated
    // online call adds none. Action messages are delivered asynchronously, so the recorder has to
    // wait for them.
    EXPECT_EQ(recorder.waitForCount(2), juce::StringArray({ "O", "O" }));
    // It queues no online or offline command of its own.
    EXPECT_EQ(proxy->XgetPendingCommandCount(), 0);
    // The recorder is declared after the proxy and so destroyed before it; removing it here keeps
    // the proxy from holding a dangling listener.
    proxy->removeActionListener(&recorder);
}

TEST(IP232DeviceProxy, CommandsThatAreNotAConfigurationOfAGatewayRecord)
{
    XTestLogCapture log;
    auto proxy = makeProxy();
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_IP232_CONFIG, juce::var(5)));
    XIP232DeviceID::Ptr other = new XIP232DeviceID();
    // A reference-counted object, but no XIP232DeviceID: unlike the plain 5 above, it can only be
    // refused by checking the object's type.
    juce::DynamicObject::Ptr notARecord = new juce::DynamicObject();
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_IP232_CONFIG,
                                              juce::var(notARecord.get())));
    EXPECT_EQ(log.count("XIP232Service"), 0);
    // A command this proxy does not handle ends in the base class, which logs its number, 21.
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_RECALL_PRESET, juce::var(1)));
    EXPECT_EQ(log.count("XBaseProxy->XperformRemoteCommand: unknown command with 1 argument :21"), 1);
}

TEST(IP232DeviceProxy, CommandTwentyTwoBroadcastsTheRecordsConfigurationThenADiscoveryRequest)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface for broadcasts";
    XTestLogCapture log;
    XDatagramPeer gateway(XIP232Service::C_discoveryPort);
    ASSERT_TRUE(gateway.bound);
    auto& service = XIP232Service::C_Singleton;
    ASSERT_TRUE(service.XstartService(0));
    ASSERT_TRUE(XSystemSetting::XsetVO232ConfigurationCode("110415"));
    auto proxy = makeProxy();

    XIP232DeviceID::Ptr record = new XIP232DeviceID();
    const unsigned char mac[6] = { 0x00, 0x1d, 0xc1, 0x5e, 0x23, 0x2a };
    std::memcpy(record->mac, mac, 6);
    const unsigned char ip[4] = { 192, 168, 1, 20 };
    record->XsetDeviceIP(ip);
    record->baudRate = 115200;
    record->serialParameters = 3;
    // With the asynchronous mode, true does not yet mean sent, so the datagrams are waited for
    // below and the pending count is polled down to 0.
    ASSERT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_SEND_IP232_CONFIG,
                                             juce::var(record.get())));

    std::string configuration, discovery;
    ASSERT_TRUE(receiveMatching(gateway, [&](const std::string& b) {
        // The record's MAC fills bytes 0 to 5, which together with the length of 40 tells this
        // datagram from others.
        return b.size() == 40 && b.compare(0, 6, (const char*) mac, 6) == 0;
    }, configuration));
    EXPECT_EQ(configuration.substr(6, 6), "110415");
    // The baud rate goes out low byte first in three bytes: 115200 is 0x01C200, so 00 C2 01,
    // followed by the serial parameters, 3.
    EXPECT_EQ(std::vector<unsigned char>(configuration.begin() + 29, configuration.begin() + 33),
              std::vector<unsigned char>({ 0x00, 0xC2, 0x01, 0x03 }));
    EXPECT_EQ(std::vector<unsigned char>(configuration.begin() + 18, configuration.begin() + 22),
              std::vector<unsigned char>({ 20, 1, 168, 192 }));
    ASSERT_TRUE(receiveMatching(gateway, [](const std::string& b) { return b == C_discovery; }, discovery));
    EXPECT_TRUE(waitFor([&] { return proxy->XgetPendingCommandCount() == 0; }));
    EXPECT_EQ(log.count("XIP232Service"), 0);
    service.XstopService();
    // The configuration code is a static setting, so it is emptied again for the tests that run
    // later.
    XSystemSetting::XsetVO232ConfigurationCode({});
}
