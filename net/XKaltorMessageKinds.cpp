// The three kinds of Kaltor message: numeric, string and binary segment data.
#include "XKaltorMessage.h"
#include "XLogger.h"

#include <cstring>

namespace
{
const unsigned char frameEnd = 0x0D;
const unsigned char stuffingMask = 0x0D;
const size_t longestRun = 254;

bool isOneOf(DormekKaltorCommandID command, std::initializer_list<DormekKaltorCommandID> accepted)
{
    for (auto c : accepted)
        if (c == command)
            return true;
    return false;
}

// Copies count bytes, each XORed with the stuffing mask (a loop the compiler vectorises).
inline void xorCopy(unsigned char* __restrict out, const unsigned char* __restrict in, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = (unsigned char) (in[i] ^ stuffingMask);
}

// The cursor's data up to the first terminator; the cursor moves behind it. Without a terminator
// the cursor goes to the end and there are no data.
template <typename IsTerminator>
void readUpTo(const unsigned char* frame, unsigned int length, unsigned int& cursor, IsTerminator isTerminator,
              unsigned char*& data, unsigned int& dataLength)
{
    data = nullptr;
    dataLength = 0;
    unsigned int t = cursor;
    while (t < length && !isTerminator(frame[t]))
        ++t;
    if (t >= length)
    {
        cursor = length;
        return;
    }
    if (t > cursor)
    {
        data = const_cast<unsigned char*>(frame) + cursor;
        dataLength = t - cursor;
    }
    cursor = t + 1;
}
} // namespace

// ---------------------------------------------------------------- numeric

bool XKaltorNumericMessage::XvalidateMessageCommandType(DormekKaltorCommandID command)
{
    if (command == DORMEK_KALTOR_CMD_NONE)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorNumericMessage::XvalidateMessageCommandType: Invalid Command!");
        return false;
    }
    return isOneOf(command, { DORMEK_KALTOR_CMD_OK, DORMEK_KALTOR_CMD_ERROR, DORMEK_KALTOR_CMD_KEEP_ALIVE,
                              DORMEK_KALTOR_CMD_GET, DORMEK_KALTOR_CMD_SET, DORMEK_KALTOR_CMD_SUBSCRIBE,
                              DORMEK_KALTOR_CMD_UNSUBSCRIBE, DORMEK_KALTOR_CMD_UPDATE, DORMEK_KALTOR_CMD_LOCK,
                              DORMEK_KALTOR_CMD_UNLOCK });
}

unsigned char XKaltorNumericMessage::XaddNumericSystemSegment(DormekKaltorCommandID command, DormekSystemTargetID target,
                                                              int value)
{
    if ((int) target < 0 || (int) target >= DORMEK_SYSTEM_TARGET_COUNT)
        return 0;
    char valueText[16];
    const int valueLength = std::snprintf(valueText, sizeof(valueText), "%d", value);
    return XaddSegment(command, reinterpret_cast<const unsigned char*>(C_systemTarget[target]),
                       (unsigned int) C_systemTargetSize[target], reinterpret_cast<const unsigned char*>(valueText),
                       (unsigned int) valueLength);
}

bool XKaltorNumericMessage::xwriteData(unsigned char* data, unsigned int dataLength)
{
    const juce::ScopedLock sl(frameLock);
    if (data == nullptr)
        dataLength = 0;
    const juce::uint64 end = (juce::uint64) messageLength + dataLength;
    if (!xgrowBuffer(end + 1, (end / 128) * 128 + 128))
        return false;
    xappendBytes(data, dataLength);
    xappendBytes(&frameEnd, 1);
    return true;
}

bool XKaltorNumericMessage::xwriteData(const juce::String& text)
{
    return xwriteData(reinterpret_cast<unsigned char*>(const_cast<char*>(text.toRawUTF8())),
                      (unsigned int) text.getNumBytesAsUTF8());
}

bool XKaltorNumericMessage::xreadData(unsigned char*& data, unsigned int& dataLength)
{
    readUpTo(receivedBuffer, receivedLength, parseIndex, [](unsigned char b) { return b == ';' || b == frameEnd; },
             data, dataLength);
    return true;
}

// ---------------------------------------------------------------- string

bool XKaltorStringMessage::XvalidateMessageCommandType(DormekKaltorCommandID command)
{
    if (command == DORMEK_KALTOR_CMD_NONE)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorStringMessage::XvalidateMessageCommandType: Invalid Command!");
        return false;
    }
    return isOneOf(command, { DORMEK_KALTOR_CMD_OK, DORMEK_KALTOR_CMD_DEV_INFO, DORMEK_KALTOR_CMD_HEART_BEAT,
                              DORMEK_KALTOR_CMD_GET_STR, DORMEK_KALTOR_CMD_SET_STR, DORMEK_KALTOR_CMD_UPDATE_STR,
                              DORMEK_KALTOR_CMD_GET_FILE_INFO, DORMEK_KALTOR_CMD_DELETE_FILE, DORMEK_KALTOR_CMD_RUN,
                              DORMEK_KALTOR_CMD_RESET, DORMEK_KALTOR_CMD_SET_ETHERNET });
}

bool XKaltorStringMessage::xwriteData(unsigned char* data, unsigned int dataLength)
{
    const juce::ScopedLock sl(frameLock);
    if (data == nullptr)
        dataLength = 0;
    const juce::uint64 end = (juce::uint64) messageLength + dataLength;
    if (!xgrowBuffer(end + 2, ((end + 129) / 128) * 128))
        return false;
    xappendBytes(data, dataLength);
    const unsigned char closing[2] = { 0x00, frameEnd };
    xappendBytes(closing, 2);
    return true;
}

bool XKaltorStringMessage::xwriteData(const juce::String& text)
{
    return xwriteData(reinterpret_cast<unsigned char*>(const_cast<char*>(text.toRawUTF8())),
                      (unsigned int) text.getNumBytesAsUTF8());
}

bool XKaltorStringMessage::xreadData(unsigned char*& data, unsigned int& dataLength)
{
    readUpTo(receivedBuffer, receivedLength, parseIndex, [](unsigned char b) { return b == 0; }, data, dataLength);
    return true;
}

// ---------------------------------------------------------------- binary

bool XKaltorBinaryMessage::XvalidateMessageCommandType(DormekKaltorCommandID command)
{
    if (command == DORMEK_KALTOR_CMD_NONE)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::XvalidateMessageCommandType: Invalid Command!");
        return false;
    }
    return isOneOf(command, { DORMEK_KALTOR_CMD_OK, DORMEK_KALTOR_CMD_PROJECT_GROUP, DORMEK_KALTOR_CMD_UPLOAD,
                              DORMEK_KALTOR_CMD_DOWNLOAD, DORMEK_KALTOR_CMD_UPLOAD_FILE,
                              DORMEK_KALTOR_CMD_DOWNLOAD_FILE });
}

size_t XKaltorBinaryMessage::XencodeBuffer(const unsigned char* data, size_t length, unsigned char* out)
{
    // Each run is a code byte (its length + 1, or 255 for a full run of 254 bytes that no 0x00
    // ends) followed by its non-zero bytes; the 0x00 that ends a run is not written.
    size_t codePosition = 0;
    size_t o = 1;
    size_t i = 0;
    for (;;)
    {
        const size_t limit = juce::jmin(length - i, longestRun);
        const void* zero = limit > 0 ? std::memchr(data + i, 0, limit) : nullptr;
        const size_t k = zero != nullptr ? (size_t) (static_cast<const unsigned char*>(zero) - (data + i)) : limit;
        xorCopy(out + o, data + i, k);
        o += k;
        i += k;
        if (zero != nullptr)
        {
            out[codePosition] = (unsigned char) ((k + 1) ^ stuffingMask);
            codePosition = o++;
            ++i; // the 0x00 itself
            continue;
        }
        if (k == longestRun)
        {
            out[codePosition] = (unsigned char) (255 ^ stuffingMask);
            codePosition = o++;
            continue;
        }
        out[codePosition] = (unsigned char) ((k + 1) ^ stuffingMask); // the open run at the end
        return o;
    }
}

bool XKaltorBinaryMessage::XdecodeBuffer(const unsigned char* encoded, size_t length, unsigned char* out,
                                         size_t& decodedLength)
{
    size_t i = 0;
    size_t o = 0;
    while (i < length)
    {
        const unsigned int code = (unsigned int) (encoded[i] ^ stuffingMask);
        const size_t count = code - 1;
        // Code 0 cannot come from an encoder (it would be a CR on the wire); treat it as damage.
        if (code == 0 || count > length - i - 1)
        {
            decodedLength = o;
            return false;
        }
        xorCopy(out + o, encoded + i + 1, count);
        o += count;
        i += 1 + count;
        if (code < 255)
            out[o++] = 0;
    }
    if (o >= 2)
        --o;
    decodedLength = o;
    return true;
}

bool XKaltorBinaryMessage::xwriteData(unsigned char* data, unsigned int dataLength)
{
    const juce::ScopedLock sl(frameLock);
    if (data == nullptr || dataLength == 0)
    {
        const juce::uint64 end = messageLength;
        if (!xgrowBuffer(end + 1, (end / 128) * 128 + 128))
            return false;
        xappendBytes(&frameEnd, 1);
        return true;
    }

    dataBlock.replaceAll(data, dataLength);
    encodedBlock.setSize(XencodedLengthBound(dataLength), false);
    const size_t encodedLength = XencodeBuffer(static_cast<const unsigned char*>(dataBlock.getData()), dataLength,
                                               static_cast<unsigned char*>(encodedBlock.getData()));
    encodedBlock.setSize(encodedLength, false);

    // The buffer grows by what the encoded bytes and the CR really take: one code byte for every
    // 254 data bytes beyond the length of the data.
    const juce::uint64 end = (juce::uint64) messageLength + encodedLength;
    if (!xgrowBuffer(end + 1, (end / 128) * 128 + 128))
        return false;
    xappendBytes(encodedBlock.getData(), encodedLength);
    xappendBytes(&frameEnd, 1);
    return true;
}

bool XKaltorBinaryMessage::xwriteData(const juce::String&)
{
    XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::xwriteData: Binary message does not support string data");
    return false;
}

void XKaltorBinaryMessage::xdecodeBuffer()
{
    dataBlock.setSize(encodedBlock.getSize() + 1, false);
    size_t decodedLength = 0;
    if (!XdecodeBuffer(static_cast<const unsigned char*>(encodedBlock.getData()), encodedBlock.getSize(),
                       static_cast<unsigned char*>(dataBlock.getData()), decodedLength))
        XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::xdecodeBuffer: Got unexpected encoded message! message chopped");
    dataBlock.setSize(decodedLength, false);
}

bool XKaltorBinaryMessage::xreadData(unsigned char*& data, unsigned int& dataLength)
{
    data = nullptr;
    dataLength = 0;
    if (receivedBuffer == nullptr || receivedLength == 0 || receivedBuffer[receivedLength - 1] != frameEnd)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::xreadData: Cannot find message Stop byte! Abort read");
        return false;
    }
    if (parseIndex >= receivedLength || receivedLength - parseIndex < 2)
        return true;

    encodedBlock.replaceAll(receivedBuffer + parseIndex, receivedLength - 1 - parseIndex);
    parseIndex = receivedLength - 1;
    xdecodeBuffer();
    if (dataBlock.getSize() > 0)
    {
        data = static_cast<unsigned char*>(dataBlock.getData());
        dataLength = (unsigned int) dataBlock.getSize();
    }
    return true;
}
