// XUtility: the one conversion of outside bytes into text (UTF-8 checked, malformed sequences
// replaced) and the reader of 64-bit IDs written in files.

#include "core/XUtility.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
/** The replacement character U+FFFD in UTF-8. */
const char C_replacementCharacter[] = "\xEF\xBF\xBD";

/** Length of the well-formed UTF-8 sequence at bytes[0] (at most length bytes available), or 0
    when none starts there; then badLength is the length of the maximal ill-formed subpart (at
    least 1), which becomes one replacement character. */
size_t xsequenceLength(const unsigned char* bytes, size_t length, size_t& badLength)
{
    const unsigned char lead = bytes[0];
    badLength = 1;
    if (lead < 0x80)
        return 1;

    size_t needed;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        needed = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        needed = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        needed = 4;
        if (lead == 0xF0)
            low = 0x90; // no overlong forms
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    }
    else
        return 0; // a continuation byte, C0, C1 or F5 to FF

    for (size_t i = 1; i < needed; ++i)
    {
        if (i >= length)
        {
            badLength = i;
            return 0;
        }
        const unsigned char c = bytes[i];
        const bool fits = i == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!fits)
        {
            badLength = i;
            return 0;
        }
    }
    return needed;
}
} // namespace

bool XUtility::XisValidUTF8(const void* bytes, size_t length)
{
    if (bytes == nullptr)
        return length == 0;
    const auto* p = static_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length)
    {
        // Plain ASCII eight bytes at a time.
        if (i + 8 <= length)
        {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof(word));
            if ((word & 0x8080808080808080ull) == 0)
            {
                i += 8;
                continue;
            }
        }
        size_t bad;
        const size_t n = xsequenceLength(p + i, length - i, bad);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

juce::String XUtility::XconvertBytesToString(const void* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return C_stringEmpty;
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (const void* zero = std::memchr(p, 0, length))
        length = (size_t) (static_cast<const unsigned char*>(zero) - p);
    if (length == 0)
        return C_stringEmpty;

    const char* text = static_cast<const char*>(bytes);
    if (XisValidUTF8(p, length))
        return juce::String(juce::CharPointer_UTF8(text), juce::CharPointer_UTF8(text + length));

    std::string repaired;
    repaired.reserve(length + 16);
    size_t i = 0;
    while (i < length)
    {
        size_t bad;
        const size_t n = xsequenceLength(p + i, length - i, bad);
        if (n > 0)
        {
            repaired.append(text + i, n);
            i += n;
        }
        else
        {
            repaired.append(C_replacementCharacter, 3);
            i += bad;
        }
    }
    return juce::String(juce::CharPointer_UTF8(repaired.data()),
                        juce::CharPointer_UTF8(repaired.data() + repaired.size()));
}

uint64_t XUtility::XconvertStringToUInt64(const juce::String& text)
{
    const char* p = text.toRawUTF8();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';

    const uint64_t limit = negative ? (uint64_t) std::numeric_limits<int64_t>::max() + 1u
                                    : std::numeric_limits<uint64_t>::max();
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const unsigned digit = (unsigned) (*p - '0');
        if (magnitude > (limit - digit) / 10)
        {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    return negative ? 0u - magnitude : magnitude;
}

namespace
{
bool xisDigit(char c)
{
    return c >= '0' && c <= '9';
}

/** A number that the toolkit's JSON reader takes as it stands: an integer of at most 18 digits,
    which no 64-bit integer overflows on. */
bool xisShortInteger(const char* chars, size_t length)
{
    constexpr size_t longestInteger = 18;
    if (length == 0 || length > longestInteger)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!xisDigit(chars[i]))
            return false;
    return true;
}

/** A floating-point number written so that the toolkit's reader gives exactly that value: the
    shortest exponent form that reads back the same, always with an "e" (which makes the toolkit
    read a floating-point number), and a three-digit exponent beyond any double for infinity. */
std::string xexponentForm(double magnitude)
{
    if (std::isinf(magnitude))
        return "1e999";
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), magnitude, std::chars_format::scientific);
    return std::string(buffer, written.ptr);
}
} // namespace

juce::Result XUtility::XparseJSON(const juce::String& text, juce::var& result)
{
    const std::string in = text.toStdString();
    std::string out;
    out.reserve(in.size() + 16);
    char quote = 0; // the quote that opened the string being read; 0 outside strings
    int depth = 0;
    size_t i = 0;
    while (i < in.size())
    {
        const char c = in[i];
        if (quote != 0)
        {
            out += c;
            if (c == '\\' && i + 1 < in.size())
                out += in[++i];
            else if (c == quote)
                quote = 0;
            ++i;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            // The toolkit reads strings in single quotes as well.
            quote = c;
            out += c;
            ++i;
            continue;
        }
        if (c != '-' && !xisDigit(c))
        {
            // Nesting is bounded: the toolkit's parser descends once per level on the caller's stack.
            if (c == '[' || c == '{')
            {
                if (++depth > C_maximumJSONDepth)
                    return juce::Result::fail("JSON nested too deeply");
            }
            else if ((c == ']' || c == '}') && depth > 0)
                --depth;
            out += c;
            ++i;
            continue;
        }

        // A number. The toolkit's reader takes whatever follows a minus sign as a first digit (even
        // the end of the text), and overflows its integers on long digit strings and exponents: it
        // is handed only integers of at most 18 digits, and every other number written again from
        // the value this system's own reader gives.
        const size_t digitsAt = c == '-' ? i + 1 : i;
        double magnitude = 0;
        size_t used = 0;
        if (digitsAt >= in.size() || !xisDigit(in[digitsAt])
            || !XreadNumber(in.data() + digitsAt, in.size() - digitsAt, magnitude, &used))
            return juce::Result::fail("JSON number without digits");
        if (c == '-')
            out += '-';
        if (xisShortInteger(in.data() + digitsAt, used))
            out.append(in, digitsAt, used);
        else
            out += xexponentForm(magnitude);
        i = digitsAt + used;
    }
    return juce::JSON::parse(juce::String::fromUTF8(out.data(), (int) out.size()), result);
}
