// Number texts that do not depend on the process locale.

#include "core/XUtility.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

juce::String XUtility::XformatScaledDecimal(juce::int64 value, int decimals)
{
    if (decimals < 1)
        return juce::String(value);
    decimals = juce::jmin(decimals, 9);
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? (uint64_t) 0 - (uint64_t) value : (uint64_t) value;
    const juce::String fraction = juce::String((juce::uint64) (magnitude % scale)).paddedLeft('0', decimals);
    return (negative ? "-" : "") + juce::String((juce::uint64) (magnitude / scale)) + "." + fraction;
}

juce::String XUtility::XformatGeneralDouble(double value)
{
    // The default float field of a stream is the "%g" conversion; the classic locale keeps the
    // decimal point a full stop whatever locale the process runs in.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(6);
    stream << value;
    return juce::String(stream.str());
}

namespace
{
int xclampToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (x <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) x;
}
} // namespace

int XUtility::XroundHalfUpToInt(double x)
{
    return xclampToInt(std::floor(x + 0.5));
}

int XUtility::XtruncateToInt(double x)
{
    return xclampToInt(std::trunc(x));
}

juce::int64 XUtility::XmapLinear(int value, int fromLo, int fromHi, int toLo, int toHi)
{
    if (fromHi == fromLo)
        return toLo;
    // Each difference of two ints takes 33 bits, their product 66: beyond 64 bits, not beyond 128.
    const __int128 product = ((__int128) toHi - toLo) * ((__int128) value - fromLo);
    const __int128 result = (__int128) toLo + product / ((__int128) fromHi - fromLo);
    return (juce::int64) juce::jlimit<__int128>((__int128) std::numeric_limits<juce::int64>::min(),
                                                (__int128) std::numeric_limits<juce::int64>::max(), result);
}

int XUtility::XmapLinearToInt(int value, int fromLo, int fromHi, int toLo, int toHi)
{
    return (int) juce::jlimit<juce::int64>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                           XmapLinear(value, fromLo, fromHi, toLo, toHi));
}

juce::uint64 XUtility::XreadUnsignedDecimal(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    juce::uint64 magnitude = 0;
    bool overflow = false;
    while (*p >= '0' && *p <= '9')
    {
        const auto digit = (juce::uint64) (*p - '0');
        if (magnitude > (std::numeric_limits<juce::uint64>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
        ++p;
    }
    if (overflow)
        return std::numeric_limits<juce::uint64>::max();
    return negative ? (juce::uint64) 0 - magnitude : magnitude;
}

namespace
{
bool xisBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool xisDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

/** Where a number written in text lies, as XUtility::XreadNumber reads it. */
struct XNumberText
{
    bool found = false;    // at least one digit
    bool negative = false;
    size_t digitsAt = 0;   // the first digit or "." after the blanks and the sign
    size_t end = 0;        // just behind the number
    /** Decimal exponent of the first significant digit plus one, saturated far beyond any double
        (1500 is 4, 0.05 is -1); zero digits only leave it 0. */
    long long scale = 0;
};

constexpr long long C_scaleBound = 1000000000; // far beyond the 309 decimal places of a double

long long xsaturatedAdd(long long a, long long b)
{
    return juce::jlimit(-C_scaleBound, C_scaleBound, a + b);
}

/** The number at chars: never reads past length; decimals allows a fraction and an exponent. */
XNumberText xscanNumber(const char* chars, size_t length, bool decimals)
{
    XNumberText n;
    size_t i = 0;
    while (i < length && xisBlank(chars[i]))
        ++i;
    if (i < length && (chars[i] == '+' || chars[i] == '-'))
        n.negative = chars[i++] == '-';
    n.digitsAt = i;

    // Integer digits: their count past the leading zeros is the scale of the first significant one.
    long long significantIntegerDigits = 0;
    size_t digits = 0;
    for (; i < length && xisDecimalDigit(chars[i]); ++i, ++digits)
        if (significantIntegerDigits > 0 || chars[i] != '0')
            significantIntegerDigits = juce::jmin(C_scaleBound, significantIntegerDigits + 1);
    n.scale = significantIntegerDigits;

    if (decimals && i < length && chars[i] == '.')
    {
        size_t j = i + 1;
        long long leadingFractionZeros = 0;
        bool significantFraction = false;
        size_t fractionDigits = 0;
        for (; j < length && xisDecimalDigit(chars[j]); ++j, ++fractionDigits)
        {
            if (!significantFraction && chars[j] == '0')
                leadingFractionZeros = juce::jmin(C_scaleBound, leadingFractionZeros + 1);
            else
                significantFraction = true;
        }
        if (digits + fractionDigits > 0)
        {
            i = j;
            digits += fractionDigits;
            if (significantIntegerDigits == 0 && significantFraction)
                n.scale = -leadingFractionZeros;
        }
    }
    if (digits == 0)
        return XNumberText();

    if (decimals && i < length && (chars[i] == 'e' || chars[i] == 'E'))
    {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < length && (chars[j] == '+' || chars[j] == '-'))
            negativeExponent = chars[j++] == '-';
        if (j < length && xisDecimalDigit(chars[j]))
        {
            long long exponent = 0;
            for (; j < length && xisDecimalDigit(chars[j]); ++j)
                exponent = juce::jmin(C_scaleBound, exponent * 10 + (chars[j] - '0'));
            n.scale = xsaturatedAdd(n.scale, negativeExponent ? -exponent : exponent);
            i = j;
        }
    }
    n.found = true;
    n.end = i;
    return n;
}
} // namespace

bool XUtility::XreadNumber(const char* chars, size_t length, double& value, size_t* used)
{
    value = 0;
    if (used != nullptr)
        *used = 0;
    if (chars == nullptr)
        return false;
    const XNumberText n = xscanNumber(chars, length, true);
    if (!n.found)
        return false;

    // The syntax is checked above; the conversion itself is the standard library's, which rounds
    // correctly whatever the number of digits and never looks at the locale.
    double magnitude = 0;
    const auto converted = std::from_chars(chars + n.digitsAt, chars + n.end, magnitude);
    if (converted.ec == std::errc::result_out_of_range)
        magnitude = n.scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (converted.ec != std::errc() || converted.ptr != chars + n.end)
        return false;
    value = n.negative ? -magnitude : magnitude;
    if (used != nullptr)
        *used = n.end;
    return true;
}

bool XUtility::XreadNumber(const char* chars, size_t length, juce::int64& value, size_t* used)
{
    value = 0;
    if (used != nullptr)
        *used = 0;
    if (chars == nullptr)
        return false;
    const XNumberText n = xscanNumber(chars, length, false);
    if (!n.found)
        return false;

    const uint64_t limit = n.negative ? (uint64_t) std::numeric_limits<juce::int64>::max() + 1u
                                      : (uint64_t) std::numeric_limits<juce::int64>::max();
    uint64_t magnitude = 0;
    for (size_t i = n.digitsAt; i < n.end; ++i)
    {
        const auto digit = (uint64_t) (chars[i] - '0');
        if (magnitude > (limit - digit) / 10)
        {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // The negative limit, 2^63, has no positive int64: it is negated in unsigned arithmetic.
    value = n.negative ? (juce::int64) (0u - magnitude) : (juce::int64) magnitude;
    if (used != nullptr)
        *used = n.end;
    return true;
}

double XUtility::XreadDouble(const juce::String& text)
{
    double value = 0;
    XreadNumber(text.toRawUTF8(), text.getNumBytesAsUTF8(), value);
    return value;
}

juce::int64 XUtility::XreadInt64(const juce::String& text)
{
    juce::int64 value = 0;
    XreadNumber(text.toRawUTF8(), text.getNumBytesAsUTF8(), value);
    return value;
}

int32_t XUtility::XreadInt32(const juce::String& text)
{
    return (int32_t) (uint32_t) (uint64_t) XreadInt64(text);
}
