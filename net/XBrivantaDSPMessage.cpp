/*
 * Lays out, fills and reads the parameter records of DSP frames, singly or as a counted array. The
 * payload classes turn a buffer into field pointers; the message classes choose a payload and its
 * type and move data between records and a parameter object through writeRecord and
 * readWriteRecord. Sending needs XinitializeMessage first, then the record, value or count, and
 * the length and checksum update last. Reading checks two bounds: the record must fit the buffer,
 * and the received length must reach its end.
 */
#include "net/XBrivantaDSPMessage.h"
#include "ids/XDSPDormekParameterID.h"
#include "core/XLogger.h"

namespace
{
// Offsets inside a parameter record.
constexpr int C_moduleTypeOffset = 8;
constexpr int C_permIDOffset = 9;
constexpr int C_channelOffset = 11;
constexpr int C_auxOffset = 12;
constexpr int C_parameterOffset = 13;
constexpr int C_valueOffset = 14;
constexpr unsigned short C_writeFlagBit = 0x8000;
constexpr unsigned short C_permIDMask = 0x7FFF;
constexpr unsigned short C_countBytes = 2;

// Fills the first 14 bytes of a record and leaves the four value bytes of a write record alone;
// those are set through the payload's value pointer. Neither pointer is checked here, so callers
// test both first.
void writeRecord(unsigned char* record, XDSPDormekParameterID* parameter, bool writeFlag)
{
    XBrivantaMessage::XwriteText(record, XBrivantaDSPReadPayload::C_moduleNameBytes,
                                 parameter->XgetModuleDefinitionName());
    record[C_moduleTypeOffset] = parameter->XgetDSPModType();
    const auto permID = (unsigned short) (parameter->XgetModulePermID() & C_permIDMask);
    // The flag shares the 16-bit word with the 15-bit ID: 0x1234 is stored unchanged without the
    // flag and as 0x9234 with it.
    XBrivantaMessage::XwriteUInt16(record + C_permIDOffset, writeFlag ? (unsigned short) (permID | C_writeFlagBit) : permID);
    record[C_channelOffset] = parameter->XgetDSPChannelID();
    record[C_auxOffset] = parameter->XgetDSPAuxID();
    record[C_parameterOffset] = parameter->XgetDSPParamID();
}

// Reverses writeRecord and takes the value as well, so 18 bytes must be readable. The write flag
// is masked off to leave the plain ID, and value bytes FF FF FF FF become -1.
void readWriteRecord(const unsigned char* record, XDSPDormekParameterID* parameter, int* value)
{
    parameter->XsetModuleDefinitionName(
        XBrivantaMessage::XreadText(record, XBrivantaDSPReadPayload::C_moduleNameBytes));
    parameter->XsetDSPModType(record[C_moduleTypeOffset]);
    parameter->XsetModulePermID((unsigned short) (XBrivantaMessage::XreadUInt16(record + C_permIDOffset) & C_permIDMask));
    parameter->XsetDSPChannelID(record[C_channelOffset]);
    parameter->XsetDSPAuxID(record[C_auxOffset]);
    parameter->XsetDSPParamID(record[C_parameterOffset]);
    *value = (int) XBrivantaMessage::XreadUInt32(record + C_valueOffset);
}
} // namespace

// ---------------------------------------------------------------- single records

XBrivantaDSPReadPayload::XBrivantaDSPReadPayload() : XBrivantaDSPReadPayload(false) {}

XBrivantaDSPReadPayload::XBrivantaDSPReadPayload(bool isWritePayload) : writeFlag(isWritePayload) {}

void XBrivantaDSPReadPayload::XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position)
{
    // The whole record is reserved in one step, so it fits completely or all its pointers are
    // null; testing moduleName is therefore enough. xlayOutRecord is virtual, which lets the write
    // payload add its value pointer.
    xlayOutRecord(xlayOutField(buffer, size, *position, XcalculateMessageLength()));
}

void XBrivantaDSPReadPayload::xlayOutRecord(unsigned char* record)
{
    // Keeps a missing record at null instead of turning it into a small non-null address.
    auto at = [record](int offset) { return record == nullptr ? nullptr : record + offset; };
    moduleName = record;
    moduleType = at(C_moduleTypeOffset);
    modulePermID = at(C_permIDOffset);
    channel = at(C_channelOffset);
    aux = at(C_auxOffset);
    parameter = at(C_parameterOffset);
}

unsigned short XBrivantaDSPReadPayload::XcalculateMessageLength()
{
    return writeFlag ? C_writeRecordBytes : C_readRecordBytes;
}

unsigned short XBrivantaDSPReadPayload::XcalculateMaxMessageLength()
{
    return XcalculateMessageLength();
}

void XBrivantaDSPReadPayload::XloadDSPParameter(XDSPDormekParameterID* dspParameter)
{
    if (dspParameter != nullptr && moduleName != nullptr)
        writeRecord(moduleName, dspParameter, writeFlag);
}

XBrivantaDSPWritePayload::XBrivantaDSPWritePayload() : XBrivantaDSPReadPayload(true) {}

void XBrivantaDSPWritePayload::xlayOutRecord(unsigned char* record)
{
    XBrivantaDSPReadPayload::xlayOutRecord(record);
    value = record == nullptr ? nullptr : record + C_valueOffset;
}

// ---------------------------------------------------------------- multiple records

XBrivantaDSPMultiPayload::XBrivantaDSPMultiPayload(unsigned short recordSize) : recordBytes(recordSize) {}

void XBrivantaDSPMultiPayload::XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position)
{
    frameBuffer = buffer;
    frameBufferSize = size;
    count = xlayOutField(buffer, size, *position, C_countBytes);
    // The position stays right behind the count word, since the number of records is not settled
    // at this point. XgetRecord checks each record against the buffer instead.
    records = (count != nullptr && *position < size) ? buffer + *position : nullptr;
}

unsigned short XBrivantaDSPMultiPayload::XcalculateMessageLength()
{
    const unsigned short n = XBrivantaMessage::XreadUInt16(count);
    // With 0xFFFF the message length saturates too, so XupdateMessageLengthAndCRC refuses to
    // finish the frame. Three write records give 3 * 18 + 2 = 56.
    if (n > C_maxRecords)
        return 0xFFFF;
    return (unsigned short) (n * recordBytes + C_countBytes);
}

unsigned short XBrivantaDSPMultiPayload::XcalculateMaxMessageLength()
{
    return (unsigned short) (C_maxRecords * recordBytes + C_countBytes);
}

bool XBrivantaDSPMultiPayload::XvalidateReceivedPayload(unsigned int payloadLength)
{
    const unsigned short n = payloadLength >= C_countBytes ? XBrivantaMessage::XreadUInt16(count) : 0;
    // The two count bytes must be present before the count is used. Three read records need 44
    // bytes; surplus bytes are accepted.
    if (payloadLength >= C_countBytes && n <= C_maxRecords && (unsigned int) n * recordBytes + C_countBytes <= payloadLength)
        return true;
    XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPMultiPayload->XvalidateReceivedPayload: Count " + juce::String(n)
                                  + " does not match the " + juce::String(payloadLength) + " bytes of the payload");
    return false;
}

unsigned char* XBrivantaDSPMultiPayload::XgetRecord(unsigned short index) const
{
    if (records == nullptr || index >= C_maxRecords)
        return nullptr;
    // The end is measured from the start of the frame. In a full multi-write buffer of 1282 bytes
    // the records start at 21, so record 69 ends at 21 + 70 * 18 = 1281, just before the end byte.
    const juce::uint64 end = (juce::uint64) (records - frameBuffer) + (juce::uint64) (index + 1) * recordBytes;
    return end <= frameBufferSize ? records + (size_t) index * recordBytes : nullptr;
}

XBrivantaDSPMultiReadPayload::XBrivantaDSPMultiReadPayload()
    : XBrivantaDSPMultiPayload(XBrivantaDSPReadPayload::C_readRecordBytes)
{
}

XBrivantaDSPMultiWritePayload::XBrivantaDSPMultiWritePayload()
    : XBrivantaDSPMultiPayload(XBrivantaDSPReadPayload::C_writeRecordBytes)
{
}

// ---------------------------------------------------------------- messages

XBrivantaDSPMessage::XBrivantaDSPMessage() : XBrivantaDSPMessage(0) {}

XBrivantaDSPMessage::XBrivantaDSPMessage(unsigned char type) : payloadType(type) {}

void XBrivantaDSPMessage::XinitializeMessage(unsigned short* position, void* givenBuffer, unsigned int size)
{
    XBrivantaMessage::XinitializeMessage(position, givenBuffer, size);
    // The base call leaves this pointer null when it could not set up a buffer. A buffer passed in
    // is not cleared, so type 0 has to be written too.
    if (payloadTypeField != nullptr)
        *payloadTypeField = payloadType;
}

bool XBrivantaDSPMessage::xreceivedRecordsEnd(unsigned int recordEnd, const char* caller) const
{
    unsigned int payloadLength = 0;
    if (!xreceivedPayloadLength(payloadLength, caller))
        return false;
    if (payloadLength >= recordEnd)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Record beyond the " + juce::String(payloadLength)
                                  + " bytes of the payload");
    return false;
}

XBrivantaDSPReadMessage::XBrivantaDSPReadMessage()
{
    payload = std::make_unique<XBrivantaDSPReadPayload>();
}

XBrivantaDSPWriteMessage::XBrivantaDSPWriteMessage()
{
    payload = std::make_unique<XBrivantaDSPWritePayload>();
}

bool XBrivantaDSPWriteMessage::XreadDSPParameter(XDSPDormekParameterID* dspParameter, int* value)
{
    auto* write = XgetPayload<XBrivantaDSPWritePayload>();
    if (write == nullptr || dspParameter == nullptr || value == nullptr || write->moduleName == nullptr)
        return false;
    // The buffer can be larger than the frame in it: with a bare acknowledgement in the message's
    // own 38 bytes the record pointers may be set, yet the payload length is 0.
    if (!xreceivedRecordsEnd(XBrivantaDSPReadPayload::C_writeRecordBytes, "XBrivantaDSPWriteMessage->XreadDSPParameter"))
        return false;
    readWriteRecord(write->moduleName, dspParameter, value);
    return true;
}

XBrivantaDSPMultiReadMessage::XBrivantaDSPMultiReadMessage() : XBrivantaDSPMessage(2)
{
    payload = std::make_unique<XBrivantaDSPMultiReadPayload>();
}

bool XBrivantaDSPMultiReadMessage::XloadDSPParameter(unsigned short index, XDSPDormekParameterID* dspParameter)
{
    auto* multi = XgetPayload<XBrivantaDSPMultiReadPayload>();
    if (multi == nullptr || dspParameter == nullptr)
        return false;
    unsigned char* record = multi->XgetRecord(index);
    if (record == nullptr)
        return false;
    // The frame length is derived from the count word, so a record loaded at or beyond that count
    // stays outside the finished frame.
    writeRecord(record, dspParameter, false);
    return true;
}

XBrivantaDSPMultiWriteMessage::XBrivantaDSPMultiWriteMessage() : XBrivantaDSPMessage(2)
{
    payload = std::make_unique<XBrivantaDSPMultiWritePayload>();
}

unsigned short XBrivantaDSPMultiWriteMessage::XreadRecordCount()
{
    auto* multi = XgetPayload<XBrivantaDSPMultiWritePayload>();
    unsigned int payloadLength = 0;
    // The payload length comes from the frame itself, and the count is then checked against it. A
    // result of 0 stands for a refused frame as well as for one without records.
    if (multi == nullptr || !xreceivedPayloadLength(payloadLength, "XBrivantaDSPMultiWriteMessage->XreadRecordCount")
        || !multi->XvalidateReceivedPayload(payloadLength))
        return 0;
    return XreadUInt16(multi->count);
}

bool XBrivantaDSPMultiWriteMessage::XreadDSPParameter(unsigned short index, XDSPDormekParameterID* dspParameter,
                                                      int* value)
{
    auto* multi = XgetPayload<XBrivantaDSPMultiWritePayload>();
    if (multi == nullptr || dspParameter == nullptr || value == nullptr)
        return false;
    const unsigned char* record = multi->XgetRecord(index);
    if (record == nullptr)
        return false;
    // Record 2 ends at 2 + 3 * 18 = 56 payload bytes. The index is measured against the payload
    // length, not against the count word.
    const unsigned int recordEnd = C_countBytes + (unsigned int) (index + 1) * XBrivantaDSPReadPayload::C_writeRecordBytes;
    if (!xreceivedRecordsEnd(recordEnd, "XBrivantaDSPMultiWriteMessage->XreadDSPParameter"))
        return false;
    readWriteRecord(record, dspParameter, value);
    return true;
}
