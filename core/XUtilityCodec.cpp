// The control-string buffer codec: segment lists of netlists, preset images and device current
// values ("/target:data" segments joined by ";" and ended by CR).
#include "core/XUtility.h"
#include "core/XLogger.h"

#include <cstring>

const char* const XUtility::C_ctlTargetPrefix = "/CTL";
const char* const XUtility::C_d_bTargetPrefix = "/D_B";

namespace
{
const unsigned char segmentSeparator = ';';
const unsigned char listEnd = 0x0D;

// Only the first four bytes decide; a shorter target never carries text data.
bool isTextTarget(const unsigned char* target, unsigned int targetLength)
{
    return targetLength >= 4
        && (std::memcmp(target, XUtility::C_ctlTargetPrefix, 4) == 0
            || std::memcmp(target, XUtility::C_d_bTargetPrefix, 4) == 0);
}
} // namespace

bool XUtility::XaddNextNumericSegmentToBuffer(unsigned char* buffer, unsigned int capacity,
                                              unsigned int& position,
                                              const unsigned char* target, unsigned int targetLength,
                                              const unsigned char* data, unsigned int dataLength)
{
    if (buffer == nullptr)
        return false;
    if ((target == nullptr && targetLength > 0) || (data == nullptr && dataLength > 0))
        return false;

    // 64-bit sum: lengths near the top of the 32-bit range must not wrap past the check.
    const unsigned long long needed = (unsigned long long) position + targetLength + dataLength + 2;
    if (needed > capacity)
        return false;

    if (isTextTarget(target, targetLength))
        XLogger::Xlog(XLOG_ERROR, "Detected writing numeric data to CTL and D_B target. Warning this can cause error !!!!");

    if (position > 0)
        buffer[position - 1] = segmentSeparator;

    unsigned char* out = buffer + position;
    if (targetLength > 0)
        std::memcpy(out, target, targetLength);
    out += targetLength;
    *out++ = ':';
    if (dataLength > 0)
        std::memcpy(out, data, dataLength);
    out += dataLength;
    *out++ = listEnd;
    position = (unsigned int) (out - buffer);
    return true;
}

bool XUtility::XaddNextTargetNumericDataToBuffer(unsigned char* buffer, unsigned int capacity,
                                                 unsigned int& position, const juce::String& target,
                                                 int value)
{
    char valueText[16];
    const int valueLength = std::snprintf(valueText, sizeof(valueText), "%d", value);

    // The target's UTF-8 bytes and their count (control strings are ASCII, so this is also its
    // character count).
    const char* targetText = target.toRawUTF8();
    const auto targetLength = (unsigned int) target.getNumBytesAsUTF8();

    return XaddNextNumericSegmentToBuffer(buffer, capacity, position,
                                          reinterpret_cast<const unsigned char*>(targetText), targetLength,
                                          reinterpret_cast<const unsigned char*>(valueText),
                                          (unsigned int) valueLength);
}

bool XUtility::XobtainNextTargetDataPairFromBuffer(unsigned char* buffer, unsigned int end,
                                                   unsigned int& position,
                                                   unsigned char*& target, unsigned int& targetLength,
                                                   unsigned char*& data, unsigned int& dataLength)
{
    target = nullptr;
    data = nullptr;
    targetLength = 0;
    dataLength = 0;

    const unsigned int p = position;
    if (buffer == nullptr || p >= end || buffer[p] != '/')
        return false;
    if ((unsigned long long) p + 1 >= end)
        return false;

    // The target runs from "/" to the first ":"; a ";" or CR before it means no segment.
    unsigned int c = p + 1;
    for (; c < end; ++c)
    {
        const unsigned char b = buffer[c];
        if (b == ':')
            break;
        if (b == segmentSeparator || b == listEnd)
            return false;
    }
    if (c >= end)
        return false;

    const unsigned int d = c + 1;
    if (d >= end)
        return false;

    unsigned int next;
    unsigned int t;
    if (isTextTarget(buffer + p, c - p))
    {
        // Text runs to its zero byte, or to the buffer's last byte when there is none.
        const void* zero = std::memchr(buffer + d, 0, end - 1 - d);
        t = zero != nullptr ? (unsigned int) (static_cast<const unsigned char*>(zero) - buffer) : end - 1;
        next = t + 1;
        if (next < end && buffer[next] == segmentSeparator)
            ++next;
    }
    else
    {
        t = d;
        while (t < end && buffer[t] != segmentSeparator && buffer[t] != listEnd)
            ++t;
        if (t >= end)
            return false;
        next = buffer[t] == segmentSeparator ? t + 1 : t;
    }

    target = buffer + p;
    targetLength = c - p;
    dataLength = t - d;
    data = dataLength > 0 ? buffer + d : nullptr;
    position = next;
    return true;
}
