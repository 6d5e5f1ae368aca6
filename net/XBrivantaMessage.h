#pragma once
// The Brivanta binary frame: 0x04, a big-endian 16-bit length L (18 plus the payload length, 0xFFFF
// in an extended frame whose 32-bit length stands in bytes 21 to 24), an 8-bit additive checksum,
// the transport byte, source and destination device IDs (6 bytes each), payload type, result code,
// the payload and 0x05. A message owns one payload object and works on one buffer holding the whole
// frame, either its own or one borrowed from the caller (which must outlive every use of the field
// pointers). A message is used by one thread at a time.

#include <juce_core/juce_core.h>

#include "net/XRequestLine.h"
#include <cstdint>
#include <memory>

class XDeviceID;

/** The payload of a frame: lays its fields out in the message's buffer and says how long it is.
    Owned by its message. */
class XBrivantaPayload
{
public:
    virtual ~XBrivantaPayload();

    /** Sets the payload's field pointers into the buffer from the position on and advances the
        position by the bytes the payload claims. A field that does not lie wholly inside the
        buffer gets a null pointer. */
    virtual void XinitializeMessage(unsigned char* buffer, unsigned int size, unsigned short* position) = 0;
    /** Payload bytes of the frame as it stands (variable payloads read their counts from the buffer). */
    virtual unsigned short XcalculateMessageLength() = 0;
    /** Payload bytes that a buffer of this payload must have room for. */
    virtual unsigned short XcalculateMaxMessageLength() = 0;
    /** Payload bytes of an extended frame; 0 here. */
    virtual unsigned int XcalculateExtendedMessageLength();

    /** Checks a received payload of payloadLength bytes, laid out over the received frame, before
        anything is read from it: every length and count it holds must stay inside those bytes.
        False with one log line otherwise. */
    virtual bool XvalidateReceivedPayload(unsigned int payloadLength);

protected:
    /** The field of width bytes at the position, or null when it does not lie wholly inside the
        buffer; the position moves past the field either way. */
    static unsigned char* xlayOutField(unsigned char* buffer, unsigned int size, unsigned short& position,
                                       unsigned int width);
};

class XBrivantaMessage
{
public:
    XBrivantaMessage();
    /** Deletes the payload and, when owned, the buffer. */
    virtual ~XBrivantaMessage();

    /** Lays the frame out over the given buffer (borrowed; at least 20 bytes) or, with none, over a
        zeroed buffer of XcalculateMaxMessageLength() bytes of its own; sets every field pointer,
        writes result code 0 and lets the payload lay itself out from offset 19. The position is
        left after the payload. A message whose size is 0xFFFF gets no buffer of its own (log). */
    virtual void XinitializeMessage(unsigned short* position, void* buffer, unsigned int size);
    /** L: the payload's length plus 18 (18 without payload); 0xFFFF when that does not fit a normal
        frame. */
    virtual unsigned short XcalculateMessageLength();
    /** Buffer bytes needed: the payload's maximum plus 20; 0xFFFF when the caller must supply it. */
    virtual unsigned short XcalculateMaxMessageLength();
    /** E: the payload's extended length plus 18. */
    virtual unsigned int XcalculateExtendedMessageLength();

    /** Completes a normal frame: length, start and end bytes, checksum. Logs and changes nothing
        without buffer or when the frame does not fit it. */
    void XupdateMessageLengthAndCRC();
    /** Completes an extended frame (0xFFFF at offset 1, E at offset 21). */
    void XupdateExtendedMessageLengthAndCRC();
    /** True when the checksum of the frame in the buffer is right (extended frames by E); logs the
        received and expected sums otherwise. */
    bool XvalidateMessageCRC();
    /** Replaces the buffer by an owned one of exactly L + 2 bytes and lays the payload out again
        (the payload type byte is left 0). */
    void XregenerateMessageBufferFromMessageLength();

    /** Reads a received frame: length bytes from bytes on, of which the frame must be the first
        (length field + 2). Checks start byte, length, end byte, checksum, the payload type this
        class carries and every length and count of the payload against the frame; on success the
        message is laid over the frame (borrowed, nothing in it is written) and its fields can be
        read. On failure logs one line and the message holds no buffer. The bytes may be the
        message's own buffer, into which a transport wrote a reply: the message then keeps that
        buffer, and a refused frame leaves it laid out as before. */
    bool XreadFrame(void* bytes, unsigned int length);

    /** Checks that the first bytes of bytes form one whole frame (start byte, a length of at least
        18, or an extended length of at least 24 when extended frames are allowed, end byte and
        checksum, all within length); frameSize receives its size. Logs one line when not. */
    static bool XvalidateFrame(const void* bytes, unsigned int length, bool extendedAllowed, juce::uint64& frameSize);
    /** The checksum of the frame whose last counted byte stands at lastOffset: the 8-bit sum of
        the bytes at offsets 1 to lastOffset other than offset 3. */
    static unsigned char XcalculateChecksum(const unsigned char* frame, juce::uint64 lastOffset);

    /** Source device ID of a received frame whose length field is L (the caller has checked that
        L + 2 bytes are present): offsets 5 to 10 as a 48-bit big-endian number; 0 (log) for L of
        10 or less. */
    static juce::uint64 XgetDeviceID(void* frame, unsigned short length);
    /** Payload type (offset 17); 99 (log) for L below 17. */
    static unsigned char XgetPayloadType(void* frame, unsigned short length);
    /** Result code (offset 18); 0 (log) for L of 17 or less. */
    static unsigned char XgetResultCode(void* frame, unsigned short length);

    /** How the received frame (frameLength bytes, cut by its length field) stands to the
        request (its first requestLength bytes) awaited on the connection, by what each carries:
        - a single-parameter read (payload type 0, one 14-byte record) is named by a type-0 frame
          carrying the same record (the write flag aside) with its value;
        - a single-parameter write (type 0, one 18-byte record) by a type-0 frame without
          payload whose result code is 0;
        - a multi-read (type 2) by a type-2 frame carrying the records asked, in order (those
          within the kept bytes of both);
        - a CPU request (types 1 and 3) by a CPU frame with its command word (bit 15 aside).
        A type-0 frame without payload and an error code could be a read's, a write's or a
        multi-read's; a CPU frame with another command word could be any CPU request's. Every
        other frame fits not. Reads no byte beyond the lengths given. */
    static XRequestLine::XFit XanswersRequest(const unsigned char* request, size_t requestLength,
                                              const unsigned char* frame, size_t frameLength);

    /** True when the bytes held (held of them) begin a frame that cannot be a reply of at most
        bound bytes: its length field (L, or E of an extended frame) below the header's 18 or
        beyond bound - 2, or its end byte not where that length puts it. False while the bytes do
        not tell yet, and for bytes that begin no frame. */
    static bool XbeginsBrokenFrame(const unsigned char* bytes, size_t held, size_t bound);

    /** Copies the MAC of C_systemDevice into the source-ID field; six zero bytes without it. */
    void XloadSystemDeviceSourceID();

    /** The payload when it is of class T, else null. */
    template <class T>
    T* XgetPayload() const
    {
        return dynamic_cast<T*>(payload.get());
    }

    // Big-endian numbers of the wire; null fields read as 0 and are not written.
    static unsigned short XreadUInt16(const unsigned char* field);
    static void XwriteUInt16(unsigned char* field, unsigned short value);
    static juce::uint32 XreadUInt32(const unsigned char* field);
    static void XwriteUInt32(unsigned char* field, juce::uint32 value);
    /** Writes a text into a fixed field of width bytes: UTF-8 cut to the field, the rest zero. */
    static void XwriteText(unsigned char* field, int width, const juce::String& text);
    /** Reads a fixed text field up to its first 0x00 or 0xFF byte; empty for a null field. */
    static juce::String XreadText(const unsigned char* field, int width);

    static constexpr unsigned char C_startByte = 0x04;
    static constexpr unsigned char C_endByte = 0x05;
    /** Bytes from offset 1 to the last header byte: L of a frame without payload. */
    static constexpr unsigned short C_headerLength = 18;
    /** Offset of the first payload byte. */
    static constexpr unsigned short C_payloadOffset = 19;
    /** Length field value of an extended frame. */
    static constexpr unsigned short C_extendedLengthMark = 0xFFFF;
    /** Offset of the 32-bit length of an extended frame. */
    static constexpr unsigned short C_extendedLengthOffset = 21;
    static constexpr unsigned char C_transportTCP = 1;
    static constexpr unsigned char C_transportUDP = 2;
    /** The receiver is busy: the sender waits 2 seconds and sends the request once more. */
    static constexpr unsigned char C_resultBusy = 20;

    /** The application's own device record (not owned); its MAC is the source ID of every frame
        the application sends. Set once at start-up before any service thread sends. */
    static XDeviceID* C_systemDevice;

    // Fields, all public: the services read the buffer, its size and the header pointers directly.
    /** Supplied by the concrete class; may be absent. */
    std::unique_ptr<XBrivantaPayload> payload;
    unsigned char* payloadTypeField = nullptr;
    /** The message allocated the buffer and deletes it. */
    bool bufferOwned = false;
    /** The frame bytes, owned or borrowed. */
    unsigned char* buffer = nullptr;
    unsigned int bufferSize = 0;
    unsigned char* lengthField = nullptr;         // offset 1, 16-bit
    unsigned char* extendedLengthField = nullptr; // offset 21, 32-bit
    unsigned char* checksumField = nullptr;       // offset 3
    unsigned char* transportField = nullptr;      // offset 4
    unsigned char* sourceIDField = nullptr;       // offset 5, 6 bytes
    unsigned char* destinationIDField = nullptr;  // offset 11, 6 bytes
    unsigned char* resultCodeField = nullptr;     // offset 18

protected:
    /** The payload type a frame of this class carries, -1 for any. */
    virtual int xexpectedPayloadType() const { return -1; }
    /** True for the classes that read extended frames. */
    virtual bool xacceptsExtendedFrame() const { return false; }
    /** Lays the payload (and whatever follows it) out from the position. */
    virtual void xlayOutPayload(unsigned short& position);
    /** Checks the payload of a frame being read (laid out already) against its payloadLength
        bytes; the payload's own check here. */
    virtual bool xvalidateReceivedPayload(unsigned int payloadLength);

    /** Payload bytes of the frame held in the buffer, from its length field (E in an extended
        frame): false with a log line naming the caller when that length is below the header or the
        frame does not fit the buffer. */
    bool xreceivedPayloadLength(unsigned int& payloadLength, const char* caller) const;

private:
    /** Sets the header pointers into the buffer. */
    void xsetHeaderFields();
    /** Lays the header and payload fields over a frame without writing into it. */
    void xlayOutReceivedFrame(unsigned char* frame, unsigned int size);
    /** Drops the buffer (deleting it when owned) and every pointer into it. */
    void xreleaseBuffer();
    /** Shared completion of normal and extended frames. */
    void xupdateLengthAndCRC(bool extended);

    std::unique_ptr<unsigned char[]> ownedBuffer;

    JUCE_DECLARE_NON_COPYABLE(XBrivantaMessage)
};
