#include <gtest/gtest.h>
#include "tests/model/ctl/XCTLByteStreamTestSupport.h"

using XCTLByteStreamBlocksTest = XCTLByteStreamTest;

TEST_F(XCTLByteStreamBlocksTest, AConstantIsWrittenOnceAndAgainAfterANetworkSetting)
{
    auto constant = xplaced<XCTLBCONST_CComponent>(table, 800400, 2);
    // The empty constant is written as an empty stream and reported with the empty text.
    EXPECT_EQ(table.pass(1), juce::StringArray({ "/CTL/BCONST_C/12/9/0/0/0=", "/CTL/BCONST_C/12/9/1/0/0=" }));
    EXPECT_EQ(xslotText(C_out), "");
    EXPECT_TRUE(table.isValid(C_out + 1));
    // Valid outputs and nothing pending: the block is not due.
    EXPECT_TRUE(table.pass(2).isEmpty());
    EXPECT_TRUE(table.ran.empty());
    // Channel 255 and channels outside the block name no constant; channel 1 does.
    xsend(*constant, 255, 0, "ff");
    xsend(*constant, 2, 0, "ff");
    xsend(*constant, 1, 1, "ff");
    EXPECT_FALSE(constant->XisUpdatePending());
    xsend(*constant, 1, 0, "0a0B");
    EXPECT_EQ(table.pass(3), juce::StringArray({ "/CTL/BCONST_C/12/9/0/0/0=", "/CTL/BCONST_C/12/9/1/0/0=0a0b" }));
    EXPECT_EQ(xslotText(C_out + 1), "0a0b");
}

TEST_F(XCTLByteStreamBlocksTest, TheFixedExtractorCutsInclusiveRangesWithinTheInput)
{
    auto extractor = xplaced<XCTLBEXTRA_CComponent>(table, 800401, 5);
    struct XRange
    {
        const char* from;
        const char* to;
        const char* expected;
    };
    const XRange ranges[] = {
        { "0", "0", "00" },               // the first byte
        { "5", "3", "" },                 // To before From
        { "12", "20", "" },               // past the end of ten bytes
        { "2", "1024", "0203040506070809" }, // To past the end: the rest
        { "-3", "2", "" },                // a negative From cuts nothing
    };
    for (unsigned char i = 0; i < 5; ++i)
    {
        xsend(*extractor, i, 2, ranges[i].from);
        xsend(*extractor, i, 3, ranges[i].to);
    }
    table.set(C_in, xhex("00010203040506070809"));
    const auto reports = table.pass(1);
    ASSERT_EQ(reports.size(), 6);
    EXPECT_EQ(reports[0], "/CTL/BEXTRA_C/12/9/255/0/0=00010203040506070809");
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(xslotText(C_out + i), ranges[i].expected) << i;
        EXPECT_EQ(reports[i + 1], "/CTL/BEXTRA_C/12/9/" + juce::String(i) + "/0/1=" + ranges[i].expected);
    }
    // The same bytes again with the changed flag: reported and cut again.
    table.set(C_in, xhex("00010203040506070809"));
    EXPECT_EQ(table.pass(2).size(), 6);
    // Unchanged and nothing pending: not due. A setting: cut again, the input not reported.
    EXPECT_TRUE(table.pass(3).isEmpty());
    xsend(*extractor, 0, 3, "1");
    const auto recut = table.pass(4);
    ASSERT_EQ(recut.size(), 5);
    EXPECT_EQ(recut[0], "/CTL/BEXTRA_C/12/9/0/0/1=0001");
    // An input slot that holds no byte stream is skipped.
    table.set(C_in, juce::var("0102"));
    EXPECT_TRUE(table.pass(5).isEmpty());
    EXPECT_EQ(xslotText(C_out), "0001");
}

TEST_F(XCTLByteStreamBlocksTest, TheVariableExtractorWalksOneCursorOverTheChannels)
{
    struct XField
    {
        const char* mode;
        const char* width;
        const char* terminator;
    };
    struct XCase
    {
        const char* input;
        std::vector<XField> fields;
        std::vector<juce::String> expected;
    };
    const XCase cases[] = {
        // "AB,CD": up to the comma, one fixed byte, up to the comma (none left: the rest), then the end.
        { "41422c4344", { { "1", "1", "44" }, { "0", "1", "0" }, { "1", "1", "44" }, { "1", "1", "44" } },
          { "4142", "2c", "4344", "" } },
        // The terminator is not consumed: a second field with the same terminator is empty.
        { "41422c4344", { { "1", "1", "44" }, { "1", "1", "44" }, { "0", "9", "0" } }, { "4142", "", "2c4344" } },
        // No terminator: the whole input; a fixed width beyond the end: the rest.
        { "414243", { { "0", "1", "0" }, { "1", "1", "255" }, { "0", "5", "0" } }, { "41", "4243", "" } },
        // A width below 1 from the network takes nothing.
        { "4142", { { "0", "-4", "0" }, { "0", "100", "0" } }, { "", "4142" } },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto extractor = xplaced<XCTLBEXVAR_CComponent>(local, 800408, (int) c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i)
        {
            xsend(*extractor, (unsigned char) i, 2, c.fields[i].mode);
            xsend(*extractor, (unsigned char) i, 3, c.fields[i].width);
            xsend(*extractor, (unsigned char) i, 4, c.fields[i].terminator);
        }
        local.set(C_in, xhex(c.input));
        EXPECT_EQ(local.pass(1).size(), (int) c.fields.size() + 1) << c.input;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const juce::MemoryBlock* bytes = local.value(C_out + (int) i).getBinaryData();
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(XCTLByteStreams::Xtext(*bytes), c.expected[i]) << c.input << " field " << i;
        }
    }
}

TEST_F(XCTLByteStreamBlocksTest, TheCombinerJoinsInputsOnlyWhileAllAreValidAndOneIsNew)
{
    auto combiner = xplaced<XCTLBCOMB__CComponent>(table, 800402, 3);
    // One input not valid: the others are reported, nothing is written.
    table.set(C_in, xhex("01"));
    table.set(C_in + 2, xhex("0405"));
    EXPECT_EQ(table.pass(1), juce::StringArray({ "/CTL/BCOMB__C/12/9/0/0/0=01", "/CTL/BCOMB__C/12/9/2/0/0=0405" }));
    EXPECT_FALSE(table.isValid(C_out));
    // A valid slot holding no byte stream adds nothing and keeps the output allowed.
    table.set(C_in + 1, juce::var(3.5));
    EXPECT_TRUE(table.pass(2).isEmpty());
    table.set(C_in + 1, xhex("0203"));
    EXPECT_EQ(table.pass(3),
              juce::StringArray({ "/CTL/BCOMB__C/12/9/1/0/0=0203", "/CTL/BCOMB__C/12/9/255/0/1=0102030405" }));
    EXPECT_EQ(xslotText(C_out), "0102030405");
    // All valid, none new: a pass asked for alone sends nothing again.
    combiner->XrequestProcess();
    EXPECT_TRUE(table.pass(4).isEmpty());
    EXPECT_FALSE(table.isChanged(C_out));
    EXPECT_FALSE(combiner->XisUpdatePending());
}

TEST_F(XCTLByteStreamBlocksTest, EveryByteStreamRowBuildsItsOwnBlock)
{
    EXPECT_NE(xblock<XCTLBCONST_CComponent>(800400), nullptr);
    EXPECT_NE(xblock<XCTLBEXTRA_CComponent>(800401), nullptr);
    EXPECT_NE(xblock<XCTLBEXVAR_CComponent>(800408), nullptr);
    EXPECT_NE(xblock<XCTLBCOMB__CComponent>(800402), nullptr);
}
