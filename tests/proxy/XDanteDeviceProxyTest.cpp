// The Dante device proxy as a store: its initial values, the online change with its action and
// tick registration, and the bounds of every getter with and without a Dante identity.
#include <gtest/gtest.h>

#include "ids/XDanteDeviceID.h"
#include "proxy/XDanteDeviceProxy.h"
#include "ids/XKaltorDeviceID.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
// Builds an identity whose two interfaces differ in each field the tests read from both, so a
// getter that picks the wrong interface gives a visibly wrong value. It is returned as a raw
// pointer because makeProxy hands it on to XcreateObject.
XDanteDeviceID* danteID(int outputs, int inputs)
{
    auto* id = new XDanteDeviceID();
    id->numberOfOutputs = outputs;
    id->numberOfInputs = inputs;
    id->numberOfInterfaces = 2;
    // The two MAC addresses differ in the last byte alone, 0x0c against 0x0d.
    const unsigned char mac1[6] = { 0x00, 0x1d, 0xc1, 0x0a, 0x0b, 0x0c };
    const unsigned char mac2[6] = { 0x00, 0x1d, 0xc1, 0x0a, 0x0b, 0x0d };
    std::memcpy(id->dante[0].mac, mac1, 6);
    std::memcpy(id->dante[1].mac, mac2, 6);
    const unsigned char ip1[4] = { 169, 254, 1, 10 }, ip2[4] = { 169, 254, 2, 10 };
    std::memcpy(id->dante[0].ip, ip1, 4);
    std::memcpy(id->dante[1].ip, ip2, 4);
    id->dante[0].subnetMask[0] = 255;
    id->dante[1].gateway[3] = 1;
    id->dante[0].dhcp = 0;
    id->dante[1].dhcp = 1;
    return id;
}

// If object 300006 were of another class, the cast would give null and the returned pointer would
// be empty. Tests therefore assert on the result before relying on it.
std::unique_ptr<XDanteDeviceProxy> makeProxy(XDeviceID* id)
{
    auto* object = XBaseObject::XcreateObject(300006, nullptr, id);
    return std::unique_ptr<XDanteDeviceProxy>(dynamic_cast<XDanteDeviceProxy*>(object));
}
} // namespace

TEST(DanteDeviceProxy, ANewProxyHoldsMutedDisabledUnnamedChannelsAndServoStateSix)
{
    auto proxy = makeProxy(danteID(128, 128));
    ASSERT_NE(proxy, nullptr);
    // First, middle and last index of the 128 channels, so an initialisation that stops early is
    // noticed.
    for (int n : { 0, 64, 127 })
    {
        EXPECT_TRUE(proxy->XgetDanteTransmitChannelMuteState(n));
        EXPECT_FALSE(proxy->XgetDanteTransmitChannelEnableState(n));
        EXPECT_TRUE(proxy->XgetDanteReceiveChannelMuteState(n));
        EXPECT_EQ(proxy->XgetDanteTransmitChannelName(n), "");
        EXPECT_EQ(proxy->XgetDanteReceiveConnectionName(n), "");
        EXPECT_EQ(proxy->XgetDanteReceiveChannelSamplingRate(n), 0);
    }
    EXPECT_EQ(proxy->XgetDanteDeviceClockServoState(), 6);
    EXPECT_EQ(proxy->XgetDanteDeviceUnicastLatency(), 0u);
    EXPECT_FALSE(proxy->periodicInterfaceQuery.load());
    EXPECT_EQ(proxy->XgetNetworkViewGUIObjectID(), 410007);
    EXPECT_EQ(proxy->XgetDeviceImageName(), "device_dante_png");
    EXPECT_TRUE(XDanteDeviceProxy::C_emptyAvailableList.isEmpty());
}

// XsetProxyOnlineStatus returns whether the state changed: true for the first call, false for the
// repeat. Going online and going offline each send the action "q", so the recorder ends with two.
// Actions are awaited because they need not have arrived when the call returns.
TEST(DanteDeviceProxy, GoingOnlineTwiceSendsOneActionAndTheTickCallsChangeNothing)
{
    auto proxy = makeProxy(danteID(8, 8));
    ActionRecorder recorder;
    proxy->addActionListener(&recorder);
    EXPECT_TRUE(proxy->XsetProxyOnlineStatus(true));
    EXPECT_FALSE(proxy->XsetProxyOnlineStatus(true));
    EXPECT_EQ(recorder.waitForCount(1), juce::StringArray({ "q" }));
    // No countdown of its own: ticks leave it online.
    for (int tick = 0; tick < 20; ++tick)
        proxy->XtimerCallback();
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_TRUE(proxy->XsetProxyOnlineStatus(false));
    EXPECT_EQ(recorder.waitForCount(2), juce::StringArray({ "q", "q" }));
    // The recorder is destroyed before the proxy, so it has to be taken off the listener list
    // first.
    proxy->removeActionListener(&recorder);
}

TEST(DanteDeviceProxy, WithEightOutputsChannelEightAndInterfaceTwoAreRefusedWithOneLineEach)
{
    XTestLogCapture log;
    // The output and input counts differ on purpose: a getter that checked against the wrong one
    // would accept or refuse the wrong channel.
    auto proxy = makeProxy(danteID(8, 4));
    EXPECT_EQ(proxy->XgetDanteNumOfOutput(), 8);
    EXPECT_EQ(proxy->XgetDanteNumOfInput(), 4);
    EXPECT_EQ(proxy->XgetDanteNumOfInterface(), 2);
    // With 2 as the first argument, behaviour 0 gives the 4 inputs and behaviour 1 the 8 outputs.
    // Other behaviours, or 1 as the first argument, give 0.
    EXPECT_EQ(proxy->XgetNumIOPoints(2, 0), 4);
    EXPECT_EQ(proxy->XgetNumIOPoints(2, 1), 8);
    for (int behaviour : { 2, 3 })
        EXPECT_EQ(proxy->XgetNumIOPoints(2, behaviour), 0);
    EXPECT_EQ(proxy->XgetNumIOPoints(1, 0), 0);

    // Channel 7 is the last valid one of eight and stays out of the log; channel 8 is the first to
    // be refused.
    EXPECT_EQ(proxy->XgetDanteTransmitChannelName(7), "");
    EXPECT_EQ(log.count("Invalid Output Channel Number"), 0);
    EXPECT_EQ(proxy->XgetDanteTransmitChannelName(8), "");
    EXPECT_EQ(log.count("XDanteDeviceProxy->XgetDanteTransmitChannelName: Invalid Output Channel Number 8"), 1);
    // A refused channel reads as muted and disabled, the same values a new proxy holds.
    EXPECT_TRUE(proxy->XgetDanteTransmitChannelMuteState(8));
    EXPECT_FALSE(proxy->XgetDanteTransmitChannelEnableState(8));
    // Receive channels are bounded by the 4 inputs, so 4 is refused here although it would be a
    // valid output channel.
    EXPECT_EQ(proxy->XgetDanteReceiveChannelSamplingRate(4), 0);
    EXPECT_EQ(log.count("XDanteDeviceProxy->XgetDanteReceiveChannelSamplingRate: Invalid Input Channel Number 4"), 1);
    EXPECT_EQ(proxy->XgetDanteReceiveConnectionName(-1), "");
    EXPECT_EQ(log.count("XDanteDeviceProxy->XgetDanteReceiveConnectionName: Invalid Input Channel Number -1"), 1);

    // Interfaces 0 and 1 read the identity; 2 and -1 are refused.
    EXPECT_EQ(proxy->XgetDanteDeviceIp(1), XIPAddress({ 169, 254, 2, 10 }));
    EXPECT_EQ(proxy->XgetDanteDeviceSubnetMask(0), XIPAddress({ 255, 0, 0, 0 }));
    EXPECT_EQ(proxy->XgetDanteDeviceGateway(1), XIPAddress({ 0, 0, 0, 1 }));
    EXPECT_FALSE(proxy->XgetDanteDeviceDHCP(0));
    EXPECT_TRUE(proxy->XgetDanteDeviceDHCP(1));
    EXPECT_EQ(proxy->XgetDanteDeviceMac(1), XMacAddress({ 0x00, 0x1d, 0xc1, 0x0a, 0x0b, 0x0d }));
    EXPECT_EQ(proxy->XgetDeviceMacAddress(), XMacAddress({ 0x00, 0x1d, 0xc1, 0x0a, 0x0b, 0x0c }));
    EXPECT_EQ(proxy->XgetDeviceIPAddress(), XIPAddress({ 169, 254, 1, 10 }));
    EXPECT_FALSE(proxy->XgetDeviceDHCPEnableFlag());
    struct Case
    {
        int n;
        const char* number;
    };
    // The number is also kept as text to build the expected log line. All six getters run once
    // before the log is read, so each must have left exactly one line for this number.
    for (const Case c : { Case { 2, "2" }, Case { -1, "-1" } })
    {
        EXPECT_EQ(proxy->XgetDanteInterfaceSpeed(c.n), 0);
        EXPECT_FALSE(proxy->XgetDanteDeviceIp(c.n).has_value());
        EXPECT_FALSE(proxy->XgetDanteDeviceSubnetMask(c.n).has_value());
        EXPECT_FALSE(proxy->XgetDanteDeviceGateway(c.n).has_value());
        EXPECT_FALSE(proxy->XgetDanteDeviceDHCP(c.n));
        EXPECT_FALSE(proxy->XgetDanteDeviceMac(c.n).has_value());
        for (const char* operation : { "XgetDanteInterfaceSpeed", "XgetDanteDeviceIp", "XgetDanteDeviceSubnetMask",
                                       "XgetDanteDeviceGateway", "XgetDanteDeviceDHCP", "XgetDanteDeviceMac" })
            EXPECT_EQ(log.count(juce::String("XDanteDeviceProxy->") + operation + ": Invalid interface Number "
                                + c.number),
                      1)
                << operation << " " << c.n;
    }
}

// With an identity of another type the channel count reads 0, but the channel getters fall back to
// a bound of 128. Channels 5 and 127 therefore pass without a log line, while 128 is refused.
TEST(DanteDeviceProxy, WithoutADanteIdentityGettersGiveEmptyResultsWithoutALogLine)
{
    XTestLogCapture log;
    auto proxy = makeProxy(new XKaltorDeviceID());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->XgetDanteNumOfOutput(), 0);
    EXPECT_EQ(proxy->XgetNumIOPoints(2, 1), 0);
    EXPECT_FALSE(proxy->XgetDanteDeviceIp(0).has_value());
    EXPECT_FALSE(proxy->XgetDanteDeviceMac(1).has_value());
    EXPECT_FALSE(proxy->XgetDanteDeviceDHCP(0));
    EXPECT_EQ(proxy->XgetDanteInterfaceSpeed(1), 0);
    EXPECT_EQ(proxy->XgetDanteTransmitChannelName(5), "");
    EXPECT_TRUE(proxy->XgetDanteTransmitChannelMuteState(127));
    // This getter has no empty state to return, so a missing Dante identity shows as a default
    // address.
    EXPECT_EQ(proxy->XgetDeviceMacAddress(), XMacAddress {});
    EXPECT_EQ(log.count("XDanteDeviceProxy"), 0);
    // This call has to follow the check for zero lines, because it writes one.
    EXPECT_EQ(proxy->XgetDanteTransmitChannelName(128), "");
    EXPECT_EQ(log.count("XDanteDeviceProxy->XgetDanteTransmitChannelName: Invalid Output Channel Number 128"), 1);
}
