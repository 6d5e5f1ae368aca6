#include <gtest/gtest.h>
#include "ids/XDSP3rdPartyParameterID.h"

namespace
{
juce::String xhex(const juce::MemoryBlock& block)
{
    return juce::String::toHexString(block.getData(), (int) block.getSize());
}

juce::MemoryBlock xfromHex(const char* text)
{
    juce::MemoryBlock block;
    juce::StringArray parts;
    parts.addTokens(text, " ", "");
    parts.removeEmptyStrings();
    for (auto& p : parts)
    {
        const auto b = (unsigned char) p.getHexValue32();
        block.append(&b, 1);
    }
    return block;
}

struct Framing
{
    int stringFormat = 0;
    int startType = 0;
    int customStart = 0;
    int endType = 0;
    int customEnd = 0;
    int checkSum = 0;
    int checkSumStart = -1;
    int checkSumLength = -1;
};

void xapply(XDSP3rdPartyParameterID& id, const Framing& f)
{
    id.stringFormat = f.stringFormat;
    id.startType = (Dormek3rdPartyStringStart) f.startType;
    id.customStartByte = (unsigned char) f.customStart;
    id.endType = (Dormek3rdPartyStringEnd) f.endType;
    id.customEndByte = (unsigned char) f.customEnd;
    id.checkSumType = (Dormek3rdPartyCheckSumType) f.checkSum;
    id.checkSumStart = f.checkSumStart;
    id.checkSumLength = f.checkSumLength;
}

struct ConvertCase
{
    const char* name;
    Framing framing;
    const char* text;
    bool result;
    const char* frame;  // hexadecimal; "aa" is what the frame held before
    const char* tokens; // kept tokens joined by "|"
};

const ConvertCase C_convertCases[] = {
    { "hex blank-separated", { 1, 0, 0, 1 }, "41 42 43", true, "41 42 43 0d", "41|42|43" },
    { "decimal comma-separated", { 4, 0, 0, 1 }, "65,66,67", true, "41 42 43 0d", "65|66|67" },
    { "ASCII, one token per character", { 0, 0, 0, 1 }, "ABC", true, "41 42 43 0d", "A|B|C" },
    { "hex comma-separated skips empty tokens", { 2 }, ",,0A,,0b,", true, "0a 0b", "0A|0b" },
    { "hex tokens skip non-digits", { 1 }, "0x1F 1G2", true, "1f 12", "0x1F|1G2" },
    { "decimal with two blanks", { 3 }, "1  2", true, "01 02", "1|2" },
    { "hex value above 255", { 1 }, "01 100", false, "aa", "01" },
    { "negative decimal", { 3 }, "-1", false, "aa", "" },
    { "unknown string format", { 5 }, "A", false, "aa", "" },
    { "empty text, no framing even with a checksum", { 0, 1, 2, 1, 0, 1, 2, 1 }, "", true, "", "" },
    { "custom end byte", { 0, 0, 0, 4, 0xAA }, "x", true, "78 aa", "x" },
    { "LF is 0x0A", { 0, 0, 0, 2 }, "x", true, "78 0a", "x" },
    { "CR LF", { 0, 0, 0, 3 }, "x", true, "78 0d 0a", "x" },
    { "unknown start and end types add nothing", { 0, 5, 1, 7, 1 }, "x", true, "78", "x" },
    { "type 3 worked example", { 0, 0, 0, 1, 0, 3 }, "A1?", true, "41 31 32 0d", "A|1|?" },
    { "type 3 on three bytes with two end bytes", { 0, 0, 0, 3, 0, 3 }, "X", true, "20 0d 0a", "X" },
    { "type 3 on two bytes fails after rebuilding", { 0, 0, 0, 0, 0, 3 }, "AB", false, "41 42", "A|B" },
    { "type 3 sum reduced modulo 256", { 1, 0, 0, 0, 0, 3 }, "FF 17 00", true, "ff 17 36", "FF|17|00" },
    { "type 1 includes the start byte", { 1, 1, 2, 1, 0, 1, 4, 2 }, "10 20 00 00", true, "02 10 20 32 00 0d",
      "10|20|00|00" },
    { "type 2 leaves it out", { 1, 1, 2, 1, 0, 2, 4, 2 }, "10 20 00 00", true, "02 10 20 30 00 0d", "10|20|00|00" },
    { "type 1 sum least significant byte first", { 1, 0, 0, 0, 0, 1, 4, 2 }, "10 20 30 00 00", true,
      "10 20 30 60 00", "10|20|30|00|00" },
    { "type 1 counts 0xFF as -1", { 1, 0, 0, 0, 0, 1, 3, 2 }, "FF 10 00 00", true, "ff 10 0f 00",
      "FF|10|00|00" },
    { "checksum field on the start byte", { 1, 1, 2, 1, 0, 1, 1, 1 }, "10 20", false, "02 10 20 0d", "10|20" },
    { "checksum field over the end byte", { 1, 0, 0, 1, 0, 1, 2, 2 }, "10 20", false, "10 20 0d", "10|20" },
    { "unknown checksum type clears the field", { 1, 0, 0, 0, 0, 4, 2, 1 }, "11 22 33", true, "11 00 33",
      "11|22|33" },
};
} // namespace

TEST(XDSP3rdPartyCommand, ConvertsRawStringsToFrames)
{
    for (const auto& c : C_convertCases)
    {
        SCOPED_TRACE(c.name);
        XDSP3rdPartyParameterID id;
        xapply(id, c.framing);
        juce::String text(c.text);
        juce::MemoryBlock frame = xfromHex("aa");
        juce::StringArray tokens;
        tokens.add("stale");
        EXPECT_EQ(id.xconvertStringToBinary(text, frame, tokens, true), c.result);
        EXPECT_EQ(xhex(frame), c.frame);
        EXPECT_EQ(tokens.joinIntoString("|"), c.tokens);

        // Without token keeping the list is only emptied.
        id.xconvertStringToBinary(text, frame, tokens, false);
        EXPECT_TRUE(tokens.isEmpty());
    }
}

TEST(XDSP3rdPartyCommand, RawStringsAreLimitedTo1024Bytes)
{
    XDSP3rdPartyParameterID id;
    juce::StringArray tokens;
    juce::MemoryBlock frame;
    juce::String longest = juce::String::repeatedString("a", 1024);
    EXPECT_TRUE(id.xconvertStringToBinary(longest, frame, tokens, false));
    EXPECT_EQ(frame.getSize(), 1024u);
    juce::String tooLong = longest + "a";
    EXPECT_FALSE(id.xconvertStringToBinary(tooLong, frame, tokens, false));
    EXPECT_EQ(frame.getSize(), 1024u);
    // UTF-8 bytes count, not characters.
    juce::String wide = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 513);
    EXPECT_FALSE(id.xconvertStringToBinary(wide, frame, tokens, false));
}

namespace
{
struct ReplyCase
{
    const char* name;
    const char* reply;
    bool result;
    int value; // 1234 means "left unchanged"
};

void xcheckReplies(XDSP3rdPartyParameterID& id, std::initializer_list<ReplyCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::MemoryBlock reply = xfromHex(c.reply);
        int value = 1234;
        EXPECT_EQ(id.XinterpretReadResultString(reply, value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

/** Pattern "OK:vvvv" and CR, value of four characters at position 4. */
void xdecimalReply(XDSP3rdPartyParameterID& id, int decimals)
{
    id.valueFormat = DORMEK_3RD_VALUE_STRING_DECIMAL;
    id.dspDecimal = decimals;
    id.endType = DORMEK_3RD_END_CR;
    id.readResultValueStart = 4;
    id.readResultValueLength = 4;
    juce::String pattern("OK:vvvv");
    bool changed;
    id.XsetReadResultRawString(pattern, changed);
}
} // namespace

TEST(XDSP3rdPartyCommand, DecimalTextReplies)
{
    XDSP3rdPartyParameterID id;
    xdecimalReply(id, 1);
    EXPECT_EQ(xhex(id.readResultBytes), "4f 4b 3a 76 76 76 76 0d");
    xcheckReplies(id, {
                          { "OK:12.5", "4f 4b 3a 31 32 2e 35 0d", true, 125 },
                          { "shorter reply OK:7", "4f 4b 3a 37 0d", true, 70 },
                          { "no number", "4f 4b 3a 78 78 78 78 0d", true, 0 },
                          { "zero byte ends the text", "4f 4b 3a 39 00 31 31 0d", true, 90 },
                          { "bytes that are not UTF-8", "4f 4b 3a 37 e2 82 ff 0d", true, 70 },
                          { "longer than the pattern", "4f 4b 3a 31 32 2e 35 0d 00", false, 1234 },
                          { "other bytes differ", "4f 4e 3a 31 32 2e 35 0d", false, 1234 },
                          { "value start at the end of the reply", "4f 4b 3a 0d", false, 1234 },
                          { "empty reply", "", false, 1234 },
                      });

    // Rounded, not cut: 0.29 with two decimals is 29 (cutting 28.999... would give 28).
    xdecimalReply(id, 2);
    xcheckReplies(id, { { "OK:0.29", "4f 4b 3a 30 2e 32 39 0d", true, 29 },
                        { "OK:-1.2", "4f 4b 3a 2d 31 2e 32 0d", true, -120 },
                        { "OK:9e99", "4f 4b 3a 39 65 39 39 0d", true, 2147483647 } });
    xdecimalReply(id, 0);
    xcheckReplies(id, { { "OK:0042", "4f 4b 3a 30 30 34 32 0d", true, 42 },
                        { "OK:-7.9", "4f 4b 3a 2d 37 2e 39 0d", true, -7 } });
}

TEST(XDSP3rdPartyCommand, ValueFieldOutsideTheReplyIsRefused)
{
    XDSP3rdPartyParameterID id;
    xdecimalReply(id, 0);
    // A value start of 0 would begin before the reply, a negative length has no bound.
    // The replies match the pattern everywhere else, so only the value field can refuse them.
    id.readResultValueStart = 0;
    xcheckReplies(id, { { "start 0", "4f 4b 3a 76 76 76 76 0d", false, 1234 } });
    id.readResultValueStart = 4;
    id.readResultValueLength = -3;
    xcheckReplies(id, { { "negative length", "4f 4b 3a 76 76 76 76 0d", false, 1234 } });

    id.valueFormat = DORMEK_3RD_VALUE_INT32;
    id.readResultValueStart = 0;
    id.readResultValueLength = 4;
    xcheckReplies(id, { { "binary start 0", "4f 4b 3a 76 76 76 76 0d", false, 1234 } });
}

TEST(XDSP3rdPartyCommand, BinaryAndBase96Replies)
{
    XDSP3rdPartyParameterID id;
    id.stringFormat = 1;
    id.readResultValueStart = 2;
    juce::String pattern("AA 00 00 00 00");
    bool changed;
    id.XsetReadResultRawString(pattern, changed);

    id.valueFormat = DORMEK_3RD_VALUE_INT32;
    id.readResultValueLength = 4;
    xcheckReplies(id, { { "32-bit -1", "aa ff ff ff ff", true, -1 },
                        { "32-bit big-endian", "aa 01 02 03 04", true, 0x01020304 },
                        { "field past the reply", "aa ff", false, 1234 },
                        { "first byte differs", "ab ff ff ff ff", false, 1234 } });
    id.valueFormat = DORMEK_3RD_VALUE_INT16;
    id.readResultValueLength = 2;
    xcheckReplies(id, { { "16-bit unsigned", "aa ff ff", true, 65535 } });
    id.readResultValueLength = 3;
    xcheckReplies(id, { { "16-bit with a 3-byte field", "aa ff ff ff", false, 1234 } });
    id.valueFormat = DORMEK_3RD_VALUE_INT8;
    id.readResultValueLength = 1;
    xcheckReplies(id, { { "8-bit signed", "aa ff", true, -1 } });
    id.valueFormat = DORMEK_3RD_VALUE_VARN_DUSK;
    id.readResultValueLength = 3;
    xcheckReplies(id, { { "base 96", "aa 20 2a 48", true, 1000 } });
    id.valueFormat = DORMEK_3RD_VALUE_NONE;
    xcheckReplies(id, { { "no value format", "aa 00 00 00", false, 0 } });
    id.valueFormat = (Dormek3rdPartyValueFormat) 6;
    xcheckReplies(id, { { "unknown value format", "aa 20 2a 48", false, 0 } });

    // An empty pattern refuses every reply.
    XDSP3rdPartyParameterID empty;
    empty.valueFormat = DORMEK_3RD_VALUE_INT8;
    empty.readResultValueStart = 1;
    empty.readResultValueLength = 1;
    xcheckReplies(empty, { { "empty pattern", "00", false, 1234 } });
}

TEST(XDSP3rdPartyCommand, ReplyChecksums)
{
    // Types 1 and 2: the reply's field holds the unsigned sum most significant byte first.
    XDSP3rdPartyParameterID sum;
    xapply(sum, { 1, 1, 2, 1, 0, 1, 4, 2 });
    sum.valueFormat = DORMEK_3RD_VALUE_INT8;
    sum.readResultValueStart = 3;
    sum.readResultValueLength = 1;
    juce::String pattern("10 20 00 00");
    bool changed;
    sum.XsetReadResultRawString(pattern, changed);
    xcheckReplies(sum, { { "field 00 32", "02 10 20 00 32 0d", true, 0x20 },
                         { "field as sent, 32 00", "02 10 20 32 00 0d", false, 1234 },
                         { "reply too short for the field", "02 10 20 00", false, 1234 } });
    sum.checkSumType = DORMEK_3RD_CHECKSUM_EXCLUDE_START;
    xcheckReplies(sum, { { "type 2 leaves the start byte out", "02 10 20 00 30 0d", true, 0x20 } });

    // Type 3: the reply's sum is not reduced modulo 256 before the modulo 96.
    XDSP3rdPartyParameterID varn;
    xapply(varn, { 1, 0, 0, 0, 0, 3 });
    varn.valueFormat = DORMEK_3RD_VALUE_INT8;
    varn.readResultValueStart = 1;
    varn.readResultValueLength = 1;
    juce::String counted("FF 17 00");
    varn.XsetReadResultRawString(counted, changed);
    xcheckReplies(varn, { { "278 mod 96 + 32 = 0x76", "ff 17 76", true, -1 },
                          { "the byte a frame would carry", "ff 17 36", false, 1234 },
                          { "two bytes", "ff 17", false, 1234 } });
}

TEST(XDSP3rdPartyCommand, WriteCommandsCarryTheValueAndAFreshChecksum)
{
    struct Case
    {
        const char* name;
        Framing framing;
        const char* raw;
        int valueFormat, decimals, start, length, value;
        const char* frame;
    };
    const Case cases[] = {
        { "base 96", { 1, 0, 0, 1 }, "41 00 00 00", 5, 0, 2, 3, 1000, "41 20 2a 48 0d" },
        { "decimal text, one decimal", { 0, 0, 0, 1 }, "SET:xxxxxx", 1, 1, 5, 6, 125, "53 45 54 3a 30 30 31 32 2e 35 0d" },
        { "decimal text, negative", { 0, 0, 0, 1 }, "SET:xxxxxx", 1, 1, 5, 6, -125, "53 45 54 3a 2d 30 31 32 2e 35 0d" },
        { "decimal text, integer", { 0 }, "SET:xxxxxx", 1, 0, 5, 6, 42, "53 45 54 3a 30 30 30 30 34 32" },
        { "decimal text longer than the field", { 0 }, "S:xx", 1, 0, 3, 2, 12345, "53 3a 31 32" },
        { "32-bit", { 1 }, "00 00 00 00", 2, 0, 1, 4, -2, "ff ff ff fe" },
        { "16-bit", { 1 }, "00 00 00", 3, 0, 2, 2, 0x12345, "00 23 45" },
        { "8-bit", { 1 }, "00", 4, 0, 1, 1, -1, "ff" },
        { "32-bit in a 3-byte field: as converted, no new checksum", { 1, 0, 0, 0, 0, 1, 4, 1 }, "01 00 00 00", 2, 0, 1, 3,
          7, "01 00 00 01" },
        { "checksum covers the value", { 1, 0, 0, 0, 0, 1, 3, 1 }, "10 00 00", 4, 0, 2, 1, 5, "10 05 15" },
        { "field past the frame: value left out, checksum made", { 1, 0, 0, 0, 0, 1, 3, 1 }, "10 00 00", 4, 0, 4, 1, 5,
          "10 00 10" },
        { "no start set", { 1 }, "10 00", 4, 0, -1, 1, 5, "10 00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XDSP3rdPartyParameterID id;
        xapply(id, c.framing);
        id.valueFormat = (Dormek3rdPartyValueFormat) c.valueFormat;
        id.dspDecimal = c.decimals;
        id.writeValueStart = c.start;
        id.writeValueLength = c.length;
        juce::String raw(c.raw);
        juce::StringArray tokens;
        id.xconvertStringToBinary(raw, id.writeBytes, tokens, false);
        const juce::MemoryBlock converted = id.writeBytes;
        juce::MemoryBlock frame;
        EXPECT_TRUE(id.XbuildWriteCommand(c.value, frame));
        EXPECT_EQ(xhex(frame), c.frame);
        EXPECT_EQ(id.writeBytes, converted);
    }

    // What a base-96 write puts in, a base-96 read takes out.
    XDSP3rdPartyParameterID id;
    unsigned char field[3] = { 0x20, 0x2A, 0x48 };
    int value = 0;
    EXPECT_TRUE(id.xobtainValue(DORMEK_3RD_VALUE_VARN_DUSK, field, 3, value));
    EXPECT_EQ(value, 1000);
    EXPECT_TRUE(id.xobtainValue(DORMEK_3RD_VALUE_VARN_DUSK, field, 0, value));
    EXPECT_EQ(value, 0);
}

TEST(XDSP3rdPartyCommand, DisplayTexts)
{
    XDSP3rdPartyParameterID id;
    const char* expected[] = { "12345", "1234.5", "123.45", "12.345", "12345", "12345" };
    for (int d = 0; d <= 5; ++d)
    {
        id.dspDecimal = d;
        EXPECT_EQ(id.XconvertUIRawToUIString(12345), expected[d]) << d;
    }
    id.dspDecimal = 2;
    EXPECT_EQ(id.XconvertUIRawToUIString(-5), "-0.05");
    id.valueFormat = DORMEK_3RD_VALUE_INT16;
    EXPECT_EQ(id.XconvertDSPRawToDSPString(12345), "12345");
    EXPECT_EQ(id.XconvertDSPDoubleToDSPRaw(0.29), 0);
    id.valueFormat = DORMEK_3RD_VALUE_STRING_DECIMAL;
    EXPECT_EQ(id.XconvertDSPRawToDSPString(12345), "123.45");
    EXPECT_EQ(id.XconvertDSPDoubleToDSPRaw(0.29), 29);
    id.dspDecimal = 0;
    EXPECT_EQ(id.XconvertDSPDoubleToDSPRaw(-2.5), -2);
    EXPECT_EQ(id.XconvertDSPDoubleToDSPRaw(2.5), 3);
    EXPECT_EQ(id.XconvertDSPDoubleToDSPRaw(1e12), 2147483647);
}
