// The one conversion of outside bytes into text, checked against Python's UTF-8 decoder, and the
// reader of 64-bit IDs.
#include <gtest/gtest.h>
#include "object/XUniqueName.h"
#include "core/XUtility.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestTools.h"

#include <limits>
#include <string>

namespace
{
// Copies the text out as UTF-8 bytes, so that the comparisons are made byte by byte and a failure
// prints plain strings.
std::string xutf8(const juce::String& text)
{
    return std::string(text.toRawUTF8());
}

juce::String xconvert(const std::string& bytes)
{
    return XUtility::XconvertBytesToString(bytes.data(), bytes.size());
}

// U+FFFD, the Unicode replacement character, in its three UTF-8 bytes.
const std::string C_replacement = "\xEF\xBF\xBD";

struct ConversionCase
{
    const char* name;
    std::string bytes;
    std::string text; // UTF-8 of the expected result
};

// The number of replacements follows one rule: a sequence that began well and was cut short gives
// one, and a byte that can't continue it starts afresh. E2 82 before z is a good beginning and
// gives one. In E0 80 80 the second byte isn't allowed after E0, so the three bytes give three.
// Overlong forms and surrogates fall apart in the same way.
const ConversionCase C_conversionCases[] = {
    { "ASCII", "Gain 1", "Gain 1" },
    { "two-, three- and four-byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x9A", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x9A" },
    { "largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
    { "byte FF", "a\xFF" "b", "a" + C_replacement + "b" },
    { "stray continuation bytes", "\x80\xBF", C_replacement + C_replacement },
    { "lead byte at the end", "ab\xE2", "ab" + C_replacement },
    { "sequence cut at the end", "ab\xE2\x82", "ab" + C_replacement },
    { "sequence cut by ASCII", "\xE2\x82z", C_replacement + "z" },
    { "overlong two bytes", "\xC0\x80", C_replacement + C_replacement },
    { "overlong three bytes", "\xE0\x80\x80", C_replacement + C_replacement + C_replacement },
    { "overlong four bytes", "\xF0\x8F\xBF\xBF", C_replacement + C_replacement + C_replacement + C_replacement },
    { "surrogate", "\xED\xA0\x80", C_replacement + C_replacement + C_replacement },
    { "above U+10FFFF", "\xF4\x90\x80\x80", C_replacement + C_replacement + C_replacement + C_replacement },
    { "lead bytes F5 to FF", "\xF5\xF8\xFC\xFE", C_replacement + C_replacement + C_replacement + C_replacement },
    { "long ASCII run then a bad byte", std::string(37, 'x') + "\xC1", std::string(37, 'x') + C_replacement },
    { "zero byte ends the text", std::string("ab\0\xFF", 4), "ab" },
    { "nothing", "", "" },
};
} // namespace

// Besides the expected text, each case checks that the result is itself valid UTF-8 and can be
// walked from end to end.
TEST(XUtilityText, MalformedUTF8IsReplacedAndNeverReadPastTheLength)
{
    for (const auto& c : C_conversionCases)
    {
        SCOPED_TRACE(c.name);
        // A copy of exactly the bytes, so that a read past the end is a fault under the sanitizers.
        std::unique_ptr<char[]> exact(new char[c.bytes.size() + 1]);
        std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
        const juce::String text = XUtility::XconvertBytesToString(exact.get(), c.bytes.size());
        EXPECT_EQ(xutf8(text), c.text);
        EXPECT_TRUE(XUtility::XisValidUTF8(text.toRawUTF8(), text.getNumBytesAsUTF8()));
        // Input counts as valid exactly when the conversion leaves it unchanged, which ties the
        // validity check to the converter. The case with a zero byte is invalid too, because FF
        // follows the zero.
        EXPECT_EQ(XUtility::XisValidUTF8(c.bytes.data(), c.bytes.size()), c.bytes == c.text);
        int characters = 0;
        // Walking the text character by character must meet the terminator after as many steps as
        // length() reports. A broken sequence left in the text could make the two disagree.
        for (auto p = text.getCharPointer(); !p.isEmpty(); p.getAndAdvance())
            ++characters;
        EXPECT_EQ(characters, text.length());
    }
    // A null pointer gives an empty text even with a length of 5.
    EXPECT_EQ(XUtility::XconvertBytesToString(nullptr, 5), "");
}

// The expected texts in the table were written by hand, so they are held against a second decoder
// here.
TEST(XUtilityText, ReplacementsAreThoseOfPythonsDecoder)
{
    // Each case's bytes as hex on one line; Python answers with the hex of its decoded text.
    const juce::String script = "import sys\n"
                                "for h in sys.argv[1:]:\n"
                                "    print(bytes.fromhex(h[1:]).decode('utf-8', 'replace').encode().hex())\n";
    juce::StringArray arguments;
    juce::String expected;
    for (const auto& c : C_conversionCases)
    {
        // The conversion ends at a zero byte but Python would decode on past it, so the bytes are
        // cut there first: ab, 00, FF is sent as ab. Without a zero byte, find returns npos and
        // substr keeps the whole string.
        const std::string bytes = c.bytes.substr(0, c.bytes.find('\0'));
        // The leading x keeps the argument for the empty case from being an empty string, and the
        // script drops it with h[1:]. A group size of 0 gives hex digits without blanks between
        // them, the form in which Python prints them.
        arguments.add("x" + juce::String::toHexString(bytes.data(), (int) bytes.size(), 0));
        expected << juce::String::toHexString(c.text.data(), (int) c.text.size(), 0) << "\n";
    }
    XTestAppFolder folder;
    juce::String python;
    if (!XrunTestPython(script, arguments, folder.get(), python))
        GTEST_SKIP() << "python3 is not available";
    // Both sides hold one line for each case in table order, so a single comparison covers the
    // whole table. The empty case is an empty line.
    EXPECT_EQ(python, expected);
}

TEST(XUtilityText, FixedFieldOfADeviceReplyIsSafeToIterateAndRegister)
{
    // A name field as a device sends it: not UTF-8, no terminator within the field.
    const char field[8] = { 'D', 'S', 'P', '\xE2', '\x82', '-', '9', '\xF0' };
    // The field has no zero byte, so the length is what ends the read. E2 82 is cut short by the
    // minus and F0 by the end of the field, and each gives one replacement.
    const juce::String name = XUtility::XcreateStringFromCharArray(field, (int) sizeof(field));
    EXPECT_EQ(xutf8(name), "DSP" + C_replacement + "-9" + C_replacement);

    XUniqueName names;
    names.XaddName(name);
    // The name is found in upper case as well, so the registry ignores letter case and must walk
    // the converted text to do so.
    EXPECT_TRUE(names.XisNameUsed(name.toUpperCase()));
    juce::String candidate = name;
    int steps = 0;
    // The limit of 10 steps ends the loop if the generated names never become free. The test then
    // fails on the comparison below and doesn't hang.
    while (names.XisNameUsed(candidate) && ++steps < 10)
        candidate = names.XgenerateName(candidate);
    // The name ends in a replacement character, not a number, so a new -1 is added after it and
    // the 9 further in is left alone.
    EXPECT_EQ(xutf8(candidate), "DSP" + C_replacement + "-9" + C_replacement + "-1");
}

TEST(XUtilityText, SixtyFourBitIDsReadInSignedAndUnsignedForm)
{
    struct Case
    {
        const char* text;
        uint64_t id;
    };
    // Signed and unsigned forms of the same 64 bits read as one ID: -1 and 18446744073709551615
    // are both 64 ones. Beyond the range a positive text stops at the greatest unsigned value and
    // a negative one at the least signed value. A text without digits gives 0, so it can't be told
    // from a written 0.
    const Case cases[] = {
        { "0", 0 },
        { "", 0 },
        { "abc", 0 },
        { "128", 128 },
        { "  42xyz", 42 },
        { "+7", 7 },
        { "-1", 0xFFFFFFFFFFFFFFFFull },
        { "18446744073709551615", 0xFFFFFFFFFFFFFFFFull },
        { "9223372036854775808", 0x8000000000000000ull },
        { "-9223372036854775808", 0x8000000000000000ull },
        { "18446744073709551616", 0xFFFFFFFFFFFFFFFFull },  // beyond: saturates
        { "-9223372036854775809", 0x8000000000000000ull },  // beyond: saturates
        { "99999999999999999999999", 0xFFFFFFFFFFFFFFFFull },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XUtility::XconvertStringToUInt64(c.text), c.id) << c.text;
}

namespace
{
/** The one element of a parsed JSON array against the value expected: a floating-point number to
    within rounding, anything else by value. */
void xexpectOnlyJSONValue(const juce::var& parsed, const juce::var& expected)
{
    // A failed assertion here leaves just this helper, so the calling test carries on with its
    // next case.
    ASSERT_TRUE(parsed.isArray() && parsed.size() == 1);
    const juce::var& value = parsed[0];
    if (expected.isDouble())
    {
        // The type is checked before the value, because the conversion to double would let an
        // integer pass as a floating-point number.
        ASSERT_TRUE(value.isDouble());
        EXPECT_DOUBLE_EQ((double) value, (double) expected);
    }
    else
        EXPECT_TRUE(value.equalsWithSameType(expected) || value == expected) << value.toString();
}
} // namespace

TEST(XUtilityText, JSONNumbersBeyondTheIntegerRangeReadAsFloatingPoint)
{
    struct Case
    {
        const char* name;
        const char* text;
        juce::var expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 9223372036854775808 is one more than a signed 64-bit integer holds, so it must become a
    // double and not wrap to a negative value. Digits inside a string must stay as written, and an
    // escaped quote doesn't end the string: the digits after it are still text.
    const Case cases[] = {
        { "small integer stays an integer", "[4294967295]", juce::var((juce::int64) 4294967295LL) },
        { "18 digits stay an integer", "[999999999999999999]", juce::var((juce::int64) 999999999999999999LL) },
        { "19 digits", "[9223372036854775808]", juce::var(9223372036854775808.0) },
        { "20 digits, negative", "[-12345678901234567890]", juce::var(-12345678901234567890.0) },
        { "long integer with fraction and exponent", "[12345678901234567890.5e-10]", juce::var(1234567890.123456789) },
        { "exponent of 12 digits", "[1e999999999999]", juce::var(inf) },
        { "negative exponent of 12 digits", "[1.5e-999999999999]", juce::var(0.0) },
        { "exponent with leading zeros", "[2e0000000000000003]", juce::var(2000.0) },
        { "ordinary floating point", "[1.5e3]", juce::var(1500.0) },
        { "digits in a string stay as they are", "[\"12345678901234567890\"]", juce::var("12345678901234567890") },
        { "escaped quote inside a string", "[\"a\\\"12345678901234567890\"]", juce::var("a\"12345678901234567890") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::var parsed;
        ASSERT_TRUE(XUtility::XparseJSON(c.text, parsed).wasOk());
        xexpectOnlyJSONValue(parsed, c.expected);
    }
    // What is not JSON stays refused.
    juce::var parsed;
    // An exponent letter without digits makes the whole text fail, unlike XreadNumber, which would
    // stop before the letter and keep the number.
    EXPECT_TRUE(XUtility::XparseJSON("[12345678901234567890e]", parsed).failed());
}

// Inputs that once made the toolkit's number reader overflow (kept as fuzz regression inputs too):
// each is refused, or read as the value it writes.
TEST(XUtilityText, HostileJSONNumbersAreRefusedOrReadAsTheirValue)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool parses;
        // Left empty where the text is refused, since the value is then not looked at.
        juce::var expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A minus must be followed directly by a digit, while a point without digits before an
    // exponent is accepted. An exponent too large for 32 bits gives infinity or zero according to
    // its sign: 2e2147483648 is infinity and 2e-2147483649 is 0.
    const Case cases[] = {
        { "minus before a non-digit", "[-?999999999999999999]", false, {} },
        { "minus before a character beyond ASCII", "[-\xf4\x8f\xbf\xbf" "9999999999999]", false, {} },
        { "minus before a blank", "[- 5]", false, {} },
        { "minus at the end", "[-", false, {} },
        { "point before an exponent past 2^31", "[1.e2147483648]", true, juce::var(inf) },
        { "point before an exponent of ten digits", "[-1.e9999999999]", true, juce::var(-inf) },
        { "exponent past 2^31", "[2e2147483648]", true, juce::var(inf) },
        { "negative exponent past 2^31", "[2e-2147483649]", true, juce::var(0.0) },
        { "long fraction", "[0.12345678901234567890123456789]", true, juce::var(0.12345678901234568) },
        { "zero in exponent form", "[0e0]", true, juce::var(0.0) },
        { "short negative integer", "[-42]", true, juce::var(-42) },
        { "single-quoted text stays text", "['-?12345678901234567890']", true, juce::var("-?12345678901234567890") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::var parsed;
        // One case holds the four bytes of U+10FFFF, so the text is decoded as UTF-8 explicitly.
        // Building a juce::String straight from a char pointer expects ASCII.
        const juce::Result result = XUtility::XparseJSON(juce::String::fromUTF8(c.text), parsed);
        ASSERT_EQ(result.wasOk(), c.parses) << result.getErrorMessage();
        if (c.parses)
            xexpectOnlyJSONValue(parsed, c.expected);
    }
}

TEST(XUtilityText, JSONNestedBeyondTheBoundIsRefusedWithoutDescending)
{
    // Wraps the number 1 in the given number of arrays: a depth of 2 gives [[1]].
    const auto nested = [](int depth) {
        return juce::String::repeatedString("[", depth) + "1" + juce::String::repeatedString("]", depth);
    };
    juce::var parsed;
    // The bound is inclusive: exactly C_maximumJSONDepth levels parse, and one more is refused.
    EXPECT_TRUE(XUtility::XparseJSON(nested(XUtility::C_maximumJSONDepth), parsed).wasOk());
    EXPECT_TRUE(XUtility::XparseJSON(nested(XUtility::C_maximumJSONDepth + 1), parsed).failed());
    // Brackets inside strings do not count; a reply of a million levels fails at once.
    EXPECT_TRUE(XUtility::XparseJSON("{\"a\":\"" + juce::String::repeatedString("[", 1000) + "\"}", parsed).wasOk());
    // A parser that calls itself for each level would run out of stack on a million of them, so
    // the depth has to be refused without following it down.
    EXPECT_TRUE(XUtility::XparseJSON(nested(1000000), parsed).failed());
}
