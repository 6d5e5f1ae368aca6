#include <gtest/gtest.h>
#include "model/ctl/XCTLByteStreamConvertors.h"
#include "tests/model/ctl/XCTLByteStreamTestSupport.h"

using XCTLByteStreamConvertorsTest = XCTLByteStreamTest;

TEST_F(XCTLByteStreamConvertorsTest, BytesEqualToTheConstantGiveTrue)
{
    auto block = xplaced<XCTLBTOL___CComponent>(table, 800506, 1);
    xsend(*block, 255, 2, "4f4e");
    struct XCase
    {
        const char* input;
        bool state;
    };
    const XCase cases[] = { { "4f4e", true }, { "4f4e00", false }, { "", false }, { "4f", false } };
    juce::int64 now = 1;
    for (const auto& c : cases)
    {
        table.set(C_in, juce::var(xbytes(c.input)));
        const auto reports = table.pass(now++);
        ASSERT_FALSE(reports.isEmpty()) << c.input;
        EXPECT_EQ(reports[reports.size() - 1], juce::String("/CTL/BTOL___C/12/9/0/0/1=") + (c.state ? "1" : "0"));
        EXPECT_EQ((bool) table.value(C_out), c.state) << c.input;
    }
    // An empty constant matches only the empty stream.
    xsend(*block, 0, 2, "");
    table.set(C_in, juce::var(xbytes("")));
    table.pass(now++);
    EXPECT_TRUE((bool) table.value(C_out));
}

TEST_F(XCTLByteStreamConvertorsTest, LeadingBytesAreReadByTypeAndByteOrderNeverPastTheInput)
{
    struct XCase
    {
        const char* input;
        int type;
        bool swap;
        double value;
    };
    const XCase cases[] = {
        { "0102", 1, false, 513.0 },
        { "0102", 1, true, 258.0 },
        { "0102", 0, true, 1.0 },     // one byte: no order
        { "ff", 0, false, -1.0 },
        { "ffff", 1, false, -1.0 },
        { "feffffff", 2, false, -2.0 },
        { "0000803f", 3, false, 1.0 },
        { "3f800000", 3, true, 1.0 },
        { "000000000000f03f99", 4, false, 1.0 }, // bytes beyond the width are ignored
        { "01", 3, false, 0.0 },      // shorter than the type: 0, nothing read beyond
        { "010203", 2, true, 0.0 },
        { "0102", 5, false, 0.0 },    // no such type
        { "0102", -1, false, 0.0 },
    };
    for (const auto& c : cases)
    {
        // The short inputs live in blocks of their own size so that an address check sees any overread.
        const juce::MemoryBlock bytes = xbytes(c.input);
        EXPECT_EQ(XCTLBTON___CComponent::XreadNumber(bytes, c.type, c.swap), c.value)
            << c.input << " type " << c.type << " swap " << c.swap;
    }
}

TEST_F(XCTLByteStreamConvertorsTest, AnEmptyInputEndsTheBinaryConvertorsPass)
{
    auto block = xplaced<XCTLBTON___CComponent>(table, 800507, 2);
    xsend(*block, 255, 3, "1");
    xsend(*block, 0, 2, "1");
    EXPECT_TRUE(block->swap);
    table.set(C_in, juce::var(xbytes("")));
    table.set(C_in + 1, juce::var(xbytes("0102")));
    table.pass(1);
    EXPECT_FALSE(table.isValid(C_out));
    EXPECT_FALSE(table.isValid(C_out + 1));
    EXPECT_FALSE(block->XisUpdatePending());
    // Channel 0 filled: both channels convert.
    table.set(C_in, juce::var(xbytes("0001")));
    const auto reports = table.pass(2);
    EXPECT_EQ((double) table.value(C_out), 1.0);
    EXPECT_TRUE(reports.contains("/CTL/BTON___C/12/9/0/0/0=0001"));
    // Channel 255 names no channel of the per-channel input parameter.
    xsend(*block, 255, 0, "0a");
    EXPECT_FALSE(block->XisUpdatePending());
    EXPECT_EQ(block->lastInputs[0], xbytes("0001"));
}

TEST_F(XCTLByteStreamConvertorsTest, TextIsReadUpToTheFirstZeroByte)
{
    struct XCase
    {
        juce::MemoryBlock input;
        int type;
        double value;
    };
    const auto text = [](const char* characters, size_t size) { return juce::MemoryBlock(characters, size); };
    const XCase cases[] = {
        { text(" 42abc", 6), 0, 42.0 },
        { text("300", 3), 0, 300.0 }, // no limit to eight bits
        { text("3.25", 4), 0, 3.0 },
        { text("3.25", 4), 3, 3.25 },
        { text("0.1", 3), 3, (double) 0.1f },
        { text("0.1", 3), 4, 0.1 },
        { text("12\0" "34", 5), 2, 12.0 },
        { text("\0" "7", 2), 1, 0.0 },
        { text("", 0), 4, 0.0 },
        { text("-8", 2), 1, -8.0 },
        { text("abc", 3), 4, 0.0 },
        { text("5", 1), 9, 0.0 },
        { text("99999999999", 11), 0, 1215752191.0 }, // as a 32-bit integer holds it (modulo 2^32)
        { text("5e-4294967297", 13), 4, 0.0 },         // a ten-digit exponent is read whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(XCTLBSTON__CComponent::XreadText(c.input, c.type), c.value)
            << c.input.toString() << " type " << c.type;
}

TEST_F(XCTLByteStreamConvertorsTest, TheTextConvertorReportsItsInputAndValue)
{
    auto block = xplaced<XCTLBSTON__CComponent>(table, 800508, 1);
    xsend(*block, 0, 2, "3");
    table.set(C_in, juce::var(juce::MemoryBlock("3.25", 4)));
    EXPECT_EQ(table.pass(1), juce::StringArray({ "/CTL/BSTON__C/12/9/0/0/0=332e3235", "/CTL/BSTON__C/12/9/0/0/1=3.25" }));
    EXPECT_EQ((double) table.value(C_out), 3.25);
    // A setting makes the next pass convert the present input again without reporting it.
    xsend(*block, 0, 2, "0");
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BSTON__C/12/9/0/0/1=3" }));
    xsend(*block, 0, 7, "0");
    EXPECT_FALSE(block->XisUpdatePending());
}
