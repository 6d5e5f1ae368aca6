// The Dormek value proxy on the wire: Kaltor "Set" and "SetStr" writes, "Get" and "GetStr" reads
// against simulated Kaltor devices, Brivanta DSP writes and reads against a Brivanta device
// written from the frame layout, the Brivanta write text, the device's own updates, and the
// subscriptions of shown pages. All on loopback.
#include <gtest/gtest.h>

#include "ids/XBrivantaDeviceID.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "net/XBrivantaService.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
constexpr long long C_deviceKey = 0x0001000000000A01LL;

class DormekValueProxyKaltor : public ::testing::Test
{
protected:
    void SetUp() override { device.announce(); }

    XDSPDormekProxy* hold(XDSPDormekParameterID& id)
    {
        return holdValueProxy<XDSPDormekProxy>(*network.manager, C_deviceKey, id);
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
    KaltorValueDevice device { C_deviceKey };
};
} // namespace

TEST_F(DormekValueProxyKaltor, ThreeQuickChangesSendOneSetWithTheThirdValue)
{
    auto id = kaltorParameter(C_deviceKey, 2);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    const std::string target = id->controlString.toStdString();

    juce::var first(10);
    proxy->XupdateNetwork(first, false, 1000);
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target).size() == 1; }));
    ASSERT_TRUE(waitIdle(proxy));
    for (int v : { 11, 12, 13 })
    {
        juce::var value(v);
        proxy->XupdateNetwork(value, false, 1000);
    }
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.control, "Set", target).size() == 2; }));
    ASSERT_TRUE(waitIdle(proxy));
    XProxyProcessorPool::XdeleteInstance();
    const auto sets = device.framesOf(device.control, "Set", target);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0], kaltor_wire::numericFrame("Set", { { target, "10" } }));
    EXPECT_EQ(sets[1], kaltor_wire::numericFrame("Set", { { target, "13" } }));
}

TEST_F(DormekValueProxyKaltor, DSPParametersGoAsSetIntegersAndControlLogicAsSetStrText)
{
    auto dsp = kaltorParameter(C_deviceKey, 4);
    auto ctl = kaltorParameter(C_deviceKey, 5, KALTOR_PROCESS_CTL, 0, "Logic");
    network.manager->XsetParamDataType(XDSPProxyManager::XparamDataTypeKey("Logic", 5), X_VALUE_TYPE_STRING);
    auto* dspProxy = hold(*dsp);
    auto* ctlProxy = hold(*ctl);
    ASSERT_NE(dspProxy, nullptr);
    ASSERT_NE(ctlProxy, nullptr);
    EXPECT_EQ(ctlProxy->XgetValueDataType(), X_VALUE_TYPE_STRING);

    juce::var number(-25);
    dspProxy->XupdateNetwork(number, false);
    juce::var text("Room A");
    ctlProxy->XupdateNetwork(text, false);
    const std::string dspTarget = dsp->controlString.toStdString(), ctlTarget = ctl->controlString.toStdString();
    ASSERT_TRUE(waitFor([&] {
        return device.framesOf(device.control, "Set", dspTarget).size() == 1
               && device.framesOf(device.control, "SetStr", ctlTarget).size() == 1;
    }));
    EXPECT_EQ(device.framesOf(device.control, "Set", dspTarget)[0],
              kaltor_wire::numericFrame("Set", { { dspTarget, "-25" } }));
    EXPECT_EQ(device.framesOf(device.control, "SetStr", ctlTarget)[0],
              kaltor_wire::stringFrame("SetStr", { { ctlTarget, "Room A" } }));
    EXPECT_EQ(dspTarget.rfind("/DSP/Gain/3/1/0/0/4", 0), 0u);
    EXPECT_EQ(ctlTarget.rfind("/CTL/Logic/", 0), 0u);
}

TEST_F(DormekValueProxyKaltor, AControlLogicTextWithCRESCOrNULIsRefusedAndTheProxyReturnsToIdle)
{
    auto ctl = kaltorParameter(C_deviceKey, 6, KALTOR_PROCESS_CTL, 0, "Logic");
    network.manager->XsetParamDataType(XDSPProxyManager::XparamDataTypeKey("Logic", 6), X_VALUE_TYPE_STRING);
    auto* proxy = hold(*ctl);
    ASSERT_NE(proxy, nullptr);
    const char* texts[] = { "a\rb", "a\x1b" "b" };
    for (auto* t : texts)
    {
        juce::var value { juce::String(t) };
        proxy->XupdateNetwork(value, false);
        ASSERT_TRUE(waitFor([&] { return log.count("XDSPDormekProxy->xDSPWrite: Error sending Kaltor CLT write command") >= 1; }));
        ASSERT_TRUE(waitIdle(proxy));
    }
    EXPECT_EQ(log.count("XDSPDormekProxy->xDSPWrite: Error sending Kaltor CLT write command"), 2);
    EXPECT_TRUE(device.framesOf(device.control, "SetStr").empty());
    // Idle again: a device value shows.
    juce::String update = "fine";
    network.manager->XDSPKaltorDataUpdated(C_deviceKey, ctl->XgenerateProxyKey(), update);
    EXPECT_EQ(proxy->XgetCachedValue().toString(), "fine");
}

TEST_F(DormekValueProxyKaltor, AfterARefusedSetADeviceValueShows)
{
    auto id = kaltorParameter(C_deviceKey, 7);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    {
        std::lock_guard<std::mutex> guard(device.lock);
        device.refuseWrites = true;
    }
    juce::var user(40);
    proxy->XupdateNetwork(user, false);
    ASSERT_TRUE(waitFor([&] { return log.count("XDSPDormekProxy->xDSPWrite: Error sending Kaltor DSP write command") == 1; }));
    ASSERT_TRUE(waitIdle(proxy));
    EXPECT_EQ((int) proxy->XgetCachedValue(), 40);

    // The device pushes its value on the update connection.
    ChangeCounter changes(*proxy);
    // The update connection opens with the first message the application writes on it.
    network.manager->XqueueSubscriptionMessage(proxy->XholdDeviceIDCache(), juce::StringArray(id->controlString), true);
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    ASSERT_TRUE(waitFor([&] { return device.update.connections() >= 1; }));
    device.update.push(kaltor_wire::numericFrame("Update", { { id->controlString.toStdString(), "33" } }));
    // The value, then the online and has-value flags are set by the update thread one after the other.
    ASSERT_TRUE(waitFor([&] { return (int) proxy->XgetCachedValue() == 33; }, 10000));
    EXPECT_TRUE(waitFor([&] { return proxy->XhasValue() && proxy->XisProxyOnline(); }));
    EXPECT_GE(changes.pump(), 1);
}

TEST_F(DormekValueProxyKaltor, ReadsAcceptOnlyTheirOwnTargetAndEmptyDataReadsZero)
{
    auto id = kaltorParameter(C_deviceKey, 8);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    const std::string target = id->controlString.toStdString();

    device.setValue(target, "21");
    EXPECT_TRUE(proxy->xDSPRead());
    EXPECT_EQ((int) proxy->XgetCachedValue(), 21);
    EXPECT_TRUE(proxy->XhasValue());

    device.setValue(target, "");
    EXPECT_TRUE(proxy->xDSPRead());
    EXPECT_EQ((int) proxy->XgetCachedValue(), 0);

    device.setValue(target, "55");
    {
        std::lock_guard<std::mutex> guard(device.lock);
        device.answerTarget = "/DSP/Gain/3/1/0/0/99";
    }
    EXPECT_FALSE(proxy->xDSPRead());
    EXPECT_EQ((int) proxy->XgetCachedValue(), 0);
    EXPECT_EQ(log.count("XDSPDormekProxy->xDSPRead: Error sending Kaltor DSP read command"), 1);
}

TEST_F(DormekValueProxyKaltor, AControlLogicReadTurnsTheTextIntoItsValueType)
{
    auto ctl = kaltorParameter(C_deviceKey, 9, KALTOR_PROCESS_CTL, 0, "Logic");
    network.manager->XsetParamDataType(XDSPProxyManager::XparamDataTypeKey("Logic", 9), X_VALUE_TYPE_DOUBLE);
    auto* proxy = hold(*ctl);
    ASSERT_NE(proxy, nullptr);
    device.setValue(ctl->controlString.toStdString(), "2.5");
    EXPECT_TRUE(proxy->xDSPRead());
    EXPECT_TRUE(proxy->XgetCachedValue().isDouble());
    EXPECT_DOUBLE_EQ((double) proxy->XgetCachedValue(), 2.5);
    EXPECT_EQ(device.framesOf(device.control, "GetStr").size(), 1u);
}

TEST_F(DormekValueProxyKaltor, AnUnknownDeviceFailsTheWriteAndTheNextWriteFindsItOnceKnown)
{
    constexpr long long unknownKey = 0x0001000000000B02LL;
    KaltorValueDevice later(unknownKey);
    auto id = kaltorParameter(unknownKey, 2);
    auto* proxy = dynamic_cast<XDSPDormekProxy*>(network.manager->XgetDSPProxyObject(unknownKey, id.get()));
    ASSERT_NE(proxy, nullptr);
    proxy->XincreaseUseCount();
    proxy->afterWritePauseMilliseconds = 0;
    EXPECT_FALSE(proxy->XisProxyOnline());
    juce::var value(5);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] {
        return log.count("XDSPDormekProxy->xDSPWrite: Null device ID object or Null parameter ID.") == 1;
    }));
    ASSERT_TRUE(waitIdle(proxy));
    EXPECT_EQ((int) proxy->XgetCachedValue(), 5);

    later.announce();
    juce::var next(6);
    proxy->XupdateNetwork(next, false);
    ASSERT_TRUE(waitFor([&] { return later.framesOf(later.control, "Set").size() == 1; }));
}

TEST_F(DormekValueProxyKaltor, TwoPagesMakeOneSubscriptionAndTheLastToHideUnsubscribes)
{
    auto id = kaltorParameter(C_deviceKey, 3, KALTOR_PROCESS_DSP, 9);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    ASSERT_TRUE(proxy->XisSubscribable());
    ASSERT_TRUE(proxy->XhasSubscriptionListener(network.manager));
    const std::string target = id->controlString.toStdString();

    proxy->XincreaseSubscriptionCount(); // page one shown
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.update, "Subscribe", target).empty(); }));
    const auto subscribes = device.framesOf(device.update, "Subscribe", target).size();
    proxy->XincreaseSubscriptionCount(); // page two shown
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    EXPECT_EQ(network.manager->XgetSubscriptionList(C_deviceKey), juce::StringArray(id->controlString));

    proxy->XdecreaseSubscriptionCount(); // page one hidden
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    EXPECT_EQ(network.manager->XgetSubscriptionList(C_deviceKey).size(), 1);
    proxy->XdecreaseSubscriptionCount(); // page two hidden
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    ASSERT_TRUE(waitFor([&] { return device.framesOf(device.update, "Unsubscribe", target).size() == 1; }));
    EXPECT_EQ(device.framesOf(device.update, "Subscribe", target).size(), subscribes);
    EXPECT_TRUE(network.manager->XgetSubscriptionList(C_deviceKey).isEmpty());

    // An unsubscription of a text that is not in the list is logged and changes nothing.
    juce::String other = "/DSP/Other/1/1/0/0/1";
    network.manager->XDSPSubscriptionStateChangedHandler((unsigned long long) C_deviceKey, other, false);
    EXPECT_EQ(log.count("XDSPProxyManager::XDSPSubscriptionStateChangedHandler: Cannot locate target to unsubscribe"), 1);
    network.manager->XDSPSubscriptionStateChangedHandler(0x77, other, true);
    EXPECT_EQ(log.count("XDSPProxyManager::XDSPSubscriptionStateChangedHandler: Cannot locate device subscription list"), 1);
}

TEST_F(DormekValueProxyKaltor, TheStartUpSubscriptionListGivesCopiesOfTheTexts)
{
    auto id = kaltorParameter(C_deviceKey, 3, KALTOR_PROCESS_DSP, 1);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    network.manager->XDSPSubscriptionStateChangedHandler((unsigned long long) C_deviceKey,
                                                         proxy->XgetDormekParameterID()->controlString, true);
    juce::StringArray texts;
    network.manager->XObtainStartupSubscriptionTexts(C_deviceKey, texts);
    EXPECT_EQ(texts, juce::StringArray(id->controlString));
    juce::Array<juce::String*> pointers;
    network.manager->XObtainStartupSubscriptionList(C_deviceKey, pointers);
    ASSERT_EQ(pointers.size(), 1);
    EXPECT_NE(pointers[0], &proxy->XgetDormekParameterID()->controlString);
    EXPECT_EQ(*pointers[0], id->controlString);
}

// ------------------------------------------------------------------------------ Brivanta

namespace
{
class DormekValueProxyBrivanta : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        models.add("TB-Value", 300001);
        auto& s = XBrivantaService::C_Singleton;
        previousPort = s.deviceTCPPort;
        s.XstartClient();
        s.deviceTCPPort = peer.listener.port;
        auto record = std::make_unique<XBrivantaDeviceID>();
        std::memcpy(record->mac, brivanta_test::C_deviceMac.data(), 6);
        record->ipText = "127.0.0.1";
        record->deviceID = XDeviceID::XdeviceIDFromMac(brivanta_test::C_deviceMac.data());
        record->modelName = "TB-Value";
        record->name = "Stage";
        key = (long long) record->deviceID;
        XBrivantaDeviceProxyManager::XgetInstance()->XDeviceInfoReceived((juce::uint64) key, record.get(), false);
        manager = XDSPProxyManager::XgetInstance();
        s.XaddDSPServiceListener(manager);

        id.dspType = DORMEK_DSP_TYPE_BRIVANTA;
        id.XsetDevicePhysicalID((unsigned long long) key);
        id.XsetModuleDefinitionName("Mixer");
        id.XsetModulePermID(0x0123);
        id.XsetDSPModType(4);
        id.XsetDSPChannelID(2);
        id.XsetDSPAuxID(1);
        id.XsetDSPParamID(7);
        id.XregenerateProxyKey();
    }
    void TearDown() override
    {
        XProxyProcessorPool::XdeleteInstance();
        auto& s = XBrivantaService::C_Singleton;
        s.XremoveDSPServiceListener(manager);
        XDSPProxyManager::XdeleteInstance();
        s.XstopClient();
        s.deviceTCPPort = previousPort;
    }

    /** The device answers a write with an acknowledgement and a read with the value 0x01020304. */
    static brivanta_test::Bytes answer(const brivanta_test::Request& request, int)
    {
        using namespace brivanta_test;
        Header h = header(C_deviceMac, C_ownMac, 0);
        const auto& frame = request.frame;
        if (frame.size() == 2 + 18 + 18) // a single write: one 18-byte record
            return encodeFrame(h, {});
        const Bytes record(frame.begin() + 19, frame.begin() + 19 + 14);
        return encodeFrame(h, record + be32(0x01020304));
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    TestModels models;
    brivanta_test::DevicePeer peer { answer };
    int previousPort = 0;
    long long key = 0;
    XDSPProxyManager* manager = nullptr;
    XDSPDormekParameterID id;
};
} // namespace

TEST_F(DormekValueProxyBrivanta, AWriteSendsTheRecordWithTheValueBigEndianAndARegistrationForBroadcasts)
{
    auto* proxy = dynamic_cast<XDSPDormekProxy*>(manager->XgetDSPProxyObject(key, &id));
    ASSERT_NE(proxy, nullptr);
    proxy->XincreaseUseCount();
    proxy->afterWritePauseMilliseconds = 0;
    bool interested = false;
    manager->XDSPQueryInterestedInDevice((juce::uint64) key, interested);
    EXPECT_TRUE(interested);

    juce::var value(0x0A0B0C0D);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] { return !peer.requests().empty(); }));
    ASSERT_TRUE(waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; }));
    const auto frame = peer.requests()[0].frame;
    ASSERT_EQ(frame.size(), 2u + 18u + 18u);
    EXPECT_EQ(brivanta_test::Bytes(frame.begin() + 19 + 14, frame.begin() + 19 + 18),
              brivanta_test::be32(0x0A0B0C0D));
    EXPECT_EQ(brivanta_test::Bytes(frame.begin() + 19, frame.begin() + 24),
              brivanta_test::text("Mixer", 5));
}

TEST_F(DormekValueProxyBrivanta, AReadTellsTheServiceListenersAndAppliesTheValue)
{
    auto* proxy = dynamic_cast<XDSPDormekProxy*>(manager->XgetDSPProxyObject(key, &id));
    ASSERT_NE(proxy, nullptr);
    proxy->XincreaseUseCount();
    EXPECT_TRUE(proxy->xDSPRead());
    EXPECT_EQ((int) proxy->XgetCachedValue(), 0x01020304);
    EXPECT_TRUE(proxy->XhasValue());
    EXPECT_TRUE(proxy->XisProxyOnline());
}

TEST_F(DormekValueProxyBrivanta, TheWriteTextListsTheFrameInLowerCaseHexWithATrailingSpace)
{
    auto* proxy = dynamic_cast<XDSPDormekProxy*>(manager->XgetDSPProxyObject(key, &id));
    ASSERT_NE(proxy, nullptr);
    juce::String text;
    proxy->XobtainDSPWriteCommandString(1, text);
    // 0x04, the length of a frame with one 18-byte write record, ..., the value 1, 0x05.
    const int frameBytes = 2 + 18 + 18;
    EXPECT_EQ(text.length(), frameBytes * 3);
    EXPECT_TRUE(text.startsWith("04 00 24 "));
    EXPECT_TRUE(text.endsWith("00 00 00 01 05 "));
    EXPECT_EQ(text, text.toLowerCase());
    // The first device-ID field carries the device's MAC, the transport byte is 1.
    EXPECT_EQ(text.substring(4 * 3, 11 * 3), "01 02 00 00 00 00 2a ");
    EXPECT_EQ(text.substring(19 * 3, 24 * 3), "4d 69 78 65 72 "); // "Mixer"
    juce::String read;
    proxy->XobtainDSPReadCommandString(read);
    EXPECT_EQ(read.length(), (2 + 18 + 14) * 3);
}

TEST_F(DormekValueProxyBrivanta, ABroadcastValueReachesTheProxyByItsKey)
{
    auto* proxy = dynamic_cast<XDSPDormekProxy*>(manager->XgetDSPProxyObject(key, &id));
    ASSERT_NE(proxy, nullptr);
    XDSPDormekParameterID reported;
    reported.XcopyFromIDObject(&id);
    reported.XregenerateProxyKey();
    manager->XDSPBrivantaDataUpdated((juce::uint64) key, &reported, 99);
    EXPECT_EQ((int) proxy->XgetCachedValue(), 99);
    manager->XDSPBrivantaDataUpdated((juce::uint64) key, nullptr, 1);
    EXPECT_EQ(log.count("XDSPProxyManager->XDSPBrivantaDataUpdated: Parameter ID not valid"), 1);
}

TEST_F(DormekValueProxyKaltor, RemovingTheDeviceProxyClearsTheIdentityCaches)
{
    auto id = kaltorParameter(C_deviceKey, 2);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(proxy->XgetDeviceIDCache(), nullptr);
    EXPECT_EQ(proxy->XgetDeviceIDCache()->ipText, "127.0.0.1");
    XKaltorDeviceProxyManager::XgetInstance()->xremoveDeviceProxy(C_deviceKey);
    EXPECT_EQ(proxy->XholdDeviceIDCache(), nullptr);
    juce::var value(1);
    proxy->XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] {
        return log.count("XDSPDormekProxy->xDSPWrite: Null device ID object or Null parameter ID.") == 1;
    }));
}
