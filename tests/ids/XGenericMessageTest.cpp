/*
 * Checks that a field-by-field description turns written values into exact frame bytes, and that
 * received bytes turn back into field values, keys and results. The build tests go from a list of
 * XField through xdescription to a loaded message and then its generated frame, and loading has to
 * come before generating. The parse tests interpret raw bytes against the same kind of description
 * and then read the stored fields by index. A message holds only a plain pointer to its
 * description, so each test keeps the description alive alongside it. The last test covers when
 * listed messages fall due.
 */
#include <gtest/gtest.h>
#include "ids/DormekGenericFieldDataType.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericMessage.h"
#include "ids/XGenericMessageDescription.h"
#include "ids/XGenericMessageProcessingList.h"
#include "ids/XGenericValueTable.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<int>;

/** A field of the given type with everything else at its creation default. */
struct XField
{
    int type;
    // A value of 1 or more makes the field fixed width, and the tests use -1 for variable length.
    // Numeric and yes/no types do not take their size from this: with the default 1, an INT32
    // still builds 4 bytes and a yes/no field builds the whole of "YES".
    int width = 1;
    bool le = false;
    bool value = false;
    // Constant content as text, converted to bytes according to the type: "2" in a UINT8 gives the
    // byte 2, and "01 02" in a BINARY gives the bytes 1 and 2. When empty, no constant is set up.
    juce::String defined;
    bool validate = false;
    // Marks the field as covered by a checksum; a field without it is left out of the calculation.
    bool csReq = false;
    int csType = 0;
    bool writeTerm = false;
    // Applies to parsing only: true consumes the terminator byte, false leaves it for the next
    // field.
    bool readTerm = false;
    int term = 0;
    juce::String format;
    // Position in the identity's key attributes. Any negative number means the field is not a key,
    // and 0 is a real position.
    int key = -1;
    int decimals = 0;
};

// Creates the fields in list order, which is also their order in the frame and their index in
// fieldList. The caller owns the result and must keep it for as long as a message built on it is
// in use.
std::unique_ptr<XGenericMessageDescription> xdescription(const std::vector<XField>& fields)
{
    auto description = std::make_unique<XGenericMessageDescription>();
    for (const auto& f : fields)
    {
        auto* field = description->xcreateField();
        field->dataType = f.type;
        field->width = f.width;
        field->fixedWidth = f.width >= 1;
        field->byteOrderLE = f.le;
        field->isValue = f.value;
        field->validate = f.validate;
        field->csReq = f.csReq;
        field->csType = f.csType;
        field->writeTerm = f.writeTerm;
        field->readTerm = f.readTerm;
        field->termByte = (unsigned char) f.term;
        field->strFormat = f.format;
        field->valueNumDec = f.decimals;
        if (f.key >= 0)
        {
            field->isKey = true;
            field->paramNum = (signed char) f.key;
        }
        if (f.defined.isNotEmpty())
        {
            // Runs after the type and width are set, because the conversion of the text depends on
            // them. The local copy is needed because f is const.
            juce::String text = f.defined;
            field->XsetupDataValue(text);
        }
    }
    return description;
}

/** The frame one message builds from a written value. */
Bytes xbuild(const std::vector<XField>& fields, const juce::var& value, int decimals = 0,
             XDSPGenericParameterID* identity = nullptr)
{
    auto description = xdescription(fields);
    // Stands in when the caller passes no identity. The decimals argument reaches the message only
    // through this object, so it has no effect when an identity is given.
    XDSPGenericParameterID own;
    own.dspDecimal = decimals;
    XGenericMessage message(description.get());
    int sequence = 0;
    // EXPECT is used rather than ASSERT because gtest's fatal assertions return without a value
    // and so cannot be used in a function that returns Bytes.
    EXPECT_TRUE(message.XloadMessageParamID(identity != nullptr ? identity : &own, nullptr, value, juce::var(), sequence));
    // Starts at a nonzero number so that a length left unset would show up in the comparison.
    unsigned int length = 99;
    const unsigned char* frame = message.XgenerateMessageBuffer(length);
    EXPECT_NE(frame, nullptr);
    return frame != nullptr ? XbyteList(frame, length) : Bytes {};
}

// Converts each char to int. Where char is signed, a byte above 0x7F would turn negative, so this
// is for ASCII; other bytes are written as number lists.
Bytes xtext(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Narrows each int to its low 8 bits, so the lists should hold 0 to 255.
std::vector<unsigned char> xraw(const Bytes& bytes)
{
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}
} // namespace

TEST(XGenericMessageBuild, WorkedFramesByteForByte)
{
    struct Case
    {
        const char* name;
        std::vector<XField> fields;
        juce::var value;
        int decimals;
        Bytes expected;
    };
    // 16909060 is 0x01020304, so each of the four bytes differs and a wrong byte order cannot go
    // unnoticed.
    XField i32 { DORMEK_GENERIC_FIELD_INT32 };
    i32.value = true;
    XField i32le = i32;
    i32le.le = true;
    XField fixedText { DORMEK_GENERIC_FIELD_TEXT, 5 };
    fixedText.value = true;
    // The terminator goes after the closing quote and is not part of the quoted text.
    XField quotedTerm { DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED, -1 };
    quotedTerm.value = true;
    quotedTerm.writeTerm = true;
    quotedTerm.term = 0x0D;
    // The width counts both quotes: 6 leaves 4 bytes inside, so "on" is followed by two zero bytes
    // before the closing quote.
    XField quoted6 { DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED, 6 };
    quoted6.value = true;
    XField yesNo { DORMEK_GENERIC_FIELD_BOOL_YES_NO };
    yesNo.value = true;
    // Neither a value field nor a constant, so the written 5 must not reach it and it builds "NO".
    XField yesNoEmpty { DORMEK_GENERIC_FIELD_BOOL_YES_NO };
    XField hex { DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT };
    hex.value = true;
    XField intText { DORMEK_GENERIC_FIELD_INT32_TEXT, -1 };
    intText.value = true;
    XField intText4 = intText;
    // The format takes effect only together with a width. With 4, "%04d" turns 42 into "0042"; the
    // copy below with width -1 gives plain "42".
    intText4.width = 4;
    intText4.format = "%04d";
    XField intTextNoWidth = intText4;
    intTextNoWidth.width = -1;
    // Decimals scale the integer down: 1234 with 2 decimals is written as 12.34. Without decimals,
    // 1234567 comes out with six significant digits as 1.23457e+06.
    XField doubleText { DORMEK_GENERIC_FIELD_DOUBLE_TEXT, -1 };
    doubleText.value = true;
    // The last three bytes are base-96 digits, each raised by 32: 100000 = 10*9216 + 81*96 + 64,
    // giving 42, 113 and 96, or 0x2A, 0x71 and 0x60.
    XField base96 { DORMEK_GENERIC_FIELD_BASE96 };
    base96.value = true;
    // Adds 31, so that channel 1 becomes 0x20. The byte-plus-32 type below turns the same 1 into
    // 0x21.
    XField oneBased { DORMEK_GENERIC_FIELD_ONE_BASED_BYTE };
    oneBased.value = true;
    // Only the low 16 bits are kept: 0x10203 becomes 02 03.
    XField u16 { DORMEK_GENERIC_FIELD_UINT16 };
    u16.value = true;
    XField i64 { DORMEK_GENERIC_FIELD_INT64 };
    i64.value = true;
    // The integer 15 with 1 decimal is 1.5, which is 3FF8000000000000 as a double and 3FC00000 as
    // a float, both sent high byte first.
    XField dbl { DORMEK_GENERIC_FIELD_DOUBLE };
    dbl.value = true;
    XField flt { DORMEK_GENERIC_FIELD_FLOAT };
    flt.value = true;
    XField plus32 { DORMEK_GENERIC_FIELD_BYTE_PLUS_32 };
    plus32.value = true;
    XField trueFalse { DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE };
    trueFalse.value = true;
    XField onOff { DORMEK_GENERIC_FIELD_BOOL_ON_OFF };
    onOff.value = true;
    // The constant has two bytes and the width is 4, so two zero bytes fill the rest.
    XField raw { DORMEK_GENERIC_FIELD_BINARY, 4 };
    raw.defined = "01 02";
    XField doubleQuoted { DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED, -1 };
    doubleQuoted.value = true;
    XField bigText { DORMEK_GENERIC_FIELD_DOUBLE_TEXT, -1 };
    bigText.value = true;

    const std::vector<Case> cases = {
        { "int32 big-endian", { i32 }, 16909060, 0, { 1, 2, 3, 4 } },
        { "int32 little-endian", { i32le }, 16909060, 0, { 4, 3, 2, 1 } },
        { "fixed text cut", { fixedText }, "ABCDEFG", 0, xtext("ABCDE") },
        { "fixed text padded", { fixedText }, "AB", 0, { 'A', 'B', 0, 0, 0 } },
        { "quoted variable with terminator", { quotedTerm }, "on", 0, { 0x27, 0x6F, 0x6E, 0x27, 0x0D } },
        { "quoted width 6", { quoted6 }, "on", 0, { 0x27, 0x6F, 0x6E, 0, 0, 0x27 } },
        { "double quoted", { doubleQuoted }, "x", 0, { 0x22, 'x', 0x22 } },
        { "yes", { yesNo }, 5, 0, xtext("YES") },
        { "no", { yesNo }, 0, 0, xtext("NO") },
        { "no value is no", { yesNoEmpty }, 5, 0, xtext("NO") },
        { "true", { trueFalse }, 1, 0, xtext("TRUE") },
        { "off", { onOff }, 0, 0, xtext("OFF") },
        { "hex byte", { hex }, 10, 0, xtext("0a") },
        { "int text negative", { intText }, -42, 0, xtext("-42") },
        { "int text formatted", { intText4 }, 42, 0, xtext("0042") },
        { "format needs a width", { intTextNoWidth }, 42, 0, xtext("42") },
        { "double text scaled", { doubleText }, 1234, 2, xtext("12.34") },
        { "double text general", { bigText }, 1234567, 0, xtext("1.23457e+06") },
        { "base 96", { base96 }, 100000, 0, { 0x12, 0x2A, 0x71, 0x60 } },
        { "one-based byte", { oneBased }, 1, 0, { 0x20 } },
        { "byte plus 32", { plus32 }, 1, 0, { 0x21 } },
        { "uint16", { u16 }, 0x10203, 0, { 0x02, 0x03 } },
        { "int64 sign-extended", { i64 }, -2, 0, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE } },
        { "double", { dbl }, 15, 1, { 0x3F, 0xF8, 0, 0, 0, 0, 0, 0 } },
        { "float", { flt }, 15, 1, { 0x3F, 0xC0, 0, 0 } },
        { "raw bytes padded to width", { raw }, juce::var(), 0, { 1, 2, 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(xbuild(c.fields, c.value, c.decimals), c.expected) << c.name;
}

TEST(XGenericMessageBuild, ChecksumsOverCoveredFields)
{
    // Has no csReq, so its byte 2 must not count. If it did, the first sum would be 0x85 instead
    // of 0x83.
    XField lead { DORMEK_GENERIC_FIELD_UINT8 };
    lead.defined = "2";
    XField text { DORMEK_GENERIC_FIELD_TEXT, -1 };
    text.defined = "AB";
    text.csReq = true;
    XField sum { DORMEK_GENERIC_FIELD_CHECKSUM, 2 };

    // 0x41 + 0x42 = 0x83, written in two bytes with the high byte first.
    EXPECT_EQ(xbuild({ lead, text, sum }, juce::var()), (Bytes { 2, 'A', 'B', 0x00, 0x83 }));

    // The covered field and the checksum field are given the same type. The sum is 131, 131 mod 96
    // is 35, and adding 32 gives 67, which is 0x43.
    text.csType = sum.csType = DORMEK_GENERIC_CHECKSUM_SUM_MOD96;
    sum.width = 1;
    EXPECT_EQ(xbuild({ lead, text, sum }, juce::var()), (Bytes { 2, 'A', 'B', 0x43 }));

    // 0x41 xor 0x42 leaves 0x03.
    text.csType = sum.csType = DORMEK_GENERIC_CHECKSUM_XOR;
    EXPECT_EQ(xbuild({ lead, text, sum }, juce::var()), (Bytes { 2, 'A', 'B', 0x03 }));

    XField digits { DORMEK_GENERIC_FIELD_TEXT, -1 };
    digits.defined = "123456789";
    digits.csReq = true;
    digits.csType = DORMEK_GENERIC_CHECKSUM_CRC16;
    XField crc { DORMEK_GENERIC_FIELD_CHECKSUM, 2 };
    crc.csType = DORMEK_GENERIC_CHECKSUM_CRC16;
    // 0xBB3D is the published check value of CRC-16/ARC for these nine digits. The le flag of the
    // checksum field swaps only its own two bytes.
    const Bytes text9 = xtext("123456789");
    Bytes expected = text9;
    expected.insert(expected.end(), { 0xBB, 0x3D });
    EXPECT_EQ(xbuild({ digits, crc }, juce::var()), expected);
    crc.le = true;
    expected = text9;
    expected.insert(expected.end(), { 0x3D, 0xBB });
    EXPECT_EQ(xbuild({ digits, crc }, juce::var()), expected);
}

TEST(XGenericMessageBuild, CrcMatchesAnIndependentComputation)
{
    // CRC-16/ARC of random data, computed by Python's binascii (crc_hqx is another CRC; the
    // reflected table is built here from the polynomial) and by the system.
    juce::Random random(7);
    std::vector<unsigned char> data(300);
    for (auto& b : data)
        b = (unsigned char) random.nextInt(256);
    // Group size 0 leaves out the spaces, so the data travels as one 600-digit argument.
    const juce::String hex = juce::String::toHexString(data.data(), (int) data.size(), 0);
    juce::ChildProcess python;
    ASSERT_TRUE(python.start(juce::StringArray { "python3", "-c",
                                                 "import sys\nd=bytes.fromhex(sys.argv[1])\nc=0\n"
                                                 "for b in d:\n c^=b\n for _ in range(8):\n  c=(c>>1)^0xA001 if c&1 else c>>1\n"
                                                 "print(c)",
                                                 hex }));
    const int expected = python.readAllProcessOutput().trim().getIntValue();
    // The first argument is the starting CRC; it must be 0 to agree with c=0 in the script.
    EXPECT_EQ(XGenericMessage::XupdateCRC16(0, data.data(), (unsigned int) data.size()), expected);
}

TEST(XGenericMessageBuild, KeysSequenceNumbersAndStringTables)
{
    XDSPGenericParameterID identity;
    // The order of these calls sets the positions 0, 1 and 2 that paramNum refers to below.
    identity.keyAttr.XaddAttr((unsigned char) 7);
    identity.keyAttr.XaddAttr(juce::String("vol"));
    identity.keyAttr.XaddAttr((int) 3); // a one-based channel

    // Starts empty and sets the fields by hand, since XField has no member for sequence numbers or
    // string tables.
    auto description = xdescription({});
    auto* byteKey = description->xcreateField();
    byteKey->dataType = DORMEK_GENERIC_FIELD_UINT8;
    byteKey->isKey = true;
    byteKey->paramNum = 0;
    auto* textKey = description->xcreateField();
    textKey->dataType = DORMEK_GENERIC_FIELD_TEXT;
    textKey->width = -1;
    textKey->isKey = true;
    textKey->paramNum = 1;
    auto* oneBased = description->xcreateField();
    oneBased->dataType = DORMEK_GENERIC_FIELD_ONE_BASED_BYTE;
    oneBased->isKey = true;
    oneBased->paramNum = 2;
    auto* missingKey = description->xcreateField();
    missingKey->dataType = DORMEK_GENERIC_FIELD_BOOL_ON_OFF;
    missingKey->isKey = true;
    // The identity has only positions 0 to 2. A key that is not there must build as "OFF" and must
    // not make the load fail.
    missingKey->paramNum = 9;
    for (int i = 0; i < 2; ++i)
    {
        auto* sequence = description->xcreateField();
        sequence->dataType = DORMEK_GENERIC_FIELD_UINT8;
        sequence->isSequenceNumber = true;
    }
    XGenericStringToValueTable table;
    table.intToText[1] = "one";
    auto* tableText = description->xcreateField();
    tableText->dataType = DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED;
    tableText->width = -1;
    tableText->isValue = true;
    // The field keeps just the address, so the table has to exist whenever a message is loaded.
    tableText->stringTable = &table;

    XGenericMessage message(description.get());
    int sequence = 41;
    ASSERT_TRUE(message.XloadMessageParamID(&identity, nullptr, 1, juce::var(), sequence));
    // The counter is passed by reference and goes up once per sequence field: the two fields take
    // 41 and 42, and 43 is left for the next message.
    EXPECT_EQ(sequence, 43);
    unsigned int length = 0;
    const auto* frame = message.XgenerateMessageBuffer(length);
    ASSERT_NE(frame, nullptr);
    Bytes expected { 7, 'v', 'o', 'l', 3 + 31, 'O', 'F', 'F', 41, 42, '"', 'o', 'n', 'e', '"' };
    EXPECT_EQ(XbyteList(frame, length), expected);

    // An integer the table lacks gives the empty text: just the quotes.
    ASSERT_TRUE(message.XloadMessageParamID(&identity, nullptr, 5, juce::var(), sequence));
    // The second load replaces the values of the first in the same message. Had the old text
    // stayed, the last two bytes would be 'e' and a quote.
    frame = message.XgenerateMessageBuffer(length);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(XbyteList(frame + length - 2, 2), (Bytes { '"', '"' }));
}

TEST(XGenericMessageBuild, ProxyValuesTakeProxyFieldsInOrder)
{
    auto description = xdescription({ { DORMEK_GENERIC_FIELD_UINT8 }, { DORMEK_GENERIC_FIELD_UINT8 } });
    description->fieldList[0]->isProxy = true;
    description->fieldList[1]->isProxy = true;
    XDSPGenericParameterID identity;
    juce::var a(5), b(6);
    // Holds pointers, so a and b must exist during the load. The first proxy field takes the first
    // entry and the second field the second.
    juce::Array<juce::var*> proxies { &a, &b };
    XGenericMessage message(description.get());
    int sequence = 0;
    ASSERT_TRUE(message.XloadMessageParamID(&identity, &proxies, juce::var(), juce::var(), sequence));
    unsigned int length = 0;
    const auto* frame = message.XgenerateMessageBuffer(length);
    EXPECT_EQ(XbyteList(frame, length), (Bytes { 5, 6 }));
}

TEST(XGenericMessageBuild, OversizedDescriptionsAreRefusedNotOverrun)
{
    XTestLogCapture log;
    // A raw field wider than the frame buffer, and texts that together exceed it.
    XField wide { DORMEK_GENERIC_FIELD_BINARY, 5000 };
    auto description = xdescription({ wide });
    XDSPGenericParameterID identity;
    XGenericMessage message(description.get());
    int sequence = 0;
    // Loading succeeds even though the field is too wide; the size is refused only when the frame
    // is generated.
    ASSERT_TRUE(message.XloadMessageParamID(&identity, nullptr, juce::var(), juce::var(), sequence));
    unsigned int length = 77;
    EXPECT_EQ(message.XgenerateMessageBuffer(length), nullptr);
    // The length is reset from 77 to 0, so a caller that looks only at the length finds no bytes.
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(log.count("XGenericMessage::XgenerateMessageBuffer: Frame exceeds"), 1);

    std::vector<XField> texts(3, XField { DORMEK_GENERIC_FIELD_TEXT, -1 });
    for (auto& t : texts)
        t.value = true;
    auto textDescription = xdescription(texts);
    XGenericMessage textMessage(textDescription.get());
    const juce::String long500 = juce::String::repeatedString("x", 500);
    // Still returns true although one text is dropped. Two texts take 1000 bytes and fit; a third
    // would need 1500 and does not.
    ASSERT_TRUE(textMessage.XloadMessageParamID(&identity, nullptr, long500, juce::var(), sequence));
    EXPECT_EQ(textMessage.XgetFieldValueLength(0), 500u);
    EXPECT_EQ(textMessage.XgetFieldValueLength(1), 500u);
    EXPECT_EQ(textMessage.XgetFieldValueLength(2), 0u); // no room left: dropped, logged
    EXPECT_EQ(log.count("XGenericMessage::XloadMessageParamID: Values exceed the value buffer"), 1);

    // A format taken from the design that is not one plain number conversion is not used.
    XField hostile { DORMEK_GENERIC_FIELD_INT32_TEXT, 4 };
    hostile.value = true;
    hostile.format = "%s%n%d";
    EXPECT_EQ(xbuild({ hostile }, 42), xtext("42"));
}

TEST(XGenericMessageBuild, NoDescriptionOrIdentityIsLogged)
{
    XTestLogCapture log;
    XGenericMessage message(nullptr);
    XDSPGenericParameterID identity;
    int sequence = 0;
    EXPECT_FALSE(message.XloadMessageParamID(&identity, nullptr, 1, juce::var(), sequence));
    unsigned int length = 5;
    EXPECT_EQ(message.XgenerateMessageBuffer(length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(message.XinterpretMessageBuffer(nullptr, 0));
    // The load, the generate and the interpret call each log this text once, which makes three.
    EXPECT_EQ(log.count("Null messsage description"), 3);
}

// ------------------------------------------------------------------------------------------------
// Parsing

namespace
{
// The message points into the description, so it is declared last and destroyed first. Moving the
// struct leaves both objects where they are on the heap, so that pointer stays valid.
struct XParsed
{
    bool match;
    std::unique_ptr<XGenericMessageDescription> description;
    std::unique_ptr<XGenericMessage> message;
};

XParsed xparse(const std::vector<XField>& fields, const Bytes& bytes)
{
    XParsed parsed;
    parsed.description = xdescription(fields);
    parsed.message = std::make_unique<XGenericMessage>(parsed.description.get());
    // The frame in a buffer of exactly its length: a read past the end shows under the sanitizers.
    auto raw = xraw(bytes);
    std::unique_ptr<unsigned char[]> exact(new unsigned char[raw.size() + 1]);
    std::memcpy(exact.get(), raw.data(), raw.size());
    // The buffer is freed when this function returns, so field values read afterwards must come
    // from the message's own storage.
    parsed.match = parsed.message->XinterpretMessageBuffer(exact.get(), (int) raw.size());
    return parsed;
}

// A field without a stored value and a field of length zero both give an empty list.
Bytes xfieldValue(const XParsed& parsed, int i)
{
    const auto* v = parsed.message->XgetFieldValue(i);
    return v != nullptr ? XbyteList(v, parsed.message->XgetFieldValueLength(i)) : Bytes {};
}

// Converts the stored bytes of one field according to its type. The field must exist in the
// description, because fieldList is used without a check.
juce::var xvalueOf(const XParsed& parsed, int i, int decimals = 0)
{
    juce::var value;
    XGenericMessage::xreadDataValue(parsed.description->fieldList[i]->dataType, decimals,
                                    parsed.description->fieldList[i]->stringTable, parsed.message->XgetFieldValue(i),
                                    parsed.message->XgetFieldValueLength(i), value);
    return value;
}
} // namespace

TEST(XGenericMessageParse, TerminatorsAndVariableTexts)
{
    XField text { DORMEK_GENERIC_FIELD_TEXT, -1 };
    text.term = 0x0D;
    XField next { DORMEK_GENERIC_FIELD_UINT8 };
    // Here the terminator ends the text but is not consumed, so the next field reads 0x0D. The
    // 0x05 is left over and the frame still matches.
    auto kept = xparse({ text, next }, { 0x41, 0x42, 0x0D, 0x05 });
    EXPECT_TRUE(kept.match);
    EXPECT_EQ(xfieldValue(kept, 0), xtext("AB"));
    EXPECT_EQ(xfieldValue(kept, 1), (Bytes { 0x0D }));

    text.readTerm = true;
    auto consumed = xparse({ text, next }, { 0x41, 0x42, 0x0D, 0x05 });
    EXPECT_EQ(xfieldValue(consumed, 1), (Bytes { 0x05 }));

    // The frame contains no 0x0D, so the text runs to the end of the received bytes.
    auto noTerminator = xparse({ text }, xtext("hello"));
    EXPECT_EQ(xfieldValue(noTerminator, 0), xtext("hello"));
}

TEST(XGenericMessageParse, ReceivedValuesByType)
{
    struct Case
    {
        const char* name;
        XField field;
        Bytes bytes;
        juce::var expected;
    };
    XField dbl { DORMEK_GENERIC_FIELD_DOUBLE };
    // The two cases that are not UTF-8 contain sequences cut short: E2 82 lacks its third byte and
    // becomes one U+FFFD, and FF becomes another. C5 announces a second byte that would lie beyond
    // the field, so the flag reads as 0.
    const std::vector<Case> cases = {
        { "true text", { DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE, -1 }, xtext("true"), 1 },
        { "yes is not true", { DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE, -1 }, xtext("yes"), 0 },
        { "hex digits", { DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT, -1 }, xtext("1A"), 26 },
        { "hex with x ignored", { DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT, -1 }, xtext("0x1A"), 26 },
        { "base 96", { DORMEK_GENERIC_FIELD_BASE96 }, { 0x12, 0x2A, 0x71, 0x60 }, 100000 },
        { "one-based", { DORMEK_GENERIC_FIELD_ONE_BASED_BYTE }, { 0x20 }, 1 },
        { "int text", { DORMEK_GENERIC_FIELD_INT32_TEXT, -1 }, xtext("  -17x"), -17 },
        { "int16 signed", { DORMEK_GENERIC_FIELD_INT16 }, { 0xFF, 0xFE }, -2 },
        { "uint16", { DORMEK_GENERIC_FIELD_UINT16 }, { 0xFF, 0xFE }, 65534 },
        { "int8", { DORMEK_GENERIC_FIELD_INT8 }, { 0xFF }, -1 },
        // Received bytes that are not UTF-8 become U+FFFD; nothing past the field is read.
        { "text that is not UTF-8", { DORMEK_GENERIC_FIELD_TEXT, -1 }, { 0x41, 0xE2, 0x82, 0xFF },
          juce::String(juce::CharPointer_UTF8("A\xef\xbf\xbd\xef\xbf\xbd")) },
        { "flag that is not UTF-8", { DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE, -1 }, { 0x54, 0x52, 0x55, 0xC5 }, 0 },
    };
    for (const auto& c : cases)
    {
        auto parsed = xparse({ c.field }, c.bytes);
        EXPECT_TRUE(parsed.match) << c.name;
        EXPECT_EQ(xvalueOf(parsed, 0), c.expected) << c.name;
    }
    // 12.34 as a big-endian double with one decimal gives 123.
    double number = 12.34;
    unsigned char be[8];
    std::memcpy(be, &number, 8);
    // The reversal gives high byte first on a little-endian host, which this test takes for
    // granted.
    std::reverse(be, be + 8);
    auto parsed = xparse({ dbl }, XbyteList(be, 8));
    // 12.34 times 10 is 123.4, and the fraction is dropped.
    EXPECT_EQ(xvalueOf(parsed, 0, 1), juce::var(123));
}

TEST(XGenericMessageParse, DecimalTextsBeyondTheRangeOfDoubleReadAsInfinityOrZero)
{
    // Exponents that overflowed the toolkit's integer while it read them; the value of a field is
    // then the int nearest to the number.
    const double inf = std::numeric_limits<double>::infinity();
    // The exponents lie just outside or far outside the range of int, which ends at 2147483647 and
    // -2147483648. In the last case the space and the carriage return are ignored, and 12.5,
    // midway between two integers, is expected to give 12.
    const struct
    {
        const char* text;
        double stored;
        int value;
    } cases[] = {
        { "1e9999999999", inf, std::numeric_limits<int>::max() },
        { "-1.5e2147483648", -inf, std::numeric_limits<int>::min() },
        { "1e-2147483649", 0.0, 0 },
        { " 12.5\r", 12.5, 12 },
    };
    const XField number { DORMEK_GENERIC_FIELD_DOUBLE_TEXT, -1 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto parsed = xparse({ number }, xtext(c.text));
        EXPECT_TRUE(parsed.match);
        const Bytes bytes = xfieldValue(parsed, 0);
        // A decimal text is stored as an 8-byte double, whatever its length on the wire. ASSERT
        // stops here on any other size, because the copy below reads 8 bytes.
        ASSERT_EQ(bytes.size(), 8u);
        const auto raw = xraw(bytes);
        double stored = 0;
        // A direct copy works because the stored double is in the host's byte order, unlike a
        // received binary double.
        std::memcpy(&stored, raw.data(), 8);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(xvalueOf(parsed, 0), juce::var(c.value));
    }
}

TEST(XGenericMessageParse, ValidationAndChecksums)
{
    XField constant { DORMEK_GENERIC_FIELD_UINT16 };
    // 258 is 0x0102, so only the bytes 01 02 match; the swapped pair shows that the content is
    // compared and not just the length.
    constant.defined = "258";
    constant.validate = true;
    EXPECT_TRUE(xparse({ constant }, { 1, 2 }).match);
    EXPECT_FALSE(xparse({ constant }, { 2, 1 }).match);

    XField text { DORMEK_GENERIC_FIELD_TEXT, 2 };
    text.csReq = true;
    text.csType = DORMEK_GENERIC_CHECKSUM_SUM_MOD96;
    XField sum { DORMEK_GENERIC_FIELD_CHECKSUM, 1 };
    sum.csType = DORMEK_GENERIC_CHECKSUM_SUM_MOD96;
    // 'A' and 'B' add up to 131, which gives 35 + 32 = 0x43 as in the build test. One more, 0x44,
    // must fail.
    EXPECT_TRUE(xparse({ text, sum }, { 0x41, 0x42, 0x43 }).match);
    EXPECT_FALSE(xparse({ text, sum }, { 0x41, 0x42, 0x44 }).match);
    // A frame that ends before its checksum field matches when everything before it did.
    EXPECT_TRUE(xparse({ text, sum }, { 0x41, 0x42 }).match);

    XField digits { DORMEK_GENERIC_FIELD_TEXT, 9 };
    digits.csReq = true;
    digits.csType = DORMEK_GENERIC_CHECKSUM_CRC16;
    XField crc { DORMEK_GENERIC_FIELD_CHECKSUM, 2 };
    crc.csType = DORMEK_GENERIC_CHECKSUM_CRC16;
    Bytes frame = xtext("123456789");
    frame.insert(frame.end(), { 0xBB, 0x3D });
    EXPECT_TRUE(xparse({ digits, crc }, frame).match);
    // Changes only the last CRC byte, so the mismatch can come from nothing but the checksum.
    frame.back() = 0x3E;
    EXPECT_FALSE(xparse({ digits, crc }, frame).match);
}

TEST(XGenericMessageParse, BuiltFramesParseBack)
{
    // Every frame the builder makes for a description is matched by the same description.
    XField head { DORMEK_GENERIC_FIELD_BINARY, 2 };
    head.defined = "AA 55";
    head.validate = true;
    head.csReq = true;
    head.csType = DORMEK_GENERIC_CHECKSUM_CRC16;
    XField value { DORMEK_GENERIC_FIELD_INT32, 4 };
    value.value = true;
    value.csReq = true;
    value.csType = DORMEK_GENERIC_CHECKSUM_CRC16;
    XField crc { DORMEK_GENERIC_FIELD_CHECKSUM, 2 };
    crc.csType = DORMEK_GENERIC_CHECKSUM_CRC16;
    crc.le = true;
    for (int v : { 0, 1, -1, 123456, -99999 })
    {
        // The frame has 8 bytes: two constant, four of value and two of CRC. Value 1 gives AA 55
        // 00 00 00 01 before the CRC, which covers all six. Both sides use the same fields, so
        // type and byte order agree.
        const Bytes frame = xbuild({ head, value, crc }, v);
        auto parsed = xparse({ head, value, crc }, frame);
        EXPECT_TRUE(parsed.match) << v;
        EXPECT_EQ(xvalueOf(parsed, 1), juce::var(v));
    }
}

TEST(XGenericMessageParse, NothingPastTheFrameIsRead)
{
    // Fixed-size fields and fixed-width texts that reach past the received bytes end the parse
    // without a match; every prefix of a valid frame is tried in a buffer of exactly its size.
    XField head { DORMEK_GENERIC_FIELD_BINARY, 3 };
    XField number { DORMEK_GENERIC_FIELD_INT64 };
    XField text { DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED, 6 };
    XField crc { DORMEK_GENERIC_FIELD_CHECKSUM, 4 };
    // The fields take 3, 8, 6 and 4 bytes, so they end at 3, 11, 17 and 21.
    const Bytes frame { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, '"', 'a', 'b', 0, 0, '"', 0, 0, 0, 0 };
    for (size_t n = 1; n < frame.size(); ++n)
    {
        auto parsed = xparse({ head, number, text, crc }, Bytes(frame.begin(), frame.begin() + (long) n));
        // A prefix that stops exactly between two fields matches although later fields are absent;
        // one that stops inside a field does not. Lengths 18 to 20 end inside the checksum and
        // must fail.
        const bool atBoundary = n == 3 || n == 11 || n == 17;
        EXPECT_EQ(parsed.match, atBoundary) << n;
    }
    // A text longer than the value buffer is not this message.
    XField variable { DORMEK_GENERIC_FIELD_TEXT, -1 };
    EXPECT_FALSE(xparse({ variable }, Bytes(3000, 'x')).match);
}

TEST(XGenericMessageParse, ProcessingProxyWritesKeysAndValue)
{
    XDSPGenericParameterID identity;
    // Three key positions of different types, all starting at 0, so that a write to any of them
    // can be seen.
    identity.keyAttr.XaddAttr((unsigned char) 0);
    identity.keyAttr.XaddAttr((int) 0);
    identity.keyAttr.XaddAttr((unsigned short) 0); // a type that the hard-coded byte does not fit

    XField channel { DORMEK_GENERIC_FIELD_ONE_BASED_BYTE };
    XField value { DORMEK_GENERIC_FIELD_UINT8 };
    auto description = xdescription({ channel, value });
    XGenericMessage message(description.get());
    // The temporary bytes live only until this statement ends, so the proxy read below works from
    // what the message stored.
    ASSERT_TRUE(message.XinterpretMessageBuffer(xraw({ 0x20, 0x0E }).data(), 2));

    XGenericProxyParamDescription proxy;
    // One entry per key position: -1 takes nothing from the message, and 0 takes position 1 from
    // field 0, the channel.
    proxy.keyFields = { -1, 0, -1 };
    const unsigned char hardcoded = 9;
    proxy.xaddHardcodedEntry(0, &hardcoded, 1, DORMEK_GENERIC_FIELD_UINT8);
    proxy.xaddHardcodedEntry(2, &hardcoded, 1, DORMEK_GENERIC_FIELD_UINT8);
    proxy.valueField = 1;
    // 0x0E masked with 0x0C leaves 0x0C, and shifting right by 2 gives 3. The mask is applied
    // before the shift.
    proxy.valueBitMask = 0x0C;
    proxy.valueBitShift = 2;
    juce::var result;
    ASSERT_TRUE(message.XreadMessageProxyParam(&proxy, &identity, result));
    EXPECT_EQ(result, juce::var(3));
    EXPECT_EQ(identity.keyAttr.positionList[0][0], 9);
    // The key is an int in the host's byte order. The received 0x20 minus 31 gives channel 1.
    int channelNumber = 0;
    std::memcpy(&channelNumber, identity.keyAttr.positionList[1], 4);
    EXPECT_EQ(channelNumber, 1);
    // The one-byte constant 9 does not fit the unsigned short key, so this key keeps its 0 and the
    // read as a whole still succeeds.
    EXPECT_EQ(identity.keyAttr.positionList[2][0], 0);
}

TEST(XGenericMessageProcessingList, SchedulingAndDuplicates)
{
    auto a = xdescription({ { DORMEK_GENERIC_FIELD_UINT8 } });
    auto b = xdescription({ { DORMEK_GENERIC_FIELD_UINT8 } });
    auto c = xdescription({ { DORMEK_GENERIC_FIELD_UINT8 } });
    // Declared after the descriptions, so it is destroyed before them, while its messages'
    // pointers are still valid.
    XGenericMessageProcessingList list(nullptr, "10.0.0.2", 5000, 0);
    list.XaddProcessingMessage(new XGenericMessage(a.get()), 1000, 400, 0);
    // The description decides what counts as a duplicate, even for a new message object. The first
    // entry keeps its timing, as its unchanged spacing of five polls below shows.
    list.XaddProcessingMessage(new XGenericMessage(a.get()), 50, 0, 0); // same description: ignored
    list.XaddProcessingMessage(new XGenericMessage(b.get()), 1000, 0, 0);
    list.XaddProcessingMessage(new XGenericMessage(c.get()), -1, 1000, 0);
    ASSERT_EQ(list.messages.size(), 3);

    // Each call to XisTimeout advances the state of its entry, so every index is polled exactly
    // once per step. An extra call would shift the expected steps.
    std::vector<std::vector<int>> due(3);
    for (int step = 1; step <= 12; ++step)
        for (int i = 0; i < 3; ++i)
            if (list.XisTimeout(i, 0))
                due[(size_t) i].push_back(step);
    EXPECT_EQ(due[0], (std::vector<int> { 2, 7, 12 }));
    EXPECT_EQ(due[1], (std::vector<int> { 1, 6, 11 }));
    // With -1 as its first number this entry falls due once and does not repeat within the twelve
    // steps.
    EXPECT_EQ(due[2], (std::vector<int> { 6 }));
    // Index 3 is one past the last entry and gives false.
    EXPECT_FALSE(list.XisTimeout(3, 0));
}
