// Requests to Brivanta devices and their replies: the exchange on the service's pooled TCP client
// (one retry after a busy answer), the extended and no-reply forms, and the simple requests built
// on them. Everything runs on the caller's thread; nothing here holds a lock of the service.
#include "net/XBrivantaService.h"

#include "net/XBrivantaDSPMessage.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XDSPDormekParameterID.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPClient.h"
#include "net/XUDPClient.h"

#include <cstring>

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

/** The look behind a read the device has left waiting: the clock read, the lightest request
    that every device answers at once from what it holds and that changes nothing, addressed as
    the read (its transport flag, source and destination copied). */
size_t clockLook(const unsigned char* read, size_t readLength, unsigned char* look, size_t capacity)
{
    XBrivantaCPUCommandMessage clock;
    clock.XinitializeMessage(nullptr, nullptr, 0);
    clock.XloadCommand(BRIVANTA_CPU_CMD_READ_RTC, 0, 0);
    if (read == nullptr || readLength < XBrivantaMessage::C_headerLength || clock.buffer == nullptr
        || clock.transportField == nullptr || clock.sourceIDField == nullptr || clock.destinationIDField == nullptr)
        return 0;
    for (auto* field : { clock.transportField, clock.sourceIDField, clock.destinationIDField })
    {
        const auto at = (size_t) (field - clock.buffer);
        const size_t width = field == clock.transportField ? 1 : 6;
        std::memcpy(field, read + at, width);
    }
    clock.XupdateMessageLengthAndCRC();
    const size_t length = (size_t) XBrivantaMessage::XreadUInt16(clock.lengthField) + 2;
    if (length > clock.bufferSize || length > capacity)
        return 0;
    std::memcpy(look, clock.buffer, length);
    return length;
}

/** How the device's replies are cut and told from one another, and the look behind a read. */
const XFramedReplies C_framedReplies { &XTCPProcessor::XcutBrivantaFrame, &XBrivantaMessage::XanswersRequest,
                                       &XBrivantaMessage::XbeginsBrokenFrame, &clockLook };

/** Step of the caller's pauses: short enough to notice a stop request at once. */
constexpr int C_pauseStepMilliseconds = 20;

/** What a request is to the device, told by its message and the payload type it carries: the
    single-parameter DSP read and the DSP multi-read change nothing on it (they are asked again
    when the device drops them), the single-parameter DSP write is a touch; every other request
    (CPU commands, whose sequences and loads may change the device) is neither. */
XTCPClient::XExchangeKind kindOf(XBrivantaMessage* request)
{
    const int payloadType = request->payloadTypeField != nullptr ? *request->payloadTypeField : -1;
    if (dynamic_cast<XBrivantaDSPReadMessage*>(request) != nullptr && payloadType == 0)
        return XTCPClient::XExchangeKind::read;
    if (dynamic_cast<XBrivantaDSPMultiReadMessage*>(request) != nullptr && payloadType == 2)
        return XTCPClient::XExchangeKind::read;
    if (dynamic_cast<XBrivantaDSPWriteMessage*>(request) != nullptr && payloadType == 0)
        return XTCPClient::XExchangeKind::write;
    return XTCPClient::XExchangeKind::request;
}
} // namespace

bool XBrivantaService::xpauseCaller(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (juce::Thread::currentThreadShouldExit())
            return false;
        juce::Thread::sleep(C_pauseStepMilliseconds);
    }
    return !juce::Thread::currentThreadShouldExit();
}

// ------------------------------------------------------------------------------------------------ exchanges

bool XBrivantaService::xexchange(XDeviceID* device, XBrivantaMessage* request, XBrivantaMessage* reply, bool extended,
                                 bool checkTooLarge, bool checkReplyBuffer, const juce::String& prefix,
                                 const juce::String& writeError, bool returnWhenCut)
{
    if (device == nullptr)
    {
        logError(prefix + "Null device to send to! Operation aborted!");
        return false;
    }
    if (request == nullptr || request->buffer == nullptr || reply == nullptr)
    {
        logError(prefix + "Outgoing message length too large");
        return false;
    }
    const juce::String address = device->ipText;
    xaddressRequest(device, request, XBrivantaMessage::C_transportTCP);
    juce::uint64 length = 0;
    if (extended)
    {
        request->XupdateExtendedMessageLengthAndCRC();
        length = (juce::uint64) XBrivantaMessage::XreadUInt32(request->extendedLengthField) + 2;
    }
    else
    {
        request->XupdateMessageLengthAndCRC();
        length = (juce::uint64) XBrivantaMessage::XreadUInt16(request->lengthField) + 2;
    }
    if (length > request->bufferSize)
    {
        if (checkTooLarge)
        {
            logError(prefix + "Outgoing message length too large");
            return false;
        }
        length = request->bufferSize;
    }

    const auto kind = kindOf(request);
    // One exchange: write the request and take the frame that answers it, on the device's one
    // connection, behind a request of the other kind the device is busy with; the frame is read
    // through the one frame reader.
    auto exchangeOnce = [&](bool firstAttempt) {
        auto* client = C_Singleton.tcpClient.get();
        if (client == nullptr)
        {
            logError(writeError);
            return false;
        }
        if (reply->buffer == nullptr)
        {
            logError(prefix + "Error in message length:0 Larger than available buffer:0 Or wrong CRC code");
            return false;
        }
        const int count = client->XexchangeFramed(address, C_Singleton.deviceTCPPort, true, request->buffer,
                                                  (unsigned int) length, reply->buffer, reply->bufferSize, kind,
                                                  C_framedReplies, returnWhenCut);
        if (count < 1)
        {
            // A device known away was logged once by the absence watch: no line per request; a
            // read given up for a write is asked again by its caller.
            if (!XDeviceAbsenceWatch::XfailureIsKnown() && !XRequestOutcome::XwasCutForWrite())
                logError(writeError);
            return false;
        }
        const unsigned int replyBufferSize = reply->bufferSize;
        const bool tooShort = count < (int) XBrivantaMessage::C_headerLength
                              || (firstAttempt && checkReplyBuffer && replyBufferSize < XBrivantaMessage::C_headerLength + 2u);
        if (tooShort || !reply->XreadFrame(reply->buffer, (unsigned int) count))
        {
            const unsigned int lengthField =
                tooShort ? 0u : (unsigned int) XBrivantaMessage::XreadUInt16(static_cast<unsigned char*>(reply->buffer) + 1);
            logError(prefix + "Error in message length:" + juce::String(lengthField) + " Larger than available buffer:"
                     + juce::String(replyBufferSize) + " Or wrong CRC code");
            return false;
        }
        return true;
    };

    if (!exchangeOnce(true))
        return false;
    unsigned char code = *reply->resultCodeField;
    if (code == C_resultDone)
        return true;
    if (code != XBrivantaMessage::C_resultBusy)
    {
        logError(prefix + "Error in reply result code :" + juce::String((int) code));
        return false;
    }
    // Busy: once more after the pause.
    if (!xpauseCaller(C_busyRetryMilliseconds) || !exchangeOnce(false))
        return false;
    code = *reply->resultCodeField;
    if (code == C_resultDone)
        return true;
    if (code != XBrivantaMessage::C_resultBusy)
    {
        logError(prefix + "Error in reply result code :" + juce::String((int) code));
        return false;
    }
    xpauseCaller(C_busyRetryMilliseconds);
    XLogger::Xlog(XLOG_WARNING, prefix + "Failed after all retry");
    return false;
}

bool XBrivantaService::xtcpSendCommandAndGetReply(XDeviceID* device, XBrivantaMessage* request, XBrivantaMessage* reply,
                                                  bool returnWhenCut)
{
    const juce::String prefix = "XBrivantaService->xtcpSendCommandAndGetReply: ";
    return xexchange(device, request, reply, false, true, true, prefix,
                     prefix + "Error writing TCP message to remote. Checking whether need to retry...", returnWhenCut);
}

bool XBrivantaService::xtcpSendCommand(XDeviceID* device, XBrivantaMessage* request)
{
    const juce::String prefix = "XBrivantaService->xtcpSendCommand: ";
    XBrivantaCPUCommandMessage acknowledgement;
    acknowledgement.XinitializeMessage(nullptr, nullptr, 0);
    return xexchange(device, request, &acknowledgement, false, false, false, prefix,
                     prefix + "Error writing TCP message to remote");
}

bool XBrivantaService::xtcpSendExtendedMessageCommandAndGetReply(XDeviceID* device, XBrivantaMessage* request,
                                                                 XBrivantaMessage* reply)
{
    const juce::String prefix = "XBrivantaService->xtcpSendExtendedMessageCommandAndGetReply: ";
    return xexchange(device, request, reply, true, true, true, prefix,
                     prefix + "Error writing TCP message to remote. Checking whether need to retry...");
}

bool XBrivantaService::xtcpSendCommandWithNoReply(XDeviceID* device, XBrivantaMessage* request)
{
    const juce::String failure = "XBrivantaService->xtcpSendCommand: Error writing TCP message with NO reply to remote";
    auto* client = C_Singleton.tcpClient.get();
    if (device == nullptr || request == nullptr || request->buffer == nullptr || client == nullptr)
    {
        logError(failure);
        return false;
    }
    xaddressRequest(device, request, XBrivantaMessage::C_transportTCP);
    request->XupdateMessageLengthAndCRC();
    const unsigned int length =
        juce::jmin((unsigned int) XBrivantaMessage::XreadUInt16(request->lengthField) + 2u, request->bufferSize);
    if (!client->XsendMessage(device->ipText, C_Singleton.deviceTCPPort, true, request->buffer, length))
    {
        if (!XDeviceAbsenceWatch::XfailureIsKnown())
            logError(failure);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------ simple requests

namespace
{
/** A CPU request of the class, laid out in its own buffer with the command and its two words. */
template <class Message>
struct Request
{
    explicit Request(XBrivantaCPUCommand command, unsigned short preset = 0, unsigned short sequence = 0)
    {
        message.XinitializeMessage(nullptr, nullptr, 0);
        message.XloadCommand(command, preset, sequence);
    }
    template <class Payload>
    Payload* payload()
    {
        return message.template XgetPayload<Payload>();
    }
    Message message;
};

/** An empty reply of the class, ready to be read into. */
template <class Message>
struct Reply
{
    Reply() { message.XinitializeMessage(nullptr, nullptr, 0); }
    template <class Payload>
    Payload* payload()
    {
        return message.template XgetPayload<Payload>();
    }
    Message message;
};

bool withReply(XDeviceID* device, XBrivantaMessage& request, XBrivantaMessage& reply, const juce::String& failure)
{
    if (XBrivantaService::C_Singleton.tcpClient != nullptr
        && XBrivantaService::xtcpSendCommandAndGetReply(device, &request, &reply))
        return true;
    logError(failure);
    return false;
}

/** A request answered by a plain acknowledgement. */
bool acknowledged(XDeviceID* device, XBrivantaMessage& request, const juce::String& failure)
{
    Reply<XBrivantaCPUCommandMessage> reply;
    return withReply(device, request, reply.message, failure);
}

/** A request whose command data is one fixed field of count bytes, answered by an acknowledgement. */
template <class Message, class Payload>
bool loadBytes(XDeviceID* device, XBrivantaCPUCommand command, unsigned char* Payload::*field,
               const unsigned char* bytes, size_t count, const juce::String& failure)
{
    Request<Message> request(command);
    auto* p = request.template payload<Payload>();
    if (bytes == nullptr || p == nullptr || p->*field == nullptr)
    {
        logError(failure);
        return false;
    }
    std::memcpy(p->*field, bytes, count);
    return acknowledged(device, request.message, failure);
}

/** A whole file in one extended frame, answered by an acknowledgement. */
bool pcUpload(XDeviceID* device, XBrivantaCPUCommand command, const juce::String& name, const void* data,
              juce::uint32 size, const juce::String& failure)
{
    const juce::uint64 bufferSize = (juce::uint64) size + 100;
    if (bufferSize > 0xFFFFFFFFu || (data == nullptr && size > 0))
    {
        logError(failure);
        return false;
    }
    juce::HeapBlock<unsigned char> buffer((size_t) bufferSize, true);
    XBrivantaCPUPCDataLoadMessage request;
    request.XinitializeMessage(nullptr, buffer.get(), (unsigned int) bufferSize);
    request.XloadCommand(command, 0, 0);
    Reply<XBrivantaCPUCommandMessage> reply;
    if (request.XloadData(name, data, size) && XBrivantaService::C_Singleton.tcpClient != nullptr
        && XBrivantaService::xtcpSendExtendedMessageCommandAndGetReply(device, &request, &reply.message))
        return true;
    logError(failure);
    return false;
}

/** Reads an ID and a name out of a netlist or schematic information reply. */
bool readInfo(XBrivantaCPUNetlistInfoPayload* info, juce::uint32& id, juce::String& name)
{
    if (info == nullptr)
        return false;
    id = XBrivantaMessage::XreadUInt32(info->size);
    name = XBrivantaMessage::XreadText(info->hash, XBrivantaCPUNetlistInfoPayload::C_hashBytes);
    return true;
}
} // namespace

void XBrivantaService::XsendDeviceInfoRequest()
{
    if (C_Singleton.udpClient == nullptr)
    {
        logError("XBrivantaService->XsendDeviceInfoRequest: UDP Client not available. Send Aborted!");
        return;
    }
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_DEVICE_INFO);
    if (!C_Singleton.xudpSendCommandToAllInterfaces(nullptr, &request.message))
        logError("XBrivantaService->XsendDeviceInfoRequest: Error writing UDP message to remote");
}

bool XBrivantaService::XsendNetlistInfoRequest(XDeviceID* device, juce::uint32& netlistID, juce::String& name)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_READ_NETLIST_INFO);
    Reply<XBrivantaCPUNetlistInfoMessage> reply;
    return withReply(device, request.message, reply.message,
                     "XBrivantaService->XsendNetlistInfoRequest: Error sending Netlist Info Request to device!")
           && readInfo(reply.payload<XBrivantaCPUNetlistInfoPayload>(), netlistID, name);
}

bool XBrivantaService::XsendSchematicInfoRequest(XDeviceID* device, juce::uint32& schematicID, juce::String& name)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_READ_SCHEMATIC_INFO);
    Reply<XBrivantaCPUSchematicInfoMessage> reply;
    return withReply(device, request.message, reply.message,
                     "XBrivantaService->XsendSchematicInfoRequest: Error sending Schematic Info Request to device!")
           && readInfo(reply.payload<XBrivantaCPUNetlistInfoPayload>(), schematicID, name);
}

bool XBrivantaService::XsendPresetInfoRequest(XDeviceID* device, unsigned char* status, juce::String* firstTexts,
                                              juce::String* secondTexts)
{
    const juce::String failure = "XBrivantaService->XsendPresetInfoRequest: Error sending Preset Info Request to device!";
    if (status == nullptr || firstTexts == nullptr || secondTexts == nullptr)
    {
        logError(failure);
        return false;
    }
    XBrivantaCPUPresetInfoMultiRequestMessage request;
    request.XinitializeMessage(nullptr, nullptr, 0);
    Reply<XBrivantaCPUPresetInfoMultiResponseMessage> reply;
    constexpr int slots = XBrivantaCPUPresetInfoMultiMessage::C_slotCount;
    for (unsigned short first = 0; first < 70; first = (unsigned short) (first + slots))
    {
        request.XloadMultiCommand(BRIVANTA_CPU_CMD_PRESET_INFO, first);
        for (int k = 0; k < slots; ++k)
            if (auto* slot = reply.message.XgetSlot(k))
                XBrivantaMessage::XwriteUInt16(slot->command,
                                               XBrivantaCPUMessage::C_replyFlag | BRIVANTA_CPU_CMD_PRESET_INFO);
        if (!withReply(device, request, reply.message, failure)
            || !reply.message.XreadPresetInfo(first, status, firstTexts, secondTexts))
            return false;
    }
    return true;
}

bool XBrivantaService::XreadFileInfoFromDevice(XDeviceID* device, const juce::String& fileName, juce::String& hash,
                                               juce::uint32& size)
{
    Request<XBrivantaCPUFileInfoReadMessage> request(BRIVANTA_CPU_CMD_READ_FILE_INFO);
    if (auto* p = request.payload<XBrivantaCPUFileInfoReadPayload>())
        XBrivantaMessage::XwriteText(p->fileName, XBrivantaCPUFileInfoReadPayload::C_fileNameBytes, fileName);
    Reply<XBrivantaCPUFileInfoMessage> reply;
    if (!withReply(device, request.message, reply.message,
                   "XBrivantaService->XreadFileInfoFromDevice: Error sending File Info Request to device!"))
        return false;
    auto* info = reply.payload<XBrivantaCPUFileInfoPayload>();
    size = XBrivantaMessage::XreadUInt32(info->size);
    hash = XBrivantaMessage::XreadText(info->hash, XBrivantaCPUFileInfoPayload::C_hashBytes);
    return true;
}

bool XBrivantaService::XreadDeviceRTClock(XDeviceID* device, juce::String& clock)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_READ_RTC);
    Reply<XBrivantaCPURTCMessage> reply;
    if (!withReply(device, request.message, reply.message,
                   "XBrivantaService->XreadDeviceRTClock: Error sending read RTC Request to device!"))
        return false;
    clock = XBrivantaMessage::XreadText(reply.payload<XBrivantaCPURTCPayload>()->clockText,
                                        XBrivantaCPURTCPayload::C_clockBytes);
    return true;
}

namespace
{
template <class Message>
bool loadInfo(XDeviceID* device, XBrivantaCPUCommand command, juce::uint32 id, const juce::String& name,
              const juce::String& failure)
{
    Request<Message> request(command);
    if (auto* info = request.template payload<XBrivantaCPUNetlistInfoPayload>())
    {
        XBrivantaMessage::XwriteUInt32(info->size, id);
        XBrivantaMessage::XwriteText(info->hash, XBrivantaCPUNetlistInfoPayload::C_hashBytes, name);
    }
    return acknowledged(device, request.message, failure);
}
} // namespace

bool XBrivantaService::XloadNetlistInfoToDevice(XDeviceID* device, juce::uint32 netlistID, const juce::String& name)
{
    return loadInfo<XBrivantaCPUNetlistInfoMessage>(
        device, BRIVANTA_CPU_CMD_WRITE_NETLIST_INFO, netlistID, name,
        "XBrivantaService->XloadNetlistInfoToDevice: Error sending Netlist Info Load Request to device!");
}

bool XBrivantaService::XloadSchematicInfoToDevice(XDeviceID* device, juce::uint32 schematicID, const juce::String& name)
{
    return loadInfo<XBrivantaCPUSchematicInfoMessage>(
        device, BRIVANTA_CPU_CMD_WRITE_SCHEMATIC_INFO, schematicID, name,
        "XBrivantaService->XloadSchematicInfoToDevice: Error sending Schematic Info Load Request to device!");
}

bool XBrivantaService::XloadPCPanelConfigToDevice(XDeviceID* device, const juce::String& name, const void* data,
                                                  juce::uint32 size)
{
    return pcUpload(device, BRIVANTA_CPU_CMD_PC_PANEL_CONFIG, name, data, size,
                    "XBrivantaService->XloadPCPanelConfigToDevice: Error sending Panel Config Load Request to device!");
}

bool XBrivantaService::XloadPCImageFileToDevice(XDeviceID* device, const juce::String& name, const void* data,
                                                juce::uint32 size)
{
    return pcUpload(device, BRIVANTA_CPU_CMD_PC_IMAGE_FILE, name, data, size,
                    "XBrivantaService->XloadPCImageFileToDevice: Error sending Image Load Request to device!");
}

bool XBrivantaService::XloadAndroidFirmwareToDevice(XDeviceID* device, const juce::String& name, const void* data,
                                                    juce::uint32 size)
{
    return pcUpload(
        device, BRIVANTA_CPU_CMD_PC_ANDROID_FIRMWARE, name, data, size,
        "XBrivantaService->XloadAndroidFirmwareToDevice: Error sending Android Firmware upgrade Request to device!");
}

bool XBrivantaService::xtcpSendSimpleCPUActionCommandMessage(XDeviceID* device, XBrivantaCPUCommand command,
                                                             unsigned char action)
{
    Request<XBrivantaCPUActionMessage> request(command);
    if (auto* p = request.payload<XBrivantaCPUActionPayload>(); p != nullptr && p->action != nullptr)
        *p->action = action;
    return acknowledged(device, request.message,
                        "XBrivantaService->xtcpSendSimpleCPUActionCommandMessage: Error sending TCP action message to "
                        "device! Command:"
                            + juce::String::formatted("0x%4x", (unsigned int) command));
}

bool XBrivantaService::XsendDeviceNetlistRunRequest(XDeviceID* device)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_RUN_NETLIST);
    return acknowledged(device, request.message,
                        "XBrivantaService->XsendDeviceNetlistRunRequest: Error sending netlist run command to device");
}

bool XBrivantaService::XsendDeviceNameChangeRequest(XDeviceID* device, const juce::String& name)
{
    Request<XBrivantaCPUDeviceNameMessage> request(BRIVANTA_CPU_CMD_SET_DEVICE_NAME);
    if (auto* p = request.payload<XBrivantaCPUDeviceNamePayload>())
        XBrivantaMessage::XwriteText(p->deviceName, XBrivantaCPUDeviceNamePayload::C_nameBytes, name);
    return acknowledged(device, request.message,
                        "XBrivantaService->XsendDeviceNameChangeRequest: Error sending TCP name change message to device!");
}

bool XBrivantaService::XsendRemoteResetRequest(XDeviceID* device, bool, bool viaUDP)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_REMOTE_RESET);
    bool sent = true;
    if (!(C_Singleton.tcpClient != nullptr && xtcpSendCommand(device, &request.message)))
    {
        logError("XBrivantaService->XsendRemoteResetRequest: Error sending TCP remote reset message to device!");
        sent = false;
    }
    if (viaUDP
        && !(C_Singleton.udpClient != nullptr && C_Singleton.xudpSendCommandToAllInterfaces(device, &request.message)))
    {
        logError("XBrivantaService->XsendRemoteResetRequest: Error sending UDP remote reset message to device!");
        sent = false;
    }
    return sent;
}

bool XBrivantaService::XsendDeviceFirmwareUpgradeRunRequest(XDeviceID* device)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_RUN_FIRMWARE_UPGRADE);
    if (xtcpSendCommandWithNoReply(device, &request.message))
        return true;
    logError("XBrivantaService->XsendDeviceFirmwareUpgradeRunRequest: Error sending firmware upgrade run command to device");
    return false;
}

bool XBrivantaService::XperformUdpTest(XDeviceID* device)
{
    if (C_Singleton.udpClient == nullptr)
    {
        logError("XBrivantaService->XperformUdpTest: UDP Client not available. Send Aborted!");
        return false;
    }
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_UDP_TEST);
    if (C_Singleton.xudpSendCommandToAllInterfaces(device, &request.message))
        return true;
    logError("XBrivantaService->XperformUdpTest: Error writing UDP message to remote");
    return false;
}

bool XBrivantaService::XsendUDPTestToInterface(XDeviceID* device, const juce::String& interfaceName)
{
    auto* client = C_Singleton.udpClient.get();
    if (client == nullptr)
    {
        logError("XBrivantaService->XperformUdpTest: UDP Client not available. Send Aborted!");
        return false;
    }
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_UDP_TEST);
    auto& message = request.message;
    if (message.destinationIDField != nullptr)
    {
        const unsigned char everyDevice[6] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
        std::memcpy(message.destinationIDField, everyDevice, 6);
    }
    message.XloadSystemDeviceSourceID();
    if (message.transportField != nullptr)
        *message.transportField = XBrivantaMessage::C_transportUDP;
    message.XupdateMessageLengthAndCRC();
    const unsigned int length =
        juce::jmin((unsigned int) XBrivantaMessage::XreadUInt16(message.lengthField) + 2u, message.bufferSize);

    juce::StringArray localAddresses;
    XUtility::XgetSystemFilteredIPAddressList(localAddresses);
    const juce::String local = localAddresses.contains(interfaceName) ? interfaceName
                                                                       : juce::String(XUDPClientConnection::C_emptyInterfaceIP);
    auto* current = C_Singleton.udpClient.get();
    if (current == nullptr)
    {
        logError("XBrivantaService::xudpSendBroadcastCommandToSpecificInterfaces: *** Null udp client object :"
                 + interfaceName);
        return true;
    }
    const juce::String address = device != nullptr ? device->ipText : juce::String(XUDPClientConnection::C_broadcastIP);
    if (!current->XsendMessageToInterface(address, local, C_Singleton.deviceUDPPort, message.buffer, length))
    {
        logError("XBrivantaService::xudpSendBroadcastCommandToSpecificInterfaces: *** Error writing UDP message to "
                 "interface :"
                 + interfaceName);
        logError("XBrivantaService->XperformUdpTest: Error writing UDP message to remote");
    }
    return true;
}

bool XBrivantaService::xtcpSendSimpleCPUCommandMessage(XDeviceID* device, XBrivantaCPUCommand command)
{
    Request<XBrivantaCPUCommandMessage> request(command);
    return acknowledged(device, request.message,
                        "XBrivantaService->xtcpSendSimpleCPUCommandMessage: Error sending simple command request to "
                        "device! Command:"
                            + juce::String::formatted("0x%4x", (unsigned int) command));
}

bool XBrivantaService::XsendDevicePasswordChangeRequest(XDeviceID* device, const juce::String& password)
{
    Request<XBrivantaCPUPasswordMessage> request(BRIVANTA_CPU_CMD_SET_PASSWORD);
    if (auto* p = request.payload<XBrivantaCPUPasswordPayload>())
        XBrivantaMessage::XwriteText(p->password, XBrivantaCPUPasswordPayload::C_passwordBytes, password);
    return acknowledged(
        device, request.message,
        "XBrivantaService->XsendDevicePasswordChangeRequest: Error sending TCP password change message to device!");
}

bool XBrivantaService::XsendDeviceEthernetSetupRequest(XDeviceID* device, const XBrivantaDeviceID* settings)
{
    const juce::String failure =
        "XBrivantaService->XsendDeviceEthernetSetupRequest: Error sending IP setup message to device!";
    Request<XBrivantaCPUEthernetInfoMessage> request(BRIVANTA_CPU_CMD_SET_ETHERNET_INFO);
    auto* p = request.payload<XBrivantaCPUEthernetInfoPayload>();
    if (settings == nullptr || p == nullptr || p->ip[0] == nullptr)
    {
        logError(failure);
        return false;
    }
    auto fill = [&](int i, const unsigned char* ip, const unsigned char* gateway, const unsigned char* mask,
                    bool dhcp) {
        std::memcpy(p->ip[i], ip, 4);
        std::memcpy(p->gateway[i], gateway, 4);
        std::memcpy(p->subnetMask[i], mask, 4);
        *p->dhcp[i] = dhcp ? 1 : 0;
    };
    fill(0, settings->ip, settings->gateway, settings->subnetMask, settings->dhcp != 0);
    for (int i = 0; i < 2; ++i)
        fill(i + 1, settings->dante[i].ip, settings->dante[i].gateway, settings->dante[i].subnetMask,
             settings->dante[i].dhcp != 0);
    return acknowledged(device, request.message, failure);
}

bool XBrivantaService::XsendDevicePresetRecallRequest(XDeviceID* device, unsigned short presetNumber)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_RECALL_PRESET, presetNumber);
    return acknowledged(
        device, request.message,
        "XBrivantaService->XsendDevicePresetRecallRequest: Error sending TCP preset recall message to device!");
}

bool XBrivantaService::XloadRTClockToDevice(XDeviceID* device, const juce::String& clock)
{
    Request<XBrivantaCPURTCMessage> request(BRIVANTA_CPU_CMD_SET_RTC);
    if (auto* p = request.payload<XBrivantaCPURTCPayload>())
        XBrivantaMessage::XwriteText(p->clockText, XBrivantaCPURTCPayload::C_clockBytes, clock);
    return acknowledged(device, request.message,
                        "XBrivantaService->XloadRTClockToDevice: Error sending Read Time Clock to device!");
}

bool XBrivantaService::XloadDNSIPToDevice(XDeviceID* device, const unsigned char* dnsServer)
{
    return loadBytes<XBrivantaCPUDeviceDNSSetupMessage, XBrivantaCPUDeviceDNSSetupPayload>(
        device, BRIVANTA_CPU_CMD_SET_DNS, &XBrivantaCPUDeviceDNSSetupPayload::dnsServer, dnsServer, 4,
        "XBrivantaService->XloadDNSIPToDevice: Error sending DNS ip to device!");
}

bool XBrivantaService::XloadTimeZoneToDevice(XDeviceID* device, bool ntp, const juce::String& timeZone)
{
    Request<XBrivantaCPUDeviceTimeZoneSetupMessage> request(BRIVANTA_CPU_CMD_SET_TIME_ZONE);
    if (auto* p = request.payload<XBrivantaCPUDeviceTimeZoneSetupPayload>(); p != nullptr && p->ntp != nullptr)
    {
        *p->ntp = ntp ? 1 : 0;
        XBrivantaMessage::XwriteText(p->timeZone, XBrivantaCPUDeviceTimeZoneSetupPayload::C_timeZoneBytes, timeZone);
    }
    return acknowledged(device, request.message,
                        "XBrivantaService->XloadTimeZoneToDevice: Error sending timeZone to device!");
}

bool XBrivantaService::XreadDeviceMiradoInfo(XDeviceID* device, bool& ntp, juce::String& timeZone,
                                             unsigned char* dnsServer, juce::StringArray& texts)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_READ_MIRADO_INFO);
    Reply<XBrivantaCPUDeviceMiradoInfoMessage> reply;
    return withReply(device, request.message, reply.message,
                     "XBrivantaService->XreadDeviceMiradoInfo: Error sending read Mirado Request to device!")
           && reply.message.XreadMiradoInfo(ntp, timeZone, dnsServer, texts);
}

bool XBrivantaService::XloadPresetMaskToDevice(XDeviceID* device, const unsigned char* mask)
{
    return loadBytes<XBrivantaCPUPresetEnableMaskMessage, XBrivantaCPUPresetEnableMaskPayload>(
        device, BRIVANTA_CPU_CMD_PRESET_ENABLE_MASK, &XBrivantaCPUPresetEnableMaskPayload::mask, mask,
        XBrivantaCPUPresetEnableMaskPayload::C_maskBytes,
        "XBrivantaService->XloadPresetMaskToDevice: Error writing Preset mask to device!");
}

bool XBrivantaService::XsendDeviceSiteManagerClearConfigRequest(XDeviceID* device)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_SITE_MASTER_CONFIG_CLEAR);
    return acknowledged(
        device, request.message,
        "XBrivantaService->XsendDeviceSiteManagerClearConfigRequest: Error sending Site Manager Config clear command to device");
}

bool XBrivantaService::XsendDeviceSiteManagerConfigReloadRequest(XDeviceID* device)
{
    Request<XBrivantaCPUCommandMessage> request(BRIVANTA_CPU_CMD_SITE_MASTER_CONFIG_RELOAD);
    return acknowledged(device, request.message,
                        "XBrivantaService->XsendDeviceSiteManagerConfigReloadRequest: Error sending Site Manager Config "
                        "Reload command to device");
}

bool XBrivantaService::XsendDSPReadCommand(XDeviceID* device, XDSPDormekParameterID* const* parameters, int count)
{
    const juce::String failure = "XBrivantaService->XsendDSPReadCommand: Error sending DSP read command. Send Aborted!";
    if (device == nullptr || parameters == nullptr || count < 1 || count > XBrivantaDSPMultiPayload::C_maxRecords)
    {
        logError(failure);
        return false;
    }
    XBrivantaDSPMultiReadMessage request;
    request.XinitializeMessage(nullptr, nullptr, 0);
    XBrivantaDSPMultiWriteMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    for (int j = 0; j < count; ++j)
        if (!request.XloadDSPParameter((unsigned short) j, parameters[j]))
        {
            logError(failure);
            return false;
        }
    XBrivantaMessage::XwriteUInt16(request.XgetPayload<XBrivantaDSPMultiReadPayload>()->count, (unsigned short) count);
    XBrivantaMessage::XwriteUInt16(reply.XgetPayload<XBrivantaDSPMultiWritePayload>()->count, (unsigned short) count);
    // The reply buffer holds exactly the answer of count records, so the read ends with its last byte.
    reply.XregenerateMessageBufferFromMessageLength();
    if (!withReply(device, request, reply, failure))
        return false;
    // Never more records than were asked for, whatever the count field says.
    const unsigned short received = reply.XreadRecordCount();
    if (received == 0 || received > count)
    {
        logError(failure);
        return false;
    }
    C_Singleton.xpassOnDSPValues(device->deviceID, reply, received, nullptr);
    return true;
}
