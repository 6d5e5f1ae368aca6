// The Dormek value proxy on the wire: Kaltor "Set" and "SetStr" writes, "Get" and "GetStr" reads
// against simulated Kaltor devices, Brivanta DSP writes and reads against a Brivanta device
// written from the frame layout, the Brivanta write text, the device's own updates, and the
// subscriptions of shown pages. All on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <set>

#include "ids/XBrivantaDeviceID.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "net/XBrivantaService.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XReturningDevice.h"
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
    // The device answered: the refused value is not owed and not sent again.
    EXPECT_FALSE(proxy->XhasOwedWrite());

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

TEST_F(DormekValueProxyKaltor, AWriteToAnUnknownDeviceIsOwedAndSentWhenTheDeviceComesOnline)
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
    ASSERT_TRUE(waitFor([&] { return proxy->XhasOwedWrite() && !proxy->XisWriterActive(); }));
    EXPECT_EQ((int) proxy->XgetCachedValue(), 5);
    // Offline, the proxy is not retried on the tick: it waits for its device.
    network.manager->XtimerCallback();
    EXPECT_FALSE(proxy->XisWriterActive());

    later.announce();
    network.manager->XupdateDSPProxyOnlineStatus(unknownKey, true); // as its device proxy does online
    ASSERT_TRUE(waitFor([&] { return later.framesOf(later.control, "Set").size() == 1; }));
    EXPECT_EQ(later.framesOf(later.control, "Set")[0],
              kaltor_wire::numericFrame("Set", { { id->controlString.toStdString(), "5" } }));
    ASSERT_TRUE(waitIdle(proxy));
    juce::var next(6);
    proxy->XupdateNetwork(next, false);
    ASSERT_TRUE(waitFor([&] { return later.framesOf(later.control, "Set").size() == 2; }));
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
    // The update connection made for that Subscribe may subscribe the device's list first, which
    // already holds the target: one or two frames. A frame sent behind them on the same connection
    // tells when the device has them all.
    const std::string marker = "/DSP/Marker/1/1/0/0/1";
    network.manager->XqueueSubscriptionMessage(proxy->XholdDeviceIDCache(), juce::StringArray(juce::String(marker)), true);
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    ASSERT_TRUE(waitFor([&] { return !device.framesOf(device.update, "Subscribe", marker).empty(); }));
    const auto subscribes = device.framesOf(device.update, "Subscribe", target).size();
    ASSERT_GE(subscribes, 1u);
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

    /** The device answers a write with an acknowledgement and a read with the value 0x01020304,
        unless a test answers otherwise (respond). */
    static brivanta_test::Bytes answer(const brivanta_test::Request& request, int index)
    {
        using namespace brivanta_test;
        if (respond)
            return respond(request, index);
        Header h = header(C_deviceMac, C_ownMac, 0);
        const auto& frame = request.frame;
        if (frame.size() == 2 + 18 + 18) // a single write: one 18-byte record
            return encodeFrame(h, {});
        const Bytes record(frame.begin() + 19, frame.begin() + 19 + 14);
        return encodeFrame(h, record + be32(0x01020304));
    }

    static inline brivanta_test::DevicePeer::Answer respond;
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

TEST_F(DormekValueProxyBrivanta, AValueToldJustAfterAWriteIsCheckedByOneReadAndTheNextTouchStays)
{
    // The device holds what it is written (kept within 20..60, for its own limit) and, some time
    // after acknowledging each write, broadcasts a value of the parameter: the one it held before
    // (50 or 300 ms late), its limit, another panel's 50 (held from then on). Its read answers
    // what it holds. After a drag and after the next touch the proxy shows that.
    enum class Tells
    {
        olderValue,
        ownLimit,
        otherPanel
    };
    const struct
    {
        const char* what;
        Tells tells;
        int late;
    } cases[] = {
        { "the older value, 50 ms late", Tells::olderValue, 50 },
        { "the older value, 300 ms late", Tells::olderValue, 300 },
        { "its own limit", Tells::ownLimit, 50 },
        { "another panel's change", Tells::otherPanel, 50 },
    };
    auto* proxy = dynamic_cast<XDSPDormekProxy*>(manager->XgetDSPProxyObject(key, &id));
    ASSERT_NE(proxy, nullptr);
    proxy->XincreaseUseCount();
    proxy->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds;
    std::mutex lock;
    int held = 0, reads = 0;
    const auto holds = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return held;
    };
    const auto readsAnswered = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return reads;
    };
    struct Answered
    {
        ~Answered() { respond = nullptr; }
    } answered;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LateTeller teller;
        // The broadcast, as the Brivanta service hands it to its listeners.
        const auto broadcast = [this](int value) {
            XDSPDormekParameterID reported;
            reported.XcopyFromIDObject(&id);
            reported.XregenerateProxyKey();
            manager->XDSPBrivantaDataUpdated((juce::uint64) key, &reported, value);
        };
        respond = [&](const brivanta_test::Request& request, int) {
            using namespace brivanta_test;
            const Header h = header(C_deviceMac, C_ownMac, 0);
            const auto& frame = request.frame;
            const Bytes record(frame.begin() + 19, frame.begin() + 19 + 14);
            std::lock_guard<std::mutex> guard(lock);
            if (frame.size() != 2 + 18 + 18) // a read: what it holds
            {
                ++reads;
                return encodeFrame(h, record + be32((uint32_t) held));
            }
            const int set = (int) (((uint32_t) frame[33] << 24) | ((uint32_t) frame[34] << 16)
                                   | ((uint32_t) frame[35] << 8) | (uint32_t) frame[36]);
            const int before = held;
            held = c.tells == Tells::ownLimit ? std::clamp(set, 20, 60) : set;
            const int told = c.tells == Tells::olderValue ? before : c.tells == Tells::otherPanel ? 50 : held;
            teller.after(c.late, [&, told] {
                if (c.tells == Tells::otherPanel)
                {
                    std::lock_guard<std::mutex> heldGuard(lock);
                    held = told;
                }
                broadcast(told);
            });
            return encodeFrame(h, {});
        };
        const auto endsAtTheDevice = [&](const char* when) {
            ASSERT_TRUE(waitFor([&] { return teller.quiet(); })) << when;
            EXPECT_TRUE(waitFor([&] {
                return proxy->XgetWriteState() == XDSPProxy::C_stateIdle
                       && readsAnswered() == proxy->XgetCheckReadCount() && (int) proxy->XgetCachedValue() == holds();
            }))
                << when << ": shown " << (int) proxy->XgetCachedValue() << ", the device holds " << holds();
        };
        const auto write = [&](int value) {
            const size_t before = peer.requests().size();
            juce::var touched(value);
            proxy->XupdateNetwork(touched, false);
            return waitFor([&] { return peer.requests().size() > before; });
        };
        for (int value = 30; value <= 80; value += 10)
            ASSERT_TRUE(write(value)) << value;
        ASSERT_NO_FATAL_FAILURE(endsAtTheDevice("after the drag"));
        ASSERT_TRUE(write(35));
        ASSERT_NO_FATAL_FAILURE(endsAtTheDevice("after the next touch"));
        XProxyProcessorPool::XdeleteInstance(); // every read started has ended
        respond = nullptr;
    }
    EXPECT_GE(proxy->XgetCheckReadCount(), (int) std::size(cases));
    proxy->XdecreaseUseCount();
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

// ------------------------------------------------------------------------------ a device away for a moment

namespace
{
/** A Kaltor device that can fall silent (its replies held until it speaks again), drop the next
    Set without a reply, go away (its control port closed, its connections lost) and come back on a
    new control port. Answers as KaltorValueDevice; stamps the arrival of every Set it receives. */
struct AwayKaltorDevice
{
    explicit AwayKaltorDevice(long long deviceKey) : answers(deviceKey) { comeBack(); }
    ~AwayKaltorDevice() { speak(); }

    std::string answer(const std::string& frame)
    {
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                sets.push_back({ std::chrono::steady_clock::now(), frame });
            }
            if (dropNextSet.exchange(false))
                return {};
        }
        std::unique_lock<std::mutex> guard(lock);
        spoken.wait_for(guard, std::chrono::seconds(20), [this] { return !silent; });
        guard.unlock();
        return answers.answer(frame);
    }

    void fallSilent()
    {
        std::lock_guard<std::mutex> guard(lock);
        silent = true;
    }
    void speak()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            silent = false;
        }
        spoken.notify_all();
    }
    /** The control port closes: a request waiting on it loses its connection, a new one is refused. */
    void goAway()
    {
        speak();
        control.reset();
    }
    /** Listens again on a new control port and says so in its device information. */
    void comeBack()
    {
        control = std::make_unique<XKaltorDevicePeer>([this](const std::string& frame) { return answer(frame); });
        announce(control->port);
    }
    /** Switched off: its connections are lost, and connects to its address run into their
        time-out (the port of an XUnansweredPort). */
    void switchOff(int unansweredPort)
    {
        goAway();
        announce(unansweredPort);
    }
    void announce(int controlPort)
    {
        auto record = std::make_unique<XKaltorDeviceID>();
        record->deviceID = (uint64_t) answers.key;
        record->modelName = "TK-Pokana";
        record->name = "Hall";
        record->ipText = "127.0.0.1";
        record->controlPort = (uint32_t) controlPort;
        record->updatePort = (uint32_t) answers.update.port;
        XKaltorDeviceProxyManager::XgetInstance()->XDeviceInfoReceived((unsigned long long) answers.key, record.get(),
                                                                       false, false);
    }

    struct Set
    {
        std::chrono::steady_clock::time_point time;
        std::string frame;
    };
    std::vector<Set> setsOf(const std::string& target)
    {
        std::vector<Set> out;
        std::lock_guard<std::mutex> guard(lock);
        for (auto& set : sets)
            if (set.frame.find(" " + target + ":") != std::string::npos)
                out.push_back(set);
        return out;
    }
    static std::string valueOf(const Set& set)
    {
        const auto colon = set.frame.rfind(':');
        return set.frame.substr(colon + 1, set.frame.size() - colon - 2);
    }

    KaltorValueDevice answers;
    std::unique_ptr<XKaltorDevicePeer> control;
    std::atomic<bool> dropNextSet { false };
    std::mutex lock;
    std::condition_variable spoken;
    bool silent = false;
    std::vector<Set> sets;
};

double millisecondsBetween(const AwayKaltorDevice::Set& earlier, const AwayKaltorDevice::Set& later)
{
    return std::chrono::duration<double, std::milli>(later.time - earlier.time).count();
}

class DormekValueProxyKaltorAway : public ::testing::Test
{
protected:
    XDSPDormekProxy* hold(XDSPDormekParameterID& id)
    {
        auto* proxy = holdValueProxy<XDSPDormekProxy>(*network.manager, C_deviceKey, id);
        if (proxy != nullptr)
            proxy->afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds;
        return proxy;
    }
    /** The device pushes a value of the parameter on its update connection, as heard by the
        manager; it holds that value from then on (its reads answer it). */
    void devicePushes(XDSPDormekParameterID& id, const juce::String& value)
    {
        device.answers.setValue(id.controlString.toStdString(), value.toStdString());
        juce::String text = value;
        network.manager->XDSPKaltorDataUpdated(C_deviceKey, id.XgenerateProxyKey(), text);
    }
    void touch(XDSPDormekProxy* proxy, int value)
    {
        juce::var v(value);
        proxy->XupdateNetwork(v, false);
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
    AwayKaltorDevice device { C_deviceKey };
};
} // namespace

TEST_F(DormekValueProxyKaltorAway, TouchesDuringASilenceReachTheDeviceAsTheNewestValueSpacedAfterIt)
{
    auto id = kaltorParameter(C_deviceKey, 2);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    const std::string target = id->controlString.toStdString();
    auto* pool = XProxyProcessorPool::XgetInstance();

    device.fallSilent();
    touch(proxy, 1);
    ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == 1; }));
    const int busy = pool->XgetBusyCount();
    for (int v = 2; v <= 6; ++v)
    {
        touch(proxy, v);
        juce::Thread::sleep(30); // a user's clicks
    }
    // Every click replaced the one pending value; no further worker was taken.
    EXPECT_EQ(pool->XgetBusyCount(), busy);
    juce::Thread::sleep(400); // the device stays silent a while longer
    EXPECT_EQ(device.setsOf(target).size(), 1u);
    device.speak();
    ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == 2; }));
    ASSERT_TRUE(waitIdle(proxy));

    // The user's next step: one more click, spaced after the last.
    touch(proxy, 7);
    ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == 3; }));
    ASSERT_TRUE(waitIdle(proxy));
    XProxyProcessorPool::XdeleteInstance();
    const auto sets = device.setsOf(target);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(AwayKaltorDevice::valueOf(sets[0]), "1");
    EXPECT_EQ(AwayKaltorDevice::valueOf(sets[1]), "6");
    EXPECT_EQ(AwayKaltorDevice::valueOf(sets[2]), "7");
    for (size_t i = 1; i < sets.size(); ++i)
        EXPECT_GE(millisecondsBetween(sets[i - 1], sets[i]), 100.0 - 1.0) << i;
    EXPECT_EQ((int) proxy->XgetCachedValue(), 7);
}

TEST_F(DormekValueProxyKaltorAway, AWriteLostWithTheDeviceIsSentAsTheNewestValueWhenTheDeviceIsBack)
{
    // The device drops a Set, then goes away (the waiting Set loses its connection) and comes back
    // on a new port; it is found again by the network tick, or by coming back online.
    for (const bool byOnline : { false, true })
    {
        SCOPED_TRACE(byOnline ? "back online" : "found on the tick");
        auto id = kaltorParameter(C_deviceKey, byOnline ? 4 : 3);
        auto* proxy = hold(*id);
        ASSERT_NE(proxy, nullptr);
        const std::string target = id->controlString.toStdString();
        devicePushes(*id, "5"); // the device is heard: the proxy is online
        ASSERT_TRUE(proxy->XisProxyOnline());

        device.dropNextSet = true;
        touch(proxy, 10);
        ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == 1; }));
        touch(proxy, 11);
        touch(proxy, 12);
        device.goAway();
        ASSERT_TRUE(waitFor([&] { return proxy->XhasOwedWrite() && !proxy->XisWriterActive(); }));
        EXPECT_EQ((int) proxy->XgetCachedValue(), 12);

        // A touch while the device is away only replaces the owed value, which stays owed.
        touch(proxy, 13);
        ASSERT_TRUE(waitFor([&] { return !proxy->XisWriterActive(); }));
        EXPECT_TRUE(proxy->XhasOwedWrite());
        // A value the device reported before it went does not replace the owed one.
        devicePushes(*id, "99");
        EXPECT_EQ((int) proxy->XgetCachedValue(), 13);
        ASSERT_TRUE(waitFor([&] { return !proxy->XisWriterActive(); }));

        if (byOnline)
            network.manager->XupdateDSPProxyOnlineStatus(C_deviceKey, false); // heartbeats stopped
        const size_t before = device.setsOf(target).size();
        device.comeBack();
        if (byOnline)
            network.manager->XupdateDSPProxyOnlineStatus(C_deviceKey, true);
        else
            network.manager->XtimerCallback();
        ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == before + 1; }));
        ASSERT_TRUE(waitIdle(proxy));
        EXPECT_EQ(AwayKaltorDevice::valueOf(device.setsOf(target).back()), "13");
        EXPECT_FALSE(proxy->XhasOwedWrite());
        network.manager->XtimerCallback(); // nothing owed: nothing more is sent
        juce::Thread::sleep(150);
        EXPECT_EQ(device.setsOf(target).size(), before + 1);

        // Sent: the device's own values show again.
        devicePushes(*id, "77");
        EXPECT_TRUE(waitFor([&] { return (int) proxy->XgetCachedValue() == 77; }));
    }
}

TEST_F(DormekValueProxyKaltorAway, ATouchWhileTheControlPortIsAwayReachesItSoonAfterItListensAgainOnThatPort)
{
    // The device closes its control port for 3 s and listens again on the same port, its
    // heartbeats going on (the proxy stays online). The touches made meanwhile are owed; the
    // network tick, once a second, finds the device as soon as it listens: a refused connect holds
    // it off no more.
    auto id = kaltorParameter(C_deviceKey, 5);
    auto* proxy = hold(*id);
    ASSERT_NE(proxy, nullptr);
    const std::string target = id->controlString.toStdString();
    devicePushes(*id, "5");
    touch(proxy, 20);
    ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == 1; }));
    ASSERT_TRUE(waitIdle(proxy));

    device.control->goAway(3000);
    touch(proxy, 21);
    touch(proxy, 22);
    ASSERT_TRUE(waitFor([&] { return proxy->XhasOwedWrite() && !proxy->XisWriterActive(); }));

    std::optional<std::chrono::steady_clock::time_point> listening;
    auto nextTick = std::chrono::steady_clock::now();
    const auto deadline = nextTick + std::chrono::seconds(20);
    while (device.setsOf(target).size() < 2 && std::chrono::steady_clock::now() < deadline)
    {
        if (!listening && device.control->timesBack() > 0)
            listening = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() >= nextTick)
        {
            network.manager->XtimerCallback();
            nextTick += std::chrono::seconds(1);
        }
        juce::Thread::sleep(10); // the poll's step
    }
    ASSERT_TRUE(listening.has_value());
    const auto sets = device.setsOf(target);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(AwayKaltorDevice::valueOf(sets[1]), "22");
    const double sinceListening = std::chrono::duration<double, std::milli>(sets[1].time - *listening).count();
    EXPECT_LE(sinceListening, 3000.0);
    ASSERT_TRUE(waitIdle(proxy));
    EXPECT_FALSE(proxy->XhasOwedWrite());

    // The user's next touch goes at once, and the device's own values show again after it.
    touch(proxy, 23);
    ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == 3; }));
    ASSERT_TRUE(waitIdle(proxy));
    devicePushes(*id, "30");
    EXPECT_TRUE(waitFor([&] { return (int) proxy->XgetCachedValue() == 30; }));
}

TEST_F(DormekValueProxyKaltorAway, AWriteToADeviceThatResetsItsConnectsReachesItSoonAfterItTakesOneAgain)
{
    // The device resets every connect for 4 s, as one at its limit of connections does, then
    // takes them again. Rows: a control whose value is known (online), and one written before
    // any read (not online yet). The network tick runs once a second: the device is tried again
    // about once a second, never in a storm, and the newest value reaches it within 2 s of its
    // next acceptance. The step after: the next touch goes at once.
    for (const bool known : { true, false })
    {
        SCOPED_TRACE(known ? "a control whose value is known" : "a control not read yet");
        auto id = kaltorParameter(C_deviceKey, known ? 6 : 7);
        auto* proxy = hold(*id);
        ASSERT_NE(proxy, nullptr);
        const std::string target = id->controlString.toStdString();
        if (known)
            devicePushes(*id, "5");
        ASSERT_EQ(proxy->XisProxyOnline(), known);

        device.control->setAdmission([] { return false; });
        network.service.XstopClient(); // no connection of before stands
        network.service.XstartClient();
        const int resetsBefore = device.control->resets();
        touch(proxy, 40);
        ASSERT_TRUE(waitFor([&] { return proxy->XhasOwedWrite() && !proxy->XisWriterActive(); }));
        touch(proxy, 41);
        touch(proxy, 42);

        const auto refusingUntil = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        std::optional<std::chrono::steady_clock::time_point> takenAt;
        auto nextTick = std::chrono::steady_clock::now();
        const auto deadline = refusingUntil + std::chrono::seconds(10);
        while (device.setsOf(target).empty() && std::chrono::steady_clock::now() < deadline)
        {
            const auto now = std::chrono::steady_clock::now();
            if (!takenAt && now >= refusingUntil)
            {
                // One connect for the touch's write, then one for the owed write's look at each
                // tick (0, 1, 2, 3 and perhaps 4 s): about once a second, with one tick's jitter
                // to spare. A connect made again at once for each reset one would double it.
                EXPECT_LE(device.control->resets() - resetsBefore, 7) << "the refusing device was tried in a storm";
                EXPECT_GE(device.control->resets() - resetsBefore, 2) << "the refusing device was not tried again";
                device.control->setAdmission([] { return true; });
                takenAt = now;
            }
            if (now >= nextTick)
            {
                network.manager->XtimerCallback();
                nextTick += std::chrono::seconds(1);
            }
            juce::Thread::sleep(10); // the poll's step
        }
        ASSERT_TRUE(takenAt.has_value());
        const auto sets = device.setsOf(target);
        ASSERT_EQ(sets.size(), 1u) << "the owed value never reached the device";
        EXPECT_EQ(AwayKaltorDevice::valueOf(sets[0]), "42");
        EXPECT_LE((std::chrono::duration<double, std::milli>(sets[0].time - *takenAt).count()), 2000.0);
        ASSERT_TRUE(waitIdle(proxy));
        EXPECT_FALSE(proxy->XhasOwedWrite());

        touch(proxy, 43);
        ASSERT_TRUE(waitFor([&] { return device.setsOf(target).size() == 2; }, 1000));
        EXPECT_EQ(AwayKaltorDevice::valueOf(device.setsOf(target).back()), "43");
        ASSERT_TRUE(waitIdle(proxy));
    }
}

TEST_F(DormekValueProxyKaltorAway, TwoHundredControlsOwedToADeviceAwayCostNoThreadOrLogLineEachAndEachNewestGoesOnceOnItsReturn)
{
    // 200 controls are touched while their device is away, and the network tick runs 20 times
    // meanwhile (as in 20 s). The device refuses, its heartbeats going on, and is found on the
    // tick; or it is switched off (connects time out, no heartbeats: the controls go offline) and
    // comes back online.
    constexpr int C_controls = 200, C_ticks = 20;
    for (const bool switchedOff : { false, true })
    {
        SCOPED_TRACE(switchedOff ? "switched off, back online" : "refusing, found on the tick");
        std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
        std::vector<XDSPDormekProxy*> proxies;
        for (int i = 0; i < C_controls; ++i)
        {
            ids.push_back(kaltorParameter(C_deviceKey, i, KALTOR_PROCESS_DSP, 1, switchedOff ? "Mix" : "Gain"));
            proxies.push_back(hold(*ids.back()));
            ASSERT_NE(proxies.back(), nullptr);
            devicePushes(*ids.back(), "0"); // heard: online
        }
        XUnansweredPort unanswered;
        const int threadsBefore = pooledWorkersOfProcess();
        const int absencesBefore = log.count("is not reached; the 200 writes owed to it wait");
        if (switchedOff)
            device.switchOff(unanswered.port);
        else
            device.goAway();
        // A drag on each: the newest of each is i + 1000. The first finds the device away.
        touch(proxies[0], 500);
        ASSERT_TRUE(waitFor([&] { return proxies[0]->XhasOwedWrite() && !proxies[0]->XisWriterActive(); }));
        for (int i = 0; i < C_controls; ++i)
        {
            touch(proxies[i], i + 500);
            touch(proxies[i], i + 1000);
        }
        ASSERT_TRUE(waitFor([&] {
            for (auto* proxy : proxies)
                if (!proxy->XhasOwedWrite() || proxy->XisWriterActive())
                    return false;
            return true;
        }, 20000));
        if (switchedOff)
            network.manager->XupdateDSPProxyOnlineStatus(C_deviceKey, false);

        auto logBytes = [&] { return log.lines().joinIntoString("\n").getNumBytesAsUTF8(); };
        const size_t logBefore = logBytes();
        int mostThreads = pooledWorkersOfProcess();
        for (int tick = 0; tick < C_ticks; ++tick)
        {
            network.manager->XtimerCallback();
            for (int step = 0; step < 10; ++step) // the tick's 100 ms, watched
            {
                mostThreads = std::max(mostThreads, pooledWorkersOfProcess());
                juce::Thread::sleep(10);
            }
        }
        EXPECT_LE(mostThreads, threadsBefore + 32);
        // At most 64 KiB a minute: 1092 bytes a tick.
        EXPECT_LE(logBytes() - logBefore, (size_t) C_ticks * 65536 / 60);
        EXPECT_EQ(log.count("is not reached; the 200 writes owed to it wait"), absencesBefore + 1);

        // The device is back: each control's newest value arrives once, through few writers.
        auto setsSince = [&](size_t i, std::chrono::steady_clock::time_point since) {
            std::vector<std::string> values;
            for (auto& set : device.setsOf(ids[i]->controlString.toStdString()))
                if (set.time >= since)
                    values.push_back(AwayKaltorDevice::valueOf(set));
            return values;
        };
        const auto back = std::chrono::steady_clock::now();
        device.comeBack();
        if (switchedOff)
            network.manager->XupdateDSPProxyOnlineStatus(C_deviceKey, true);
        else
            network.manager->XtimerCallback();
        ASSERT_TRUE(waitFor([&] {
            mostThreads = std::max(mostThreads, pooledWorkersOfProcess());
            for (auto* proxy : proxies)
                if (proxy->XhasOwedWrite() || proxy->XgetWriteState() != XDSPProxy::C_stateIdle)
                    return false;
            return true;
        }, 30000));
        EXPECT_LE(mostThreads, threadsBefore + 32);
        for (int i = 0; i < C_controls; ++i)
            EXPECT_EQ(setsSince((size_t) i, back), std::vector<std::string> { std::to_string(i + 1000) }) << i;
        EXPECT_EQ(log.count("is reached again; the 200 writes owed to it go now"), absencesBefore + 1);

        // The user's next touch goes at once, and the device's own values show again after it.
        touch(proxies[7], 42);
        ASSERT_TRUE(waitFor([&] { return setsSince(7, back).size() == 2; }));
        EXPECT_EQ(setsSince(7, back).back(), "42");
        ASSERT_TRUE(waitIdle(proxies[7]));
        devicePushes(*ids[7], "43");
        EXPECT_TRUE(waitFor([&] { return (int) proxies[7]->XgetCachedValue() == 43; }));
    }
}

TEST_F(DormekValueProxyKaltorAway, ASetThatWaitedForTheConnectionCarriesTheNewestValueAndTheNextIsSpaced)
{
    // The device holds its reply to one control's Set; the user drags another control meanwhile,
    // whose Set waits for the device's connection. Once the device answers, that Set carries the
    // newest value of the drag, and that control's Sets reach the device at least 100 ms apart,
    // also through the user's next drag.
    auto heldId = kaltorParameter(C_deviceKey, 2);
    auto draggedId = kaltorParameter(C_deviceKey, 3);
    auto* held = hold(*heldId);
    auto* dragged = hold(*draggedId);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(dragged, nullptr);
    const std::string heldTarget = heldId->controlString.toStdString();
    const std::string target = draggedId->controlString.toStdString();

    device.fallSilent();
    touch(held, 1);
    ASSERT_TRUE(waitFor([&] { return device.setsOf(heldTarget).size() == 1; }));
    for (int v = 10; v <= 15; ++v)
    {
        touch(dragged, v);
        juce::Thread::sleep(30); // the drag's pace
    }
    EXPECT_TRUE(device.setsOf(target).empty());
    device.speak();
    auto valuesSent = [&] {
        std::vector<std::string> values;
        for (auto& set : device.setsOf(target))
            values.push_back(AwayKaltorDevice::valueOf(set));
        return values;
    };
    ASSERT_TRUE(waitFor([&] { return !valuesSent().empty(); }));
    ASSERT_TRUE(waitIdle(dragged));
    EXPECT_EQ(valuesSent(), std::vector<std::string> { "15" });

    // The user's next drag.
    for (int v = 20; v <= 25; ++v)
    {
        touch(dragged, v);
        juce::Thread::sleep(30); // the drag's pace
    }
    ASSERT_TRUE(waitFor([&] { return valuesSent().back() == "25"; }));
    ASSERT_TRUE(waitIdle(dragged));
    const auto sets = device.setsOf(target);
    ASSERT_GE(sets.size(), 2u);
    for (size_t i = 1; i < sets.size(); ++i)
        EXPECT_GE(millisecondsBetween(sets[i - 1], sets[i]), 100.0 - 1.0) << i;
    const auto values = valuesSent();
    EXPECT_EQ(std::set<std::string>(values.begin(), values.end()).size(), values.size()) << "no value twice";
}
