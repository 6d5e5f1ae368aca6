#include "net/XBrivantaCPUDataLoadMessage.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#include <cstring>

namespace
{
juce::String dataLoadText(const char* operation)
{
    return juce::String("XBrivantaCPUDataLoadMessage->") + operation + ": ";
}
} // namespace

// ---------------------------------------------------------------- data-load payload

XBrivantaCPUDataLoadPayload::XBrivantaCPUDataLoadPayload(unsigned short size) : segmentSize(size) {}

void XBrivantaCPUDataLoadPayload::XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position)
{
    command = xlayOutField(buffer, size, *position, 2);
    presetNumber = xlayOutField(buffer, size, *position, 2);
    payloadSequence = xlayOutField(buffer, size, *position, 2);
    const bool inside = buffer != nullptr && *position < size;
    data = inside ? buffer + *position : nullptr;
    dataRoom = inside ? size - *position : 0;
}

unsigned short XBrivantaCPUDataLoadPayload::XcalculateMessageLength()
{
    return (unsigned short) juce::jmin((unsigned int) C_headerBytes + currentDataSize, 0xFFFFu);
}

unsigned short XBrivantaCPUDataLoadPayload::XcalculateMaxMessageLength()
{
    return segmentSize == 0 ? (unsigned short) 0xFFFF : (unsigned short) (C_headerBytes + segmentSize);
}

bool XBrivantaCPUDataLoadPayload::XvalidateReceivedPayload(unsigned int payloadLength)
{
    if (payloadLength < C_headerBytes)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUDataLoadPayload->XvalidateReceivedPayload: Payload of "
                                      + juce::String(payloadLength) + " bytes shorter than its header");
        return false;
    }
    if (segmentSize > 0 && payloadLength - C_headerBytes > segmentSize)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUDataLoadPayload->XvalidateReceivedPayload: Segment of "
                                      + juce::String(payloadLength - C_headerBytes) + " bytes longer than "
                                      + juce::String(segmentSize));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- data-load message

XBrivantaCPUDataLoadMessage::XBrivantaCPUDataLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUDataLoadPayload>())
{
}

XBrivantaCPUDataLoadMessage::XBrivantaCPUDataLoadMessage(std::unique_ptr<XBrivantaCPUDataLoadPayload> dataPayload)
{
    payload = std::move(dataPayload);
}

XBrivantaCPUDataLoadPayload* XBrivantaCPUDataLoadMessage::xdataPayload(const char* operation) const
{
    auto* dataPayload = XgetPayload<XBrivantaCPUDataLoadPayload>();
    if (dataPayload == nullptr)
        XLogger::Xlog(XLOG_ERROR, dataLoadText(operation) + "Null payload. Command aborted!");
    return dataPayload;
}

void XBrivantaCPUDataLoadMessage::XsetupFullMessageSize(juce::uint32 size)
{
    if (auto* p = xdataPayload("XsetupFullMessageSize"))
        p->fullSize = size;
}

void XBrivantaCPUDataLoadMessage::XsetupCurrentDataSize(unsigned short size)
{
    if (auto* p = xdataPayload("XsetupCurrentDataSize"))
        p->currentDataSize = size;
}

unsigned int XBrivantaCPUDataLoadMessage::XgetSegmentCount() const
{
    auto* p = XgetPayload<XBrivantaCPUDataLoadPayload>();
    if (p == nullptr || p->segmentSize == 0)
        return 0;
    return (unsigned int) (((juce::uint64) p->fullSize + p->segmentSize - 1) / p->segmentSize);
}

unsigned short XBrivantaCPUDataLoadMessage::XgetSegmentLength(unsigned int segment) const
{
    auto* p = XgetPayload<XBrivantaCPUDataLoadPayload>();
    if (p == nullptr || p->segmentSize == 0)
        return 0;
    const juce::uint64 offset = (juce::uint64) segment * p->segmentSize;
    if (offset >= p->fullSize)
        return 0;
    return (unsigned short) juce::jmin((juce::uint64) p->segmentSize, p->fullSize - offset);
}

bool XBrivantaCPUDataLoadMessage::XloadDataSegment(unsigned int segment, const void* block, unsigned int blockSize)
{
    const char* operation = "XloadDataSegment";
    auto* p = xdataPayload(operation);
    if (p == nullptr)
        return false;
    juce::String failure;
    if (p->segmentSize == 0)
        failure = "No segment size";
    else if (p->fullSize == 0 || block == nullptr)
        failure = "Empty block";
    else if (p->fullSize > blockSize)
        failure = "Full size " + juce::String(p->fullSize) + " larger than the block of " + juce::String(blockSize);
    else if (segment >= XgetSegmentCount() || segment > 0xFFFF)
        failure = "Segment " + juce::String(segment) + " beyond the block";
    if (failure.isEmpty())
    {
        const unsigned short length = XgetSegmentLength(segment);
        // The frame's end byte follows the data.
        if (p->payloadSequence == nullptr || p->data == nullptr || (unsigned int) length + 1 > p->dataRoom)
        {
            failure = "Buffer too short for segment " + juce::String(segment);
        }
        else
        {
            XloadPayloadNubmer((unsigned short) segment);
            p->currentDataSize = length;
            std::memcpy(p->data, static_cast<const unsigned char*>(block) + (size_t) segment * p->segmentSize, length);
            return true;
        }
    }
    XLogger::Xlog(XLOG_ERROR, dataLoadText(operation) + failure + ". Command aborted!");
    return false;
}

bool XBrivantaCPUDataLoadMessage::XreadDataSegment(unsigned short expectedSegment, void* block, unsigned int blockSize)
{
    const char* operation = "XreadDataSegment";
    auto* p = xdataPayload(operation);
    if (p == nullptr)
        return false;
    unsigned int payloadLength = 0;
    if (!xreceivedPayloadLength(payloadLength, "XBrivantaCPUDataLoadMessage->XreadDataSegment"))
        return false;

    juce::String failure;
    const unsigned short segment = XreadUInt16(p->payloadSequence);
    if (p->segmentSize == 0)
        failure = "No segment size";
    else if (payloadLength < XBrivantaCPUPayload::C_headerBytes || p->payloadSequence == nullptr)
        failure = "Payload of " + juce::String(payloadLength) + " bytes shorter than its header";
    else if (segment != expectedSegment)
        failure = "Segment " + juce::String(segment) + " received, expected " + juce::String(expectedSegment);
    else if ((juce::uint64) segment * p->segmentSize >= p->fullSize)
        failure = "Segment " + juce::String(segment) + " beyond the block of " + juce::String(p->fullSize) + " bytes";
    if (failure.isEmpty())
    {
        const unsigned short length = XgetSegmentLength(segment);
        const juce::uint64 offset = (juce::uint64) segment * p->segmentSize;
        p->currentDataSize = length;
        if (payloadLength - XBrivantaCPUPayload::C_headerBytes != length)
            failure = "Segment " + juce::String(segment) + " carries "
                      + juce::String(payloadLength - XBrivantaCPUPayload::C_headerBytes) + " bytes, expected "
                      + juce::String(length);
        else if (block == nullptr || offset + length > blockSize)
            failure = "Segment " + juce::String(segment) + " does not fit the block of " + juce::String(blockSize)
                      + " bytes";
        else
        {
            if (length > 0)
                std::memcpy(static_cast<unsigned char*>(block) + offset, p->data, length);
            return true;
        }
    }
    XLogger::Xlog(XLOG_ERROR, dataLoadText(operation) + failure + ". Command aborted!");
    return false;
}

unsigned short XBrivantaCPUDataLoadMessage::XgetDataSegmentSizeAndBufferFromMessage(unsigned char** segmentData)
{
    const char* operation = "XgetDataSegmentSizeAndBufferFromMessage";
    if (segmentData != nullptr)
        *segmentData = nullptr;
    auto* p = xdataPayload(operation);
    if (p == nullptr)
        return 0;
    unsigned int payloadLength = 0;
    if (!xreceivedPayloadLength(payloadLength, "XBrivantaCPUDataLoadMessage->XgetDataSegmentSizeAndBufferFromMessage"))
        return 0;
    if (!p->XvalidateReceivedPayload(payloadLength))
        return 0;
    p->currentDataSize = (unsigned short) (payloadLength - XBrivantaCPUPayload::C_headerBytes);
    if (segmentData != nullptr && p->currentDataSize > 0)
        *segmentData = p->data;
    return p->currentDataSize;
}

XBrivantaCPUNetlistLoadMessage::XBrivantaCPUNetlistLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUNetlistLoadPayload>())
{
}
XBrivantaCPUSchematicLoadMessage::XBrivantaCPUSchematicLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUSchematicLoadPayload>())
{
}
XBrivantaCPUFirmwareLoadMessage::XBrivantaCPUFirmwareLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUFirmwareLoadPayload>())
{
}
XBrivantaCPUZipFirmwareLoadMessage::XBrivantaCPUZipFirmwareLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUZipFirmwareLoadPayload>())
{
}
XBrivantaCPUPresetLoadMessage::XBrivantaCPUPresetLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUPresetLoadPayload>())
{
}
XBrivantaCPUPanelMiniLoadMessage::XBrivantaCPUPanelMiniLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUPanelMiniLoadPayload>())
{
}
XBrivantaCPU3rdPartyConfigLoadMessage::XBrivantaCPU3rdPartyConfigLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPU3rdPartyConfigLoadPayload>())
{
}
XBrivantaCPUFileLoadMessage::XBrivantaCPUFileLoadMessage()
    : XBrivantaCPUDataLoadMessage(std::make_unique<XBrivantaCPUFileLoadPayload>())
{
}

// ---------------------------------------------------------------- PC data

XBrivantaCPUPCDataLoadPayload::XBrivantaCPUPCDataLoadPayload() : XBrivantaCPUPayload(C_fileNameBytes + 4) {}

void XBrivantaCPUPCDataLoadPayload::xlayOutCommandData(unsigned char* commandData)
{
    fileName = commandData;
    dataSize = commandData == nullptr ? nullptr : commandData + C_fileNameBytes;
}

void XBrivantaCPUPCDataLoadPayload::XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position)
{
    XBrivantaCPUPayload::XinitializeMessage(buffer, size, position);
    const bool inside = dataSize != nullptr && *position < size;
    data = inside ? buffer + *position : nullptr;
    dataRoom = inside ? size - *position : 0;
}

unsigned int XBrivantaCPUPCDataLoadPayload::XcalculateExtendedMessageLength()
{
    const juce::uint64 length = (juce::uint64) C_fixedBytes + XBrivantaMessage::XreadUInt32(dataSize);
    return (unsigned int) juce::jmin(length, (juce::uint64) 0xFFFFFFFFu);
}

bool XBrivantaCPUPCDataLoadPayload::XvalidateReceivedPayload(unsigned int payloadLength)
{
    if (payloadLength < C_fixedBytes || dataSize == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUPCDataLoadPayload->XvalidateReceivedPayload: Payload of "
                                      + juce::String(payloadLength) + " bytes shorter than its fields");
        return false;
    }
    const juce::uint32 declared = XBrivantaMessage::XreadUInt32(dataSize);
    if (declared != payloadLength - C_fixedBytes)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUPCDataLoadPayload->XvalidateReceivedPayload: Data size "
                                      + juce::String(declared) + " differs from the "
                                      + juce::String(payloadLength - C_fixedBytes) + " bytes of the frame");
        return false;
    }
    return true;
}

bool XBrivantaCPUPCDataLoadPayload::XreadPictureFileName(const unsigned char* field, size_t length, juce::String& name)
{
    name = {};
    if (field == nullptr)
        return false;
    // The text ends where the text reader stops: at the first zero or 0xFF byte.
    size_t end = 0;
    while (end < length && field[end] != 0 && field[end] != 0xFF)
        ++end;
    for (size_t i = end; i < length; ++i)
        if (field[i] != 0 && field[i] != 0xFF)
            return false; // more text behind the end would be cut off unseen
    for (size_t i = 0; i < end; ++i)
        if (field[i] < 0x20 || field[i] == 0x7F)
            return false;
    const auto* text = reinterpret_cast<const char*>(field);
    if (!XUtility::XisValidUTF8(text, end))
        return false;
    const juce::String candidate = XUtility::XconvertBytesToString(text, end);
    if (!XUtility::XisBareFileName(candidate))
        return false;
    for (const char* extension : { ".png", ".jpg", ".jpeg", ".bmp" })
        if (candidate.endsWithIgnoreCase(extension) && candidate.length() > (int) std::strlen(extension))
        {
            name = candidate;
            return true;
        }
    return false;
}

XBrivantaCPUPCDataLoadMessage::XBrivantaCPUPCDataLoadMessage()
{
    payload = std::make_unique<XBrivantaCPUPCDataLoadPayload>();
}

void XBrivantaCPUPCDataLoadMessage::XinitializeMessage(unsigned short* position, void* givenBuffer, unsigned int size)
{
    XBrivantaCPUMessage::XinitializeMessage(position, givenBuffer, size);
    if (payloadTypeField != nullptr)
        *payloadTypeField = 3;
}

unsigned short XBrivantaCPUPCDataLoadMessage::XcalculateMessageLength()
{
    return 0xFFFF;
}

unsigned short XBrivantaCPUPCDataLoadMessage::XcalculateMaxMessageLength()
{
    return 0xFFFF;
}

bool XBrivantaCPUPCDataLoadMessage::XloadData(const juce::String& name, const void* bytes, juce::uint32 size)
{
    auto* p = XgetPayload<XBrivantaCPUPCDataLoadPayload>();
    if (p == nullptr || p->dataSize == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUPCDataLoadMessage->XloadData: Null payload. Command aborted!");
        return false;
    }
    // The frame's end byte follows the data.
    if ((juce::uint64) size + 1 > p->dataRoom || (bytes == nullptr && size > 0))
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaCPUPCDataLoadMessage->XloadData: Data of " + juce::String(size)
                                      + " bytes does not fit the buffer. Command aborted!");
        return false;
    }
    XwriteText(p->fileName, XBrivantaCPUPCDataLoadPayload::C_fileNameBytes, name);
    XwriteUInt32(p->dataSize, size);
    if (size > 0)
        std::memcpy(p->data, bytes, size);
    return true;
}

bool XBrivantaCPUPCDataLoadMessage::XgetDataSizeAndBufferFromMessage(juce::String& name, juce::uint32& size,
                                                                     unsigned char*& bytes)
{
    const char* caller = "XBrivantaCPUPCDataLoadMessage->XgetDataSizeAndBufferFromMessage";
    size = 0;
    bytes = nullptr;
    auto* p = XgetPayload<XBrivantaCPUPCDataLoadPayload>();
    if (p == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Null payload. Command aborted!");
        return false;
    }
    unsigned int payloadLength = 0;
    if (!xreceivedPayloadLength(payloadLength, caller) || !p->XvalidateReceivedPayload(payloadLength))
        return false;
    name = XreadText(p->fileName, XBrivantaCPUPCDataLoadPayload::C_fileNameBytes);
    size = XreadUInt32(p->dataSize);
    bytes = size > 0 ? p->data : nullptr;
    return true;
}
