// The one reader of numbers in outside text: what it reads, where it stops, what it refuses, and
// what a value beyond the range becomes. Every text is handed over in a heap block of exactly its
// length with no terminator, so that a read past the length shows under the address sanitizer.

#include <gtest/gtest.h>
#include "core/XUtility.h"

#include <cfloat>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{
const double C_infinity = std::numeric_limits<double>::infinity();
// With 100000 digits the number lies far beyond both a double, which ends near 1.8e308, and a
// 64-bit integer, so it drives both readers into their out-of-range handling.
const std::string C_longDigits(100000, '7');

// The copy has no terminator, so the caller must pass the length along with it. An empty text
// still gets one byte of storage, which gives the reader a real pointer together with length 0.
std::unique_ptr<char[]> xexact(const std::string& text)
{
    std::unique_ptr<char[]> copy(new char[text.size() > 0 ? text.size() : 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    return copy;
}
} // namespace

TEST(XUtilityNumber, DecimalsReadAsFarAsTheyAreWellFormed)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool read;
        double value;
        // Counts the characters from the start of the text to the end of the number, leading
        // blanks included. Four blanks and 12.5 make 8, and the text after them isn't counted.
        size_t used;
    };
    // A malformed tail is left unread, not treated as an error: 3e+ gives 3 with one character
    // used. Digits and exponent must be weighed together, as 100000 digits with e-99990 leave ten
    // digits before the point, about 7.8e9, and not infinity.
    const Case cases[] = {
        { "integer", "42", true, 42, 2 },
        { "negative", "-17", true, -17, 3 },
        { "plus sign", "+3", true, 3, 2 },
        { "fraction", "12.34", true, 12.34, 5 },
        { "point first", ".5", true, 0.5, 2 },
        { "point last", "5.", true, 5, 2 },
        { "exponent", "-12.5e1", true, -125, 7 },
        { "signed exponent", "2.5E-3", true, 0.0025, 6 },
        { "blanks before, text after", " \t\r\n12.5 dB", true, 12.5, 8 },
        { "an exponent without digits is not read", "3e+", true, 3, 1 },
        { "a second point ends the number", "1.2.3", true, 1.2, 3 },
        { "a comma is no decimal point", "1,5", true, 1, 1 },
        { "largest double", "1.7976931348623157e308", true, DBL_MAX, 22 },
        { "smallest step", "4.9406564584124654e-324", true, 4.9406564584124654e-324, 23 },
        { "beyond the range", "1e400", true, C_infinity, 5 },
        { "exponent of ten digits", "1e9999999999", true, C_infinity, 12 },
        { "exponent past 2^31", "1e2147483648", true, C_infinity, 12 },
        { "negative, exponent of twenty digits", "-1e99999999999999999999", true, -C_infinity, 23 },
        { "below the smallest step", "1.5e-9999999999", true, 0, 15 },
        { "zero with a huge exponent", "0.000e9999999999", true, 0, 16 },
        { "leading zeros before a huge exponent", "0.001e-2147483648", true, 0, 17 },
        { "over-long digit string", C_longDigits, true, C_infinity, C_longDigits.size() },
        { "over-long digits brought back by the exponent", C_longDigits + "e-99990", true, 7777777777.777778,
          C_longDigits.size() + 7 },
        { "empty", "", false, 0, 0 },
        { "blanks only", "   ", false, 0, 0 },
        { "garbage", "abc", false, 0, 0 },
        { "sign alone", "-", false, 0, 0 },
        { "sign and point without digits", "-.e5", false, 0, 0 },
        { "blank after the sign", "- 5", false, 0, 0 },
        { "no words for infinity", "inf", false, 0, 0 },
        { "nor for not-a-number", "nan", false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto exact = xexact(c.text);
        // No case expects -1 or 99, so both outputs must be written on failure too, where value
        // and count become 0.
        double value = -1;
        size_t used = 99;
        EXPECT_EQ(XUtility::XreadNumber(exact.get(), c.text.size(), value, &used), c.read);
        EXPECT_DOUBLE_EQ(value, c.value);
        // Zero and minus zero compare as equal, so the sign is checked on its own. A number too
        // small for a double, such as 1.5e-9999999999, must become plus zero.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        EXPECT_EQ(used, c.used);
    }
    // Only length characters are read, and nothing at all from no text.
    double value = -1;
    EXPECT_TRUE(XUtility::XreadNumber("12345", 3, value));
    EXPECT_EQ(value, 123);
    // With a length of 2 the reader sees just 2e, an exponent without digits, and gives 2. Reading
    // on would have given 2e15.
    EXPECT_TRUE(XUtility::XreadNumber("2e15", 2, value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(XUtility::XreadNumber(nullptr, 5, value));
    // The short form has no way to report failure: a text that doesn't start with a number gives
    // 0, the same as a written zero.
    EXPECT_EQ(XUtility::XreadDouble("  -0.25x"), -0.25);
    EXPECT_EQ(XUtility::XreadDouble("x1"), 0);
}

TEST(XUtilityNumber, IntegersClampToTheirRangeAndThirtyTwoBitFieldsKeepTheirBits)
{
    const auto min64 = std::numeric_limits<juce::int64>::min();
    const auto max64 = std::numeric_limits<juce::int64>::max();
    struct Case
    {
        const char* name;
        std::string text;
        bool read;
        juce::int64 value;
        size_t used;
        // The low 32 bits of the 64-bit result, read as signed, without clamping to the 32-bit
        // range. 4294967295 is 0xFFFFFFFF and becomes -1. The greatest 64-bit value also ends in
        // 32 ones and gives -1, while the least ends in 32 zeros and gives 0.
        int32_t field; // XreadInt32
    };
    // The integer reader stops at a point or an exponent, so 1e3 is 1 here, although the same text
    // read as a double is 1000.
    const Case cases[] = {
        { "integer", "42", true, 42, 2, 42 },
        { "negative with blanks and text after", "  -17x", true, -17, 5, -17 },
        { "a point ends it", "12.7", true, 12, 2, 12 },
        { "an exponent ends it", "1e3", true, 1, 1, 1 },
        { "unsigned 32-bit text", "4294967295", true, 4294967295LL, 10, -1 },
        { "one past the int range", "2147483648", true, 2147483648LL, 10, std::numeric_limits<int32_t>::min() },
        { "least int", "-2147483648", true, -2147483648LL, 11, std::numeric_limits<int32_t>::min() },
        { "greatest 64-bit", "9223372036854775807", true, max64, 19, -1 },
        { "least 64-bit", "-9223372036854775808", true, min64, 20, 0 },
        { "beyond clamps", "9223372036854775808", true, max64, 19, -1 },
        { "far beyond, negative", "-99999999999999999999999", true, min64, 24, 0 },
        { "over-long digit string", C_longDigits, true, max64, C_longDigits.size(), -1 },
        { "empty", "", false, 0, 0, 0 },
        { "garbage", "x1", false, 0, 0, 0 },
        { "sign alone", "+", false, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto exact = xexact(c.text);
        juce::int64 value = -1;
        size_t used = 99;
        EXPECT_EQ(XUtility::XreadNumber(exact.get(), c.text.size(), value, &used), c.read);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(used, c.used);
        // The three readers must agree on one text: XreadInt64 returns the clamped value itself,
        // and XreadInt32 keeps its low half.
        EXPECT_EQ(XUtility::XreadInt64(c.text), c.value);
        EXPECT_EQ(XUtility::XreadInt32(c.text), c.field);
    }
}

TEST(XUtilityNumber, TheLinearMapMultipliesWideAndAOnePointRangeGivesTheBottom)
{
    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    struct Case
    {
        const char* name;
        int value, fromLo, fromHi, toLo, toHi;
        // The result before it is limited to an int, which is why it is held in 64 bits.
        juce::int64 mapped;
    };
    // The map is toLo + (value - fromLo) * (toHi - toLo) / (fromHi - fromLo), cut toward zero: 50
    // * 255 / 100 = 127.5 gives 127, and -1.5 gives -1. The way back loses a step, since 127 maps
    // to 49. For the widest ranges the product is about 1.8e19, more than a signed 64-bit integer
    // holds. A range with fromLo equal to fromHi would divide by zero and gives toLo instead.
    const Case cases[] = {
        { "widget to device, truncated", 50, 0, 100, 0, 255, 127 },
        { "device to widget, truncated", 127, 0, 255, 0, 100, 49 },
        { "negative quotient cuts toward zero", -15, 0, 1000, 0, 100, -1 },
        { "one-point range gives the bottom", 50, 0, 0, -20, 100, -20 },
        { "unset widget range of one point", 7, maxInt, maxInt, 0, 255, 0 },
        { "unset widget range to a device range", 0, -2147483647, maxInt, 0, 255, 127 },
        { "the widest ranges", maxInt, minInt, maxInt, minInt, maxInt, maxInt },
        { "beyond the 32-bit range", maxInt, 0, 1, minInt, maxInt, minInt + 4294967295LL * maxInt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XUtility::XmapLinear(c.value, c.fromLo, c.fromHi, c.toLo, c.toHi), c.mapped);
        // The int form must equal the wide result clamped to the int range, not its low bits. The
        // last case therefore ends at the greatest int.
        EXPECT_EQ(XUtility::XmapLinearToInt(c.value, c.fromLo, c.fromHi, c.toLo, c.toHi),
                  (int) juce::jlimit<juce::int64>(minInt, maxInt, c.mapped));
    }
}
