// Command sequences to and from Brivanta devices: a begin message, one request per numbered
// segment and an end message, each one exchange of the request path, with progress reported to
// the device-service listeners after every segment. Caller's thread; one segment buffer (the
// caller's data-load message) is reused for the whole block.
#include "net/XBrivantaService.h"

#include "ids/XDeviceID.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "net/XTCPClient.h"

#include <cstring>

namespace
{
void logError(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}
} // namespace

void XBrivantaService::xnotifyProgress(XDeviceID* device, unsigned int segment, unsigned int count, XLabelTextID label)
{
    const juce::uint64 key = device != nullptr ? device->deviceID : 0;
    // A one-segment transfer is complete after its segment: 1, not 0 / 0.
    const double fraction = count <= 1 ? 1.0 : (double) segment / (double) (count - 1);
    const juce::String& text = XLabelText::XgetText((int) label);
    xcallListeners(deviceServiceListeners, [&](XBrivantaDeviceServiceListener* listener) {
        listener->XDeviceLocalProgressUpdate(key, segment == 0, segment + 1 == count, text, fraction);
    });
}

bool XBrivantaService::xrunSequence(XDeviceID* device, XBrivantaCommandSequenceType type,
                                    XBrivantaCPUMessage& beginMessage, XBrivantaCPUMessage& endMessage,
                                    XBrivantaCPUDataLoadMessage* dataMessage, unsigned char* block, juce::uint32 length,
                                    unsigned short segmentSize, bool exactSizeReplies, XLabelTextID label,
                                    const juce::String& prefix)
{
    auto* data = dataMessage != nullptr ? dataMessage->XgetPayload<XBrivantaCPUDataLoadPayload>() : nullptr;
    unsigned short command = 0, preset = 0, beginCommand = 0, endCommand = 0;
    beginMessage.XreadCommand(beginCommand, preset);
    endMessage.XreadCommand(endCommand, preset);
    if (data == nullptr || !dataMessage->XreadCommand(command, preset) || (block == nullptr && length > 0))
    {
        logError(prefix + "Number of segment is less than or equal zero");
        return false;
    }
    // The segment size of the sequence never exceeds the room of the message's segment buffer.
    if (segmentSize == 0 || segmentSize > data->segmentSize)
    {
        logError(prefix + "Segment size " + juce::String(segmentSize) + " does not fit the segment buffer of "
                 + juce::String(data->segmentSize) + " bytes");
        return false;
    }
    const bool reading = type == BRIVANTA_SEQUENCE_READ;
    const bool loading = type == BRIVANTA_SEQUENCE_LOAD;
    dataMessage->XsetupFullMessageSize(length);

    XBrivantaCPUCommandMessage readRequest;
    if (reading)
    {
        readRequest.XinitializeMessage(nullptr, nullptr, 0);
        readRequest.XloadCommand((XBrivantaCPUCommand) command, preset, 0);
    }

    const juce::uint64 segments = ((juce::uint64) length + segmentSize - 1) / segmentSize;
    if (segments == 0)
    {
        logError(prefix + "Number of segment is less than or equal zero");
        return false;
    }
    // Segment numbers travel in a 16-bit word: a block needing more is refused, not wrapped.
    if (segments > 0xFFFF)
    {
        logError(prefix + "Block of " + juce::String(length) + " bytes needs more than 65535 segments");
        return false;
    }
    const auto count = (unsigned int) segments;

    if (!xtcpSendCommand(device, &beginMessage))
    {
        logError(prefix + "Error sending begin message:" + juce::String(beginCommand));
        return false;
    }

    for (unsigned int i = 0; i < count; ++i)
    {
        const juce::uint64 offset = (juce::uint64) i * segmentSize;
        const auto size = (unsigned short) juce::jmin((juce::uint64) segmentSize, (juce::uint64) length - offset);
        if (reading)
        {
            readRequest.XloadPayloadNubmer((unsigned short) i);
            if (exactSizeReplies)
            {
                dataMessage->XsetupCurrentDataSize(size);
                dataMessage->XregenerateMessageBufferFromMessageLength();
            }
            if (!xtcpSendCommandAndGetReply(device, &readRequest, dataMessage))
            {
                logError(prefix + "Failed to send read command at segment:" + juce::String(i));
                return false;
            }
            // The answer must be the segment asked for, with exactly its bytes.
            unsigned char* received = nullptr;
            const unsigned short receivedSize = dataMessage->XgetDataSegmentSizeAndBufferFromMessage(&received);
            const juce::uint64 classSize = data->segmentSize;
            const unsigned short answered = XBrivantaMessage::XreadUInt16(data->payloadSequence);
            const juce::uint64 answeredOffset = (juce::uint64) answered * classSize;
            const juce::uint64 answeredLength =
                answeredOffset < length ? juce::jmin(classSize, (juce::uint64) length - answeredOffset) : 0;
            if (answered != i || answeredLength != size || receivedSize != size || received == nullptr)
            {
                logError(prefix + "return buffer wrong at segment:" + juce::String(i));
                return false;
            }
            std::memcpy(block + offset, received, size);
        }
        else if (loading)
        {
            // The frame's end byte follows the data.
            if (data->data == nullptr || (unsigned int) size + 1 > data->dataRoom)
            {
                logError(prefix + "Failed to send load command at segment:" + juce::String(i));
                return false;
            }
            dataMessage->XloadPayloadNubmer((unsigned short) i);
            dataMessage->XsetupCurrentDataSize(size);
            std::memcpy(data->data, block + offset, size);
            if (!xtcpSendCommand(device, dataMessage))
            {
                logError(prefix + "Failed to send load command at segment:" + juce::String(i));
                return false;
            }
        }
        C_Singleton.xnotifyProgress(device, i, count, label);
    }

    if (!xtcpSendCommand(device, &endMessage))
    {
        logError(prefix + "Error sending end message:" + juce::String(endCommand));
        return false;
    }
    return true;
}

bool XBrivantaService::xtcpSendCommandSequenceAndGetReply(XDeviceID* device, XBrivantaCommandSequenceType type,
                                                          XBrivantaCPUCommand beginCommand,
                                                          XBrivantaCPUCommand endCommand, XBrivantaDataLoadType loadType,
                                                          unsigned short segmentSize,
                                                          XBrivantaCPUDataLoadMessage* dataMessage, unsigned char* block,
                                                          juce::uint32 length, bool exactSizeReplies, XLabelTextID label)
{
    const juce::String prefix = "XBrivantaService->xtcpSendCommandSequenceAndGetReply: ";
    if (C_Singleton.tcpClient == nullptr)
    {
        logError(prefix + "cannot obtain TCP client! Message sending abort");
        return false;
    }
    unsigned short command = 0, preset = 0;
    if (dataMessage != nullptr)
        dataMessage->XreadCommand(command, preset);

    XBrivantaCPULoadBeginMessage begin;
    begin.XinitializeMessage(nullptr, nullptr, 0);
    begin.XloadCommand(beginCommand, preset, 0);
    begin.XloadLoadType((unsigned char) loadType);
    XBrivantaCPUCommandMessage end;
    end.XinitializeMessage(nullptr, nullptr, 0);
    end.XloadCommand(endCommand, preset, 0);
    return xrunSequence(device, type, begin, end, dataMessage, block, length, segmentSize, exactSizeReplies, label,
                        prefix);
}

// ------------------------------------------------------------------------------------------------ wrappers

namespace
{
template <class Message>
bool runSequence(XDeviceID* device, XBrivantaCommandSequenceType type, XBrivantaCPUCommand begin,
                 XBrivantaCPUCommand segment, XBrivantaCPUCommand end, unsigned short segmentSize, unsigned char* block,
                 juce::uint32 length, bool exactSizeReplies, XLabelTextID label, unsigned short preset = 0)
{
    Message message;
    message.XinitializeMessage(nullptr, nullptr, 0);
    message.XloadCommand(segment, preset, 0);
    return XBrivantaService::xtcpSendCommandSequenceAndGetReply(device, type, begin, end, BRIVANTA_DATA_LOAD_DEFAULT,
                                                                segmentSize, &message, block, length,
                                                                exactSizeReplies, label);
}
} // namespace

bool XBrivantaService::XreadNetlistFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length)
{
    return runSequence<XBrivantaCPUNetlistLoadMessage>(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_NETLIST_READ_BEGIN, BRIVANTA_CPU_CMD_NETLIST_READ_DATA,
        BRIVANTA_CPU_CMD_NETLIST_READ_END, 1024, block, length, false, XLABEL_258_READING_NETLIST);
}

bool XBrivantaService::XloadNetlistToDevice(XDeviceID* device, unsigned char* block, juce::uint32 length)
{
    return runSequence<XBrivantaCPUNetlistLoadMessage>(
        device, BRIVANTA_SEQUENCE_LOAD, BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN, BRIVANTA_CPU_CMD_NETLIST_LOAD_DATA,
        BRIVANTA_CPU_CMD_NETLIST_LOAD_END, 1024, block, length, false, XLABEL_257_LOADING_NETLIST);
}

bool XBrivantaService::XreadSchematicFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length)
{
    return runSequence<XBrivantaCPUSchematicLoadMessage>(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_SCHEMATIC_READ_BEGIN, BRIVANTA_CPU_CMD_SCHEMATIC_READ_DATA,
        BRIVANTA_CPU_CMD_SCHEMATIC_READ_END, 512, block, length, false, XLABEL_260_READING_SCHEMATIC);
}

bool XBrivantaService::XloadSchematicToDevice(XDeviceID* device, unsigned char* block, juce::uint32 length)
{
    return runSequence<XBrivantaCPUSchematicLoadMessage>(
        device, BRIVANTA_SEQUENCE_LOAD, BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_BEGIN, BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_DATA,
        BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_END, 512, block, length, false, XLABEL_259_LOADING_SCHEMATIC);
}

bool XBrivantaService::Xread3rdPartyConfigFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length)
{
    return runSequence<XBrivantaCPU3rdPartyConfigLoadMessage>(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_3RD_PARTY_READ_BEGIN, BRIVANTA_CPU_CMD_3RD_PARTY_READ_DATA,
        BRIVANTA_CPU_CMD_3RD_PARTY_READ_END, 512, block, length, false, XLABEL_488_READING_3RD_PARTY_CONFIG);
}

bool XBrivantaService::Xload3rdPartyConfigToDevice(XDeviceID* device, unsigned char* block, juce::uint32 length)
{
    return runSequence<XBrivantaCPU3rdPartyConfigLoadMessage>(
        device, BRIVANTA_SEQUENCE_LOAD, BRIVANTA_CPU_CMD_3RD_PARTY_LOAD_BEGIN, BRIVANTA_CPU_CMD_3RD_PARTY_LOAD_DATA,
        BRIVANTA_CPU_CMD_3RD_PARTY_LOAD_END, 512, block, length, false, XLABEL_489_LOADING_3RD_PARTY_CONFIG);
}

bool XBrivantaService::XreadMiniPanelConfigFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length)
{
    return runSequence<XBrivantaCPUPanelMiniLoadMessage>(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_PANEL_MINI_READ_BEGIN, BRIVANTA_CPU_CMD_PANEL_MINI_READ_DATA,
        BRIVANTA_CPU_CMD_PANEL_MINI_READ_END, 1024, block, length, false, XLABEL_280_READING_MINI_PANEL);
}

bool XBrivantaService::XreadPresetDataFromDevice(XDeviceID* device, unsigned short presetNumber, unsigned char* block,
                                                 juce::uint32 length)
{
    return runSequence<XBrivantaCPUPresetLoadMessage>(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_PRESET_READ_BEGIN, BRIVANTA_CPU_CMD_PRESET_READ_DATA,
        BRIVANTA_CPU_CMD_PRESET_READ_END, 512, block, length, false, XLABEL_262_READING_PRESET, presetNumber);
}

bool XBrivantaService::XreadFirmwareFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length,
                                               unsigned short segmentSize)
{
    return runSequence<XBrivantaCPUFirmwareLoadMessage>(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_FIRMWARE_READ_BEGIN, BRIVANTA_CPU_CMD_FIRMWARE_READ_DATA,
        BRIVANTA_CPU_CMD_FIRMWARE_READ_END, segmentSize, block, length, false,
        XLABEL_623_LOADING_AND_VERIFYING_FIRMWARE);
}

bool XBrivantaService::XreadZipFirmwareFromDevice(XDeviceID* device, unsigned char* block, juce::uint32 length,
                                                  unsigned short segmentSize)
{
    return runSequence<XBrivantaCPUZipFirmwareLoadMessage>(
        device, BRIVANTA_SEQUENCE_READ, BRIVANTA_CPU_CMD_FIRMWARE_READ_BEGIN, BRIVANTA_CPU_CMD_FIRMWARE_READ_DATA,
        BRIVANTA_CPU_CMD_FIRMWARE_READ_END, segmentSize, block, length, true,
        XLABEL_623_LOADING_AND_VERIFYING_FIRMWARE);
}

bool XBrivantaService::XloadFileToDevice(XDeviceID* device, const juce::String& fileName, const juce::String& hash,
                                         const unsigned char* data, juce::uint32 length)
{
    const juce::String prefix = "XBrivantaService->xtcpSendFileLoadCommandSequenceAndGetReply: ";
    if (C_Singleton.tcpClient == nullptr)
    {
        logError(prefix + "cannot obtain TCP client! Message sending abort");
        return false;
    }
    XBrivantaCPUFileLoadMessage message;
    message.XinitializeMessage(nullptr, nullptr, 0);
    message.XloadCommand(BRIVANTA_CPU_CMD_FILE_LOAD_DATA, 0, 0);

    XBrivantaCPUFileLoadBeginMessage begin;
    begin.XinitializeMessage(nullptr, nullptr, 0);
    begin.XloadCommand(BRIVANTA_CPU_CMD_FILE_LOAD_BEGIN, 0, 0);
    if (auto* p = begin.XgetPayload<XBrivantaCPUFileLoadBeginPayload>())
    {
        XBrivantaMessage::XwriteText(p->fileName, XBrivantaCPUFileLoadBeginPayload::C_fileNameBytes, fileName);
        XBrivantaMessage::XwriteText(p->hash, XBrivantaCPUFileLoadBeginPayload::C_hashBytes, hash);
        XBrivantaMessage::XwriteUInt32(p->totalSize, length);
    }
    XBrivantaCPUCommandMessage end;
    end.XinitializeMessage(nullptr, nullptr, 0);
    end.XloadCommand(BRIVANTA_CPU_CMD_FILE_LOAD_END, 0, 0);
    // The block is only read on a load.
    return xrunSequence(device, BRIVANTA_SEQUENCE_LOAD, begin, end, &message, const_cast<unsigned char*>(data), length,
                        XBrivantaCPUFileLoadPayload::C_segmentSize, false, XLABEL_281_LOADING_FILE, prefix);
}
