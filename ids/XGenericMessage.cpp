#include "ids/XGenericMessage.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include "ids/DormekGenericFieldDataType.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericMessageDescription.h"
#include "ids/XGenericProxyParamDescription.h"
#include "ids/XGenericValueTable.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

namespace
{
/** Bytes of a fixed-size value form; 0 for the types without one. */
unsigned int xfixedSize(int type)
{
    switch (type)
    {
        case DORMEK_GENERIC_FIELD_UINT8:
        case DORMEK_GENERIC_FIELD_INT8:
        case DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT:
        case DORMEK_GENERIC_FIELD_BYTE_PLUS_32:
        case DORMEK_GENERIC_FIELD_ONE_BASED_BYTE:
            return 1;
        case DORMEK_GENERIC_FIELD_UINT16:
        case DORMEK_GENERIC_FIELD_INT16:
            return 2;
        case DORMEK_GENERIC_FIELD_UINT32:
        case DORMEK_GENERIC_FIELD_INT32:
        case DORMEK_GENERIC_FIELD_FLOAT:
        case DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE:
        case DORMEK_GENERIC_FIELD_BOOL_YES_NO:
        case DORMEK_GENERIC_FIELD_BOOL_ON_OFF:
        case DORMEK_GENERIC_FIELD_INT32_TEXT:
        case DORMEK_GENERIC_FIELD_BASE96:
            return 4;
        case DORMEK_GENERIC_FIELD_UINT64:
        case DORMEK_GENERIC_FIELD_INT64:
        case DORMEK_GENERIC_FIELD_DOUBLE:
        case DORMEK_GENERIC_FIELD_DOUBLE_TEXT:
            return 8;
        default:
            return 0;
    }
}

bool xisMultiByteNumber(int type)
{
    return type >= DORMEK_GENERIC_FIELD_UINT16 && type <= DORMEK_GENERIC_FIELD_FLOAT
           && type != DORMEK_GENERIC_FIELD_INT8;
}

/** The n bytes in the other byte order. */
void xreverse(unsigned char* bytes, unsigned int n)
{
    for (unsigned int i = 0; i < n / 2; ++i)
        std::swap(bytes[i], bytes[n - 1 - i]);
}

/** Whether wire bytes in big-endian (or little-endian with le) must be reversed to reach the
    host's own order. */
bool xneedsSwap(bool le)
{
#if JUCE_LITTLE_ENDIAN
    return !le;
#else
    return le;
#endif
}

double xpowerOfTen(int decimals)
{
    return std::pow(10.0, (double) decimals);
}

/** True for a printf-style format with exactly one conversion that fits the argument (an int
    for integers, a double otherwise): flags, width and precision digits only, no '*', no length
    modifier, no %n or %s; "%%" is a plain percent sign. The format arrives with a panel design. */
bool xisSafeNumberFormat(const juce::String& format, bool integer)
{
    const juce::String allowed = integer ? "diuxXo" : "fFeEgG";
    int conversions = 0;
    auto p = format.getCharPointer();
    while (!p.isEmpty())
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            ++p;
            continue;
        }
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.')
        {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (p.isEmpty() || !allowed.containsChar(*p))
            return false;
        ++p;
        ++conversions;
    }
    return conversions == 1;
}

/** printf of one number with a checked format in the "C" locale (a full stop as decimal point). */
template <typename T>
juce::String xformatNumber(const juce::String& format, T number)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", (locale_t) 0);
    const locale_t previous = cLocale != (locale_t) 0 ? uselocale(cLocale) : (locale_t) 0;
    char text[512];
    const int written = std::snprintf(text, sizeof(text), format.toRawUTF8(), number);
    if (previous != (locale_t) 0)
        uselocale(previous);
    if (written < 0)
        return {};
    // A text cut at the buffer's end may end inside a character: through the checked conversion.
    return XUtility::XconvertBytesToString(text, (size_t) juce::jmin(written, (int) sizeof(text) - 1));
}

/** Leading blanks, an optional sign, then digits up to the first other character. */
int xreadDecimalInt(const unsigned char* text, unsigned int length)
{
    unsigned int i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v'
                          || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    uint32_t magnitude = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = magnitude * 10u + (uint32_t) (text[i] - '0');
    return (int) (negative ? 0u - magnitude : magnitude);
}

/** Bounded writer into the frame buffer: every append checks the room left. */
struct XFrameWriter
{
    unsigned char* buffer;
    unsigned int capacity;
    unsigned int used = 0;
    bool overflow = false;

    bool room(unsigned int n)
    {
        if (overflow || n > capacity - used)
            overflow = true;
        return !overflow;
    }
    void put(const void* data, unsigned int n)
    {
        if (room(n))
        {
            if (n > 0)
                std::memcpy(buffer + used, data, n);
            used += n;
        }
    }
    void putByte(unsigned char byte) { put(&byte, 1); }
    void putZeros(unsigned int n)
    {
        if (room(n))
        {
            std::memset(buffer + used, 0, n);
            used += n;
        }
    }
    /** n bytes: the first bytes of data (at most size), the rest zero. */
    void putPadded(const unsigned char* data, unsigned int size, unsigned int n)
    {
        const unsigned int copied = juce::jmin(size, n);
        put(data, copied);
        putZeros(n - copied);
    }
    void putText(const juce::String& text) { put(text.toRawUTF8(), (unsigned int) text.getNumBytesAsUTF8()); }
};

/** The checksum kind's result laid into width bytes at destination (as the field's table says). */
void xwriteChecksum(unsigned char* destination, int width, int kind, bool le, uint32_t sum, uint16_t crc, uint8_t xorValue)
{
    if (width < 1)
        return;
    switch (kind)
    {
        case DORMEK_GENERIC_CHECKSUM_SUM:
            std::memset(destination, 0, (size_t) width);
            for (int i = 0; i < 4 && i < width; ++i)
                destination[width - 1 - i] = (unsigned char) (sum >> (8 * i));
            break;
        case DORMEK_GENERIC_CHECKSUM_SUM_MOD96:
            destination[0] = (unsigned char) ((sum % 256u) % 96u + 32u);
            break;
        case DORMEK_GENERIC_CHECKSUM_CRC16:
        {
            std::memset(destination, 0, (size_t) width);
            const unsigned char last = le ? (unsigned char) (crc >> 8) : (unsigned char) crc;
            const unsigned char beforeLast = le ? (unsigned char) crc : (unsigned char) (crc >> 8);
            destination[width - 1] = last;
            if (width >= 2)
                destination[width - 2] = beforeLast;
            break;
        }
        case DORMEK_GENERIC_CHECKSUM_XOR:
            destination[0] = xorValue;
            break;
        default:
            break;
    }
}

/** The running checksums of one frame. */
struct XChecksumState
{
    uint32_t sum = 0;
    uint16_t crc = 0;
    uint8_t xorValue = 0;
    int kind = -1;
    bool hasField = false;
    int position = 0;
    int width = 0;
    int fieldKind = 0;
    bool le = false;

    void add(int csType, const unsigned char* data, unsigned int n)
    {
        switch (csType)
        {
            case DORMEK_GENERIC_CHECKSUM_SUM:
            case DORMEK_GENERIC_CHECKSUM_SUM_MOD96:
                for (unsigned int i = 0; i < n; ++i)
                    sum += data[i];
                break;
            case DORMEK_GENERIC_CHECKSUM_CRC16:
                crc = XGenericMessage::XupdateCRC16(crc, data, n);
                break;
            case DORMEK_GENERIC_CHECKSUM_XOR:
                for (unsigned int i = 0; i < n; ++i)
                    xorValue ^= data[i];
                break;
            default:
                break;
        }
    }
    void remember(const XGenericFieldDescription& field, int at)
    {
        hasField = true;
        position = at;
        width = juce::jmax(0, field.width);
        fieldKind = field.csType;
        le = field.byteOrderLE;
    }
};

/** The text form of a value without a string-table text: the source's own text, or the scaled
    integer in "%g" notation. */
juce::String xvalueText(XDSPGenericParameterID* identity, const juce::var& source, int integer)
{
    if (source.isString())
        return source.toString();
    const int decimals = identity != nullptr ? identity->dspDecimal : 0;
    return XUtility::XformatGeneralDouble((double) integer / xpowerOfTen(decimals));
}
} // namespace

// ------------------------------------------------------------------------------------------------

XGenericMessage::XGenericMessage(XGenericMessageDescription* description) : messageDescription(description)
{
    if (messageDescription != nullptr)
        for (int i = 0; i < messageDescription->fieldList.size(); ++i)
        {
            fieldValues.add(nullptr);
            fieldValueLengths.add(0);
            fieldFrameLengths.add(0);
        }
}

XGenericMessage::~XGenericMessage() = default;

uint16_t XGenericMessage::XupdateCRC16(uint16_t crc, const unsigned char* data, unsigned int length)
{
    for (unsigned int i = 0; i < length; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (uint16_t) ((crc >> 1) ^ 0xA001u) : (uint16_t) (crc >> 1);
    }
    return crc;
}

// ------------------------------------------------------------------------------------------------
// Loading the values

unsigned int XGenericMessage::xloadAttribute(const XGenericAttributeList& list, int number, int dataType,
                                             unsigned char* destination, unsigned int capacity)
{
    if (number < 0 || number >= list.count)
        return 0;
    const unsigned int stored = list.lengthList[number];
    const unsigned char* source = list.positionList[number];
    if (stored == 0 || source == nullptr)
        return 0;
    unsigned int size = 0;
    switch (dataType)
    {
        case DORMEK_GENERIC_FIELD_BINARY:
        case DORMEK_GENERIC_FIELD_TEXT:
        case DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED:
        case DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED:
            size = stored;
            break;
        case DORMEK_GENERIC_FIELD_CHECKSUM:
            return 0;
        default:
            size = xfixedSize(dataType);
            if (size == 0)
                size = stored; // recorded without bytes: such a field writes nothing
            break;
    }
    if (size > capacity)
    {
        valuesDropped = true;
        return 0;
    }
    // An attribute shorter than the field's size gives its own bytes, the rest zero: nothing
    // past the attribute's value is read.
    std::memset(destination, 0, size);
    if (xfixedSize(dataType) != 0 || dataType == DORMEK_GENERIC_FIELD_BINARY || XisGenericTextFieldType(dataType))
        std::memcpy(destination, source, juce::jmin(size, stored));
    if (dataType == DORMEK_GENERIC_FIELD_ONE_BASED_BYTE)
        destination[0] = (unsigned char) (destination[0] - 1);
    return size;
}

void XGenericMessage::xloadDataValue(XDSPGenericParameterID* identity, int dataType, XGenericStringToValueTable* stringTable,
                                     unsigned char* destination, unsigned int capacity, unsigned int& length,
                                     const juce::var& source, bool* overflow)
{
    const int integer = (int) source;
    auto put = [&](const void* data, unsigned int n) {
        if (destination == nullptr || n > capacity)
        {
            if (overflow != nullptr)
                *overflow = true;
            return;
        }
        std::memcpy(destination, data, n);
        length = n;
    };
    auto putNumber = [&](auto number) { put(&number, (unsigned int) sizeof(number)); };
    const int decimals = identity != nullptr ? identity->dspDecimal : 0;
    switch (dataType)
    {
        case DORMEK_GENERIC_FIELD_UINT8:
        case DORMEK_GENERIC_FIELD_INT8:
        case DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT:
        case DORMEK_GENERIC_FIELD_BYTE_PLUS_32:
            putNumber((uint8_t) integer);
            break;
        case DORMEK_GENERIC_FIELD_UINT16:
        case DORMEK_GENERIC_FIELD_INT16:
            putNumber((uint16_t) integer);
            break;
        case DORMEK_GENERIC_FIELD_UINT32:
        case DORMEK_GENERIC_FIELD_INT32:
        case DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE:
        case DORMEK_GENERIC_FIELD_BOOL_YES_NO:
        case DORMEK_GENERIC_FIELD_BOOL_ON_OFF:
        case DORMEK_GENERIC_FIELD_INT32_TEXT:
        case DORMEK_GENERIC_FIELD_BASE96:
            putNumber((int32_t) integer);
            break;
        case DORMEK_GENERIC_FIELD_UINT64:
        case DORMEK_GENERIC_FIELD_INT64:
            putNumber((int64_t) integer);
            break;
        case DORMEK_GENERIC_FIELD_DOUBLE:
        case DORMEK_GENERIC_FIELD_DOUBLE_TEXT:
            putNumber((double) integer / xpowerOfTen(decimals));
            break;
        case DORMEK_GENERIC_FIELD_FLOAT:
            putNumber((float) ((double) integer / xpowerOfTen(decimals)));
            break;
        case DORMEK_GENERIC_FIELD_TEXT:
        case DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED:
        case DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED:
        {
            juce::String text;
            bool fromTable = false;
            if (stringTable != nullptr)
            {
                const auto entry = stringTable->intToText.find(integer);
                if (entry == stringTable->intToText.end())
                    fromTable = true; // an integer the table lacks: the empty text
                else if (entry->second.isNotEmpty())
                {
                    text = entry->second;
                    fromTable = true;
                }
            }
            if (!fromTable)
                text = xvalueText(identity, source, integer);
            const auto size = (unsigned int) text.getNumBytesAsUTF8();
            if (size == 0)
                length = 0;
            else
                put(text.toRawUTF8(), size);
            break;
        }
        case DORMEK_GENERIC_FIELD_ONE_BASED_BYTE:
            putNumber((uint8_t) (integer - 1));
            break;
        case DORMEK_GENERIC_FIELD_CHECKSUM:
            length = 0;
            break;
        default:
            break;
    }
}

bool XGenericMessage::XloadMessageParamID(XDSPGenericParameterID* identity, const juce::Array<juce::var*>* proxyValues,
                                          const juce::var& value, const juce::var& dynamicUDPPort, int& sequenceNumber)
{
    if (messageDescription == nullptr || identity == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGenericMessage::XloadMessageParamID: Null messsage description");
        return false;
    }
    totalValueLength = 0;
    int proxyPosition = 0;
    valuesDropped = false;
    const int fieldCount = messageDescription->fieldList.size();
    for (int i = 0; i < fieldCount && i < fieldValues.size(); ++i)
    {
        auto* field = messageDescription->fieldList[i];
        if (field == nullptr)
            continue;
        unsigned char* start = valueBuffer.data() + totalValueLength;
        const unsigned int capacity = C_bufferSize - (unsigned int) totalValueLength;
        unsigned int length = 0;
        const int type = field->dataType;

        if (proxyValues != nullptr && field->isProxy && proxyPosition < proxyValues->size()
            && (*proxyValues)[proxyPosition] != nullptr)
        {
            xloadDataValue(identity, type, field->stringTable, start, capacity, length, *(*proxyValues)[proxyPosition], &valuesDropped);
            ++proxyPosition;
        }

        unsigned int ruled = 0;
        if (field->isKey && field->paramNum >= 0)
            ruled = xloadAttribute(identity->keyAttr, field->paramNum, type, start, capacity);
        else if (field->isDeviceKey && field->paramNum >= 0)
            ruled = xloadAttribute(identity->deviceAttr, field->paramNum, type, start, capacity);
        else if (field->isValue)
            xloadDataValue(identity, type, field->stringTable, start, capacity, ruled, value, &valuesDropped);
        else if (field->isDynamicUDPPort)
            xloadDataValue(identity, type, field->stringTable, start, capacity, ruled, dynamicUDPPort, &valuesDropped);
        else if (field->isSequenceNumber)
        {
            xloadDataValue(identity, type, field->stringTable, start, capacity, ruled, juce::var(sequenceNumber), &valuesDropped);
            ++sequenceNumber;
        }
        if (ruled != 0)
            length = ruled;

        if (length != 0)
        {
            fieldValues.set(i, start);
            fieldValueLengths.set(i, length);
            totalValueLength += (int) length;
        }
        else
        {
            fieldValues.set(i, nullptr);
            fieldValueLengths.set(i, 0);
        }
    }
    if (valuesDropped)
        XLogger::Xlog(XLOG_ERROR, "XGenericMessage::XloadMessageParamID: Values exceed the value buffer, dropped");
    return true;
}

// ------------------------------------------------------------------------------------------------
// Building the frame

const unsigned char* XGenericMessage::XgenerateMessageBuffer(unsigned int& length)
{
    if (messageDescription == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGenericMessage::XgenerateMessageBuffer: Null messsage description");
        length = 0;
        return nullptr;
    }
    frameLength = 0;
    XFrameWriter out { frameBuffer.data(), C_bufferSize };
    XChecksumState checksum;

    const int fieldCount = messageDescription->fieldList.size();
    for (int i = 0; i < fieldCount && i < fieldValues.size(); ++i)
    {
        auto* field = messageDescription->fieldList[i];
        if (field == nullptr)
            continue;
        const unsigned int fieldStart = out.used;
        const int type = field->dataType;
        const unsigned char* loaded = fieldValues[i];
        const unsigned int loadedLength = loaded != nullptr ? fieldValueLengths[i] : 0;
        const auto* defined = static_cast<const unsigned char*>(field->definedValue.getData());
        const auto definedLength = (unsigned int) field->definedValue.getSize();
        const bool hasDefined = field->hasDefinedValue && definedLength > 0;
        const int width = field->width;

        // The number of a fixed-size type, in the host's order (zero when neither value fits).
        unsigned char number[8] = {};
        const unsigned int size = xfixedSize(type);
        if (size != 0)
        {
            if (hasDefined && definedLength == size)
                std::memcpy(number, defined, size);
            else if (loadedLength == size)
                std::memcpy(number, loaded, size);
        }
        int32_t number32 = 0;
        std::memcpy(&number32, number, 4);
        double number64 = 0;
        std::memcpy(&number64, number, 8);

        // Text types: the defined value, else the loaded one.
        const unsigned char* text = hasDefined ? defined : loaded;
        const unsigned int textLength = hasDefined ? definedLength : loadedLength;

        switch (type)
        {
            case DORMEK_GENERIC_FIELD_BINARY:
                if (width > 0)
                    out.putPadded(text, text != nullptr ? textLength : 0, (unsigned int) width);
                break;
            case DORMEK_GENERIC_FIELD_UINT8:
            case DORMEK_GENERIC_FIELD_INT8:
                out.putByte(number[0]);
                break;
            case DORMEK_GENERIC_FIELD_UINT16:
            case DORMEK_GENERIC_FIELD_INT16:
            case DORMEK_GENERIC_FIELD_UINT32:
            case DORMEK_GENERIC_FIELD_INT32:
            case DORMEK_GENERIC_FIELD_UINT64:
            case DORMEK_GENERIC_FIELD_INT64:
            case DORMEK_GENERIC_FIELD_DOUBLE:
            case DORMEK_GENERIC_FIELD_FLOAT:
                if (xneedsSwap(field->byteOrderLE))
                    xreverse(number, size);
                out.put(number, size);
                break;
            case DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE:
                out.putText(number32 != 0 ? "TRUE" : "FALSE");
                break;
            case DORMEK_GENERIC_FIELD_BOOL_YES_NO:
                out.putText(number32 != 0 ? "YES" : "NO");
                break;
            case DORMEK_GENERIC_FIELD_BOOL_ON_OFF:
                out.putText(number32 != 0 ? "ON" : "OFF");
                break;
            case DORMEK_GENERIC_FIELD_TEXT:
                if (width > 0)
                    out.putPadded(text, text != nullptr ? textLength : 0, (unsigned int) width);
                else
                {
                    if (text != nullptr)
                        out.put(text, textLength);
                    if (field->writeTerm)
                        out.putByte(field->termByte);
                }
                break;
            case DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED:
            case DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED:
            {
                const unsigned char quote = type == DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED ? 0x27 : 0x22;
                if (width > 0)
                {
                    out.putByte(quote);
                    if (width >= 2)
                    {
                        out.putPadded(text, text != nullptr ? textLength : 0, (unsigned int) width - 2);
                        out.putByte(quote);
                    }
                }
                else
                {
                    out.putByte(quote);
                    if (text != nullptr)
                        out.put(text, textLength);
                    out.putByte(quote);
                    if (field->writeTerm)
                        out.putByte(field->termByte);
                }
                break;
            }
            case DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT:
                out.putText(juce::String::toHexString((int) number[0]).paddedLeft('0', 2));
                break;
            case DORMEK_GENERIC_FIELD_DOUBLE_TEXT:
                if (width > 0 && field->strFormat.isNotEmpty() && xisSafeNumberFormat(field->strFormat, false))
                    out.putText(xformatNumber(field->strFormat, number64));
                else
                    out.putText(XUtility::XformatGeneralDouble(number64));
                break;
            case DORMEK_GENERIC_FIELD_INT32_TEXT:
                if (width > 0 && field->strFormat.isNotEmpty() && xisSafeNumberFormat(field->strFormat, true))
                    out.putText(xformatNumber(field->strFormat, (int) number32));
                else
                    out.putText(juce::String(number32));
                break;
            case DORMEK_GENERIC_FIELD_BASE96:
            {
                const int v = number32;
                const unsigned char bytes[4] = { 0x12, (unsigned char) ((v / 9216) % 96 + 32),
                                                 (unsigned char) ((v / 96) % 96 + 32), (unsigned char) (v % 96 + 32) };
                out.put(bytes, 4);
                break;
            }
            case DORMEK_GENERIC_FIELD_BYTE_PLUS_32:
            case DORMEK_GENERIC_FIELD_ONE_BASED_BYTE:
                out.putByte((unsigned char) (number[0] + 32));
                break;
            case DORMEK_GENERIC_FIELD_CHECKSUM:
                checksum.remember(*field, (int) out.used);
                out.putZeros((unsigned int) juce::jmax(0, width));
                break;
            default:
                break;
        }
        if (out.overflow)
        {
            XLogger::Xlog(XLOG_ERROR, "XGenericMessage::XgenerateMessageBuffer: Frame exceeds "
                                          + juce::String(C_bufferSize) + " bytes, refused");
            frameLength = 0;
            length = 0;
            return nullptr;
        }
        const unsigned int written = out.used - fieldStart;
        fieldFrameLengths.set(i, (int) written);
        if (field->csReq && type != DORMEK_GENERIC_FIELD_CHECKSUM)
            checksum.add(field->csType, frameBuffer.data() + fieldStart, written);
        if (field->csReq || type == DORMEK_GENERIC_FIELD_CHECKSUM)
            checksum.kind = field->csType;
    }
    if (checksum.hasField)
        xwriteChecksum(frameBuffer.data() + checksum.position, checksum.width, checksum.kind, checksum.le, checksum.sum,
                       checksum.crc, checksum.xorValue);
    frameLength = (int) out.used;
    length = out.used;
    return frameBuffer.data();
}

// ------------------------------------------------------------------------------------------------
// Parsing a received frame

bool XGenericMessage::XinterpretMessageBuffer(const unsigned char* data, int length)
{
    if (messageDescription == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGenericMessage::XinterpretMessageBuffer: Null messsage description");
        return false;
    }
    totalValueLength = 0;
    const int fieldCount = messageDescription->fieldList.size();
    if (length <= 0 || data == nullptr || fieldCount == 0)
        return true;

    const auto total = (unsigned int) length;
    unsigned int at = 0;
    bool match = true;
    bool checksumReached = false;
    XChecksumState checksum;

    for (int i = 0; i < fieldCount && i < fieldValues.size() && at < total && match; ++i)
    {
        auto* field = messageDescription->fieldList[i];
        if (field == nullptr)
            continue;
        const int type = field->dataType;
        const int width = field->width;
        const auto* defined = static_cast<const unsigned char*>(field->definedValue.getData());
        const auto definedLength = (unsigned int) field->definedValue.getSize();
        const bool hasDefined = field->hasDefinedValue && definedLength > 0;
        const bool test = field->validate && hasDefined;
        const unsigned int left = total - at;
        const unsigned char* here = data + at;

        unsigned int consumed = 0;
        unsigned char value[8] = {};
        const unsigned char* stored = nullptr;
        unsigned int storedLength = 0;

        // The field's text for the text-sent types.
        unsigned int textLength = 0;
        if (XisGenericTextSentFieldType(type) || (type >= DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE
                                                  && type <= DORMEK_GENERIC_FIELD_BOOL_ON_OFF))
        {
            if (width > 0)
            {
                if ((unsigned int) width > left)
                {
                    match = false; // a fixed width reaching past the frame
                    break;
                }
                textLength = consumed = (unsigned int) width;
            }
            else if (width < 0)
            {
                while (textLength < left && here[textLength] != field->termByte)
                    ++textLength;
                consumed = textLength;
                if (textLength < left && field->readTerm)
                    ++consumed;
            }
        }

        switch (type)
        {
            case DORMEK_GENERIC_FIELD_BINARY:
            case DORMEK_GENERIC_FIELD_CHECKSUM:
            {
                const unsigned int n = (unsigned int) juce::jmax(0, width);
                if (n > left)
                {
                    match = false;
                    break;
                }
                consumed = n;
                if (type == DORMEK_GENERIC_FIELD_CHECKSUM)
                {
                    checksum.remember(*field, (int) at);
                    checksumReached = true;
                    break;
                }
                if (test)
                    for (unsigned int k = 0; k < n && match; ++k)
                        match = here[k] == (k < definedLength ? defined[k] : 0);
                stored = hasDefined ? defined : here;
                storedLength = hasDefined ? definedLength : n;
                break;
            }
            case DORMEK_GENERIC_FIELD_UINT8:
            case DORMEK_GENERIC_FIELD_INT8:
            case DORMEK_GENERIC_FIELD_UINT16:
            case DORMEK_GENERIC_FIELD_INT16:
            case DORMEK_GENERIC_FIELD_UINT32:
            case DORMEK_GENERIC_FIELD_INT32:
            case DORMEK_GENERIC_FIELD_UINT64:
            case DORMEK_GENERIC_FIELD_INT64:
            case DORMEK_GENERIC_FIELD_DOUBLE:
            case DORMEK_GENERIC_FIELD_FLOAT:
            {
                const unsigned int n = xfixedSize(type);
                if (n > left)
                {
                    match = false;
                    break;
                }
                consumed = n;
                std::memcpy(value, here, n);
                if (xisMultiByteNumber(type) && xneedsSwap(field->byteOrderLE))
                    xreverse(value, n);
                if (test)
                {
                    if (type == DORMEK_GENERIC_FIELD_DOUBLE || type == DORMEK_GENERIC_FIELD_FLOAT)
                    {
                        double received = 0, expected = 0;
                        if (type == DORMEK_GENERIC_FIELD_DOUBLE && definedLength == 8)
                        {
                            std::memcpy(&received, value, 8);
                            std::memcpy(&expected, defined, 8);
                        }
                        else if (definedLength == 4)
                        {
                            float r = 0, e = 0;
                            std::memcpy(&r, value, 4);
                            std::memcpy(&e, defined, 4);
                            received = r;
                            expected = e;
                        }
                        match = definedLength == n && received == expected;
                    }
                    else
                        match = definedLength == n && std::memcmp(value, defined, n) == 0;
                }
                if (hasDefined)
                {
                    stored = defined;
                    storedLength = definedLength;
                }
                else
                {
                    stored = value;
                    storedLength = n;
                }
                break;
            }
            case DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE:
            case DORMEK_GENERIC_FIELD_BOOL_YES_NO:
            case DORMEK_GENERIC_FIELD_BOOL_ON_OFF:
            {
                const char* word = type == DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE ? "TRUE"
                                   : type == DORMEK_GENERIC_FIELD_BOOL_YES_NO   ? "YES"
                                                                                : "ON";
                const juce::String received = XUtility::XconvertBytesToString(here, (size_t) textLength);
                const int32_t flag = received.equalsIgnoreCase(word) ? 1 : 0;
                if (test)
                {
                    int32_t expected = 0;
                    std::memcpy(&expected, defined, juce::jmin(4u, definedLength));
                    match = definedLength == 4 && expected == flag;
                }
                std::memcpy(value, &flag, 4);
                stored = hasDefined ? defined : value;
                storedLength = hasDefined ? definedLength : 4;
                break;
            }
            case DORMEK_GENERIC_FIELD_TEXT:
            case DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED:
            case DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED:
                if (test)
                {
                    if (width > 0)
                    {
                        for (unsigned int k = 0; k < textLength && match; ++k)
                            match = here[k] == (k < definedLength ? defined[k] : 0);
                    }
                    else
                        match = textLength <= definedLength && std::memcmp(here, defined, textLength) == 0;
                }
                stored = hasDefined ? defined : here;
                storedLength = hasDefined ? definedLength : textLength;
                break;
            case DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT:
            {
                uint32_t n = 0;
                for (unsigned int k = 0; k < textLength; ++k)
                {
                    const int digit = juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar) here[k]);
                    if (digit >= 0)
                        n = (n << 4) | (uint32_t) digit;
                }
                value[0] = (unsigned char) n;
                if (test)
                    match = definedLength == 1 && defined[0] == value[0];
                stored = hasDefined ? defined : value;
                storedLength = hasDefined ? definedLength : 1;
                break;
            }
            case DORMEK_GENERIC_FIELD_DOUBLE_TEXT:
            {
                double number = 0;
                XUtility::XreadNumber(reinterpret_cast<const char*>(here), textLength, number);
                std::memcpy(value, &number, 8);
                if (test)
                {
                    double expected = 0;
                    std::memcpy(&expected, defined, juce::jmin(8u, definedLength));
                    match = definedLength == 8 && expected == number;
                }
                stored = hasDefined ? defined : value;
                storedLength = hasDefined ? definedLength : 8;
                break;
            }
            case DORMEK_GENERIC_FIELD_INT32_TEXT:
            {
                const int32_t number = xreadDecimalInt(here, textLength);
                std::memcpy(value, &number, 4);
                if (test)
                    match = definedLength == 4 && std::memcmp(defined, value, 4) == 0;
                stored = hasDefined ? defined : value;
                storedLength = hasDefined ? definedLength : 4;
                break;
            }
            case DORMEK_GENERIC_FIELD_BASE96:
            {
                if (left < 4)
                {
                    match = false;
                    break;
                }
                consumed = 4;
                const int32_t number = ((here[1] - 32) * 96 + (here[2] - 32)) * 96 + (here[3] - 32);
                std::memcpy(value, &number, 4);
                if (test)
                    match = definedLength == 4 && std::memcmp(defined, value, 4) == 0;
                stored = hasDefined ? defined : value;
                storedLength = hasDefined ? definedLength : 4;
                break;
            }
            case DORMEK_GENERIC_FIELD_BYTE_PLUS_32:
            case DORMEK_GENERIC_FIELD_ONE_BASED_BYTE:
                consumed = 1;
                value[0] = (unsigned char) (here[0] - 32);
                if (test)
                    match = definedLength == 1 && here[0] == (unsigned char) (defined[0] + 32);
                stored = hasDefined ? defined : value;
                storedLength = hasDefined ? definedLength : 1;
                break;
            default:
                break;
        }
        if (!match && consumed == 0)
            break;

        if (storedLength > C_bufferSize - (unsigned int) totalValueLength)
            return false; // more than the value buffer holds: not this message
        if (storedLength != 0)
        {
            unsigned char* place = valueBuffer.data() + totalValueLength;
            std::memmove(place, stored, storedLength);
            fieldValues.set(i, place);
            fieldValueLengths.set(i, storedLength);
            totalValueLength += (int) storedLength;
        }
        else
        {
            fieldValues.set(i, nullptr);
            fieldValueLengths.set(i, 0);
        }
        if (field->csReq && type != DORMEK_GENERIC_FIELD_CHECKSUM)
            checksum.add(field->csType, here, consumed);
        if (field->csReq || type == DORMEK_GENERIC_FIELD_CHECKSUM)
            checksum.kind = field->csType;
        at += consumed;
    }

    if (match && checksumReached && checksum.width > 0)
    {
        unsigned char expected[C_bufferSize];
        const int width = juce::jmin(checksum.width, (int) C_bufferSize);
        std::memcpy(expected, data + checksum.position, (size_t) width);
        xwriteChecksum(expected, width, checksum.kind, checksum.le, checksum.sum, checksum.crc, checksum.xorValue);
        match = std::memcmp(expected, data + checksum.position, (size_t) width) == 0;
    }
    return match;
}

// ------------------------------------------------------------------------------------------------
// Received values into parameter values

void XGenericMessage::xreadDataValue(int dataType, int numberOfDecimals, XGenericStringToValueTable* stringTable,
                                     const unsigned char* data, unsigned int length, juce::var& value)
{
    if (data == nullptr)
        return;
    const unsigned int size = xfixedSize(dataType);
    if (size != 0 && length < size)
        return;
    switch (dataType)
    {
        case DORMEK_GENERIC_FIELD_UINT8:
        case DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT:
        case DORMEK_GENERIC_FIELD_BYTE_PLUS_32:
            value = (int) data[0];
            break;
        case DORMEK_GENERIC_FIELD_INT8:
            value = (int) (int8_t) data[0];
            break;
        case DORMEK_GENERIC_FIELD_UINT16:
        {
            uint16_t v;
            std::memcpy(&v, data, 2);
            value = (int) v;
            break;
        }
        case DORMEK_GENERIC_FIELD_INT16:
        {
            int16_t v;
            std::memcpy(&v, data, 2);
            value = (int) v;
            break;
        }
        case DORMEK_GENERIC_FIELD_UINT32:
        case DORMEK_GENERIC_FIELD_INT32:
        case DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE:
        case DORMEK_GENERIC_FIELD_BOOL_YES_NO:
        case DORMEK_GENERIC_FIELD_BOOL_ON_OFF:
        case DORMEK_GENERIC_FIELD_INT32_TEXT:
        case DORMEK_GENERIC_FIELD_BASE96:
        {
            int32_t v;
            std::memcpy(&v, data, 4);
            value = (int) v;
            break;
        }
        case DORMEK_GENERIC_FIELD_UINT64:
        case DORMEK_GENERIC_FIELD_INT64:
        {
            int64_t v;
            std::memcpy(&v, data, 8);
            value = (juce::int64) v;
            break;
        }
        case DORMEK_GENERIC_FIELD_DOUBLE:
        case DORMEK_GENERIC_FIELD_DOUBLE_TEXT:
        {
            double v;
            std::memcpy(&v, data, 8);
            value = XUtility::XtruncateToInt(v * xpowerOfTen(numberOfDecimals));
            break;
        }
        case DORMEK_GENERIC_FIELD_FLOAT:
        {
            float v;
            std::memcpy(&v, data, 4);
            value = XUtility::XtruncateToInt((double) v * xpowerOfTen(numberOfDecimals));
            break;
        }
        case DORMEK_GENERIC_FIELD_TEXT:
        case DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED:
        case DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED:
        {
            const juce::String text = XUtility::XconvertBytesToString(data, (size_t) length);
            if (stringTable != nullptr)
            {
                int mapped = 0;
                value = stringTable->XlookupTextToInt(text, mapped) ? mapped : 0;
            }
            else
                value = text;
            break;
        }
        case DORMEK_GENERIC_FIELD_ONE_BASED_BYTE:
            value = (int) data[0] + 1;
            break;
        default:
            break;
    }
}

void XGenericMessage::XreplaceParamIDKeyAttribute(XDSPGenericParameterID* identity, int dataType, int attributeNumber,
                                                  const unsigned char* data, unsigned int length)
{
    if (identity == nullptr || data == nullptr)
        return;
    auto& keys = identity->keyAttr;
    if (attributeNumber < 0 || attributeNumber >= keys.count)
        return;
    const auto index = (unsigned int) attributeNumber;
    const unsigned int attributeType = keys.typeList[attributeNumber];

    unsigned int expectedType = 0;
    unsigned int n = 0;
    switch (dataType)
    {
        case DORMEK_GENERIC_FIELD_BINARY:
            if (attributeType == DORMEK_GENERIC_ATTR_BYTES)
                identity->XreplaceKeyAttr(index, data, length);
            return;
        case DORMEK_GENERIC_FIELD_TEXT:
        case DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED:
        case DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED:
            if (attributeType == DORMEK_GENERIC_ATTR_STRING)
                identity->XreplaceKeyAttr(index, XUtility::XconvertBytesToString(data, (size_t) length));
            return;
        case DORMEK_GENERIC_FIELD_ONE_BASED_BYTE:
        {
            if (attributeType != DORMEK_GENERIC_ATTR_INT32 || length < 1 || keys.lengthList[attributeNumber] < 4)
                return;
            const int32_t v = (int32_t) data[0] + 1;
            std::memcpy(keys.positionList[attributeNumber], &v, 4);
            return;
        }
        case DORMEK_GENERIC_FIELD_UINT8:
        case DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT:
        case DORMEK_GENERIC_FIELD_BYTE_PLUS_32: expectedType = DORMEK_GENERIC_ATTR_UINT8; n = 1; break;
        case DORMEK_GENERIC_FIELD_UINT16: expectedType = DORMEK_GENERIC_ATTR_UINT16; n = 2; break;
        case DORMEK_GENERIC_FIELD_UINT32: expectedType = DORMEK_GENERIC_ATTR_UINT32; n = 4; break;
        case DORMEK_GENERIC_FIELD_UINT64: expectedType = DORMEK_GENERIC_ATTR_UINT64; n = 8; break;
        case DORMEK_GENERIC_FIELD_INT8: expectedType = DORMEK_GENERIC_ATTR_INT8; n = 1; break;
        case DORMEK_GENERIC_FIELD_INT16: expectedType = DORMEK_GENERIC_ATTR_INT16; n = 2; break;
        case DORMEK_GENERIC_FIELD_INT32:
        case DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE:
        case DORMEK_GENERIC_FIELD_BOOL_YES_NO:
        case DORMEK_GENERIC_FIELD_BOOL_ON_OFF:
        case DORMEK_GENERIC_FIELD_INT32_TEXT:
        case DORMEK_GENERIC_FIELD_BASE96: expectedType = DORMEK_GENERIC_ATTR_INT32; n = 4; break;
        case DORMEK_GENERIC_FIELD_INT64: expectedType = DORMEK_GENERIC_ATTR_INT64; n = 8; break;
        case DORMEK_GENERIC_FIELD_DOUBLE:
        case DORMEK_GENERIC_FIELD_DOUBLE_TEXT: expectedType = DORMEK_GENERIC_ATTR_DOUBLE; n = 8; break;
        case DORMEK_GENERIC_FIELD_FLOAT: expectedType = DORMEK_GENERIC_ATTR_FLOAT; n = 4; break;
        default: return;
    }
    // Only a value of the attribute's own size is written, and only into its own slot.
    if (attributeType != expectedType || length < n || keys.lengthList[attributeNumber] < n
        || keys.positionList[attributeNumber] == nullptr)
        return;
    std::memcpy(keys.positionList[attributeNumber], data, n);
}

bool XGenericMessage::XreadMessageProxyParam(XGenericProxyParamDescription* proxy, XDSPGenericParameterID* identity,
                                             juce::var& value)
{
    if (proxy == nullptr || identity == nullptr || messageDescription == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGenericMessage::XreadMessageProxyParam: Null messsage description");
        return false;
    }
    const int fieldCount = juce::jmin(messageDescription->fieldList.size(), fieldValues.size());
    for (int i = 0; i < proxy->keyFields.size(); ++i)
    {
        const int n = proxy->keyFields[i];
        if (n >= fieldCount)
            continue;
        if (n >= 0)
        {
            const auto* field = messageDescription->fieldList[n];
            if (field != nullptr && fieldValues[n] != nullptr && fieldValueLengths[n] != 0)
                XreplaceParamIDKeyAttribute(identity, field->dataType, i, fieldValues[n], fieldValueLengths[n]);
            continue;
        }
        for (int k = 0; k < proxy->XgetNumEntries(); ++k)
        {
            const auto& bytes = proxy->valueList.getReference(k);
            if (proxy->keyNumList[k] != i || bytes.isEmpty())
                continue;
            const unsigned int width = (unsigned int) juce::jlimit(0, (int) bytes.getSize(), proxy->widthList[k]);
            if (width != 0)
                XreplaceParamIDKeyAttribute(identity, proxy->dataTypeList[k], i,
                                            static_cast<const unsigned char*>(bytes.getData()), width);
            break;
        }
    }
    const int v = proxy->valueField;
    if (v >= 0 && v < fieldCount && fieldValues[v] != nullptr && fieldValueLengths[v] != 0)
    {
        const auto* field = messageDescription->fieldList[v];
        if (field != nullptr)
        {
            xreadDataValue(field->dataType, field->valueNumDec, field->stringTable, fieldValues[v], fieldValueLengths[v],
                           value);
            if (proxy->valueBitMask != 0)
                value = (int) (((uint32_t) (int) value & (uint32_t) proxy->valueBitMask) >> (proxy->valueBitShift & XGenericProxyParamDescription::C_valueBitShiftMask));
        }
    }
    return true;
}
