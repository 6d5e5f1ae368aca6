// The Kaltor DSP processor's record getters (its queued commands stand with the family's), and the QVL unit's settings sent
// at once through the Kaltor service on the caller's thread.
#include "model/device/XBrivantaPhysicalDevice.h"

#include "core/XLogger.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"

// ------------------------------------------------------------------------------------------ Kaltor DSP

std::unique_ptr<XKaltorDeviceID> XKaltorDSPPhysicalDevice::xdspRecord() const
{
    return dynamic_cast<XKaltorDSPDeviceProxy*>(proxy) != nullptr ? xkaltorRecord() : nullptr;
}

juce::String XKaltorDSPPhysicalDevice::XgetPhysicalDeviceNetlistHash()
{
    const auto record = xdspRecord();
    return record != nullptr ? record->netlistHash : juce::String();
}

juce::String XKaltorDSPPhysicalDevice::XgetPhysicalDeviceSchematicHash()
{
    const auto record = xdspRecord();
    return record != nullptr ? record->schematicHash : juce::String();
}

juce::String XKaltorDSPPhysicalDevice::XgetPhysicalDevicePresetHash(juce::uint16 preset)
{
    const auto record = xdspRecord();
    if (record == nullptr || !record->presetHashes.contains(preset))
        return {};
    return record->presetHashes[preset];
}

juce::String XKaltorDSPPhysicalDevice::XgetPhysicalPokanaConfigFileHash()
{
    const auto record = xdspRecord();
    return record != nullptr ? record->configurationHashes[3] : juce::String();
}

DormekDSPSamplingRate XKaltorDSPPhysicalDevice::XgetPhysicalDeviceSamplingRate()
{
    const auto record = xdspRecord();
    return record != nullptr ? (DormekDSPSamplingRate) record->samplingRate : DORMEK_SAMPLING_RATE_48K;
}

bool XKaltorDSPPhysicalDevice::XhasDanteOptionCardInstalled()
{
    const auto record = xdspRecord();
    return record != nullptr && record->cardIDs[0] != 0;
}

// ------------------------------------------------------------------------------------------ QVL unit

bool XKaltorQVLIOPhysicalDevice::xsend(int target, const juce::String& value, bool text)
{
    auto* qvl = dynamic_cast<XKaltorQVLIODeviceProxy*>(proxy);
    if (qvl == nullptr)
        return false;
    // The service refuses a record that is not a Kaltor one: nothing leaves the machine then.
    const auto record = qvl->XcopyDeviceID();
    const juce::String targetText(XKaltorMessage::C_systemTarget[target]);
    return text ? XKaltorService::XsendTCPStringCommand(record.get(), DORMEK_KALTOR_CMD_SET_STR, targetText, value)
                : XKaltorService::XsendTCPCommand(record.get(), DORMEK_KALTOR_CMD_SET, targetText, value);
}

bool XKaltorQVLIOPhysicalDevice::xsetAmplifier(int target, const juce::String& value,
                                               const std::function<void(XKaltorDeviceID::XAmplifierBlock&)>& change)
{
    auto* qvl = dynamic_cast<XKaltorQVLIODeviceProxy*>(proxy);
    if (qvl == nullptr)
        return false;
    const bool written = qvl->XchangeDeviceID([&](XDeviceID& id) {
        auto* kaltor = dynamic_cast<XKaltorDeviceID*>(&id);
        if (kaltor == nullptr)
            return false;
        if (change)
            change(kaltor->amplifier);
        return true;
    });
    return written && xsend(target, value, false);
}

namespace
{
juce::String flagText(bool on) { return on ? "1" : "0"; }
} // namespace

bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTBroadcastName(const juce::String& name)
{
    return xsend(DORMEK_TARGET_CPU_BT_BROADCAST_NAME, name, true);
}
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTConnectionMode(DormekBluetoothConnectMode mode)
{
    return xsend(DORMEK_TARGET_CPU_BT_CONNECTION_MODE, juce::String((int) mode), false);
}
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTSupportedProfile(DormekBluetoothProfile profile)
{
    return xsend(DORMEK_TARGET_CPU_BT_SUPPORTED_PROFILE, juce::String((int) profile), false);
}
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTPINEnable(bool enable)
{
    return xsend(DORMEK_TARGET_CPU_BT_PIN, flagText(enable), false);
}
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTPINCode(const juce::String& code)
{
    return xsend(DORMEK_TARGET_CPU_BT_PIN_CODE, code, true);
}
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTClearPairing()
{
    return xsend(DORMEK_TARGET_CPU_BT_CLEAR_PAIRING, "1", false);
}
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTDisconnect() { return xsend(DORMEK_TARGET_CPU_BT_DISCONNECT, "1", false); }
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceBTConfigApply()
{
    return xsend(DORMEK_TARGET_CPU_BT_CONFIG_APPLY, "1", false);
}
bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceUSBConnectionType(DormekUSBConnectionType type)
{
    return xsend(DORMEK_TARGET_CPU_USB_ID, juce::String((int) type), false);
}

bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceAmpChannelConfig(int out1, int out2, int out3, int out4)
{
    auto* qvl = dynamic_cast<XKaltorQVLIODeviceProxy*>(proxy);
    const auto record = xkaltorRecord();
    if (qvl == nullptr || record == nullptr)
        return false;
    XKaltorNumericMessage message;
    bool sent = message.XinitializeMessage(DORMEK_KALTOR_CMD_SET, 0);
    const int outputs[4] = { out1, out2, out3, out4 };
    for (int i = 0; i < 4 && sent; ++i)
        sent = message.XaddNumericSystemSegment(DORMEK_KALTOR_CMD_SET,
                                                (DormekSystemTargetID) (DORMEK_TARGET_CPU_MORVA_AMP_OUT1_CONFIG + i),
                                                outputs[i])
               != 0;
    sent = sent && message.XaddNumericSystemSegment(DORMEK_KALTOR_CMD_SET, DORMEK_TARGET_CPU_MORVA_AMP_CONFIG_APPLY, 1) != 0;
    if (sent)
    {
        juce::MemoryBlock reply(1024);
        unsigned int replyLength = 0;
        sent = XKaltorService::xtcpSendControlCommandAndGetReply(record.get(), &message, reply, replyLength);
    }
    if (!sent)
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XsendDeviceAmpChannelConfig: Error sending message");
    return sent;
}

bool XKaltorQVLIOPhysicalDevice::xsetChannelName(int channel, const juce::String& name)
{
    if (xkaltorRecord() == nullptr)
        return false;
    return xsend(DORMEK_TARGET_CPU_MORVA_AMP_CH1_NAME + channel, name, true);
}

bool XKaltorQVLIOPhysicalDevice::xsetChannelMute(int channel, bool mute)
{
    return xsetAmplifier(DORMEK_TARGET_CPU_MORVA_AMP_CH1_MUTE + channel, flagText(mute),
                         [&](XKaltorDeviceID::XAmplifierBlock& a) { a.channelMute[channel] = mute; });
}

bool XKaltorQVLIOPhysicalDevice::xsetChannelTest(int channel, int value)
{
    return xsetAmplifier(DORMEK_TARGET_CPU_MORVA_AMP_CH1_TEST + channel, juce::String(value),
                         [&](XKaltorDeviceID::XAmplifierBlock& a) { a.channelTest[channel] = value; });
}

bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceAmpMasterMute(bool mute)
{
    return xsetAmplifier(DORMEK_TARGET_CPU_MORVA_AMP_MASTER_MUTE, flagText(mute),
                         [&](XKaltorDeviceID::XAmplifierBlock& a) { a.masterMute = mute; });
}

bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceAmpTestTone(int tone)
{
    return xsetAmplifier(DORMEK_TARGET_CPU_MORVA_AMP_TEST_TONE, juce::String(tone),
                         [&](XKaltorDeviceID::XAmplifierBlock& a) { a.testTone = tone; });
}

bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceAmpTestVolume(int volume)
{
    return xsetAmplifier(DORMEK_TARGET_CPU_MORVA_AMP_TEST_VOL, juce::String(volume),
                         [&](XKaltorDeviceID::XAmplifierBlock& a) { a.testVolume = volume; });
}

bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceAmpStartTest(int)
{
    return xsetAmplifier(DORMEK_TARGET_CPU_MORVA_AMP_START_TEST, "1",
                         [](XKaltorDeviceID::XAmplifierBlock& a) { a.startTest = 1; });
}

bool XKaltorQVLIOPhysicalDevice::XsetPhysicalDeviceAmpTestCmd(const juce::MemoryBlock& block)
{
    if (dynamic_cast<XKaltorQVLIODeviceProxy*>(proxy) == nullptr || block.getSize() != C_powerTestLength)
        return false;
    const auto record = xkaltorRecord();
    return record != nullptr
           && XKaltorService::XsendTCPBinaryCommand(
               record.get(), DORMEK_KALTOR_CMD_UPLOAD,
               juce::String(XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_MORVA_AMP_POWER_TEST]),
               static_cast<const unsigned char*>(block.getData()), (int) C_powerTestLength);
}
