/*
 * Builds, checks and takes apart Brivanta frames: a start byte, a big-endian length L, a checksum,
 * the rest of the header, the payload and an end byte. L is also the offset of the last byte
 * before the end byte, so a frame takes L + 2 bytes. To send, XinitializeMessage points the fields
 * into a buffer, the caller fills them, and an update method writes length, markers and checksum.
 * To receive, XreadFrame validates the bytes and points the same fields at them. Static functions
 * work on raw bytes, such as matching a reply to its request.
 */
#include "net/XBrivantaMessage.h"
#include "ids/XDeviceID.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#include <cstring>

// One pointer shared by all messages; nothing here frees it. While it is null,
// XloadSystemDeviceSourceID writes a source ID of zeros.
XDeviceID* XBrivantaMessage::C_systemDevice = nullptr;

namespace
{
// Offsets count from the start byte at 0. The length word fills 1 and 2, and each six-byte ID ends
// where the next field starts: 5 + 6 = 11 and 11 + 6 = 17.
constexpr unsigned short C_checksumOffset = 3;
constexpr unsigned short C_transportOffset = 4;
constexpr unsigned short C_sourceIDOffset = 5;
constexpr unsigned short C_destinationIDOffset = 11;
constexpr unsigned short C_payloadTypeOffset = 17;
constexpr unsigned short C_resultCodeOffset = 18;
constexpr unsigned short C_deviceIDBytes = 6;
/** Bytes of a frame without payload: start byte, L = 18 header bytes, end byte. */
constexpr unsigned int C_emptyFrameBytes = XBrivantaMessage::C_headerLength + 2;
/** An extended frame reaches at least over its own 32-bit length (offsets 21 to 24). */
constexpr juce::uint64 C_shortestExtendedLength = XBrivantaMessage::C_extendedLengthOffset + 3;
} // namespace

// ---------------------------------------------------------------- payload base

XBrivantaPayload::~XBrivantaPayload() = default;

// A payload without an extended form keeps this 0. The message's extended length is then 18, below
// the minimum of 24, so the extended update refuses it.
unsigned int XBrivantaPayload::XcalculateExtendedMessageLength()
{
    return 0;
}

bool XBrivantaPayload::XvalidateReceivedPayload(unsigned int payloadLength)
{
    // This is a minimum: additional bytes behind the known fields are accepted.
    if (payloadLength >= XcalculateMessageLength())
        return true;
    XLogger::Xlog(XLOG_ERROR, "XBrivantaPayload->XvalidateReceivedPayload: Payload of " + juce::String(payloadLength)
                                  + " bytes shorter than its " + juce::String(XcalculateMessageLength())
                                  + " bytes of fields");
    return false;
}

// Reserves width bytes at position and returns null if they do not fit. The position advances
// either way, so later fields keep their true offsets: at 19 with width 14 in a 30-byte buffer,
// the field is null and the position becomes 33.
unsigned char* XBrivantaPayload::xlayOutField(unsigned char* buffer, unsigned int size, unsigned short& position,
                                              unsigned int width)
{
    const juce::uint64 end = (juce::uint64) position + width;
    unsigned char* field = (buffer != nullptr && end <= size) ? buffer + position : nullptr;
    // The cap keeps the 16-bit position from wrapping round to the start of the frame.
    position = (unsigned short) juce::jmin(end, (juce::uint64) 0xFFFF);
    return field;
}

// ---------------------------------------------------------------- numbers

unsigned short XBrivantaMessage::XreadUInt16(const unsigned char* field)
{
    // A field that did not fit the buffer reads as 0. Bytes 02 D8 give 728.
    return field == nullptr ? 0 : (unsigned short) ((field[0] << 8) | field[1]);
}

void XBrivantaMessage::XwriteUInt16(unsigned char* field, unsigned short value)
{
    if (field == nullptr)
        return;
    field[0] = (unsigned char) (value >> 8);
    field[1] = (unsigned char) value;
}

juce::uint32 XBrivantaMessage::XreadUInt32(const unsigned char* field)
{
    if (field == nullptr)
        return 0;
    // The casts come before the shifts, because a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return ((juce::uint32) field[0] << 24) | ((juce::uint32) field[1] << 16) | ((juce::uint32) field[2] << 8)
           | (juce::uint32) field[3];
}

void XBrivantaMessage::XwriteUInt32(unsigned char* field, juce::uint32 value)
{
    if (field == nullptr)
        return;
    field[0] = (unsigned char) (value >> 24);
    field[1] = (unsigned char) (value >> 16);
    field[2] = (unsigned char) (value >> 8);
    field[3] = (unsigned char) value;
}

void XBrivantaMessage::XwriteText(unsigned char* field, int width, const juce::String& text)
{
    XUtility::XfillCharArrayWithString(reinterpret_cast<char*>(field), width, text);
}

juce::String XBrivantaMessage::XreadText(const unsigned char* field, int width)
{
    return XUtility::XcreateStringFromCharArray(reinterpret_cast<const char*>(field), width);
}

// ---------------------------------------------------------------- message

XBrivantaMessage::XBrivantaMessage() = default;
XBrivantaMessage::~XBrivantaMessage() = default;

// Frees an owned buffer and merely forgets a given one. The header pointers are cleared along with
// it, so none of them outlives the memory.
void XBrivantaMessage::xreleaseBuffer()
{
    ownedBuffer.reset();
    bufferOwned = false;
    buffer = nullptr;
    bufferSize = 0;
    payloadTypeField = lengthField = extendedLengthField = checksumField = nullptr;
    transportField = sourceIDField = destinationIDField = resultCodeField = nullptr;
}

void XBrivantaMessage::xsetHeaderFields()
{
    lengthField = buffer + 1;
    checksumField = buffer + C_checksumOffset;
    transportField = buffer + C_transportOffset;
    sourceIDField = buffer + C_sourceIDOffset;
    destinationIDField = buffer + C_destinationIDOffset;
    payloadTypeField = buffer + C_payloadTypeOffset;
    resultCodeField = buffer + C_resultCodeOffset;
    // The 32-bit length of an extended frame lies beyond the header; a short buffer has none.
    extendedLengthField = bufferSize >= C_extendedLengthOffset + 4u ? buffer + C_extendedLengthOffset : nullptr;
}

// A message with several payloads overrides this, as the ten-slot CPU message does, and continues
// at the position the own payload leaves behind.
void XBrivantaMessage::xlayOutPayload(unsigned short& position)
{
    if (payload != nullptr)
        payload->XinitializeMessage(buffer, bufferSize, &position);
}

// With a null givenBuffer the message allocates its own, sized for its longest form. On failure
// the message is left without a buffer and the caller's position is unchanged.
void XBrivantaMessage::XinitializeMessage(unsigned short* position, void* givenBuffer, unsigned int size)
{
    unsigned short localPosition = 0;
    if (position == nullptr)
        position = &localPosition;

    xreleaseBuffer();
    if (givenBuffer != nullptr)
    {
        if (size < C_emptyFrameBytes)
        {
            XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XinitializeMessage: Buffer of " + juce::String(size)
                                          + " bytes too small for a frame");
            return;
        }
        buffer = static_cast<unsigned char*>(givenBuffer);
        bufferSize = size;
    }
    else
    {
        const unsigned short maxLength = XcalculateMaxMessageLength();
        if (maxLength == 0xFFFF)
        {
            XLogger::Xlog(XLOG_ERROR, "XBrivatnaMessage->XinitializeMessage: Message cannot create buffer for Extended "
                                      "message. Need to provie buffer to this message.");
            return;
        }
        // The parentheses zero the new bytes. A given buffer keeps its old contents apart from the
        // result code cleared below, so its other header fields have to be filled.
        ownedBuffer.reset(new unsigned char[maxLength]());
        buffer = ownedBuffer.get();
        bufferSize = maxLength;
        bufferOwned = true;
    }

    *position = 1;
    xsetHeaderFields();
    *resultCodeField = 0;
    *position = (unsigned short) (*position + C_headerLength);
    xlayOutPayload(*position);
}

unsigned short XBrivantaMessage::XcalculateMessageLength()
{
    // The start and end byte are not counted. A single DSP read gives 18 + 14 = 32, and its buffer
    // takes 34.
    const unsigned int length = C_headerLength + (payload != nullptr ? payload->XcalculateMessageLength() : 0u);
    return (unsigned short) juce::jmin(length, 0xFFFFu);
}

unsigned short XBrivantaMessage::XcalculateMaxMessageLength()
{
    const unsigned int length = C_emptyFrameBytes + (payload != nullptr ? payload->XcalculateMaxMessageLength() : 0u);
    return (unsigned short) juce::jmin(length, 0xFFFFu);
}

unsigned int XBrivantaMessage::XcalculateExtendedMessageLength()
{
    const juce::uint64 length =
        C_headerLength + (payload != nullptr ? (juce::uint64) payload->XcalculateExtendedMessageLength() : 0u);
    return (unsigned int) juce::jmin(length, (juce::uint64) 0xFFFFFFFFu);
}

// Adds the bytes from offset 1 to lastOffset modulo 256, leaving out the checksum byte itself. As
// the old checksum has no influence, the same function serves writing and checking. Bytes F0 and
// 20 add up to 0x110, which is kept as 0x10.
unsigned char XBrivantaMessage::XcalculateChecksum(const unsigned char* frame, juce::uint64 lastOffset)
{
    unsigned char sum = 0;
    for (juce::uint64 i = 1; i <= lastOffset; ++i)
        sum = (unsigned char) (sum + frame[i]);
    if (lastOffset >= C_checksumOffset)
        sum = (unsigned char) (sum - frame[C_checksumOffset]);
    return sum;
}

// Finishes a frame after its payload is filled, since the length may depend on contents such as a
// record count. All refusals come before the first write, so a refused frame keeps its bytes.
void XBrivantaMessage::xupdateLengthAndCRC(bool extended)
{
    const juce::String caller = extended ? "XBrivantaMessage->XupdateExtendedMessageLengthAndCRC: "
                                         : "XBrivantaMessage->XupdateMessageLengthAndCRC: ";
    if (buffer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, caller + "Invalid Buffer");
        return;
    }
    const juce::uint64 length = extended ? (juce::uint64) XcalculateExtendedMessageLength()
                                         : (juce::uint64) XcalculateMessageLength();
    // A buffer that is set holds at least 20 bytes, so the subtraction cannot wrap. The 2 stands
    // for the start and end byte: L = 32 needs 34 bytes.
    if (length > (juce::uint64) bufferSize - 2)
    {
        XLogger::Xlog(XLOG_ERROR, caller + "Message length larger than buffer");
        return;
    }
    // 0xFFFF would read as the mark of an extended frame; an extended frame holds its own length.
    if (!extended && length == C_extendedLengthMark)
    {
        XLogger::Xlog(XLOG_ERROR, caller + "Message length too large for a normal frame");
        return;
    }
    // An L of 20 would put the end byte at offset 21, on top of the 32-bit length.
    if (extended && length < C_shortestExtendedLength)
    {
        XLogger::Xlog(XLOG_ERROR, caller + "Message length too short for an extended frame");
        return;
    }

    if (extended)
    {
        // The 16-bit field gets the mark and the real length goes to offsets 21 to 24. These lie
        // inside the payload, so an extended payload must keep its bytes 2 to 5 free for it.
        XwriteUInt16(lengthField, C_extendedLengthMark);
        XwriteUInt32(buffer + C_extendedLengthOffset, (juce::uint32) length);
    }
    else
    {
        XwriteUInt16(lengthField, (unsigned short) length);
    }
    buffer[0] = C_startByte;
    buffer[length + 1] = C_endByte;
    const juce::uint64 lastOffset = extended ? (juce::uint64) XreadUInt32(buffer + C_extendedLengthOffset)
                                             : (juce::uint64) XreadUInt16(lengthField);
    // The checksum comes last because the length bytes are part of its sum.
    buffer[C_checksumOffset] = XcalculateChecksum(buffer, lastOffset);
}

void XBrivantaMessage::XupdateMessageLengthAndCRC()
{
    xupdateLengthAndCRC(false);
}

void XBrivantaMessage::XupdateExtendedMessageLengthAndCRC()
{
    xupdateLengthAndCRC(true);
}

bool XBrivantaMessage::XvalidateMessageCRC()
{
    if (buffer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateMessageCRC: Invalid Buffer");
        return false;
    }
    juce::uint64 lastOffset = XreadUInt16(lengthField);
    // In a buffer below 25 bytes the mark counts as a plain length of 65535 and fails the size
    // test that follows.
    if (lastOffset == C_extendedLengthMark && extendedLengthField != nullptr)
        lastOffset = XreadUInt32(extendedLengthField);
    if (lastOffset + 2 > bufferSize)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateMessageCRC: Message length " + juce::String(lastOffset)
                                      + " larger than buffer");
        return false;
    }
    const unsigned char expected = XcalculateChecksum(buffer, lastOffset);
    if (expected == buffer[C_checksumOffset])
        return true;
    XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateMessageCRC: Invalid CRC value "
                                  + juce::String(buffer[C_checksumOffset]) + " expected " + juce::String(expected));
    return false;
}

// Swaps the buffer for an owned one that fits the current payload exactly, for example 64 bytes
// instead of 1002 for a multi-read with three records. The length is taken before the release
// because it can depend on a count stored in the old buffer. The new buffer starts zeroed, so that
// count and the other fields have to be filled in again; a buffer already of the right size is
// kept with its contents.
void XBrivantaMessage::XregenerateMessageBufferFromMessageLength()
{
    const unsigned short length = XcalculateMessageLength();
    if (length == C_extendedLengthMark)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XregenerateMessageBufferFromMessageLength: Message length too "
                                  "large for a normal frame");
        return;
    }
    const unsigned int size = (unsigned int) length + 2;
    if (size == bufferSize)
        return;

    xreleaseBuffer();
    ownedBuffer.reset(new unsigned char[size]());
    buffer = ownedBuffer.get();
    bufferSize = size;
    bufferOwned = true;
    xsetHeaderFields();
    *resultCodeField = 0;
    unsigned short position = C_payloadOffset;
    xlayOutPayload(position);
}

// ---------------------------------------------------------------- received frames

bool XBrivantaMessage::XvalidateFrame(const void* bytes, unsigned int length, bool extendedAllowed,
                                      juce::uint64& frameSize)
{
    // Each test makes the reads of the next one possible: size before header, length before end
    // byte, and the checksum over the whole range last. On success frameSize may be less than
    // length, as bytes behind the end byte are ignored; on refusal it stays 0.
    frameSize = 0;
    const auto* frame = static_cast<const unsigned char*>(bytes);
    if (frame == nullptr || length < C_emptyFrameBytes)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Frame of " + juce::String(frame == nullptr ? 0 : length)
                                      + " bytes shorter than a header");
        return false;
    }
    if (frame[0] != C_startByte)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Invalid start byte " + juce::String(frame[0]));
        return false;
    }
    juce::uint64 lastOffset = XreadUInt16(frame + 1);
    if (lastOffset == C_extendedLengthMark)
    {
        if (!extendedAllowed || length < C_shortestExtendedLength + 1)
        {
            XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Extended frame of " + juce::String(length)
                                          + " bytes not accepted here");
            return false;
        }
        lastOffset = XreadUInt32(frame + C_extendedLengthOffset);
        if (lastOffset < C_shortestExtendedLength)
        {
            XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Extended message length too short "
                                          + juce::String(lastOffset));
            return false;
        }
    }
    else if (lastOffset < C_headerLength)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Message length too short " + juce::String(lastOffset));
        return false;
    }
    // The sum is made in 64 bits, so a length near 0xFFFFFFFF cannot wrap and pass.
    if (lastOffset + 2 > length)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Message length " + juce::String(lastOffset)
                                      + " larger than the " + juce::String(length) + " bytes received");
        return false;
    }
    if (frame[lastOffset + 1] != C_endByte)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Invalid end byte "
                                      + juce::String(frame[lastOffset + 1]));
        return false;
    }
    const unsigned char expected = XcalculateChecksum(frame, lastOffset);
    if (expected != frame[C_checksumOffset])
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XvalidateFrame: Invalid CRC value "
                                      + juce::String(frame[C_checksumOffset]) + " expected " + juce::String(expected));
        return false;
    }
    frameSize = lastOffset + 2;
    return true;
}

bool XBrivantaMessage::xvalidateReceivedPayload(unsigned int payloadLength)
{
    return payload == nullptr || payload->XvalidateReceivedPayload(payloadLength);
}

// Points the fields at bytes that already hold a frame. Unlike XinitializeMessage it leaves the
// result code alone, since that is received data.
void XBrivantaMessage::xlayOutReceivedFrame(unsigned char* frame, unsigned int size)
{
    buffer = frame;
    bufferSize = size;
    xsetHeaderFields();
    unsigned short position = C_payloadOffset;
    xlayOutPayload(position);
}

// Takes over a received frame in place, without copying. A frame from outside still belongs to the
// caller, so its bytes must live as long as the message uses them. If such a frame is refused, the
// message ends up with no buffer.
bool XBrivantaMessage::XreadFrame(void* bytes, unsigned int length)
{
    auto* frame = static_cast<unsigned char*>(bytes);
    // A reply that the transport wrote into the message's own buffer is read in place: the buffer
    // stays the message's, and a refused frame leaves the message as it was.
    const bool ownBuffer = bufferOwned && frame != nullptr && frame == buffer;
    const unsigned int ownSize = bufferSize;
    // The own memory is moved out before the release, which would otherwise free the very bytes
    // about to be read.
    std::unique_ptr<unsigned char[]> kept = ownBuffer ? std::move(ownedBuffer) : nullptr;
    xreleaseBuffer();
    // Drops a layout that may already point at the refused frame, then puts the own buffer back at
    // its former size.
    auto refuse = [&] {
        xreleaseBuffer();
        if (kept != nullptr)
        {
            ownedBuffer = std::move(kept);
            bufferOwned = true;
            xlayOutReceivedFrame(ownedBuffer.get(), ownSize);
        }
        return false;
    };

    juce::uint64 frameSize = 0;
    if (!XvalidateFrame(bytes, ownBuffer ? juce::jmin(length, ownSize) : length, xacceptsExtendedFrame(), frameSize))
        return refuse();
    const int expectedType = xexpectedPayloadType();
    // A negative expected type switches this test off.
    if (expectedType >= 0 && frame[C_payloadTypeOffset] != expectedType)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XreadFrame: Unexpected payload type "
                                      + juce::String(frame[C_payloadTypeOffset]) + " expected "
                                      + juce::String(expectedType));
        return refuse();
    }

    // bufferSize becomes the frame's size, even inside a larger own buffer, so fields reaching
    // beyond the received frame come out null.
    xlayOutReceivedFrame(frame, (unsigned int) frameSize);
    // This check follows the layout because a payload may read its count through the pointers just
    // set.
    if (!xvalidateReceivedPayload((unsigned int) frameSize - C_emptyFrameBytes))
        return refuse();
    if (kept != nullptr)
    {
        ownedBuffer = std::move(kept);
        bufferOwned = true;
    }
    return true;
}

// Works from the length field in the buffer, not from the buffer's size, because a frame may fill
// just part of it. L = 32 gives 14 payload bytes; on failure the result is 0.
bool XBrivantaMessage::xreceivedPayloadLength(unsigned int& payloadLength, const char* caller) const
{
    payloadLength = 0;
    if (buffer == nullptr || bufferSize < C_emptyFrameBytes)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Invalid Buffer");
        return false;
    }
    juce::uint64 lastOffset = XreadUInt16(lengthField);
    if (lastOffset == C_extendedLengthMark && extendedLengthField != nullptr)
        lastOffset = XreadUInt32(extendedLengthField);
    if (lastOffset < C_headerLength || lastOffset + 2 > bufferSize)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(caller) + ": Message length " + juce::String(lastOffset)
                                      + " does not fit the buffer of " + juce::String(bufferSize) + " bytes");
        return false;
    }
    payloadLength = (unsigned int) (lastOffset - C_headerLength);
    return true;
}

// ---------------------------------------------------------------- header readers

juce::uint64 XBrivantaMessage::XgetDeviceID(void* frame, unsigned short length)
{
    if (frame == nullptr || length <= 10)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XgetDeviceID: Message length too short %" + juce::String(length));
        return 0;
    }
    // Offsets 5 to 10 are joined with the first byte highest: 00 00 00 00 01 02 gives 0x102.
    const auto* bytes = static_cast<const unsigned char*>(frame) + C_sourceIDOffset;
    juce::uint64 id = 0;
    for (int i = 0; i < C_deviceIDBytes; ++i)
        id = (id << 8) | bytes[i];
    return id;
}

unsigned char XBrivantaMessage::XgetPayloadType(void* frame, unsigned short length)
{
    if (frame == nullptr || length < C_payloadTypeOffset)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XgetPayloadType: Message length too short " + juce::String(length));
        return 99;
    }
    return static_cast<const unsigned char*>(frame)[C_payloadTypeOffset];
}

unsigned char XBrivantaMessage::XgetResultCode(void* frame, unsigned short length)
{
    if (frame == nullptr || length <= C_payloadTypeOffset)
    {
        XLogger::Xlog(XLOG_ERROR, "XBrivantaMessage->XgetResultCode: Message length too short " + juce::String(length));
        return 0;
    }
    return static_cast<const unsigned char*>(frame)[C_resultCodeOffset];
}

void XBrivantaMessage::XloadSystemDeviceSourceID()
{
    if (sourceIDField == nullptr)
        return;
    // Zeros are written for a missing device because a given buffer may still hold an earlier ID.
    if (C_systemDevice != nullptr)
        std::memcpy(sourceIDField, C_systemDevice->mac, C_deviceIDBytes);
    else
        std::memset(sourceIDField, 0, C_deviceIDBytes);
}

// Sorts a frame against a request: names when it matches, couldBe when it may belong but does not
// prove it, fitsNot when it is ruled out. Both lengths must be exact frame sizes, since a frame of
// exactly 20 bytes counts as bare.
XRequestLine::XFit XBrivantaMessage::XanswersRequest(const unsigned char* request, size_t requestLength,
                                                    const unsigned char* frame, size_t frameLength)
{
    using Fit = XRequestLine::XFit;
    constexpr size_t readRecord = 14, writeRecord = 18, valueBytes = 4, countBytes = 2;
    if (request == nullptr || frame == nullptr || requestLength < C_emptyFrameBytes || frameLength < C_emptyFrameBytes)
        return Fit::fitsNot;
    const unsigned char requestType = request[C_payloadTypeOffset];
    const unsigned char type = frame[C_payloadTypeOffset];
    const bool bare = frameLength == C_emptyFrameBytes;
    const bool refused = bare && frame[C_resultCodeOffset] != 0;
    // The same parameter record, its write flag (bit 15 of the permanent ID) aside.
    auto sameRecord = [](const unsigned char* asked, const unsigned char* told) {
        // Byte 9 is the high byte of the permanent ID, so 0x92 in one record matches 0x12 in the
        // other.
        for (size_t at = 0; at < readRecord; ++at)
            if (at == 9 ? (asked[at] & 0x7F) != (told[at] & 0x7F) : asked[at] != told[at])
                return false;
        return true;
    };
    switch (requestType)
    {
        case 0:
        {
            if (type != 0)
                return Fit::fitsNot;
            if (refused)
                return Fit::couldBe; // an error without a name: a read's or a write's
            // A request of 38 bytes or more is a single write, which is answered by a bare frame.
            // A frame with a record is turned down, as devices also report values unasked.
            if (requestLength >= C_emptyFrameBytes + writeRecord)
                return bare ? Fit::names : Fit::fitsNot;
            // A read asks with 14 bytes and its answer repeats them with a 4-byte value behind, so
            // the smallest frames are 34 and 38 bytes.
            if (requestLength < C_emptyFrameBytes + readRecord || frameLength < C_emptyFrameBytes + writeRecord)
                return Fit::fitsNot;
            return sameRecord(request + C_payloadOffset, frame + C_payloadOffset) ? Fit::names : Fit::fitsNot;
        }
        case 2:
        {
            // A refused multi-parameter request is recognised by a bare frame of type 0, not 2,
            // and that frame names no record.
            if (type == 0 && refused)
                return Fit::couldBe;
            if (type != 2 || requestLength < C_emptyFrameBytes + countBytes || frameLength < C_emptyFrameBytes + countBytes)
                return Fit::fitsNot;
            const unsigned char* asked = request + C_payloadOffset;
            const unsigned char* told = frame + C_payloadOffset;
            if (asked[0] != told[0] || asked[1] != told[1])
                return Fit::fitsNot;
            // Each record asked, within the bytes of both, stands in the reply in its place.
            const size_t count = ((size_t) asked[0] << 8) | asked[1];
            const size_t askedEnd = requestLength - 1, toldEnd = frameLength - 1; // before the end byte
            for (size_t at = 0; at < count; ++at)
            {
                // Records step by 14 bytes in the request and by 18 in the reply, where a value
                // follows each. Record 2 at offset 49 is compared with offset 57.
                const size_t askedAt = C_payloadOffset + countBytes + at * readRecord;
                const size_t toldAt = C_payloadOffset + countBytes + at * (readRecord + valueBytes);
                if (askedAt + readRecord > askedEnd || toldAt + readRecord > toldEnd)
                    break;
                if (!sameRecord(request + askedAt, frame + toldAt))
                    return Fit::fitsNot;
            }
            return Fit::names;
        }
        case 1:
        case 3:
        {
            // Types 1 and 3 are interchangeable here: a request of one may be answered by the
            // other.
            if (type != 1 && type != 3)
                return Fit::fitsNot;
            constexpr size_t commandEnd = C_payloadOffset + 2;
            // The command word and the end byte bring a frame to 22 bytes. A shorter one has no
            // command to compare, so the question stays open.
            if (requestLength < commandEnd + 1 || frameLength < commandEnd + 1)
                return Fit::couldBe;
            // The top bit of the command is ignored, so 0x800F matches 0x000F. A different command
            // still yields couldBe, whereas a different parameter record rules the frame out.
            const bool same = (request[C_payloadOffset] & 0x7F) == (frame[C_payloadOffset] & 0x7F)
                              && request[C_payloadOffset + 1] == frame[C_payloadOffset + 1];
            return same ? Fit::names : Fit::couldBe;
        }
        default:
            return Fit::fitsNot;
    }
}

// Tells from the bytes held so far whether waiting for the rest is pointless. False also covers
// too few bytes to judge and a missing start byte; the checksum is not examined.
bool XBrivantaMessage::XbeginsBrokenFrame(const unsigned char* bytes, size_t held, size_t bound)
{
    if (bytes == nullptr || held < 3 || bytes[0] != C_startByte)
        return false;
    juce::uint64 length = ((juce::uint64) bytes[1] << 8) | bytes[2];
    if (length == C_extendedLengthMark)
    {
        if (held < (size_t) C_extendedLengthOffset + 4)
            return false;
        length = XreadUInt32(bytes + C_extendedLengthOffset);
    }
    // A length below the header, or a frame larger than bound, is decided before the rest has
    // arrived.
    if (length < C_headerLength || length + 2 > bound)
        return true;
    // The end byte can be judged once the whole frame is held: for L = 32, from 34 bytes on.
    return held >= length + 2 && bytes[length + 1] != C_endByte;
}
