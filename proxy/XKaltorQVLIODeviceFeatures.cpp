// The Bluetooth, USB and amplifier state of a QVL unit: one "Get" of the numeric keys and one
// "GetStr" of the text keys on the unit's control connection, the values stored in the record in
// one step after both replies. The thread of the command or online action; no lock of its own.
#include "proxy/XKaltorQVLIODeviceProxy.h"

#include <algorithm>

#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XUtility.h"

namespace
{
/** The key's value text, empty when the replies did not carry it. */
juce::String textOf(const std::map<int, juce::String>& values, DormekSystemTargetID target)
{
    auto found = values.find((int) target);
    return found != values.end() ? found->second : juce::String();
}
/** The decimal number at the start of the text, 0 when it has none. */
int32_t numberOf(const std::map<int, juce::String>& values, DormekSystemTargetID target)
{
    return XUtility::XreadInt32(textOf(values, target));
}
/** Bluetooth and USB flags: true exactly for the text "1". */
bool flagOf(const std::map<int, juce::String>& values, DormekSystemTargetID target)
{
    return textOf(values, target) == "1";
}
DormekSystemTargetID amp(int offset)
{
    return (DormekSystemTargetID) (DORMEK_TARGET_CPU_MORVA_AMP_MIC_NAME + offset);
}
} // namespace

bool XKaltorQVLIODeviceProxy::xreadFeature(const char* operation, const XFeatureKey* keys, int count,
                                           std::map<int, juce::String>& values)
{
    XKaltorNumericMessage numeric;
    XKaltorStringMessage text;
    numeric.XinitializeMessage(DORMEK_KALTOR_CMD_GET, 0);
    text.XinitializeMessage(DORMEK_KALTOR_CMD_GET_STR, 0);
    for (int i = 0; i < count; ++i)
    {
        auto& message = keys[i].text ? static_cast<XKaltorMessage&>(text) : static_cast<XKaltorMessage&>(numeric);
        XaddKaltorTextSegment(message, keys[i].text ? DORMEK_KALTOR_CMD_GET_STR : DORMEK_KALTOR_CMD_GET,
                              XKaltorMessage::C_systemTarget[keys[i].target], "0", operation);
    }
    auto address = xaddressCopy();
    auto* service = XKaltorService::XgetInstance();
    std::map<int, juce::String> read;
    for (int pass = 0; pass < 2; ++pass)
    {
        auto& request = pass == 0 ? static_cast<XKaltorMessage&>(numeric) : static_cast<XKaltorMessage&>(text);
        juce::MemoryBlock reply(1024);
        unsigned int replyLength = 0;
        // Logs "XKaltorService::<operation>: Null device..." or "XKaltorService-><operation>: Error
        // writing TCP message..." itself.
        if (!service->xrequestWithReply(operation, address.get(), request, reply, replyLength))
            return false;
        XreadFeatureReply(static_cast<unsigned char*>(reply.getData()),
                          (unsigned int) std::min<size_t>(replyLength, reply.getSize()), pass == 1, keys, count, read);
    }
    values.swap(read);
    return true;
}

void XKaltorQVLIODeviceProxy::XreadFeatureReply(unsigned char* reply, unsigned int length, bool text,
                                                const XFeatureKey* keys, int count, std::map<int, juce::String>& values)
{
    std::unique_ptr<XKaltorMessage> answer;
    if (text)
        answer = std::make_unique<XKaltorStringMessage>();
    else
        answer = std::make_unique<XKaltorNumericMessage>();
    if (reply == nullptr || !answer->XinterpretMessageBuffer(reply, length))
        return; // an "Ok" that does not parse leaves the values at their start
    XKaltorSegmentReader reader(*answer);
    XKaltorSegment segment;
    while (reader.Xnext(segment))
        for (int i = 0; i < count; ++i)
            if (keys[i].target == segment.target && keys[i].text == text)
                values[(int) segment.target] = XsegmentText(segment.data, segment.dataLength);
}

bool XKaltorQVLIODeviceProxy::xreadDeviceBluetoothInfo()
{
    std::map<int, juce::String> v;
    if (!xreadFeature("XreadDeviceBluetoothInfo", C_bluetoothKeys, C_bluetoothKeyCount, v))
        return false;
    XKaltorDeviceID::XBluetoothBlock block;
    block.enabled = flagOf(v, DORMEK_TARGET_CPU_BT_ENABLE);
    block.broadcastName = textOf(v, DORMEK_TARGET_CPU_BT_BROADCAST_NAME);
    block.pairing = flagOf(v, DORMEK_TARGET_CPU_BT_PAIRING);
    block.led = flagOf(v, DORMEK_TARGET_CPU_BT_LED);
    block.connectionMode = numberOf(v, DORMEK_TARGET_CPU_BT_CONNECTION_MODE);
    block.supportedProfile = numberOf(v, DORMEK_TARGET_CPU_BT_SUPPORTED_PROFILE);
    block.pinRequired = flagOf(v, DORMEK_TARGET_CPU_BT_PIN);
    block.pinCode = textOf(v, DORMEK_TARGET_CPU_BT_PIN_CODE);
    if (!xchangeKaltorRecord([&](XKaltorDeviceID& record) {
            record.bluetooth = block;
            return true;
        }))
        return false;
    XsendAction(C_actionStatusFlags);
    return true;
}

bool XKaltorQVLIODeviceProxy::xreadDeviceUSBInfo()
{
    std::map<int, juce::String> v;
    if (!xreadFeature("XreadDeviceUSBInfo", C_usbKeys, C_usbKeyCount, v))
        return false;
    XKaltorDeviceID::XUSBBlock block;
    block.enabled = flagOf(v, DORMEK_TARGET_CPU_USB_ENABLE);
    block.name = textOf(v, DORMEK_TARGET_CPU_USB_NAME);
    block.id = numberOf(v, DORMEK_TARGET_CPU_USB_ID);
    if (!xchangeKaltorRecord([&](XKaltorDeviceID& record) {
            record.usb = block;
            return true;
        }))
        return false;
    XsendAction(C_actionStatusFlags);
    return true;
}

bool XKaltorQVLIODeviceProxy::xreadDeviceAmpInfo()
{
    std::map<int, juce::String> v;
    if (!xreadFeature("XreadDeviceAmpInfo", C_amplifierKeys, C_amplifierKeyCount, v))
        return false;
    // Amplifier flags are numbers: any value but 0 is on.
    XKaltorDeviceID::XAmplifierBlock block;
    block.micName = textOf(v, amp(0));
    block.inputStatus = numberOf(v, amp(5));
    for (int c = 0; c < 4; ++c)
    {
        block.channelName[c] = textOf(v, amp(1 + c));
        block.outputStatus[c] = numberOf(v, amp(6 + c));
        block.channelTest[c] = numberOf(v, amp(10 + c));
        block.channelImpedance[c] = numberOf(v, amp(20 + c));
        block.channelMute[c] = numberOf(v, amp(25 + c)) != 0;
        block.outputConfig[c] = numberOf(v, amp(29 + c));
    }
    block.testTone = numberOf(v, amp(14));
    block.testVolume = numberOf(v, amp(15));
    block.startTest = numberOf(v, amp(16));
    block.inputPower = numberOf(v, amp(18));
    block.standby = numberOf(v, amp(19)) != 0;
    block.masterMute = numberOf(v, amp(24)) != 0;
    if (!xchangeKaltorRecord([&](XKaltorDeviceID& record) {
            record.amplifier = block;
            return true;
        }))
        return false;
    XsendAction(C_actionStatusFlags);
    return true;
}
