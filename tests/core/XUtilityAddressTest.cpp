/*
 * Runs table-driven checks over the conversions and validity tests of XUtility: network addresses,
 * hex and display texts, values by data type, JSON escaping, versions, clock texts and fixed-size
 * fields. Output arguments are filled with a marker such as 9, stale or untouched before the call,
 * which shows whether a function writes, clears or leaves them. The two interface lists are
 * compared with the output of the system's ip tool, and those tests are skipped when it gives
 * none. The JSON escaping is checked against Python's parser as an independent reader.
 */
#include <gtest/gtest.h>
#include "core/XUtility.h"
#include "tests/support/XTestTools.h"

#include <array>
#include <cstring>

namespace
{
/** Standard output of a command, empty when it cannot run. */
juce::String xrunTool(const juce::StringArray& command)
{
    juce::ChildProcess process;
    // Only standard output is asked for, so error messages of the tool do not mix with the text
    // that is parsed.
    if (!process.start(command, juce::ChildProcess::wantStdOut))
        return {};
    // Reads until the process closes its output, before the wait below: waiting first could block
    // a process that fills the pipe.
    juce::String output = process.readAllProcessOutput();
    process.waitForProcessToFinish(10000);
    return output;
}

// Turns the bytes into decimal text such as 192,168,1,10, so that a case can state them as one
// literal and a failure shows them all.
juce::String xbytes(const unsigned char* b, int n)
{
    juce::StringArray parts;
    for (int i = 0; i < n; ++i)
        parts.add(juce::String((int) b[i]));
    return parts.joinIntoString(",");
}
} // namespace

//==================================================================================================
// IPv4 and MAC texts

TEST(XUtilityAddress, ParsesDottedIPv4AndLeavesZerosOnEveryFailure)
{
    // Parts are decimal even with leading zeros, so 010 is 10 and not octal 8. There must be
    // exactly four of them, none empty and none above 255.
    struct Case { const char* text; bool ok; const char* bytes; };
    const Case cases[] = {
        { "192.168.001.010", true, "192,168,1,10" },
        { "10.0.0.1", true, "10,0,0,1" },
        { "-0.0.0.0", true, "0,0,0,0" },
        { "255.255.255.255", true, "255,255,255,255" },
        { "256.1.1.1", false, "0,0,0,0" },
        { "1.2.3", false, "0,0,0,0" },
        { "1.2.3.", false, "0,0,0,0" },
        { ".1.2.3", false, "0,0,0,0" },
        { "1..2.3", false, "0,0,0,0" },
        { "1.2.3.4.5", false, "0,0,0,0" },
        { " 1.2.3.4", false, "0,0,0,0" },
        { "1.2.3.-1", false, "0,0,0,0" },
        { "1.2-.3.4", false, "0,0,0,0" },
        { "", false, "0,0,0,0" },
        // atoi would wrap this to 0 on a 64-bit long; a long run of digits must still fail.
        { "4294967296.1.1.1", false, "0,0,0,0" },
        { "1.2.3.99999999999999999999", false, "0,0,0,0" },
    };
    for (const auto& c : cases)
    {
        // Starts with nines so that zeros after a failure prove the function cleared the array,
        // including parts it may already have read: 1.2.3 ends as 0,0,0,0.
        unsigned char address[4] = { 9, 9, 9, 9 };
        EXPECT_EQ(XUtility::XconvertStringToIPAddress(c.text, address), c.ok) << c.text;
        EXPECT_EQ(xbytes(address, 4), c.bytes) << c.text;
    }
    EXPECT_FALSE(XUtility::XconvertStringToIPAddress("1.2.3.4", nullptr));
}

TEST(XUtilityAddress, IPv4NumberHasFirstByteMostSignificant)
{
    // 10 * 16777216 + 1 = 167772161: the first part fills the highest byte whatever the machine's
    // byte order.
    EXPECT_EQ(XUtility::XconvertStringToIPAddress(juce::String("10.0.0.1")), 167772161u);
    EXPECT_EQ(XUtility::XconvertStringToIPAddress(juce::String("192.168.1.2")), 0xC0A80102u);
    EXPECT_EQ(XUtility::XconvertStringToIPAddress(juce::String("0.0.0.0")), 0u);
    EXPECT_EQ(XUtility::XconvertStringToIPAddress(juce::String("not an address")), 0u);

    const unsigned char address[4] = { 192, 168, 0, 7 };
    EXPECT_EQ(XUtility::XconvertIpAddressToString(address), "192.168.0.7");
    EXPECT_EQ(XUtility::XconvertIpAddressToString(nullptr), "");
}

TEST(XUtilityAddress, ParsesMacTextsOfSixHexPairs)
{
    // Colons and dashes may be mixed, but points are refused. Reading ends with the sixth pair, so
    // text after it is ignored, and a last part of one digit counts by itself: F is 15.
    struct Case { const char* text; bool ok; const char* bytes; };
    const Case cases[] = {
        { "aa:BB-cc:dd:ee:ff", true, "170,187,204,221,238,255" },
        { "00-1A-2B-3C-4D-5E", true, "0,26,43,60,77,94" },
        { "00-1A-2B-3C-4D-5Eextra", true, "0,26,43,60,77,94" },
        { "00-1A-2B-3C-4D-F", true, "0,26,43,60,77,15" },
        { "aabbccddeeff", false, "0,0,0,0,0,0" },
        { "aa:bb:cc:dd:ee", false, "0,0,0,0,0,0" },
        { "aa:bb:cc:dd:ee:", false, "0,0,0,0,0,0" },
        { "aa.bb.cc.dd.ee.ff", false, "0,0,0,0,0,0" },
        { "aa:bb:cc:dd:ee:gg", false, "0,0,0,0,0,0" },
        { "", false, "0,0,0,0,0,0" },
    };
    for (const auto& c : cases)
    {
        unsigned char mac[6] = { 9, 9, 9, 9, 9, 9 };
        EXPECT_EQ(XUtility::XconvertStringToMacAddress(c.text, mac), c.ok) << c.text;
        EXPECT_EQ(xbytes(mac, 6), c.bytes) << c.text;
    }

    const unsigned char mac[6] = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };
    // Written with capitals and dashes, unlike the interface list further down, which is in small
    // letters.
    EXPECT_EQ(XUtility::XconvertMacAddressToString(mac), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(XUtility::XconvertMacAddressToString(nullptr), "");
}

TEST(XUtilityAddress, StaticSetUpNeedsNonZeroAddressesOnOneSegment)
{
    const juce::String zeroMessage
        = "IP or gateway or subnet mask address cannot be 0.0.0.0. Please fix the issue and try again.";
    const juce::String segmentMessage
        = "IP and gateway need to be on the same network segment. Please fix the issue and try again.";
    struct Case { const char *ip, *gateway, *mask; bool dhcp, ok; juce::String error; };
    const Case cases[] = {
        { "192.168.1.10", "192.168.2.1", "255.255.0.0", false, true, "untouched" },
        { "192.168.1.10", "192.168.2.1", "255.255.255.0", false, false, segmentMessage },
        { "0.0.0.0", "192.168.2.1", "255.255.0.0", false, false, zeroMessage },
        { "192.168.1.10", "0.0.0.0", "255.255.0.0", false, false, zeroMessage },
        { "192.168.1.10", "192.168.2.1", "0.0.0.0", false, false, zeroMessage },
        { "0.0.0.0", "0.0.0.0", "0.0.0.0", true, true, "untouched" },
        { "192.5.2.10", "192.168.2.1", "255.0.255.0", false, true, "untouched" }, // the mask is not checked
    };
    for (const auto& c : cases)
    {
        unsigned char ip[4], gateway[4], mask[4];
        XUtility::XconvertStringToIPAddress(c.ip, ip);
        XUtility::XconvertStringToIPAddress(c.gateway, gateway);
        XUtility::XconvertStringToIPAddress(c.mask, mask);
        // The text is written only when the check fails, so success has to leave this marker in
        // place.
        juce::String error = "untouched";
        EXPECT_EQ(XUtility::XvalidateEthernetSetup(ip, gateway, mask, c.dhcp, error), c.ok) << c.ip << " " << c.mask;
        EXPECT_EQ(error, c.error) << c.ip << " " << c.mask;
    }
}

//==================================================================================================
// This computer's interfaces, compared with what the system itself reports

TEST(XUtilityAddress, MacListHoldsEveryEthernetInterfaceTheKernelReports)
{
    const juce::String output = xrunTool({ "ip", "-o", "link", "show" });
    if (output.isEmpty())
        GTEST_SKIP() << "the ip tool is not available";

    juce::StringArray expected;
    for (const auto& line : juce::StringArray::fromLines(output))
    {
        // Takes the word after link/ether and brings it to the list's form: 00:1C:42:AA:BB:CC
        // becomes 00-1c-42-aa-bb-cc. A line without that word, as for the loopback interface,
        // gives an empty text.
        const juce::String mac = line.fromFirstOccurrenceOf(" link/ether ", false, false)
                                     .upToFirstOccurrenceOf(" ", false, false)
                                     .replaceCharacter(':', '-')
                                     .toLowerCase();
        // 17 is six pairs and five dashes. Interfaces can share an address, which is expected in
        // the list once.
        if (mac.length() == 17 && mac != "00-00-00-00-00-00")
            expected.addIfNotAlreadyThere(mac);
    }

    // The function has to clear the list it is given; an entry left in it would fail the
    // comparison.
    juce::StringArray list { "stale entry" };
    XUtility::XgetSystemFilteredMacAddressList(list);
    juce::StringArray sortedList = list;
    sortedList.sort(false);
    expected.sort(false);
    // Both sides are sorted, so the order in which the function returns the addresses is not fixed
    // here.
    EXPECT_EQ(sortedList.joinIntoString(" "), expected.joinIntoString(" "));
    for (const auto& mac : list)
        EXPECT_TRUE(mac.containsOnly("0123456789abcdef-")) << mac;
}

TEST(XUtilityAddress, IPListHoldsEveryIPv4AddressButLoopback)
{
    const juce::String output = xrunTool({ "ip", "-4", "-o", "addr", "show" });
    if (output.isEmpty())
        GTEST_SKIP() << "the ip tool is not available";

    juce::StringArray expected;
    for (const auto& line : juce::StringArray::fromLines(output))
    {
        const juce::String address = line.fromFirstOccurrenceOf(" inet ", false, false).upToFirstOccurrenceOf("/", false, false);
        // Reading stops at the first point, so this is the first part of the address. The values
        // 224 to 239 mark multicast addresses, which are not expected in the list.
        const int first = address.getIntValue();
        if (address.isNotEmpty() && address != "127.0.0.1" && address != "0.0.0.0" && !(first >= 224 && first <= 239))
            expected.addIfNotAlreadyThere(address);
    }

    juce::StringArray list { "stale entry" };
    XUtility::XgetSystemFilteredIPAddressList(list);
    list.sort(false);
    expected.sort(false);
    EXPECT_EQ(list.joinIntoString(" "), expected.joinIntoString(" "));
    // Stated separately, so that it holds whatever the parsing above makes of the tool's output.
    EXPECT_FALSE(list.contains("127.0.0.1"));
}

//==================================================================================================
// Hex and display texts

TEST(XUtilityAddress, HexDigitsAndDisplayTexts)
{
    // The first character gives the high four bits, the second the low four. A character that is
    // no hex digit counts as 0 and is not reported.
    EXPECT_EQ(XUtility::XconvertHexToNum('0', 'G'), 0x00);
    EXPECT_EQ(XUtility::XconvertHexToNum('f', 'F'), 0xFF);
    EXPECT_EQ(XUtility::XconvertHexToNum('A', '7'), 0xA7);

    EXPECT_EQ(XUtility::XconvertStringToHexDisplayStirng("Hello"), "48 65 6c 6c 6f");
    EXPECT_EQ(XUtility::XconvertStringToHexDisplayStirng(""), "");

    const unsigned char bytes[] = { 0x00, 0x0a, 0xff, 0x7f };
    EXPECT_EQ(XUtility::XconvertMemoryBlockToDisplayString(juce::MemoryBlock(bytes, 4)), "00 0a ff 7f");
    EXPECT_EQ(XUtility::XconvertMemoryBlockToDisplayString(juce::MemoryBlock()), "");
    EXPECT_EQ(XUtility::XformatHexStringData(bytes, 4), "00 0a ff 7f");
    EXPECT_EQ(XUtility::XformatHexStringData(bytes, 0), "");

    // The line ending and 0x80 become a point each, while the zero byte is dropped, so seven bytes
    // give six characters. Positions in the text therefore do not match positions in the block.
    const unsigned char mixed[] = { 0x41, 0x0D, 0x0A, 0x80, 0x42, 0x00, 0x43 };
    EXPECT_EQ(XUtility::XconvertByteToASCII(juce::MemoryBlock(mixed, sizeof(mixed))), "A...BC");
    EXPECT_EQ(XUtility::XconvertByteToASCII(juce::MemoryBlock()), "");

    EXPECT_TRUE(XUtility::XisASCIIHexData(juce::MemoryBlock()));
    EXPECT_TRUE(XUtility::XisASCIIHexData(juce::MemoryBlock("ab 12", 5)));
    // The first two bytes are A and a carriage return, so a control character is enough to make
    // the answer false. The next line does the same with 0x80 alone.
    EXPECT_FALSE(XUtility::XisASCIIHexData(juce::MemoryBlock(mixed, 2)));
    EXPECT_FALSE(XUtility::XisASCIIHexData(juce::MemoryBlock(mixed + 3, 1)));
}

TEST(XUtilityAddress, HexTextLoadsOnlyWhenItIsHexAndBlanks)
{
    // Known content, to show that a refused text leaves the block as it was.
    juce::MemoryBlock block("keep", 4);
    EXPECT_FALSE(XUtility::XloadMemoryBlockWithHexString("0a zz", block));
    EXPECT_FALSE(XUtility::XloadMemoryBlockWithHexString("", block));
    EXPECT_FALSE(XUtility::XloadMemoryBlockWithHexString("0a:ff", block));
    EXPECT_EQ(block.toString(), "keep");

    // Letter case does not matter. The single digit at the end has no partner and is dropped, so
    // two bytes result.
    EXPECT_TRUE(XUtility::XloadMemoryBlockWithHexString("0a FF 1", block));
    EXPECT_EQ(XUtility::XconvertMemoryBlockToDisplayString(block), "0a ff");
}

//==================================================================================================
// Values by value data type

TEST(XUtilityAddress, ValuesConvertByTheirDataType)
{
    juce::var value;
    // Leading blanks are skipped and reading stops at the first letter, and the result must be an
    // int, not a text that looks like one.
    XUtility::XconvertStringToVarDataValue(value, X_VALUE_TYPE_INT, "  -12abc");
    EXPECT_TRUE(value.isInt());
    EXPECT_EQ((int) value, -12);
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(value, X_VALUE_TYPE_INT), "-12");

    // The word true is not recognised and gives false; the text form of true is 1, as the checks
    // below show in both directions.
    for (const char* text : { "true", "TRUE", "0", "" })
    {
        XUtility::XconvertStringToVarDataValue(value, X_VALUE_TYPE_BOOL, text);
        EXPECT_TRUE(value.isBool());
        EXPECT_FALSE((bool) value) << text;
    }
    XUtility::XconvertStringToVarDataValue(value, X_VALUE_TYPE_BOOL, "1");
    EXPECT_TRUE((bool) value);
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(true, X_VALUE_TYPE_BOOL), "1");
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(false, X_VALUE_TYPE_BOOL), "0");

    // An exponent is understood here, while XisDoubleNumberString() further down refuses 1e3.
    XUtility::XconvertStringToVarDataValue(value, X_VALUE_TYPE_DOUBLE, "1.5e-3x");
    EXPECT_DOUBLE_EQ((double) value, 0.0015);
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(2.5, X_VALUE_TYPE_DOUBLE), "2.5");

    XUtility::XconvertStringToVarDataValue(value, X_VALUE_TYPE_STRING, "text");
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(value, X_VALUE_TYPE_STRING), "text");

    XUtility::XconvertStringToVarDataValue(value, X_VALUE_TYPE_BINARY, "0a ff");
    ASSERT_NE(value.getBinaryData(), nullptr);
    EXPECT_EQ(value.getBinaryData()->getSize(), 2u);
    // Binary values are written without blanks between the bytes, unlike the display texts above,
    // although the input may have them.
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(value, X_VALUE_TYPE_BINARY), "0aff");
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(juce::var(juce::MemoryBlock()), X_VALUE_TYPE_BINARY), "");
    // A value that holds no binary data gives an empty text, the same as an empty block.
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(juce::var(5), X_VALUE_TYPE_BINARY), "");

    // For a type number that has no conversion the value stays as it was and the text form is
    // empty.
    value = 42;
    XUtility::XconvertStringToVarDataValue(value, (DormekValueDataType) 7, "9");
    EXPECT_EQ((int) value, 42);
    EXPECT_EQ(XUtility::XconvertVarDataValueToString(value, (DormekValueDataType) 7), "");
}

//==================================================================================================
// Text transforms and validity tests

TEST(XUtilityAddress, TextTransforms)
{
    struct Case { const char *in, *out; };
    // Outer quotes are removed only as a pair, so a text with just an opening one keeps it. A
    // backslash before a quote goes either way, and a lone quote gives an empty text.
    const Case unescape[] = {
        { "\"", "" },
        { "\"\"", "" },
        { "\"{\\\"a\\\":1}\"", "{\"a\":1}" },
        { "plain \\\"x\\\"", "plain \"x\"" },
        { "\"only start", "\"only start" },
    };
    for (const auto& c : unescape)
        EXPECT_EQ(XUtility::XunescapeString(c.in), c.out) << c.in;

    // The input holds a backslash and the letter r as two characters; each such pair becomes one
    // carriage return.
    EXPECT_EQ(XUtility::XreplaceEscapedCRtoStringCR("a\\rb\\r"), "a\rb\r");
    EXPECT_EQ(XUtility::XconvertFileNameToResourceName("SystemDevice.xml"), "SystemDevice_xml");
    EXPECT_EQ(XUtility::XconvertFileNameToResourceName("my-file.v2.png"), "my_file_v2_png");
    EXPECT_EQ(XUtility::XconvertLabelStringToWebLabelString("two\nlines\n"), "two lines ");
}

TEST(XUtilityAddress, JSONTextEscapesControlCharactersQuotesAndBackslashes)
{
    struct Case { const char *in, *out; };
    const Case cases[] = {
        { "Hall 1 /main", "Hall 1 /main" },
        { "", "" },
        { "bell\a", "bell\\u0007" },
        { "\x01\x1b[0m\x1f\x7f", "\\u0001\\u001b[0m\\u001f\\u007f" },
        { "a\"b\\c", "a\\\"b\\\\c" },
        { "\b\f\n\r\t", "\\b\\f\\n\\r\\t" },
        { "\xc3\xa9t\xc3\xa9 \xc2\x85", "\xc3\xa9t\xc3\xa9 \\u0085" }, // U+0085 is a control character
    };
    juce::StringArray literals;
    for (const auto& c : cases)
    {
        const juce::String escaped = XUtility::XescapeJSONText(juce::String::fromUTF8(c.in));
        EXPECT_EQ(escaped, juce::String::fromUTF8(c.out)) << c.in;
        literals.add("\"" + escaped + "\"");
    }

    // A strict reader takes every literal back to its text.
    juce::TemporaryFile file(".json");
    ASSERT_TRUE(file.getFile().replaceWithText("[" + literals.joinIntoString(",") + "]"));
    juce::String out;
    ASSERT_TRUE(XrunTestPython("import json, sys\nprint(json.dumps(json.load(open(sys.argv[1], encoding='utf-8'))))",
                               { file.getFile().getFullPathName() }, file.getFile().getParentDirectory(), out))
        << out;
    juce::var texts;
    ASSERT_TRUE(juce::JSON::parse(out, texts).wasOk()) << out;
    // Stops here on a wrong count, because the loop below uses the same index for cases.
    ASSERT_EQ(texts.size(), (int) std::size(cases));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].toString(), juce::String::fromUTF8(cases[i].in)) << cases[i].in;
}

TEST(XUtilityAddress, NumberAndNameTests)
{
    struct Case { const char* text; bool ok; };
    // Looks at the form only: a minus in front, at most one point, otherwise digits. A lone minus
    // or point therefore passes, and a caller cannot take true to mean that there is a number.
    const Case numbers[] = {
        { "1.5", true }, { "-1.5", true }, { "-", true }, { ".", true }, { "5.", true }, { "12", true },
        { "", false }, { "1-2", false }, { "1.2.3", false }, { "1e3", false }, { " 1", false }, { "--1", false },
    };
    for (const auto& c : numbers)
        EXPECT_EQ(XUtility::XisDoubleNumberString(c.text), c.ok) << c.text;

    juce::String invalid = "untouched";
    EXPECT_TRUE(XUtility::Xvalidate3rdPartyControlName("Volume_1", invalid));
    EXPECT_EQ(invalid, "untouched");
    // The offending characters are each listed once and not in the order of the text: the blank
    // comes first in the input and last in the result. On success the argument is left alone.
    EXPECT_FALSE(XUtility::Xvalidate3rdPartyControlName("a b=c d", invalid));
    EXPECT_EQ(invalid, "= ");
    EXPECT_FALSE(XUtility::Xvalidate3rdPartyControlName("say \"hi\"", invalid));
    EXPECT_EQ(invalid, "\" ");

    // Six pairs joined by dashes are enough; the letters need not be hex digits, as gh and kl
    // show.
    EXPECT_TRUE(XUtility::XisDormekDanteName("ab-cd-ef-gh-ij-kl"));
    EXPECT_FALSE(XUtility::XisDormekDanteName("ab-cd-ef-gh-ij-klm"));
    EXPECT_FALSE(XUtility::XisDormekDanteName("ab:cd:ef:gh:ij:kl"));
    EXPECT_FALSE(XUtility::XisDormekDanteName(""));
}

TEST(XUtilityAddress, DeviceVersionMeetsRequiredVersion)
{
    struct Case { const char *required, *device; bool ok; };
    // Parts are compared as numbers from left to right, so 4.10.0 is above 4.9.9. Missing parts
    // count as 0: device 4 is 4.0.0 and fails 4.1.0, while 5 passes. Dash, underscore and blank
    // separate like a point, and an empty requirement is met by any of these devices.
    const Case cases[] = {
        { "4.1.0", "4.1.0", true }, { "4.1.0", "4.0.9", false }, { "4.1.0", "5", true }, { "4.1.0", "4", false },
        { "", "", true }, { "", "anything", true }, { "4.1.0", "", false },
        { "4.1.0", "4.1.10", true }, { "4.1.0", "4.2", true }, { "4.10.0", "4.9.9", false },
        { "4.1.0", "4-1_0", true }, { "4.1.0", "4 1 0 beta", true },
        // a version with one separator has build 0
        { "4.1", "4.1.0", true }, { "6.0", "6.0.0", true }, { "6.0", "5.9.9", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XUtility::XcheckDeviceVersion(c.required, c.device), c.ok) << c.required << " vs " << c.device;
}

TEST(XUtilityAddress, ClockTextMustLieWithinThirtySeconds)
{
    // The bounds are whole seconds: start early in a second so the checks do not straddle one.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    // Waits for the first 300 milliseconds of a second. The deadline ends the wait after two
    // seconds, so that the test cannot hang.
    while (juce::Time::getCurrentTime().getMilliseconds() > 300 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep(5);

    // Read once, so that all texts are offset from the same moment.
    const juce::int64 now = juce::Time::currentTimeMillis();
    auto text = [now](int seconds) { return juce::Time(now + seconds * 1000).formatted(XUtility::C_timeFormat); };
    struct Case { int seconds; bool ok, ahead; };
    // The bound itself is excluded: 30 seconds is refused but not called ahead, 31 is both. A text
    // that lags behind is refused without the flag.
    const Case cases[] = { { 0, true, false }, { 29, true, false }, { -29, true, false }, { 30, false, false },
                           { 31, false, true }, { -31, false, false }, { 3600, false, true } };
    for (const auto& c : cases)
    {
        // Starts as the opposite of what is expected, so the function has to write it in each
        // case, also when the time is accepted.
        bool ahead = !c.ahead;
        EXPECT_EQ(XUtility::XvalidateTimeWithSystemClock(text(c.seconds), ahead), c.ok) << c.seconds;
        EXPECT_EQ(ahead, c.ahead) << c.seconds;
    }
}

//==================================================================================================
// Fixed-size fields and the action-event split

TEST(XUtilityAddress, FixedFieldsCopyAndCut)
{
    std::array<char, 8> field;
    field.fill('#');
    // The rest of the field is filled with zeros, so nothing of its earlier content remains.
    XUtility::XfillCharArrayWithString(field.data(), 8, "abc");
    EXPECT_EQ(std::memcmp(field.data(), "abc\0\0\0\0\0", 8), 0);

    field.fill('#');
    XUtility::XfillCharArrayWithString(field.data(), 4, "abcdef");
    EXPECT_EQ(std::memcmp(field.data(), "abcd####", 8), 0); // no terminator, nothing past the field
    // A null field must simply return; there is no result to compare.
    XUtility::XfillCharArrayWithString(nullptr, 4, "abc");

    // Reading ends at a zero byte, at 0xFF or at the given length, whichever comes first. The
    // length is needed because a full field has no terminator.
    const char stopAtFF[] = { 0x41, 0x42, (char) 0xFF, 0x43 };
    EXPECT_EQ(XUtility::XcreateStringFromCharArray(stopAtFF, 4), "AB");
    EXPECT_EQ(XUtility::XcreateStringFromCharArray("ABCDEFGH", 8), "ABCDEFGH");
    EXPECT_EQ(XUtility::XcreateStringFromCharArray("ABCDEFGH", 3), "ABC");
    EXPECT_EQ(XUtility::XcreateStringFromCharArray("\0AB", 3), "");
    EXPECT_EQ(XUtility::XcreateStringFromCharArray("AB", 0), "");
}

TEST(XUtilityAddress, ActionEventSplitsAtFirstAtSign)
{
    struct Case { const char* event; const char* name; int number; };
    // Only the text after the first at sign is read as the number, so a@b@7 tries b@7 and gives 0.
    // An at sign in first place does not split, and a text of digits alone is a number without a
    // name.
    const Case cases[] = {
        { "Level@3", "Level", 3 }, { "@5", "@5", 0 }, { "12", "", 12 }, { "Name@", "Name", 0 },
        { "a@b@7", "a", 0 }, { "Mute@ -4", "Mute", -4 },
    };
    for (const auto& c : cases)
    {
        // Both outputs start with values no case expects, so each has to be written even where the
        // result is empty or 0.
        juce::String name = "stale";
        int number = -99;
        XUtility::XbreakActionEventString(c.event, name, number);
        EXPECT_EQ(name, c.name) << c.event;
        EXPECT_EQ(number, c.number) << c.event;
    }
}
