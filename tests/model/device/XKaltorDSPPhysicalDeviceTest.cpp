// The Kaltor DSP processor's getters and queued commands against a real Kaltor DSP proxy whose
// pooled commands are recorded, and the QVL unit's settings against a real QVL proxy whose peer is
// a simulated device on loopback: the frames are read off the wire.
#include <gtest/gtest.h>

#include "ids/XBrivantaDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "net/XKaltorService.h"
#include "net/XTCPKaltorClient.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XKaltorWireFrames.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestLogCapture.h"

using namespace kaltor_wire;

namespace
{
class KaltorDSPDevice : public ::testing::Test
{
protected:
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }
};

/** A QVL unit proxy whose record points at the simulated device, which answers "Ok" (or what the
    test sets) to every request. */
class QVLUnit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.busyPauseMilliseconds = 200;
        service.deviceControlPort = control.port;
        service.XstartClient();
        answerOk(true);
        auto* record = new XKaltorDeviceID();
        record->deviceID = XKaltorService::C_noUpdateDeviceID;
        record->ipText = "127.0.0.1";
        record->controlPort = (uint32_t) control.port;
        proxy = std::make_unique<XKaltorQVLIODeviceProxy>(record);
        device = std::make_unique<XKaltorQVLIOPhysicalDevice>(proxy.get());
    }
    void TearDown() override
    {
        device.reset();
        proxy.reset();
        service.XstopClient();
        service.busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
        service.deviceControlPort = XKaltorService::C_controlPort;
    }
    void answerOk(bool ok)
    {
        control.setResponder([ok](const std::string& frame) {
            if (isKeepAlive(frame))
                return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
            return ok ? numericFrame("Ok") : numericFrame("Error", { { "/Int/Error", "3" } });
        });
    }
    /** Frames of the control connection other than keep-alives. */
    std::vector<std::string> requests()
    {
        std::vector<std::string> result;
        for (auto& frame : control.frames())
            if (!isKeepAlive(frame))
                result.push_back(frame);
        return result;
    }
    XKaltorDeviceID::XAmplifierBlock amplifier()
    {
        const auto copy = proxy->XcopyDeviceID();
        return static_cast<XKaltorDeviceID*>(copy.get())->amplifier;
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    XTestLogCapture log;
    XKaltorDevicePeer control;
    std::unique_ptr<XKaltorQVLIODeviceProxy> proxy;
    std::unique_ptr<XKaltorQVLIOPhysicalDevice> device;
};
} // namespace

// ---------------------------------------------------------------- Kaltor DSP processor

TEST_F(KaltorDSPDevice, GettersReadTheKaltorRecordAndGiveDefaultsWithoutOne)
{
    auto* record = new XKaltorDeviceID();
    record->netlistHash = "n1";
    record->schematicHash = "s1";
    record->presetHashes.set(3, "p3");
    record->configurationHashes[3] = "q1";
    record->samplingRate = DORMEK_SAMPLING_RATE_96K;
    record->cardIDs[0] = 7;
    XKaltorDSPDeviceProxy kaltor(record);
    XKaltorDSPPhysicalDevice device(&kaltor);
    EXPECT_EQ(device.XgetPhysicalDeviceNetlistHash(), "n1");
    EXPECT_EQ(device.XgetPhysicalDeviceSchematicHash(), "s1");
    EXPECT_EQ(device.XgetPhysicalDevicePresetHash(3), "p3");
    EXPECT_EQ(device.XgetPhysicalDevicePresetHash(5), "") << "no entry 5";
    EXPECT_EQ(device.XgetPhysicalPokanaConfigFileHash(), "q1");
    EXPECT_EQ(device.XgetPhysicalDeviceSamplingRate(), DORMEK_SAMPLING_RATE_96K);
    EXPECT_TRUE(device.XhasDanteOptionCardInstalled());

    // A Kaltor DSP proxy holding a record of another family, and a proxy of another family.
    auto* foreignRecord = new XBrivantaDeviceID();
    foreignRecord->netlistHash = "b1";
    foreignRecord->presetHashes.set(3, "b3");
    XKaltorDSPDeviceProxy holdingForeign(foreignRecord);
    XBrivantaDSPDeviceProxy brivanta(new XBrivantaDeviceID());
    for (XDeviceProxy* other : { (XDeviceProxy*) &holdingForeign, (XDeviceProxy*) &brivanta })
    {
        XKaltorDSPPhysicalDevice without(other);
        EXPECT_EQ(without.XgetPhysicalDeviceNetlistHash(), "");
        EXPECT_EQ(without.XgetPhysicalDeviceSchematicHash(), "");
        EXPECT_EQ(without.XgetPhysicalDevicePresetHash(3), "");
        EXPECT_EQ(without.XgetPhysicalPokanaConfigFileHash(), "");
        EXPECT_EQ((int) without.XgetPhysicalDeviceSamplingRate(), 0);
        EXPECT_FALSE(without.XhasDanteOptionCardInstalled());
    }
}

TEST_F(KaltorDSPDevice, SamplingRateAndBackupQueueTheirCommands)
{
    Recording<XKaltorDSPDeviceProxy> kaltor(new XKaltorDeviceID());
    XKaltorDSPPhysicalDevice device(&kaltor);
    device.XsetDeviceSamplingRate(DORMEK_SAMPLING_RATE_192K);
    auto ran = kaltor.next();
    EXPECT_EQ(ran.number, 36);
    ASSERT_EQ(ran.values.size(), 1);
    EXPECT_TRUE(ran.values[0].equalsWithSameType(2));
    device.XreadProjectBackupFile("/tmp/backup.zip");
    ran = kaltor.next();
    EXPECT_EQ(ran.number, 37);
    ASSERT_EQ(ran.values.size(), 1);
    EXPECT_EQ(ran.values[0].toString(), "/tmp/backup.zip");

    Recording<XBrivantaDSPDeviceProxy> brivanta(new XBrivantaDeviceID());
    XKaltorDSPPhysicalDevice foreign(&brivanta);
    foreign.XsetDeviceSamplingRate(DORMEK_SAMPLING_RATE_96K);
    foreign.XreadProjectBackupFile("/tmp/x");
    XProxyProcessorPool::XdeleteInstance(); // every queued command has run
    EXPECT_EQ(brivanta.count(), 0u);
}

// ---------------------------------------------------------------- QVL unit

TEST_F(QVLUnit, EachSettingSendsOneFrameToItsTarget)
{
    struct Case
    {
        const char* what;
        std::function<bool()> call;
        std::string frame;
    };
    const Case cases[] = {
        { "name", [&] { return device->XsetPhysicalDeviceBTBroadcastName("Hall A"); },
          stringFrame("SetStr", { { "/CPU/BT/BroadcastName", "Hall A" } }) },
        { "mode", [&] { return device->XsetPhysicalDeviceBTConnectionMode(DORMEK_BT_CONNECT_RECONNECT); },
          numericFrame("Set", { { "/CPU/BT/ConnectionMode", "1" } }) },
        { "profile", [&] { return device->XsetPhysicalDeviceBTSupportedProfile(DORMEK_BT_PROFILE_HFP_A2DP_AVRCP); },
          numericFrame("Set", { { "/CPU/BT/SupportedProfile", "2" } }) },
        { "pin off", [&] { return device->XsetPhysicalDeviceBTPINEnable(false); },
          numericFrame("Set", { { "/CPU/BT/PIN", "0" } }) },
        { "pin code", [&] { return device->XsetPhysicalDeviceBTPINCode("0042"); },
          stringFrame("SetStr", { { "/CPU/BT/PinCode", "0042" } }) },
        { "clear", [&] { return device->XsetPhysicalDeviceBTClearPairing(); },
          numericFrame("Set", { { "/CPU/BT/ClearPairing", "1" } }) },
        { "disconnect", [&] { return device->XsetPhysicalDeviceBTDisconnect(); },
          numericFrame("Set", { { "/CPU/BT/Disconnect", "1" } }) },
        { "apply", [&] { return device->XsetPhysicalDeviceBTConfigApply(); },
          numericFrame("Set", { { "/CPU/BT/ConfigApply", "1" } }) },
        { "usb", [&] { return device->XsetPhysicalDeviceUSBConnectionType(DORMEK_USB_LINE_IN_OUT); },
          numericFrame("Set", { { "/CPU/USB/ID", "2" } }) },
        { "channel config", [&] { return device->XsetPhysicalDeviceAmpChannelConfig(1, 0, -2, 3); },
          numericFrame("Set", { { "/CPU/MORVA-AMP/Out1Config", "1" },
                                { "/CPU/MORVA-AMP/Out2Config", "0" },
                                { "/CPU/MORVA-AMP/Out3Config", "-2" },
                                { "/CPU/MORVA-AMP/Out4Config", "3" },
                                { "/CPU/MORVA-AMP/ConfigApply", "1" } }) },
        { "ch4 name", [&] { return device->XsetPhysicalDeviceAmpCh4Name("Lobby"); },
          stringFrame("SetStr", { { "/CPU/MORVA-AMP/Ch4Name", "Lobby" } }) },
        { "master mute", [&] { return device->XsetPhysicalDeviceAmpMasterMute(true); },
          numericFrame("Set", { { "/CPU/MORVA-AMP/MasterMute", "1" } }) },
        { "ch3 mute", [&] { return device->XsetPhysicalDeviceAmpCh3Mute(true); },
          numericFrame("Set", { { "/CPU/MORVA-AMP/Ch3Mute", "1" } }) },
        { "ch2 test", [&] { return device->XsetPhysicalDeviceAmpCh2Test(-6); },
          numericFrame("Set", { { "/CPU/MORVA-AMP/Ch2Test", "-6" } }) },
        { "tone", [&] { return device->XsetPhysicalDeviceAmpTestTone(4); },
          numericFrame("Set", { { "/CPU/MORVA-AMP/TestTone", "4" } }) },
        { "volume", [&] { return device->XsetPhysicalDeviceAmpTestVolume(30); },
          numericFrame("Set", { { "/CPU/MORVA-AMP/TestVol", "30" } }) },
        { "start test", [&] { return device->XsetPhysicalDeviceAmpStartTest(0); },
          numericFrame("Set", { { "/CPU/MORVA-AMP/StartTest", "1" } }) },
    };
    size_t before = 0;
    for (const auto& c : cases)
    {
        EXPECT_TRUE(c.call()) << c.what;
        const auto sent = requests();
        ASSERT_EQ(sent.size(), before + 1) << c.what;
        EXPECT_EQ(sent.back(), c.frame) << c.what;
        before = sent.size();
    }
    const auto a = amplifier();
    EXPECT_TRUE(a.masterMute);
    EXPECT_TRUE(a.channelMute[2]);
    EXPECT_FALSE(a.channelMute[1]);
    EXPECT_EQ(a.channelTest[1], -6);
    EXPECT_EQ(a.testTone, 4);
    EXPECT_EQ(a.testVolume, 30);
    EXPECT_EQ(a.startTest, 1) << "the argument 0 is not used";
}

TEST_F(QVLUnit, OnlyAnEightBytePowerTestBlockIsUploaded)
{
    const char bytes[9] = { 1, 0, 2, 13, 27, 0, 7, 8, 9 };
    for (size_t size : { 7, 9, 0 })
        EXPECT_FALSE(device->XsetPhysicalDeviceAmpTestCmd(juce::MemoryBlock(bytes, size))) << size;
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(device->XsetPhysicalDeviceAmpTestCmd(juce::MemoryBlock(bytes, 8)));
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].rfind(kEsc + "Upload ", 0), 0u) << sent[0];
    const auto [target, data] = binaryOf(sent[0]);
    EXPECT_EQ(target, "/CPU/MORVA-AMP/PowerTest");
    EXPECT_EQ(data, std::string(bytes, 8));
}

TEST_F(QVLUnit, AFailedExchangeIsReportedAndTheRecordKeepsTheValue)
{
    answerOk(false);
    EXPECT_FALSE(device->XsetPhysicalDeviceAmpCh1Mute(true));
    EXPECT_TRUE(amplifier().channelMute[0]) << "written before the exchange, not rolled back";
    EXPECT_FALSE(device->XsetPhysicalDeviceAmpChannelConfig(1, 2, 3, 4));
    EXPECT_EQ(log.count("XKaltorService->XsendDeviceAmpChannelConfig: Error sending message"), 1);
    EXPECT_FALSE(device->XsetPhysicalDeviceBTPINEnable(true));
    EXPECT_EQ(requests().size(), 3u);

    // No device listening at all: a failure too, never a success.
    auto* record = new XKaltorDeviceID();
    record->deviceID = XKaltorService::C_noUpdateDeviceID + 1;
    record->ipText = "127.0.0.1";
    record->controlPort = 1; // nothing listens there
    XKaltorQVLIODeviceProxy unreachable(record);
    XKaltorQVLIOPhysicalDevice away(&unreachable);
    EXPECT_FALSE(away.XsetPhysicalDeviceAmpMasterMute(true));
    EXPECT_FALSE(away.XsetPhysicalDeviceBTDisconnect());
}

TEST_F(QVLUnit, WithoutAKaltorRecordOrAQVLProxyNothingLeavesTheMachine)
{
    XKaltorQVLIODeviceProxy foreignRecord(new XBrivantaDeviceID());
    XKaltorQVLIOPhysicalDevice onForeign(&foreignRecord);
    auto* record = new XKaltorDeviceID();
    record->ipText = "127.0.0.1";
    record->controlPort = (uint32_t) control.port;
    XKaltorDSPDeviceProxy notQVL(record);
    XKaltorQVLIOPhysicalDevice onDSP(&notQVL);
    const char bytes[8] = {};
    for (auto* d : { &onForeign, &onDSP })
    {
        EXPECT_FALSE(d->XsetPhysicalDeviceBTPINEnable(true));
        EXPECT_FALSE(d->XsetPhysicalDeviceBTBroadcastName("x"));
        EXPECT_FALSE(d->XsetPhysicalDeviceAmpChannelConfig(1, 1, 1, 1));
        EXPECT_FALSE(d->XsetPhysicalDeviceAmpCh1Name("x"));
        EXPECT_FALSE(d->XsetPhysicalDeviceAmpMasterMute(true));
        EXPECT_FALSE(d->XsetPhysicalDeviceAmpStartTest(1));
        EXPECT_FALSE(d->XsetPhysicalDeviceAmpTestCmd(juce::MemoryBlock(bytes, 8)));
    }
    const auto copy = notQVL.XcopyDeviceID();
    EXPECT_FALSE(static_cast<XKaltorDeviceID*>(copy.get())->amplifier.masterMute) << "nothing written either";
    EXPECT_TRUE(requests().empty());
}
