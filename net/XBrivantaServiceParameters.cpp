// Parameter writes and reads of the Brivanta service: one DSP parameter per frame, request and
// reply on the device's TCP port. Called by the Dormek value proxies on pooled proxy threads.
#include "net/XBrivantaService.h"

#include <cstring>
#include <optional>

#include "net/XBrivantaDSPMessage.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDeviceID.h"
#include "core/XLogger.h"
#include "net/XRequestOutcome.h"
#include "net/XTCPClient.h"
#include "net/XWireMoment.h"

namespace
{
/** The write request of a parameter and value, laid out in its own buffer. */
void buildWrite(XBrivantaDSPWriteMessage& message, XDSPDormekParameterID* parameter, int value)
{
    message.XinitializeMessage(nullptr, nullptr, 0);
    if (auto* record = message.XgetPayload<XBrivantaDSPWritePayload>())
    {
        record->XloadDSPParameter(parameter);
        XBrivantaMessage::XwriteUInt32(record->value, (juce::uint32) value);
    }
}

void buildRead(XBrivantaDSPReadMessage& message, XDSPDormekParameterID* parameter)
{
    message.XinitializeMessage(nullptr, nullptr, 0);
    if (auto* record = message.XgetPayload<XBrivantaDSPReadPayload>())
        record->XloadDSPParameter(parameter);
}
} // namespace

bool XBrivantaService::XsendDSPWriteCommand(XDeviceID* device, XDSPDormekParameterID* parameter, int value)
{
    static const char* const failure =
        "XBrivantaService->XsendDSPWriteCommand: Error sending DSP write command. Send Aborted!";
    if (C_Singleton.tcpClient == nullptr || parameter == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    XBrivantaDSPWriteMessage request;
    buildWrite(request, parameter, value);
    XBrivantaDSPMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    // A value proxy's write takes its newest value when the frame goes on the wire.
    std::optional<XWireMoment::XFrameScope> atWire;
    if (XWireMoment::XhasWriter())
        atWire.emplace(request.buffer, [device, parameter](const juce::var& newest, const juce::String&, juce::MemoryBlock& frame) {
            XBrivantaDSPWriteMessage again;
            buildWrite(again, parameter, (int) newest);
            xaddressRequest(device, &again, XBrivantaMessage::C_transportTCP);
            again.XupdateMessageLengthAndCRC();
            const auto length = (size_t) XBrivantaMessage::XreadUInt16(again.lengthField) + 2;
            if (again.buffer == nullptr || length > again.bufferSize)
                return false;
            frame.append(again.buffer, length);
            return true;
        });
    if (!xtcpSendCommandAndGetReply(device, &request, &reply))
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    return true;
}

bool XBrivantaService::XsendDSPReadCommand(XDeviceID* device, XDSPDormekParameterID* parameter, int& value)
{
    static const char* const failure =
        "XBrivantaService->XsendDSPReadCommand: Error sending DSP read command. Send Aborted!";
    if (C_Singleton.tcpClient == nullptr || parameter == nullptr || device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    XBrivantaDSPReadMessage request;
    buildRead(request, parameter);
    XBrivantaDSPWriteMessage reply;
    reply.XinitializeMessage(nullptr, nullptr, 0);
    // A read cut for its parameter's write ends at once: that write's answer stands for it.
    if (!xtcpSendCommandAndGetReply(device, &request, &reply, true))
    {
        if (!XRequestOutcome::XwasCutForWrite())
            XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    // The reply's record is read into a scratch identity, so the caller's stays as it was.
    XDSPDormekParameterID answered;
    answered.XcopyFromIDObject(parameter);
    int read = 0;
    if (!reply.XreadDSPParameter(&answered, &read))
    {
        XLogger::Xlog(XLOG_ERROR, failure);
        return false;
    }
    value = read;
    const auto deviceKey = (juce::uint64) device->deviceID;
    xcallListeners(C_Singleton.dspServiceListeners, [&](XBrivantaDSPServiceListener* listener) {
        listener->XDSPBrivantaDataUpdated(deviceKey, parameter, read);
    });
    return true;
}

void XBrivantaService::XmakeWayForWrite(XDeviceID* device, XDSPDormekParameterID* parameter)
{
    auto* client = C_Singleton.tcpClient.get();
    if (device == nullptr || parameter == nullptr || client == nullptr)
        return;
    // The read of this parameter is the one its own write waits for: the read request carrying
    // its record.
    XBrivantaDSPReadMessage read;
    buildRead(read, parameter);
    if (read.buffer == nullptr || read.bufferSize < XBrivantaMessage::C_payloadOffset + 14u)
        return;
    const juce::MemoryBlock record(read.buffer + XBrivantaMessage::C_payloadOffset, 14);
    client->XcutReadOnWay(device->ipText, C_Singleton.deviceTCPPort, XTCPClient::C_readYieldMilliseconds,
                          [&record](const unsigned char* request, size_t length) {
                              return length == XBrivantaMessage::C_payloadOffset + 14u + 1u
                                     && request[17] == 0
                                     && std::memcmp(request + XBrivantaMessage::C_payloadOffset, record.getData(), 14) == 0;
                          });
}

juce::String XBrivantaService::XobtainDSPCommandText(XDeviceID* device, XDSPDormekParameterID* parameter, bool write,
                                                     int value)
{
    if (device == nullptr || parameter == nullptr)
        return {};
    XBrivantaDSPWriteMessage writeMessage;
    XBrivantaDSPReadMessage readMessage;
    XBrivantaMessage* message = &readMessage;
    if (write)
    {
        buildWrite(writeMessage, parameter, value);
        message = &writeMessage;
    }
    else
    {
        buildRead(readMessage, parameter);
    }
    if (message->sourceIDField != nullptr)
        std::memcpy(message->sourceIDField, device->mac, 6);
    if (message->destinationIDField != nullptr)
    {
        if (XBrivantaMessage::C_systemDevice != nullptr)
            std::memcpy(message->destinationIDField, XBrivantaMessage::C_systemDevice->mac, 6);
        else
            std::memset(message->destinationIDField, 0, 6);
    }
    if (message->transportField != nullptr)
        *message->transportField = XBrivantaMessage::C_transportTCP;
    message->XupdateMessageLengthAndCRC();
    if (message->buffer == nullptr || message->lengthField == nullptr)
        return {};
    const unsigned int length =
        juce::jmin((unsigned int) XBrivantaMessage::XreadUInt16(message->lengthField) + 2u, message->bufferSize);
    juce::String text;
    for (unsigned int i = 0; i < length; ++i)
        text << juce::String::toHexString((int) message->buffer[i]).paddedLeft('0', 2) << " ";
    return text;
}
