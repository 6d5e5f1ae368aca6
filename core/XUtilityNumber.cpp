// Number texts that do not depend on the process locale.

#include "core/XUtility.h"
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
