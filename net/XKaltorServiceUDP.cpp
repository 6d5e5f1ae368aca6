// The Kaltor service's received datagrams (UDP port 19153): heartbeats of other devices, the UDP
// reachability test, remote resets and Ethernet set-up. Runs on the UDP server's processor
// threads; several datagrams may be handled at once. No lock of the service is held while
// listeners are called.
#include "net/XKaltorService.h"
#include "net/XKaltorServiceSegments.h"

#include "ids/XDeviceID.h"
#include "core/XLogger.h"
#include "net/XTCPKaltorClient.h"
#include "core/XUtility.h"

#include <cstring>

namespace
{
juce::String textOf(const XKaltorSegment& segment)
{
    return XUtility::XconvertBytesToString(segment.data, segment.dataLength);
}

bool isText(const XKaltorSegment& segment, const char* text)
{
    const auto length = std::strlen(text);
    return segment.dataLength == length && std::memcmp(segment.data, text, length) == 0;
}
} // namespace

void XKaltorService::XudpMessageHandler(juce::MemoryBlock& message, unsigned int messageLength, unsigned char*)
{
    const auto length = (unsigned int) juce::jmin((size_t) messageLength, message.getSize());
    XhandleUDPFrame(static_cast<const unsigned char*>(message.getData()), length);
}

bool XKaltorService::xcheckUDPSourceMac(const unsigned char* text, unsigned int length, unsigned long long& macValue) const
{
    if (text == nullptr)
        return false;
    if (length == ownMacText.getSize() && std::memcmp(text, ownMacText.getData(), length) == 0)
        return false;
    unsigned int textLength = 0;
    while (textLength < length && text[textLength] != 0)
        ++textLength;
    unsigned char mac[6] = {};
    if (!XUtility::XconvertStringToMacAddress(XUtility::XconvertBytesToString(text, textLength), mac))
        return false;
    unsigned long long value = 0;
    for (auto byte : mac)
        value = (value << 8) | byte;
    macValue = value;
    return true;
}

bool XKaltorService::xisAddressedHere(const unsigned char* data, unsigned int length) const
{
    if (data == nullptr)
        return false;
    if (length == ownMacText.getSize() && length > 0 && std::memcmp(data, ownMacText.getData(), length) == 0)
        return true;
    const juce::String& everyDevice = XKaltorMessage::C_systemBroadcastMacString;
    return length == (unsigned int) everyDevice.getNumBytesAsUTF8()
           && std::memcmp(data, everyDevice.toRawUTF8(), length) == 0;
}

void XKaltorService::XhandleUDPFrame(const unsigned char* bytes, unsigned int length)
{
    // The message reads the frame where it lies and decodes binary data into it: a copy of its
    // own keeps the caller's bytes as they came.
    juce::MemoryBlock copy(bytes, bytes != nullptr ? length : 0);
    auto* frame = static_cast<unsigned char*>(copy.getData());
    const auto frameLength = (unsigned int) copy.getSize();

    const DormekKaltorCommandID command = XKaltorMessage::XobtainValidateCommandID(frame, frameLength);
    switch (command)
    {
        case DORMEK_KALTOR_CMD_NONE:
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XudpMessageHandler: Invalid command. Skipping message");
            return;
        case DORMEK_KALTOR_CMD_HEART_BEAT: xhandleHeartBeat(frame, frameLength); return;
        case DORMEK_KALTOR_CMD_RUN: xhandleUDPTest(frame, frameLength); return;
        case DORMEK_KALTOR_CMD_RESET: xhandleReset(frame, frameLength); return;
        case DORMEK_KALTOR_CMD_SET_ETHERNET: xhandleEthernetSetup(frame, frameLength); return;
        default:
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XudpMessageHandler: Unexpected Message Command for UDP:"
                                          + juce::String((int) command));
            return;
    }
}

// ---------------------------------------------------------------- heartbeats of other devices

void XKaltorService::xhandleHeartBeat(unsigned char* frame, unsigned int length)
{
    XKaltorStringMessage message;
    if (!message.XinterpretMessageBuffer(frame, length))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XudpMessageHandler: Error processing heartbeat message");
        return;
    }
    XKaltorSegmentReader reader(message);
    XKaltorSegment segment;

    // Addressing: the sender's MAC, then the addressee.
    unsigned long long deviceID = 0;
    bool sourceSeen = false;
    bool admitted = false;
    while (reader.Xnext(segment))
    {
        if (segment.target == DORMEK_TARGET_INT_SRC_MAC && !sourceSeen)
        {
            sourceSeen = true;
            if (!xcheckUDPSourceMac(segment.data, segment.dataLength, deviceID))
                return; // the application's own heartbeat, or no MAC text
        }
        else if (segment.target == DORMEK_TARGET_INT_DEST_MAC)
        {
            admitted = xisAddressedHere(segment.data, segment.dataLength);
            break;
        }
    }
    if (!admitted)
        return;

    unsigned int status = 0;
    int controlPort = 0;
    juce::String ipAddress;
    bool statusSeen = false, portSeen = false, ipSeen = false;
    while (!(statusSeen && portSeen && ipSeen) && reader.Xnext(segment))
    {
        switch (segment.target)
        {
            case DORMEK_TARGET_SYS_STATUS:
                status = (unsigned int) XUtility::XreadInt32(textOf(segment));
                statusSeen = true;
                break;
            case DORMEK_TARGET_SYS_CTRL_PORT:
                controlPort = XUtility::XreadInt32(textOf(segment));
                portSeen = true;
                break;
            case DORMEK_TARGET_SYS_IP:
                ipAddress = textOf(segment);
                ipSeen = true;
                break;
            default: break;
        }
    }
    if (deviceID == 0 || ipAddress.isEmpty() || controlPort == 0)
        return;

    xnoteDeviceHeard(deviceID, ipAddress, true);
    xupdateGroupDeviceOnlineStatus(deviceID, ipAddress);

    bool duplicate = false, newDevice = false, deviceInfoNeeded = false;
    deviceServiceListeners.XcallEach([&](XKaltorDeviceServiceListener& listener) {
        listener.XDeviceHeartBeatReceived(deviceID, duplicate, newDevice, deviceInfoNeeded);
    });
    if (duplicate)
        return;

    // Set when a fetch thread takes over the rest of this heartbeat: the device is reported alive
    // only after its information has been handled, so that a new device's proxy knows the ports it
    // is to be reached on before it goes online.
    bool reportedByFetch = false;
    if (newDevice || deviceInfoNeeded)
    {
        juce::String gateway, subnetMask, model;
        bool dhcp = false;
        while (reader.Xnext(segment))
        {
            switch (segment.target)
            {
                case DORMEK_TARGET_SYS_GATEWAY: gateway = textOf(segment); break;
                case DORMEK_TARGET_SYS_SUBNET: subnetMask = textOf(segment); break;
                case DORMEK_TARGET_SYS_DHCP: dhcp = isText(segment, "1"); break;
                case DORMEK_TARGET_DEV_MODEL: model = textOf(segment); break;
                default: break;
            }
        }

        if (newDevice)
            deviceServiceListeners.XcallEach([&](XKaltorDeviceServiceListener& listener) {
                listener.XNewDeviceHeartBeatReceived(deviceID, model, ipAddress, gateway, subnetMask, dhcp);
            });

        if (deviceInfoNeeded && deviceInfoFetchEnabled)
        {
            bool connected = true;
            if (const auto pool = clients.XgetTCPClient())
                connected = pool->XcheckTCPConnectionExists(deviceID, ipAddress, controlPort);
            // The exchange runs on a fetch thread: a device that does not answer must not hold this
            // processor for the 55000 ms of its reply wait.
            if (!connected)
                reportedByFetch =
                    xqueueDeviceInfoFetch({ deviceID, ipAddress, controlPort, gateway, subnetMask, dhcp, status });
        }
    }
    if (reportedByFetch)
        return;

    deviceServiceListeners.XcallEach([&](XKaltorDeviceServiceListener& listener) {
        listener.XupdateDeviceOnlineCount(deviceID, status);
    });
}

// ---------------------------------------------------------------- UDP reachability test

void XKaltorService::xhandleUDPTest(unsigned char* frame, unsigned int length)
{
    XKaltorStringMessage message;
    if (!message.XinterpretMessageBuffer(frame, length))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XudpMessageHandler: Error processing UDP Run message");
        return;
    }
    XKaltorSegmentReader reader(message);
    XKaltorSegment segment;

    bool testRequested = false, testAnswered = false;
    bool sourceSeen = false, destinationSeen = false;
    unsigned long long senderID = 0;
    juce::MemoryBlock senderMacText;
    while (reader.Xnext(segment))
    {
        if (segment.target == DORMEK_TARGET_INT_SRC_MAC)
        {
            if (sourceSeen)
                continue;
            sourceSeen = true;
            if (!xcheckUDPSourceMac(segment.data, segment.dataLength, senderID))
                break;
            senderMacText.replaceAll(segment.data, segment.dataLength);
        }
        else if (segment.target == DORMEK_TARGET_INT_DEST_MAC)
        {
            if (destinationSeen)
                continue;
            destinationSeen = true;
            if (!xisAddressedHere(segment.data, segment.dataLength))
                break;
        }
        else if (segment.target == DORMEK_TARGET_INT_UDP_TEST)
        {
            testRequested = true;
        }
        else if (segment.target == DORMEK_TARGET_INT_UDP_TEST_RESP)
        {
            testAnswered = true;
        }
    }

    if (testRequested)
    {
        XDeviceID* device = ownDevice.load();
        if (senderMacText.isEmpty() || device == nullptr)
            return;
        const auto command = DORMEK_KALTOR_CMD_RUN;
        XKaltorStringMessage answer;
        answer.XinitializeMessage(command, 0);
        const juce::String ownMac = XUtility::XconvertMacAddressToString(device->mac);
        auto add = [&answer](int target, const void* data, size_t dataLength) {
            const char* name = XKaltorMessage::C_systemTarget[target];
            answer.XaddSegment(command, reinterpret_cast<const unsigned char*>(name), (unsigned int) std::strlen(name),
                               static_cast<const unsigned char*>(data), (unsigned int) dataLength);
        };
        add(DORMEK_TARGET_INT_SRC_MAC, ownMac.toRawUTF8(), ownMac.getNumBytesAsUTF8());
        add(DORMEK_TARGET_INT_DEST_MAC, senderMacText.getData(), senderMacText.getSize());
        add(DORMEK_TARGET_INT_UDP_TEST_RESP, "1", 1);
        xudpSendBroadcastCommandToAllInterfaces(&answer);
    }
    else if (testAnswered && senderID != 0)
    {
        deviceServiceListeners.XcallEach(
            [senderID](XKaltorDeviceServiceListener& listener) { listener.XDeviceUDPTestResultReceived(senderID); });
    }
}

// ---------------------------------------------------------------- remote reset

void XKaltorService::xhandleReset(unsigned char* frame, unsigned int length)
{
    XKaltorStringMessage message;
    if (message.XinterpretMessageBuffer(frame, length))
    {
        XKaltorSegmentReader reader(message);
        XKaltorSegment segment;
        bool sourceSeen = false, destinationSeen = false, addressed = false;
        unsigned long long senderID = 0;
        while (reader.Xnext(segment))
        {
            if (segment.target == DORMEK_TARGET_INT_SRC_MAC && !sourceSeen)
            {
                if (!xcheckUDPSourceMac(segment.data, segment.dataLength, senderID))
                    break;
                sourceSeen = true;
            }
            else if (segment.target == DORMEK_TARGET_INT_DEST_MAC && !destinationSeen)
            {
                destinationSeen = true;
                addressed = xisAddressedHere(segment.data, segment.dataLength);
                if (!addressed)
                    break;
            }
        }

        bool notStarted = false;
        if (addressed && sourceSeen && destinationSeen && resetStarted.compare_exchange_strong(notStarted, true))
        {
            controlCommandListeners.XcallEach([](XKaltorControlCommandListener& listener) { listener.XProcessDeviceReset(); });
            return;
        }
    }
    if (!resetStarted)
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XudpMessageHandler: Error processing UDP device reset message");
}

// ---------------------------------------------------------------- Ethernet set-up

void XKaltorService::xhandleEthernetSetup(unsigned char* frame, unsigned int length)
{
    XKaltorStringMessage message;
    if (message.XinterpretMessageBuffer(frame, length))
    {
        XKaltorSegmentReader reader(message);
        XKaltorSegment segment;
        bool sourceSeen = false, destinationSeen = false, failed = false;
        unsigned long long senderID = 0;
        unsigned char ip[4] = {}, gateway[4] = {}, subnetMask[4] = {}, dnsServer[4] = {};
        bool dhcp = true;

        auto readAddress = [&segment](unsigned char* address) {
            return XUtility::XconvertStringToIPAddress(textOf(segment), address);
        };
        while (!failed && reader.Xnext(segment))
        {
            switch (segment.target)
            {
                case DORMEK_TARGET_INT_SRC_MAC:
                    if (sourceSeen)
                        break;
                    sourceSeen = true;
                    failed = !xcheckUDPSourceMac(segment.data, segment.dataLength, senderID);
                    break;
                case DORMEK_TARGET_INT_DEST_MAC:
                    if (destinationSeen)
                        break;
                    destinationSeen = true;
                    failed = !xisAddressedHere(segment.data, segment.dataLength);
                    break;
                case DORMEK_TARGET_SYS_IP: failed = !readAddress(ip); break;
                case DORMEK_TARGET_SYS_GATEWAY: failed = !readAddress(gateway); break;
                case DORMEK_TARGET_SYS_SUBNET: failed = !readAddress(subnetMask); break;
                case DORMEK_TARGET_SYS_DNS_IP: failed = !readAddress(dnsServer); break;
                case DORMEK_TARGET_SYS_DHCP: dhcp = isText(segment, "1"); break;
                default: break;
            }
        }

        if (sourceSeen && destinationSeen && !failed)
        {
            controlCommandListeners.XcallEach([&](XKaltorControlCommandListener& listener) {
                listener.XProcessDeviceEthernetSetup(ip, gateway, subnetMask, dhcp, dnsServer);
            });
            return;
        }
    }
    XLogger::Xlog(XLOG_ERROR, "XKaltorService->XudpMessageHandler: Error processing UDP device ethernet setup message");
}
