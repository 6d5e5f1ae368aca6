#pragma once
// Brivanta DSP messages: reads and writes of DSP parameter values, one parameter per frame
// (payload type 0) or up to 70 per frame (payload type 2). A parameter record names the module
// (definition name cut to 8 bytes, module type, 15-bit permanent ID), channel, aux and parameter;
// the write form adds a signed 32-bit big-endian value. The same records carry the values that a
// device reports unrequested.

#include "net/XBrivantaMessage.h"

class XDSPDormekParameterID;

/** One parameter record, read form (14 bytes). */
class XBrivantaDSPReadPayload : public XBrivantaPayload
{
public:
    XBrivantaDSPReadPayload();

    void XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position) override;
    unsigned short XcalculateMessageLength() override;
    unsigned short XcalculateMaxMessageLength() override;

    /** Writes the record's fields from the parameter: the name cut to 8 bytes, the module type,
        the permanent ID (low 15 bits) with the write flag as bit 15, channel, aux and parameter.
        Nothing changes without parameter or record. */
    void XloadDSPParameter(XDSPDormekParameterID* parameter);

    /** Bit 15 of the permanent-ID word: set in a single-parameter write record. */
    const bool writeFlag;
    unsigned char* moduleName = nullptr;   // 8 bytes of text
    unsigned char* moduleType = nullptr;
    unsigned char* modulePermID = nullptr; // 16-bit word
    unsigned char* channel = nullptr;
    unsigned char* aux = nullptr;
    unsigned char* parameter = nullptr;

    static constexpr unsigned short C_readRecordBytes = 14;
    static constexpr unsigned short C_writeRecordBytes = 18;
    static constexpr int C_moduleNameBytes = 8;

protected:
    explicit XBrivantaDSPReadPayload(bool isWritePayload);
    /** Sets the record's field pointers from record (null when it does not fit the buffer). */
    virtual void xlayOutRecord(unsigned char* record);
};

/** One parameter record, write form (18 bytes). */
class XBrivantaDSPWritePayload : public XBrivantaDSPReadPayload
{
public:
    XBrivantaDSPWritePayload();
    unsigned char* value = nullptr; // signed 32-bit

protected:
    void xlayOutRecord(unsigned char* record) override;
};

/** A count word, then count parameter records; the multi-read and multi-write payloads. */
class XBrivantaDSPMultiPayload : public XBrivantaPayload
{
public:
    /** Sets the count and record-array pointers; advances by 2 only. */
    void XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position) override;
    /** count times the record size plus 2, the count read from the buffer; 0xFFFF for a count above 70. */
    unsigned short XcalculateMessageLength() override;
    /** 70 records. */
    unsigned short XcalculateMaxMessageLength() override;
    /** The count must be at most 70 and its records must lie inside the payload. */
    bool XvalidateReceivedPayload(unsigned int payloadLength) override;

    /** Record index, or null when the index is above 69 or the record does not fit the buffer. */
    unsigned char* XgetRecord(unsigned short index) const;

    unsigned char* count = nullptr; // unsigned 16-bit, at most 70
    unsigned char* records = nullptr;

    static constexpr unsigned short C_maxRecords = 70;

protected:
    explicit XBrivantaDSPMultiPayload(unsigned short recordSize);

    const unsigned short recordBytes;
    unsigned char* frameBuffer = nullptr;
    unsigned int frameBufferSize = 0;
};

/** Count and read records: 982 bytes for 70 records. */
class XBrivantaDSPMultiReadPayload : public XBrivantaDSPMultiPayload
{
public:
    XBrivantaDSPMultiReadPayload();
};

/** Count and write records: 1262 bytes for 70 records. */
class XBrivantaDSPMultiWritePayload : public XBrivantaDSPMultiPayload
{
public:
    XBrivantaDSPMultiWritePayload();
};

/** A DSP frame without payload (L = 18): the acknowledgement of a single write. */
class XBrivantaDSPMessage : public XBrivantaMessage
{
public:
    XBrivantaDSPMessage();
    /** Lays the frame out and writes payload type 0 (then 2 for the multi-parameter messages). */
    void XinitializeMessage(unsigned short* position, void* buffer, unsigned int size) override;

protected:
    /** A DSP message of the payload type: 2 for the messages that carry several parameters. */
    explicit XBrivantaDSPMessage(unsigned char payloadType);

    int xexpectedPayloadType() const override { return payloadType; }
    /** True when the payload of the received frame in the buffer (by its length field) reaches at
        least recordEnd bytes; otherwise logs a line naming the caller. */
    bool xreceivedRecordsEnd(unsigned int recordEnd, const char* caller) const;

private:
    /** 0 for one parameter, 2 for several. */
    const unsigned char payloadType;
};

class XBrivantaDSPReadMessage : public XBrivantaDSPMessage
{
public:
    XBrivantaDSPReadMessage();
};

class XBrivantaDSPWriteMessage : public XBrivantaDSPMessage
{
public:
    XBrivantaDSPWriteMessage();

    /** Reads the write record of a received frame into the parameter (name, module type,
        permanent ID without bit 15, channel, aux, parameter) and the value. False, nothing changed,
        without parameter, value or write payload; false with a log line when the frame in the
        buffer does not hold the record. */
    bool XreadDSPParameter(XDSPDormekParameterID* parameter, int* value);
};

class XBrivantaDSPMultiReadMessage : public XBrivantaDSPMessage
{
public:
    XBrivantaDSPMultiReadMessage();

    /** Writes record index (at most 69) from the parameter with bit 15 clear; the count is not
        changed. False, nothing changed, otherwise. */
    bool XloadDSPParameter(unsigned short index, XDSPDormekParameterID* parameter);
};

class XBrivantaDSPMultiWriteMessage : public XBrivantaDSPMessage
{
public:
    XBrivantaDSPMultiWriteMessage();

    /** The count of a received frame; 0 (log) when it is above 70 or its records do not lie inside
        the frame. */
    unsigned short XreadRecordCount();
    /** Reads record index (at most 69) of a received frame into the parameter and the value.
        False, nothing changed, otherwise; with a log line when the record lies outside the frame. */
    bool XreadDSPParameter(unsigned short index, XDSPDormekParameterID* parameter, int* value);
};
