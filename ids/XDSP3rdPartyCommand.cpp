// Byte-level side of the 3rd-party parameter identity: raw strings to frames, checksums, value
// fields, reply checks and display texts.

#include "ids/XDSP3rdPartyParameterID.h"
#include "core/XUtility.h"
#include <cmath>
#include <limits>

namespace
{
const int C_powerOfTen[5] = { 1, 10, 100, 1000, 10000 };

/** A double as an int: rounded to nearest (halves away from zero), clamped to the int range. */
int xroundToInt(double x)
{
    if (x >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (x <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) std::llround(x);
}

int xhexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

//==================================================================================================
// Raw strings to frames

bool XDSP3rdPartyParameterID::xconvertStringToBinary(juce::String& text, juce::MemoryBlock& frame,
                                                     juce::StringArray& tokens, bool keepTokens)
{
    const char* bytes = text.toRawUTF8();
    const int n = (int) text.getNumBytesAsUTF8();
    tokens.clear();

    if (n == 0)
    {
        frame.reset();
        return true;
    }
    if (n > C_maxRawStringBytes)
        return false;

    unsigned char payload[C_maxRawStringBytes];
    int length = 0;

    if (stringFormat == 0)
    {
        std::memcpy(payload, bytes, (size_t) n);
        length = n;
        if (keepTokens)
            for (auto t = text.getCharPointer(); !t.isEmpty();)
                tokens.add(juce::String::charToString(t.getAndAdvance()));
    }
    else if (stringFormat >= 1 && stringFormat <= 4)
    {
        const char separator = (stringFormat == 2 || stringFormat == 4) ? ',' : ' ';
        const bool hexadecimal = stringFormat == 1 || stringFormat == 2;
        int j = 0;
        int e = 0;
        while (j < n && e < n)
        {
            e = j;
            while (e < n && bytes[e] != separator)
                ++e;
            if (j < e)
            {
                const juce::String token = XUtility::XconvertBytesToString(bytes + j, (size_t) (e - j));
                juce::int64 value = 0;
                if (hexadecimal)
                {
                    // Every hexadecimal digit of the token counts; other characters are skipped.
                    for (int k = j; k < e && value <= 255; ++k)
                        if (const int digit = xhexDigit(bytes[k]); digit >= 0)
                            value = value * 16 + digit;
                }
                else
                    value = XreadDecimal(token);
                if (value < 0 || value > 255)
                    return false;
                payload[length++] = (unsigned char) value;
                if (keepTokens)
                    tokens.add(token);
                j = e + 1;
            }
            else
                ++j;
        }
    }
    else
        return false;

    xrefreshFraming();
    frame.reset();
    if (startType == DORMEK_3RD_START_CUSTOM)
        frame.append(&startByte, 1);
    frame.append(payload, (size_t) length);
    switch (endType)
    {
        case DORMEK_3RD_END_CR: frame.append(&C_CR, 1); break;
        case DORMEK_3RD_END_LF: frame.append(&C_LF, 1); break;
        case DORMEK_3RD_END_CR_LF:
            frame.append(&C_CR, 1);
            frame.append(&C_LF, 1);
            break;
        case DORMEK_3RD_END_CUSTOM: frame.append(&endByte, 1); break;
        default: break;
    }

    if (checkSumType != DORMEK_3RD_CHECKSUM_NONE)
        return xgenerateCheckSum(frame);
    return true;
}

//==================================================================================================
// Checksums

bool XDSP3rdPartyParameterID::xgenerateCheckSum(juce::MemoryBlock& frame)
{
    const int n = (int) frame.getSize();
    auto* data = static_cast<unsigned char*>(frame.getData());
    if (n < 1)
        return false;

    if (checkSumType == DORMEK_3RD_CHECKSUM_VARN_DUSK)
    {
        if (n <= 2)
            return false;
        const int k = n - endLength - 1;
        if (k < 0)
            return false;
        unsigned char sum = 0;
        for (int i = 0; i < k; ++i)
            sum = (unsigned char) (sum + data[i]);
        data[k] = (unsigned char) (sum % 96 + 32);
        return true;
    }

    const int start = checkSumStart;
    const int length = checkSumLength;
    if (start <= startLength || (juce::int64) start + length - 1 + endLength > n)
        return false;
    if (length >= 1)
        std::memset(data + start - 1, 0, (size_t) length);

    if (checkSumType == DORMEK_3RD_CHECKSUM_INCLUDE_START || checkSumType == DORMEK_3RD_CHECKSUM_EXCLUDE_START)
    {
        const int from = checkSumType == DORMEK_3RD_CHECKSUM_INCLUDE_START ? 0 : startLength;
        int32_t sum = 0;
        for (int i = from; i <= n - endLength - 1; ++i)
            sum += (signed char) data[i];
        for (int i = 0; i < length && i < 4; ++i)
            data[start - 1 + i] = (unsigned char) ((uint32_t) sum >> (8 * i));
    }
    return true;
}

//==================================================================================================
// Replies

bool XDSP3rdPartyParameterID::XinterpretReadResultString(juce::MemoryBlock& reply, int& value)
{
    const int n = (int) reply.getSize();
    const int m = (int) readResultBytes.getSize();
    const auto* data = static_cast<const unsigned char*>(reply.getData());
    const auto* pattern = static_cast<const unsigned char*>(readResultBytes.getData());
    const int vs = readResultValueStart;
    const int vl = readResultValueLength;
    const int S = checkSumStart;
    const int L = checkSumLength;

    if (n == 0)
        return false;

    // Checksum.
    if (checkSumType == DORMEK_3RD_CHECKSUM_VARN_DUSK)
    {
        if (n <= 2)
            return false;
        const int k = n - endLength - 1;
        if (k < 0)
            return false;
        uint32_t sum = 0;
        for (int i = 0; i < k; ++i)
            sum += data[i];
        if (data[k] != (unsigned char) (sum % 96 + 32))
            return false;
    }
    else if (checkSumType != DORMEK_3RD_CHECKSUM_NONE)
    {
        if (S <= startLength || (juce::int64) S + L - 1 + endLength > n)
            return false;
        if (checkSumType == DORMEK_3RD_CHECKSUM_INCLUDE_START || checkSumType == DORMEK_3RD_CHECKSUM_EXCLUDE_START)
        {
            const int from = checkSumType == DORMEK_3RD_CHECKSUM_INCLUDE_START ? 0 : startLength;
            uint64_t sum = 0;
            for (int i = from; i <= n - endLength - 1; ++i)
                sum += data[i];
            for (int i = 0; i < L; ++i)
                sum -= data[S - 1 + i];
            const uint32_t s = (uint32_t) sum;
            // The field holds the sum most significant byte first, ending at its last byte.
            for (int i = 0; i < L; ++i)
            {
                const unsigned char expected = i < 4 ? (unsigned char) (s >> (8 * i)) : 0;
                if (data[S + L - 2 - i] != expected)
                    return false;
            }
        }
    }

    if (n > m)
        return false;

    // Compare with the pattern outside the value and checksum fields.
    const juce::int64 valueFirst = (juce::int64) vs - 1, valueLast = (juce::int64) vs + vl - 2;
    const juce::int64 sumFirst = (juce::int64) S - 1, sumLast = (juce::int64) S + L - 2;
    for (int i = 0; i < n; ++i)
    {
        if (valueFormat != DORMEK_3RD_VALUE_NONE && i >= valueFirst && i <= valueLast)
            continue;
        if (checkSumType == DORMEK_3RD_CHECKSUM_VARN_DUSK && i == n - endLength - 1)
            continue;
        if (checkSumType != DORMEK_3RD_CHECKSUM_NONE && checkSumType != DORMEK_3RD_CHECKSUM_VARN_DUSK && i >= sumFirst
            && i <= sumLast)
            continue;
        if (data[i] != pattern[i])
            return false;
    }

    // The value field; a start before the first byte or a negative length is refused, so
    // nothing before the reply is ever read.
    switch (valueFormat)
    {
        case DORMEK_3RD_VALUE_INT32:
        case DORMEK_3RD_VALUE_INT16:
        case DORMEK_3RD_VALUE_INT8:
        case DORMEK_3RD_VALUE_VARN_DUSK:
            if (vs < 1 || vl < 0 || (juce::int64) vs - 1 + vl + endLength > n)
                return false;
            return xobtainValue(valueFormat, const_cast<unsigned char*>(data) + vs - 1, vl, value);
        case DORMEK_3RD_VALUE_STRING_DECIMAL:
        {
            if (vs < 1 || vl < 0 || vs >= n)
                return false;
            int length = vl;
            if ((juce::int64) vs - 1 + vl + endLength > n)
                length = n - endLength - (vs - 1);
            if (length < 0)
                return false;
            return xobtainValue(valueFormat, const_cast<unsigned char*>(data) + vs - 1, length, value);
        }
        case DORMEK_3RD_VALUE_NONE:
        default:
            value = 0;
            return false;
    }
}

bool XDSP3rdPartyParameterID::xobtainValue(Dormek3rdPartyValueFormat format, unsigned char* data, int length,
                                           int& value)
{
    if (data == nullptr && length > 0)
        return false;
    switch (format)
    {
        case DORMEK_3RD_VALUE_STRING_DECIMAL:
        {
            const juce::String text = XUtility::XconvertBytesToString(data, (size_t) juce::jmax(0, length));
            if (dspDecimal >= 1 && dspDecimal <= 4)
            {
                const double number = XUtility::XreadDouble(text);
                if (!std::isfinite(number))
                    return false;
                // Rounded: "0.29" with two decimals is 29, not the 28 that cutting 28.999... gives.
                value = xroundToInt(number * C_powerOfTen[dspDecimal]);
            }
            else
                value = (int) juce::jlimit((juce::int64) std::numeric_limits<int>::min(),
                                           (juce::int64) std::numeric_limits<int>::max(), XreadDecimal(text));
            return true;
        }
        case DORMEK_3RD_VALUE_INT32:
            if (length != 4)
                return false;
            value = (int) (((uint32_t) data[0] << 24) | ((uint32_t) data[1] << 16) | ((uint32_t) data[2] << 8)
                           | (uint32_t) data[3]);
            return true;
        case DORMEK_3RD_VALUE_INT16:
            if (length != 2)
                return false;
            value = (int) (((unsigned int) data[0] << 8) | (unsigned int) data[1]);
            return true;
        case DORMEK_3RD_VALUE_INT8:
            if (length != 1)
                return false;
            value = (signed char) data[0];
            return true;
        case DORMEK_3RD_VALUE_VARN_DUSK:
        {
            uint32_t v = 0;
            for (int i = 0; i < length; ++i)
                v = v * 96u + (uint32_t) ((int) data[i] - 32);
            value = (int) v;
            return true;
        }
        case DORMEK_3RD_VALUE_NONE:
        default: return false;
    }
}

//==================================================================================================
// Write commands

bool XDSP3rdPartyParameterID::XbuildWriteCommand(int value, juce::MemoryBlock& frame)
{
    frame = writeBytes;
    auto* data = static_cast<unsigned char*>(frame.getData());
    const int ws = writeValueStart;
    const int wl = writeValueLength;
    const bool fieldFits = valueFormat != DORMEK_3RD_VALUE_NONE && ws >= 1 && wl >= 0
                           && (juce::int64) frame.getSize() >= (juce::int64) ws + wl - 1 + endLength;
    if (fieldFits)
    {
        // A field of no bytes is never written, and may start just past the frame or in an empty
        // one (no block at all): no pointer is formed for it.
        unsigned char* field = wl > 0 ? data + (ws - 1) : nullptr;
        switch (valueFormat)
        {
            case DORMEK_3RD_VALUE_STRING_DECIMAL:
            {
                const int d = dspDecimal >= 1 && dspDecimal <= 4 ? dspDecimal : 0;
                // "%0<length>d" or "%0<length>.<d>f" of value / 10^d.
                juce::String text = XUtility::XformatScaledDecimal(value, d);
                const bool negative = text.startsWithChar('-');
                if (negative)
                    text = text.substring(1);
                text = text.paddedLeft('0', wl - (negative ? 1 : 0));
                if (negative)
                    text = "-" + text;
                const char* bytes = text.toRawUTF8();
                for (int i = 0; i < wl && bytes[i] != 0; ++i)
                    field[i] = (unsigned char) bytes[i];
                break;
            }
            case DORMEK_3RD_VALUE_INT32:
                if (wl != 4)
                    return true; // sent as converted, without a new checksum
                for (int i = 0; i < 4; ++i)
                    field[i] = (unsigned char) ((uint32_t) value >> (24 - 8 * i));
                break;
            case DORMEK_3RD_VALUE_INT16:
                if (wl != 2)
                    return true;
                field[0] = (unsigned char) ((uint32_t) value >> 8);
                field[1] = (unsigned char) value;
                break;
            case DORMEK_3RD_VALUE_INT8:
                if (wl != 1)
                    return true;
                field[0] = (unsigned char) value;
                break;
            case DORMEK_3RD_VALUE_VARN_DUSK:
            {
                int v = value;
                for (int i = wl - 1; i >= 0; --i)
                {
                    field[i] = (unsigned char) (v % 96 + 32);
                    v /= 96;
                }
                break;
            }
            case DORMEK_3RD_VALUE_NONE:
            default: break;
        }
    }
    if (checkSumType != DORMEK_3RD_CHECKSUM_NONE)
        return xgenerateCheckSum(frame);
    return true;
}

//==================================================================================================
// Display texts

juce::String XDSP3rdPartyParameterID::XconvertUIRawToUIString(int raw)
{
    if (dspDecimal >= 1 && dspDecimal <= 3)
        return XUtility::XformatScaledDecimal(raw, dspDecimal);
    return juce::String(raw);
}

juce::String XDSP3rdPartyParameterID::XconvertDSPRawToDSPString(int raw)
{
    if (valueFormat != DORMEK_3RD_VALUE_STRING_DECIMAL)
        return juce::String(raw);
    return XconvertUIRawToUIString(raw);
}

int XDSP3rdPartyParameterID::XconvertDSPDoubleToDSPRaw(double value)
{
    if (valueFormat == DORMEK_3RD_VALUE_STRING_DECIMAL && dspDecimal >= 1 && dspDecimal <= 4)
        value *= C_powerOfTen[dspDecimal];
    return XUtility::XroundHalfUpToInt(value);
}
