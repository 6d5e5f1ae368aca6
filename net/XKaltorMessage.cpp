#include "net/XKaltorMessage.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#include <cstring>
#include <mutex>

signed char XKaltorMessage::C_protocolCommandSize[DORMEK_KALTOR_COMMAND_COUNT] = {};
signed char XKaltorMessage::C_protocolCommandMaxSize = 0;
bool XKaltorMessage::C_protocolInitialized = false;
juce::String XKaltorMessage::C_systemTargetString[DORMEK_SYSTEM_TARGET_COUNT];
signed char XKaltorMessage::C_systemTargetSize[DORMEK_SYSTEM_TARGET_COUNT] = {};
juce::HashMap<juce::uint64, int> XKaltorMessage::C_systemTargetHashMap;
juce::String XKaltorMessage::C_systemBroadcastMacString("00-00-00-00-00-00");
int XKaltorMessage::C_internalTargetPrefixLength = 1;

namespace
{
const unsigned char frameStart = 0x1B;
const unsigned char frameEnd = 0x0D;
const unsigned int initialBufferSize = 128;
const int resetsBeforeFreshBuffer = 3600;
const unsigned int longestTargetText = 200;
const unsigned int largestFileChunk = 0x100000;

// Decimal number as the message ID and file chunk numbers are read: leading blanks, an optional
// sign, digits up to the first other character; no digits give 0.
unsigned int readDecimal(const unsigned char* text, size_t length)
{
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'
                          || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    juce::uint64 value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (juce::uint64) (text[i] - '0');
    return negative ? (unsigned int) (0 - value) : (unsigned int) value;
}
} // namespace

// ---------------------------------------------------------------- tables

void XKaltorMessage::xinitializeProtocolTables()
{
    // Filled once per process; call_once makes a first use from two threads at once safe.
    static std::once_flag tablesFilled;
    std::call_once(tablesFilled, [] {
        C_protocolCommandMaxSize = 0;
        for (int i = 0; i < DORMEK_KALTOR_COMMAND_COUNT; ++i)
        {
            C_protocolCommandSize[i] = (signed char) std::strlen(C_protocolCommand[i]);
            C_protocolCommandMaxSize = juce::jmax(C_protocolCommandMaxSize, C_protocolCommandSize[i]);
        }
        C_systemTargetHashMap.remapTable(2 * DORMEK_SYSTEM_TARGET_COUNT);
        for (int i = 0; i < DORMEK_SYSTEM_TARGET_COUNT; ++i)
        {
            C_systemTargetString[i] = juce::String(C_systemTarget[i]);
            const auto size = (unsigned int) std::strlen(C_systemTarget[i]);
            C_systemTargetSize[i] = (signed char) size;
            C_systemTargetHashMap.set(XhashTargetText(reinterpret_cast<const unsigned char*>(C_systemTarget[i]), size), i);
        }
        C_protocolInitialized = true;
    });
}

juce::uint64 XKaltorMessage::XhashTargetText(const unsigned char* text, unsigned int length)
{
    juce::uint64 hash = 0;
    for (unsigned int i = 0; i < length && text[i] != 0; ++i)
        hash = hash * 101 + text[i];
    return hash;
}

// ---------------------------------------------------------------- building

bool XKaltorMessage::xgrowBuffer(juce::uint64 needed, juce::uint64 newSize)
{
    if (needed <= bufferSize)
        return true;
    if (newSize < needed || newSize > 0xFFFFFFFFull)
        return false;
    juce::HeapBlock<unsigned char> grown((size_t) newSize);
    if (messageLength > 0)
        std::memcpy(grown.get(), messageBuffer.get(), messageLength);
    messageBuffer.swapWith(grown);
    bufferSize = (unsigned int) newSize;
    return true;
}

void XKaltorMessage::xappendBytes(const void* bytes, size_t count)
{
    jassert(messageLength + count <= bufferSize);
    if (count > 0)
        std::memcpy(messageBuffer.get() + messageLength, bytes, count);
    messageLength += (unsigned int) count;
}

void XKaltorMessage::xstartFrame(DormekKaltorCommandID command, unsigned int newMessageID)
{
    commandID = command;
    messageID = newMessageID;
    messageBuffer.free();
    messageBuffer.malloc(initialBufferSize);
    bufferSize = initialBufferSize;
    segmentCount = 0;
    replyErrorCode = 1;

    // ESC, word (at most 12 bytes), blank, "<" up to 10 digits ">" and CR fit in 128 bytes.
    messageLength = 0;
    const unsigned char esc = frameStart;
    xappendBytes(&esc, 1);
    xappendBytes(C_protocolCommand[command], (size_t) C_protocolCommandSize[command]);
    xappendBytes(" ", 1);
    if (newMessageID != 0)
    {
        char idText[16];
        const int n = std::snprintf(idText, sizeof(idText), "<%u>", newMessageID);
        xappendBytes(idText, (size_t) n);
    }
    const unsigned char cr = frameEnd;
    xappendBytes(&cr, 1);
    reuseCounter = -1;
}

bool XKaltorMessage::XinitializeMessage(DormekKaltorCommandID command, unsigned int newMessageID)
{
    xinitializeProtocolTables();
    if (!XvalidateMessageCommandType(command))
        return false;
    const juce::ScopedLock sl(frameLock);
    xstartFrame(command, newMessageID);
    return true;
}

void XKaltorMessage::XresetMessage(DormekKaltorCommandID command)
{
    const juce::ScopedLock sl(frameLock);
    if (command != commandID)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorMessage::XresetMessage: reset a message to a different command is invalid");
        return;
    }
    if (reuseCounter == 0 || messageBuffer == nullptr || bufferSize == 0)
    {
        XinitializeMessage(command, 0);
        return;
    }
    reuseCounter = reuseCounter == -1 ? resetsBeforeFreshBuffer : reuseCounter - 1;
    segmentCount = 0;
    replyErrorCode = 1;
    messageID = 0;
    messageLength = 1 + (unsigned int) C_protocolCommandSize[command] + 1;
    messageBuffer[messageLength++] = frameEnd;
}

unsigned char XKaltorMessage::XaddSegment(DormekKaltorCommandID command, const unsigned char* target,
                                          unsigned int targetLength, const unsigned char* data, unsigned int dataLength)
{
    const juce::ScopedLock sl(frameLock);
    if (messageBuffer == nullptr || messageLength == 0 || !XvalidateMessageCommandType(command))
        return 0;
    if (target == nullptr && targetLength > 0)
        return 0;

    const juce::uint64 lengthWithTarget = (juce::uint64) messageLength + targetLength;
    if (!xgrowBuffer(lengthWithTarget + 1, (lengthWithTarget / 128) * 128 + 128))
        return 0;

    // The closing CR becomes ";" behind an earlier segment, else it is dropped; kept for a roll-back.
    const unsigned int lengthBefore = messageLength;
    if (segmentCount > 0)
        messageBuffer[messageLength - 1] = ';';
    else
        --messageLength;
    xappendBytes(target, targetLength);
    xappendBytes(":", 1);

    if (!xwriteData(const_cast<unsigned char*>(data), dataLength))
    {
        // The frame goes back to what it was, so that it stays a whole frame.
        XLogger::Xlog(XLOG_ERROR, "XKaltorMessage::XaddSegment: error writing data value");
        messageLength = lengthBefore;
        messageBuffer[messageLength - 1] = frameEnd;
        return segmentCount;
    }
    return ++segmentCount;
}

// ---------------------------------------------------------------- interpreting

DormekKaltorCommandID XKaltorMessage::XobtainValidateCommandID(const unsigned char* frame, unsigned int length)
{
    xinitializeProtocolTables();
    if (frame == nullptr || length == 0 || frame[0] != frameStart || frame[length - 1] != frameEnd)
        return DORMEK_KALTOR_CMD_NONE;

    // The word runs from byte 1 to the first blank; a word is never longer than the longest one.
    const unsigned int lastBlankPosition = juce::jmin(length - 1, (unsigned int) C_protocolCommandMaxSize + 1);
    for (unsigned int i = 1; i <= lastBlankPosition && i < length; ++i)
    {
        if (frame[i] != ' ')
            continue;
        const unsigned int wordLength = i - 1;
        for (int command = 1; command < DORMEK_KALTOR_COMMAND_COUNT; ++command)
            if ((unsigned int) C_protocolCommandSize[command] == wordLength
                && std::memcmp(frame + 1, C_protocolCommand[command], wordLength) == 0)
                return (DormekKaltorCommandID) command;
        break;
    }
    return DORMEK_KALTOR_CMD_NONE;
}

bool XKaltorMessage::XinterpretMessageBuffer(unsigned char* frame, unsigned int length)
{
    if (frame == nullptr || length == 0)
        return false;
    receivedBuffer = frame;
    receivedLength = length;
    parseIndex = 0;
    commandID = XobtainValidateCommandID(frame, length);
    if (commandID == DORMEK_KALTOR_CMD_NONE)
        return false;

    parseIndex = (unsigned int) C_protocolCommandSize[commandID] + 2;
    messageID = 0;
    if (parseIndex >= length || frame[parseIndex] != '<')
        return true;

    for (unsigned int i = parseIndex + 1; i < length; ++i)
    {
        if (frame[i] == '/')
            break;
        if (frame[i] == '>')
        {
            messageID = readDecimal(frame + parseIndex + 1, i - parseIndex - 1);
            parseIndex = i + 1;
            return true;
        }
    }
    XLogger::Xlog(XLOG_ERROR, "XKaltorMessage::XinterpretMessageBuffer: cannot find message ID termination char");
    return false;
}

bool XKaltorMessage::XinterpretNextSegment(unsigned char*& target, unsigned int& targetLength,
                                           unsigned char*& data, unsigned int& dataLength)
{
    target = nullptr;
    data = nullptr;
    targetLength = 0;
    dataLength = 0;
    if (receivedBuffer == nullptr || parseIndex >= receivedLength || receivedBuffer[parseIndex] != '/')
        return false;

    const unsigned int start = parseIndex;
    unsigned int i = start + 1;
    for (; i < receivedLength; ++i)
    {
        const unsigned char b = receivedBuffer[i];
        if (b == ':')
            break;
        if (b == ';')
        {
            parseIndex = i + 1;
            return false;
        }
        if (b == frameEnd)
        {
            parseIndex = i;
            return false;
        }
    }
    if (i >= receivedLength)
    {
        parseIndex = receivedLength;
        return false;
    }

    target = receivedBuffer + start;
    targetLength = i - start;
    parseIndex = i + 1;
    if (!xreadData(data, dataLength))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorMessage::XinterpretNextSegment: Found target, but cannot find data");
        return false;
    }
    if (parseIndex < receivedLength && receivedBuffer[parseIndex] == ';')
        ++parseIndex;
    return true;
}

DormekSystemTargetID XKaltorMessage::XdetermineTargetID(const unsigned char* text, unsigned int length, long long& hash)
{
    hash = 0;
    if (text == nullptr || length < 1 || length > longestTargetText)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorMessage::XdetermineTargetID: Invalid Target Parsing");
        return DORMEK_TARGET_NONE;
    }
    xinitializeProtocolTables();

    unsigned int textLength = 0;
    while (textLength < length && text[textLength] != 0)
        ++textLength;
    const juce::uint64 textHash = XhashTargetText(text, textLength);
    hash = (long long) textHash;
    if (!C_systemTargetHashMap.contains(textHash))
        return DORMEK_TARGET_NONE;

    // The hash finds the row; the text confirms it, so that another text with the same hash is
    // never taken for a system target.
    const int id = C_systemTargetHashMap[textHash];
    if ((unsigned int) C_systemTargetSize[id] != textLength || std::memcmp(text, C_systemTarget[id], textLength) != 0)
        return DORMEK_TARGET_NONE;
    return (DormekSystemTargetID) id;
}

DormekSystemTargetID XKaltorMessage::XdetermineTargetID(const unsigned char* text, unsigned int length)
{
    long long hash;
    return XdetermineTargetID(text, length, hash);
}

namespace
{
// The characters that separate the tokens of a file target's bracketed part; a double quote groups.
bool isTokenBreak(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

bool XKaltorMessage::XinterpretFileTargetInfo(const unsigned char* target, unsigned int length, unsigned int& nameLength,
                                              juce::Array<unsigned int>& info)
{
    nameLength = length;
    if (target == nullptr || length == 0 || target[length - 1] != ']' || length == 2)
        return false;

    // The text of a "[" at position open runs from open + 1 to the first NUL or the final "]".
    // It splits into 1 + (breaks outside double quotes) tokens, empty ones included, and a break
    // at i lies outside quotes when the quotes between the start and i are even in number, that
    // is when the quotes from i to the end have the parity of those from the start to the end.
    // One pass from the right keeps, per parity, the three nearest breaks, so that every "[" is
    // judged at once and the whole search takes time linear in the length.
    const unsigned int textEnd = length - 1;
    unsigned int nearest[2][3];
    unsigned int nearestCount[2] = { 0, 0 };
    unsigned int quoteParity = 0; // of the quotes from the current position to textEnd
    unsigned int stop = textEnd;  // first NUL at or after the current position, or textEnd
    unsigned int chosenOpen = length;
    for (unsigned int i = textEnd; i-- > 1;)
    {
        const unsigned char c = target[i];
        if (c == 0)
            stop = i;
        else if (c == '"')
            quoteParity ^= 1u;
        else if (isTokenBreak(c))
        {
            unsigned int* list = nearest[quoteParity];
            list[2] = list[1];
            list[1] = list[0];
            list[0] = i;
            nearestCount[quoteParity] = juce::jmin(3u, nearestCount[quoteParity] + 1);
        }

        // A "[" at i - 1 (positions 0 to length - 3) whose text starts here.
        if (target[i - 1] != '[' || i >= stop)
            continue;
        const unsigned int* list = nearest[quoteParity];
        const unsigned int count = nearestCount[quoteParity];
        const bool twoBreaksBeforeStop = count >= 2 && list[1] < stop && (count < 3 || list[2] >= stop);
        if (twoBreaksBeforeStop)
            chosenOpen = i - 1; // the last one found is the leftmost
    }
    if (chosenOpen == length)
        return false;

    // Split the chosen text into its three tokens and read each as a decimal number.
    unsigned int numbers[3] = { 0, 0, 0 };
    unsigned int tokenStart = chosenOpen + 1;
    int token = 0;
    bool quoted = false;
    for (unsigned int i = chosenOpen + 1;; ++i)
    {
        const bool atEnd = i >= textEnd || target[i] == 0;
        if (atEnd || (!quoted && isTokenBreak(target[i])))
        {
            numbers[token++] = readDecimal(target + tokenStart, i - tokenStart);
            tokenStart = i + 1;
            if (atEnd || token == 3)
                break;
            continue;
        }
        if (target[i] == '"')
            quoted = !quoted;
    }
    info.clearQuick();
    info.add(numbers[0], numbers[1], numbers[2]);
    nameLength = chosenOpen;
    return numbers[0] < numbers[1] && numbers[1] <= numbers[2] && numbers[1] - numbers[0] <= largestFileChunk;
}
