#pragma once
// Brivanta CPU messages that carry a block of data: the segments of segmented transfers (netlist,
// schematic, firmware, preset, mini panel, 3rd-party control configuration, file), each class with
// its fixed segment size, and the PC data load, which carries a whole file in one extended frame
// (payload type 3). The segment number travels in the payload-sequence word.

#include "net/XBrivantaCPUMessage.h"

/** CPU header, then the bytes of one segment (current data size of them, at most the segment
    size). */
class XBrivantaCPUDataLoadPayload : public XBrivantaCPUPayload
{
public:
    /** segmentSize 0: no fixed segment size, for reading a received segment of any kind. */
    explicit XBrivantaCPUDataLoadPayload(unsigned short segmentSize = 0);

    /** Sets the header pointers and the data pointer (payload offset 6); advances by 6 only. */
    void XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position) override;
    /** Current data size plus 6. */
    unsigned short XcalculateMessageLength() override;
    /** Segment size plus 6 (0xFFFF without a segment size: the caller supplies the buffer). */
    unsigned short XcalculateMaxMessageLength() override;
    /** A received segment: at least the header, and data no longer than the segment size. */
    bool XvalidateReceivedPayload(unsigned int payloadLength) override;

    const unsigned short segmentSize;
    unsigned char* data = nullptr;
    /** Buffer bytes from the data pointer to the end of the buffer. */
    unsigned int dataRoom = 0;
    /** Bytes of the segment in this message. */
    unsigned short currentDataSize = 0;
    /** Total length of the block being transferred. */
    juce::uint32 fullSize = 0;
};

class XBrivantaCPUDataLoadMessage : public XBrivantaCPUMessage
{
public:
    /** A message for reading a received segment of any data class. */
    XBrivantaCPUDataLoadMessage();

    void XsetupFullMessageSize(juce::uint32 size);
    void XsetupCurrentDataSize(unsigned short size);

    /** Segments of the full size: the full size divided by the segment size, rounded up. */
    unsigned int XgetSegmentCount() const;
    /** Length of segment n: the segment size, or what remains of the full size for the last one;
        0 for a segment beyond the block. */
    unsigned short XgetSegmentLength(unsigned int segment) const;

    /** Sender's side: makes this message carry segment n of the block (blockSize bytes, at least
        the full size): payload sequence n, current data size, the bytes from n times the segment
        size. False (log) for a full size of 0, a segment beyond the block or a sequence word, or a
        buffer too short for the segment. */
    bool XloadDataSegment(unsigned int segment, const void* block, unsigned int blockSize);
    /** Requester's side, for the reply to the data-read request of segment expectedSegment: takes
        the reply's payload sequence s and the segment length that the full size gives for s, stores
        that length as the current data size and copies the data to offset s times the segment size
        of the block. False (log, nothing copied) when s differs from expectedSegment, when the frame
        does not carry exactly that many bytes, or when they do not fit the block. */
    bool XreadDataSegment(unsigned short expectedSegment, void* block, unsigned int blockSize);
    /** Receiver's side: for a message holding a received frame, sets the current data size to
        L - 24 and returns it with the data pointer. 0 and null (log) without a data payload, for a
        frame that does not fit the buffer or data longer than the segment size. */
    unsigned short XgetDataSegmentSizeAndBufferFromMessage(unsigned char** segmentData);

protected:
    explicit XBrivantaCPUDataLoadMessage(std::unique_ptr<XBrivantaCPUDataLoadPayload> dataPayload);
    /** The data payload, or null after logging "XBrivantaCPUDataLoadMessage-><operation>: Null
        payload. Command aborted!". */
    XBrivantaCPUDataLoadPayload* xdataPayload(const char* operation) const;
};

// ---------------------------------------------------------------- the data classes

class XBrivantaCPUNetlistLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 1024;
    XBrivantaCPUNetlistLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPUNetlistLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPUNetlistLoadMessage();
};

class XBrivantaCPUSchematicLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 512;
    XBrivantaCPUSchematicLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPUSchematicLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPUSchematicLoadMessage();
};

class XBrivantaCPUFirmwareLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 512;
    XBrivantaCPUFirmwareLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPUFirmwareLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPUFirmwareLoadMessage();
};

class XBrivantaCPUZipFirmwareLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 4096;
    XBrivantaCPUZipFirmwareLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPUZipFirmwareLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPUZipFirmwareLoadMessage();
};

class XBrivantaCPUPresetLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 512;
    XBrivantaCPUPresetLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPUPresetLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPUPresetLoadMessage();
};

class XBrivantaCPUPanelMiniLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 1024;
    XBrivantaCPUPanelMiniLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPUPanelMiniLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPUPanelMiniLoadMessage();
};

class XBrivantaCPU3rdPartyConfigLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 512;
    XBrivantaCPU3rdPartyConfigLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPU3rdPartyConfigLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPU3rdPartyConfigLoadMessage();
};

class XBrivantaCPUFileLoadPayload : public XBrivantaCPUDataLoadPayload
{
public:
    static constexpr unsigned short C_segmentSize = 4096;
    XBrivantaCPUFileLoadPayload() : XBrivantaCPUDataLoadPayload(C_segmentSize) {}
};
class XBrivantaCPUFileLoadMessage : public XBrivantaCPUDataLoadMessage
{
public:
    XBrivantaCPUFileLoadMessage();
};

// ---------------------------------------------------------------- PC data

/** CPU header, file name (32 bytes of text), data size n (unsigned 32-bit) and the n data bytes. */
class XBrivantaCPUPCDataLoadPayload : public XBrivantaCPUPayload
{
public:
    XBrivantaCPUPCDataLoadPayload();

    /** Also sets the data pointer behind the data size. */
    void XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position) override;
    /** 42 plus the data size read from the buffer. */
    unsigned int XcalculateExtendedMessageLength() override;
    /** The payload must hold the fixed fields and exactly the data size it declares. */
    bool XvalidateReceivedPayload(unsigned int payloadLength) override;

    /** The name of an uploaded picture from a name field of length bytes (never read beyond):
        true, and the name, for a bare UTF-8 file name ending in ".png", ".jpg", ".jpeg" or ".bmp"
        (any case) after at least one character, followed by nothing but padding (zero or 0xFF
        bytes). False, and an empty name, for anything else: no such ending (the panel's own
        files among them), a folder part, a control character, or more text behind the padding
        ("a.png", a zero byte, "../x"). */
    static bool XreadPictureFileName(const unsigned char* field, size_t length, juce::String& name);

    unsigned char* fileName = nullptr; // 32 bytes of text
    unsigned char* dataSize = nullptr; // unsigned 32-bit
    unsigned char* data = nullptr;
    /** Buffer bytes from the data pointer to the end of the buffer. */
    unsigned int dataRoom = 0;

    static constexpr int C_fileNameBytes = 32;
    /** The fixed part: CPU header, name and size. */
    static constexpr unsigned short C_fixedBytes = C_headerBytes + C_fileNameBytes + 4;

protected:
    void xlayOutCommandData(unsigned char* commandData) override;
};

/** Panel configuration, image file or firmware in one extended frame. The caller always supplies
    the buffer (the data size plus at least 62 bytes) and completes the frame with
    XupdateExtendedMessageLengthAndCRC. */
class XBrivantaCPUPCDataLoadMessage : public XBrivantaCPUMessage
{
public:
    XBrivantaCPUPCDataLoadMessage();

    /** Lays the frame out, then writes payload type 1 and 3. */
    void XinitializeMessage(unsigned short* position, void* buffer, unsigned int size) override;
    /** 0xFFFF: the frame is always extended. */
    unsigned short XcalculateMessageLength() override;
    /** 0xFFFF: the caller supplies the buffer. */
    unsigned short XcalculateMaxMessageLength() override;

    /** Writes the name, the size and the data; false (log) without payload or room. */
    bool XloadData(const juce::String& fileName, const void* bytes, juce::uint32 size);
    /** The name, size and data of a received PC data message; false (log) without payload, or
        when the declared size differs from the data the frame carries. */
    bool XgetDataSizeAndBufferFromMessage(juce::String& fileName, juce::uint32& size, unsigned char*& bytes);

    /** Bytes a frame needs beyond its data: header, CPU header, name, size and end byte. */
    static constexpr unsigned int C_frameOverhead = 62;

protected:
    int xexpectedPayloadType() const override { return 3; }
    bool xacceptsExtendedFrame() const override { return true; }
};
