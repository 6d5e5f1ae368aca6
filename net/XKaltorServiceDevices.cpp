// Other Kaltor devices as the service sees them: device records read from device-information
// replies, the update connection of each device with its start-up subscription, and the frames that
// arrive on the service's client connections without a caller waiting for them (value updates on
// update connections, keep-alive replies on control connections). Runs on fetch threads, proxy
// workers and client connection threads; listeners are called without any lock of the service.
#include "net/XKaltorService.h"

#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorServiceSegments.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XTCPKaltorClient.h"
#include "net/XTCPKaltorClientConnection.h"
#include "core/XUtility.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace
{
juce::String textOf(const XKaltorSegment& segment)
{
    return XUtility::XconvertBytesToString(segment.data, segment.dataLength);
}

/** A dotted address into 4 bytes; false, bytes untouched, when the text does not convert. */
bool readAddress(const XKaltorSegment& segment, unsigned char* bytes)
{
    unsigned char converted[4] = {};
    if (!XUtility::XconvertStringToIPAddress(textOf(segment), converted))
        return false;
    std::memcpy(bytes, converted, 4);
    return true;
}

/** A MAC text into 6 bytes; false, bytes untouched, when the text does not convert. */
bool readMac(const XKaltorSegment& segment, unsigned char* bytes)
{
    unsigned char converted[6] = {};
    if (!XUtility::XconvertStringToMacAddress(textOf(segment), converted))
        return false;
    std::memcpy(bytes, converted, 6);
    return true;
}

int decimalOf(const unsigned char* data, unsigned int length)
{
    return XUtility::XreadInt32(XUtility::XconvertBytesToString(data, length));
}

/** Fills one field of the record from a segment of a device-information reply; the record's own
    MAC value and ports are read by the caller. */
void fillRecord(XKaltorDeviceID& record, const XKaltorSegment& segment)
{
    const auto target = (int) segment.target;
    if (target >= DORMEK_TARGET_DEV_CARD_ID_1 && target < DORMEK_TARGET_DEV_CARD_ID_1 + 24)
    {
        record.cardIDs[target - DORMEK_TARGET_DEV_CARD_ID_1 + 1] = XUtility::XreadInt32(textOf(segment));
        return;
    }
    if (target >= DORMEK_TARGET_DEV_CARD_VERSION_1 && target < DORMEK_TARGET_DEV_CARD_VERSION_1 + 24)
    {
        record.XsetCardVersion((uint32_t) (target - DORMEK_TARGET_DEV_CARD_VERSION_1), textOf(segment));
        return;
    }
    unsigned char bytes[6] = {};
    switch (segment.target)
    {
        case DORMEK_TARGET_SYS_IP:
            if (readAddress(segment, bytes))
                record.XsetDeviceIP(bytes);
            break;
        case DORMEK_TARGET_SYS_GATEWAY: readAddress(segment, record.gateway); break;
        case DORMEK_TARGET_SYS_SUBNET:
            if (readAddress(segment, bytes))
                record.XsetDeviceSubnetMask(bytes);
            break;
        case DORMEK_TARGET_SYS_DHCP: record.dhcp = textOf(segment) == "1" ? 1 : 0; break;
        case DORMEK_TARGET_SYS_VERSION: record.version = textOf(segment); break;
        case DORMEK_TARGET_SYS_DANTE1_MAC: readMac(segment, record.dante[0].mac); break;
        case DORMEK_TARGET_SYS_DANTE2_MAC: readMac(segment, record.dante[1].mac); break;
        case DORMEK_TARGET_SYS_TIME_ZONE: record.timeZone = textOf(segment); break;
        case DORMEK_TARGET_SYS_NTP_ENABLE: record.ntp = textOf(segment) == "1"; break;
        case DORMEK_TARGET_SYS_DNS_IP: readAddress(segment, record.dnsServer); break;
        case DORMEK_TARGET_DEV_MODEL: record.modelName = textOf(segment); break;
        case DORMEK_TARGET_DEV_NAME: record.name = textOf(segment); break;
        case DORMEK_TARGET_DEV_PASSWORD: record.password = textOf(segment); break;
        case DORMEK_TARGET_DEV_SAMPLING_RATE: record.samplingRate = XUtility::XreadInt32(textOf(segment)); break;
        case DORMEK_TARGET_DEV_SERIAL_NUMBER: record.XsetDeviceSerialNumber(textOf(segment)); break;
        case DORMEK_TARGET_DEV_CARD_ID_DANTE: record.cardIDs[0] = XUtility::XreadInt32(textOf(segment)); break;
        case DORMEK_TARGET_DEV_MAIN_BOARD_VERSION: record.XsetDeviceMainBoardVersion(textOf(segment)); break;
        case DORMEK_TARGET_DEV_REZID_RECOVERY: record.rezidRecovery = textOf(segment) == "1"; break;
        case DORMEK_TARGET_DEV_3RD_PARTY_CTL: record.thirdPartyControl = textOf(segment) == "1"; break;
        default: break; // "/Sys/NetworkConfig" and every other target
    }
}
} // namespace

// ---------------------------------------------------------------- device-information replies

void XKaltorService::xhandleDeviceInfoReplyMessage(XKaltorMessage* reply)
{
    if (reply == nullptr)
        return;
    XKaltorDeviceID record;
    unsigned long long macValue = 0;
    int controlPort = 0, updatePort = 0;
    juce::String ipAddress;
    bool sourceSeen = false, destinationAccepted = false, destinationSeen = false;

    XKaltorSegmentReader reader(*reply);
    XKaltorSegment segment;
    while (reader.Xnext(segment))
    {
        if (segment.target == DORMEK_TARGET_INT_SRC_MAC && !sourceSeen)
        {
            sourceSeen = true;
            if (!xcheckUDPSourceMac(segment.data, segment.dataLength, macValue))
                break; // the application's own reply, or no MAC text
            continue;
        }
        if (segment.target == DORMEK_TARGET_INT_DEST_MAC && !destinationSeen)
        {
            destinationSeen = true;
            if (!xisAddressedHere(segment.data, segment.dataLength))
                return; // meant for another device
            destinationAccepted = true;
            continue;
        }
        switch (segment.target)
        {
            case DORMEK_TARGET_SYS_IP: ipAddress = textOf(segment); break;
            case DORMEK_TARGET_SYS_CTRL_PORT:
                if (const int port = decimalOf(segment.data, segment.dataLength); port != 0)
                    controlPort = port, record.controlPort = (uint32_t) port;
                break;
            case DORMEK_TARGET_SYS_UPDATE_PORT:
                if (const int port = decimalOf(segment.data, segment.dataLength); port != 0)
                    updatePort = port, record.updatePort = (uint32_t) port;
                break;
            case DORMEK_TARGET_SYS_MAC:
                if (readMac(segment, record.mac))
                {
                    record.deviceID = XDeviceID::XdeviceIDFromMac(record.mac);
                    macValue = record.deviceID;
                }
                break;
            default: break;
        }
        fillRecord(record, segment);
    }

    if (!destinationAccepted || macValue == 0 || ipAddress.isEmpty() || controlPort == 0 || updatePort == 0)
        return;
    deviceServiceListeners.XcallEach([&](XKaltorDeviceServiceListener& listener) {
        listener.XDeviceInfoReceived(macValue, &record, true, false);
    });
    xcheckAndCreateUpdateTCPConnection(macValue, ipAddress, updatePort);
}

bool XKaltorService::XsendWanDeviceInfoQueryRequest(XDeviceID* device)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
        return false;
    auto* service = XgetInstance();
    const juce::MemoryBlock request = service->XgetDeviceInfoRequestFrame();
    juce::MemoryBlock reply(C_wanReplyBlockSize);
    unsigned int replyLength = 0;
    int result = -1;
    // A wide-area device is asked at the fixed control port, whatever its record says.
    if (const auto pool = service->xcontrolPool(); pool != nullptr && !request.isEmpty())
        result = pool->XsendMessageAndGetReply(kaltor->deviceID, kaltor->ipText, service->deviceControlPort, false,
                                               request.getData(), (unsigned int) request.getSize(), reply, replyLength);
    XKaltorStringMessage message;
    if (result <= 0 || replyLength == 0 || replyLength > reply.getSize()
        || !message.XinterpretMessageBuffer(static_cast<unsigned char*>(reply.getData()), replyLength))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::XsendWanDeviceInfoQueryRequest: Error getting device info from device");
        return true;
    }
    service->xhandleWanDeviceInfoReply(*kaltor, message);
    return true;
}

void XKaltorService::xhandleWanDeviceInfoReply(XKaltorDeviceID& identity, XKaltorMessage& reply)
{
    unsigned long long macValue = 0;
    int controlPort = 0, updatePort = 0;
    juce::String ipAddress;
    bool sourceSeen = false, matched = false;

    XKaltorSegmentReader reader(reply);
    XKaltorSegment segment;
    while (reader.Xnext(segment))
    {
        if (segment.data == nullptr || segment.dataLength == 0)
            continue;
        if (segment.target == DORMEK_TARGET_INT_SRC_MAC && !sourceSeen)
        {
            sourceSeen = true;
            if (!xcheckUDPSourceMac(segment.data, segment.dataLength, macValue))
                break;
            continue;
        }
        if (segment.target == DORMEK_TARGET_INT_DEST_MAC && !matched)
        {
            if (!xisAddressedHere(segment.data, segment.dataLength))
                break;
            matched = true;
            continue;
        }
        switch (segment.target)
        {
            case DORMEK_TARGET_SYS_IP: ipAddress = textOf(segment); break;
            case DORMEK_TARGET_SYS_CTRL_PORT:
                controlPort = decimalOf(segment.data, segment.dataLength);
                if (controlPort != 0)
                    identity.controlPort = (uint32_t) controlPort;
                break;
            case DORMEK_TARGET_SYS_UPDATE_PORT:
                updatePort = decimalOf(segment.data, segment.dataLength);
                if (updatePort != 0)
                    identity.updatePort = (uint32_t) updatePort;
                break;
            case DORMEK_TARGET_SYS_MAC:
                // The MAC names the sender; the record's device key stays as it was.
                if (readMac(segment, identity.mac))
                    macValue = XDeviceID::XdeviceIDFromMac(identity.mac);
                break;
            default: break;
        }
        fillRecord(identity, segment);
    }

    if (!matched || macValue == 0 || macValue != identity.deviceID || ipAddress.isEmpty() || controlPort == 0
        || updatePort == 0)
        return;
    const unsigned long long key = identity.deviceID;
    deviceServiceListeners.XcallEach(
        [&](XKaltorDeviceServiceListener& listener) { listener.XDeviceInfoReceived(key, &identity, true, true); });
    xcheckAndCreateUpdateTCPConnection(key, ipAddress, updatePort);
}

// ---------------------------------------------------------------- update connections

juce::StringArray XKaltorService::xobtainStartupSubscriptions(unsigned long long deviceID)
{
    // Copies taken by each listener under its own lock: no address into a proxy leaves the listener.
    juce::StringArray targets;
    dspServiceListeners.XcallEach([&](XKaltorDSPServiceListener& listener) {
        juce::StringArray copies;
        listener.XObtainStartupSubscriptionTexts((long long) deviceID, copies);
        targets.addArray(copies);
    });
    return targets;
}

bool XKaltorService::xcheckAndCreateUpdateTCPConnection(unsigned long long deviceID, const juce::String& ipAddress,
                                                        int port)
{
    const auto pool = xupdatePool();
    if (deviceID == 0 || pool == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xcheckAndCreateUpdateTCPConnection: Error writing TCP async message "
                                  "to remote, null connection or ID");
        return false;
    }
    const auto key = XTCPKaltorClient::XmakeKey(deviceID, ipAddress, port);
    {
        // Wanted from now on: the keeper makes it again whenever it is lost.
        const juce::ScopedLock sl(wantedUpdateLock);
        const bool first = wantedUpdates.empty();
        auto& link = wantedUpdates[key];
        link.deviceID = deviceID;
        link.ipAddress = ipAddress;
        link.port = port;
        if (first)
            updatesWanted.signal(); // the keeper, asleep while none was wanted, watches it
    }
    // A connection given up (the device's release, a failed keep-alive) is no subscription: a
    // new one is made and subscribed at once.
    if (pool->XholdsActiveConnection(deviceID, ipAddress, port))
        return false;

    // The first frame on a new connection: the start-up subscription, or, without one, a
    // keep-alive, so that the device knows the connection is for its updates.
    const auto targets = xobtainStartupSubscriptions(deviceID);
    XKaltorNumericMessage subscribe;
    juce::MemoryBlock first;
    if (targets.isEmpty())
    {
        const juce::ScopedLock sl(preparedMessageLock);
        first = keepAliveStorage;
    }
    else
    {
        subscribe.XinitializeMessage(DORMEK_KALTOR_CMD_SUBSCRIBE, 0);
        for (const auto& target : targets)
            XaddKaltorDataSegment(subscribe, DORMEK_KALTOR_CMD_SUBSCRIBE, target, nullptr, 0,
                                  "XKaltorService::xcheckAndCreateUpdateTCPConnection");
        first.append(subscribe.messageBuffer.get(), subscribe.messageLength);
    }

    bool created = false, written = false;
    auto* connection = first.isEmpty() ? nullptr : pool->xgetConnection(deviceID, ipAddress, port, false, true, created);
    const bool quiet = connection == nullptr && XDeviceAbsenceWatch::XfailureIsKnown();
    if (connection != nullptr)
    {
        // Only the thread that created the connection subscribes on it.
        written = !created || connection->XsendMessage(first.getData(), (unsigned int) first.getSize());
        pool->xgiveBackConnection(connection);
    }
    if (connection == nullptr || !written)
    {
        // A device known away was logged once; its keeper's attempts add nothing.
        if (!quiet)
        {
            XLogger::Xlog(XLOG_ERROR, targets.isEmpty()
                                          ? "XKaltorService::xcheckAndCreateUpdateTCPConnection: Error connectin update TCP connection"
                                          : "XTCPKaltorClient->XsendStartupMessage: Failed to get connection! Aborted!");
            if (!targets.isEmpty())
                XLogger::Xlog(XLOG_ERROR, "XKaltorService::xcheckAndCreateUpdateTCPConnection: Error sending initial "
                                          "startup subscription message");
        }
        return !targets.isEmpty();
    }
    if (created)
        xnoteUpdateConnectionMade(key, deviceID);
    return true;
}

void XKaltorService::xnoteUpdateConnectionMade(const juce::String& key, unsigned long long deviceID)
{
    bool again = false;
    {
        const juce::ScopedLock sl(wantedUpdateLock);
        const auto found = wantedUpdates.find(key);
        if (found == wantedUpdates.end())
            return;
        again = found->second.made;
        found->second.made = true;
    }
    if (!again)
        return;
    // Made again after it was lost: the device may have restarted with other values than the
    // screen shows (its defaults), or changed them while the connection was away; its
    // subscription says nothing of values that stand. Told once per connection made again.
    XLogger::Xlog(XLOG_ERROR, "XKaltorService: update connection of " + key + " made again; its values are read again");
    deviceServiceListeners.XcallEach(
        [deviceID](XKaltorDeviceServiceListener& listener) { listener.XDeviceMayHaveRestarted(deviceID); });
}

bool XKaltorService::XdisconnectRemoteDevice(XDeviceID* device, bool releaseControl, bool)
{
    auto* kaltor = XasKaltorDevice(device);
    if (kaltor == nullptr)
        return false;
    auto* service = XgetInstance();
    const juce::String ipAddress = kaltor->ipText;
    if (releaseControl)
        if (const auto control = service->xcontrolPool())
            control->XreleaseConnection(kaltor->deviceID, ipAddress, (int) kaltor->controlPort);

    const int port = (int) kaltor->updatePort;
    service->xforgetUpdateConnections(kaltor->deviceID);
    const auto pool = service->xupdatePool();
    if (pool == nullptr)
        return true;
    if (kaltor->deviceID == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService::xunscribeAllforUpdateTCPConnection: Error writing TCP async message "
                                  "to remote, null connection or ID");
    }
    else if (pool->XcheckTCPConnectionExists(kaltor->deviceID, ipAddress, port)
             && !service->dspServiceListeners.Xsnapshot().isEmpty())
    {
        const auto targets = service->xobtainStartupSubscriptions(kaltor->deviceID);
        if (!targets.isEmpty())
        {
            XKaltorNumericMessage unsubscribe;
            unsubscribe.XinitializeMessage(DORMEK_KALTOR_CMD_UNSUBSCRIBE, 0);
            for (const auto& target : targets)
                XaddKaltorDataSegment(unsubscribe, DORMEK_KALTOR_CMD_UNSUBSCRIBE, target, nullptr, 0,
                                      "XKaltorService::xunscribeAllforUpdateTCPConnection");
            if (!pool->XsendMessage(kaltor->deviceID, ipAddress, port, false, unsubscribe.messageBuffer.get(),
                                    unsubscribe.messageLength))
                XLogger::Xlog(XLOG_ERROR, "XKaltorService::xunscribeAllforUpdateTCPConnection: Error sending "
                                          "unsubscribe all message");
        }
    }
    pool->XreleaseConnection(kaltor->deviceID, ipAddress, port);
    return true;
}

bool XKaltorService::xwantsUpdateConnections()
{
    const juce::ScopedLock sl(wantedUpdateLock);
    return !wantedUpdates.empty();
}

void XKaltorService::xremakeLostUpdateConnections()
{
    std::vector<XUpdateLink> wanted;
    {
        const juce::ScopedLock sl(wantedUpdateLock);
        for (const auto& entry : wantedUpdates)
            wanted.push_back(entry.second);
    }
    const auto pool = xupdatePool();
    if (pool == nullptr)
        return;
    for (const auto& link : wanted)
    {
        if (juce::Thread::currentThreadShouldExit())
            return;
        if (!pool->XholdsActiveConnection(link.deviceID, link.ipAddress, link.port))
        {
            // Released meanwhile: not made again.
            {
                const juce::ScopedLock sl(wantedUpdateLock);
                if (wantedUpdates.count(XTCPKaltorClient::XmakeKey(link.deviceID, link.ipAddress, link.port)) == 0)
                    continue;
            }
            xcheckAndCreateUpdateTCPConnection(link.deviceID, link.ipAddress, link.port);
        }
    }
}

void XKaltorService::xforgetUpdateConnections(unsigned long long deviceID)
{
    const juce::ScopedLock sl(wantedUpdateLock);
    for (auto entry = wantedUpdates.begin(); entry != wantedUpdates.end();)
        entry = entry->second.deviceID == deviceID ? wantedUpdates.erase(entry) : std::next(entry);
}

void XKaltorService::xnoteDeviceHeard(unsigned long long deviceID, const juce::String& ipAddress, bool byHeartbeat)
{
    if (deviceID == 0 || ipAddress.isEmpty())
        return;
    const auto now = juce::Time::getMillisecondCounter();
    bool back = false, heartbeatsBack = false, awaited = false;
    {
        const juce::ScopedLock sl(heardLock);
        awaited = answersAwaited.erase(deviceID) > 0;
        const auto found = lastHeard.find(deviceID);
        back = found == lastHeard.end() || now - found->second >= C_silenceMilliseconds;
        lastHeard[deviceID] = now;
        if (byHeartbeat)
        {
            // Heartbeats come every second: a gap of several is a silence of the device, which
            // may have restarted in it, or have lost its connections to the panel unnoticed.
            const auto beat = lastHeartbeat.find(deviceID);
            heartbeatsBack = beat != lastHeartbeat.end() && now - beat->second >= C_silenceMilliseconds;
            lastHeartbeat[deviceID] = now;
        }
    }
    // Heard after a silence, the device is there: an absence the watch still holds for it ends
    // now, so that what its return starts (its online action, the update connections) reaches it.
    if (back)
        if (auto* watch = XDeviceAbsenceWatch::XgetInstance())
            watch->XnoteHeard(ipAddress);
    if (heartbeatsBack)
        xrenewUpdateConnections(deviceID);
    if (awaited)
        dspServiceListeners.XcallEach(
            [deviceID](XKaltorDSPServiceListener& listener) { listener.XDSPKaltorDeviceAnswered((long long) deviceID); });
}

void XKaltorService::XawaitAnswerFrom(unsigned long long deviceID)
{
    auto* service = XgetInstance();
    const juce::ScopedLock sl(service->heardLock);
    service->answersAwaited.insert(deviceID);
}

void XKaltorService::xrenewUpdateConnections(unsigned long long deviceID)
{
    const auto pool = xupdatePool();
    if (pool == nullptr)
        return;
    std::vector<XUpdateLink> links;
    {
        const juce::ScopedLock sl(wantedUpdateLock);
        for (const auto& entry : wantedUpdates)
            if (entry.second.deviceID == deviceID)
                links.push_back(entry.second);
    }
    // Given up here, each is made again by the keeper within its period, with the subscription,
    // and the device's values are read again as after any update connection made anew.
    for (const auto& link : links)
        pool->XreleaseConnection(link.deviceID, link.ipAddress, link.port);
}

void XKaltorService::XreconnectRemoteDeviceUpdateConnection(XDeviceID* device)
{
    if (auto* kaltor = XasKaltorDevice(device))
        XgetInstance()->xcheckAndCreateUpdateTCPConnection(kaltor->deviceID, kaltor->ipText, (int) kaltor->updatePort);
}

// ---------------------------------------------------------------- frames nobody waits for

void XKaltorService::XkaltorMessageHandler(unsigned long long deviceID, const juce::String& ipAddress, int port,
                                           juce::MemoryBlock& frame, unsigned int length)
{
    if (length > frame.getSize())
        length = (unsigned int) frame.getSize();
    auto* bytes = static_cast<unsigned char*>(frame.getData());
    const auto command = XKaltorMessage::XobtainValidateCommandID(bytes, length);
    if (command == DORMEK_KALTOR_CMD_NONE)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorService->XkaltorMessageHandler: Invalid command. Skipping message");
        return;
    }
    xnoteDeviceHeard(deviceID, ipAddress, false);
    switch (command)
    {
        case DORMEK_KALTOR_CMD_UPDATE:
        case DORMEK_KALTOR_CMD_UPDATE_STR: xhandleUpdateFrame(deviceID, bytes, length, command); return;
        case DORMEK_KALTOR_CMD_KEEP_ALIVE:
            if (port == deviceControlPort)
                xhandleKeepAliveReply(deviceID, ipAddress, bytes, length);
            return;
        default:
            XLogger::Xlog(XLOG_ERROR, "XKaltorService->XkaltorMessageHandler: Error Invalid message command detected. Command:"
                                          + juce::String((int) command));
            return;
    }
}

void XKaltorService::xhandleUpdateFrame(unsigned long long deviceID, unsigned char* frame, unsigned int length,
                                        DormekKaltorCommandID command)
{
    auto message = XmakeKaltorMessageFor(command);
    if (!message->XinterpretMessageBuffer(frame, length))
        return;
    deviceServiceListeners.XcallEach([deviceID](XKaltorDeviceServiceListener& listener) {
        listener.XDeviceCheckDSPAllowUpdate(deviceID);
    });
    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0, dataLength = 0;
    while (message->XinterpretNextSegment(target, targetLength, data, dataLength))
    {
        long long hash = 0;
        XKaltorMessage::XdetermineTargetID(target, targetLength, hash);
        juce::String value = XsegmentText(data, dataLength);
        dspServiceListeners.XcallEach([&](XKaltorDSPServiceListener& listener) {
            listener.XDSPKaltorDataUpdated((long long) deviceID, hash, value);
        });
    }
}

void XKaltorService::xhandleKeepAliveReply(unsigned long long deviceID, const juce::String& ipAddress,
                                           unsigned char* frame, unsigned int length)
{
    XKaltorNumericMessage message;
    if (!message.XinterpretMessageBuffer(frame, length))
        return;
    int updatePort = 0;
    unsigned int status = 0;
    bool statusSeen = false;
    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0, dataLength = 0;
    while (message.XinterpretNextSegment(target, targetLength, data, dataLength))
    {
        const auto id = XKaltorMessage::XdetermineTargetID(target, targetLength);
        if (id == DORMEK_TARGET_SYS_UPDATE_PORT)
        {
            updatePort = data != nullptr ? decimalOf(data, dataLength) : 0;
        }
        else if (id == DORMEK_TARGET_SYS_STATUS)
        {
            status = data != nullptr ? (unsigned int) decimalOf(data, dataLength) : 0;
            statusSeen = statusSeen || (data != nullptr && dataLength > 0);
            if ((status & 32) == 0 && deviceID != C_noUpdateDeviceID)
                xcheckAndCreateUpdateTCPConnection(deviceID, ipAddress, updatePort);
            else
                xforgetUpdateConnections(deviceID); // the device wants none made again
        }
    }
    if (statusSeen)
        deviceServiceListeners.XcallEach([&](XKaltorDeviceServiceListener& listener) {
            listener.XupdateDeviceOnlineCount(deviceID, status);
        });
}
