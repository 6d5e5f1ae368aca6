#include <gtest/gtest.h>
#include <cmath>
#include "model/ctl/XCTLNumericBlocks.h"
#include "tests/model/ctl/XCTLTestSupport.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;
} // namespace

class XCTLNumericBlocksTest : public XCTLBlockTest
{
protected:
    XCTLTableDriver table;
};

TEST_F(XCTLNumericBlocksTest, AddWaitsForEveryInputAndReportsOnlyValuesThatDiffer)
{
    auto add = xplaced<XCTLNADD___CComponent>(table, 800304, 3);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(table.pass(1000).isEmpty()); // initialisation alone writes nothing
    table.set(C_in, 1.5);
    table.set(C_in + 1, 2.5);
    EXPECT_EQ(table.pass(1001), juce::StringArray({ "/CTL/NADD___C/12/9/0/0/0=1.5", "/CTL/NADD___C/12/9/1/0/0=2.5" }));
    EXPECT_FALSE(table.isValid(C_out));
    table.set(C_in + 2, 1);
    EXPECT_EQ(table.pass(1002), juce::StringArray({ "/CTL/NADD___C/12/9/2/0/0=1", "/CTL/NADD___C/12/9/255/0/1=5" }));
    EXPECT_EQ((double) table.value(C_out), 5.0);
    // A network update only schedules a pass: no output, no report.
    juce::String text("9");
    add->XupdateModuleParamFromNetwork(0, 0, 0, text);
    EXPECT_TRUE(table.pass(1003).isEmpty());
}

TEST_F(XCTLNumericBlocksTest, NumberTextsReadWholeWhateverTheirExponent)
{
    struct XCase
    {
        const char* text;
        double value;
    };
    const XCase cases[] = { { " 2.5e1x", 25.0 }, { "5e-4294967297", 0.0 }, { "-5e4294967297", -INFINITY }, { "x", 0.0 } };
    for (const auto& c : cases)
        EXPECT_EQ(XCTLNumericBlock::XreadNumberText(c.text), c.value) << c.text;
}

TEST_F(XCTLNumericBlocksTest, MultiplyFoldsFromOne)
{
    auto mult = xplaced<XCTLNMULT__CComponent>(table, 800306, 2);
    table.set(C_in, 3);
    table.set(C_in + 1, -2.5);
    table.pass(1000);
    EXPECT_EQ((double) table.value(C_out), -7.5);
}

TEST_F(XCTLNumericBlocksTest, SubtractReportsTheChangedMinuendAndTheResultOnly)
{
    auto sub = xplaced<XCTLNSUB___CComponent>(table, 800305, 2);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->numInputPoints, 3);
    table.set(C_in, 10);
    table.set(C_in + 1, 3);
    table.set(C_in + 2, 2);
    EXPECT_EQ(table.pass(1000).size(), 4);
    EXPECT_EQ((double) table.value(C_out), 5.0);
    table.set(C_in, 11);
    EXPECT_EQ(table.pass(1001), juce::StringArray({ "/CTL/NSUB___C/12/9/255/0/0=11", "/CTL/NSUB___C/12/9/255/0/2=6" }));
}

TEST_F(XCTLNumericBlocksTest, DivideGivesAnIntegerResultAndARemainderOrNothing)
{
    struct XCase
    {
        double dividend, divisor;
        bool written;
        int result;
        double remainder;
    };
    const XCase cases[] = {
        { 7, 2, true, 3, 1 },      { -7, 2, true, -3, -1 },        { 7.5, 2, true, 3, 1.5 },
        { 7, 0, false, 0, 0 },     { 1e300, 1e-300, false, 0, 0 }, { 3e9, 1, false, 0, 0 },
        { -2147483648.0, 1, true, -2147483647 - 1, 0 },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto div = xplaced<XCTLNDIV___CComponent>(local, 800307, 1);
        local.hold(C_out, 42); // what a refused division leaves in place
        local.hold(C_out + 1, 43);
        local.set(C_in, c.dividend);
        local.set(C_in + 1, c.divisor);
        const auto reports = local.pass(1000);
        if (!c.written)
        {
            EXPECT_EQ((int) local.value(C_out), 42) << c.dividend << "/" << c.divisor;
            EXPECT_EQ((int) local.value(C_out + 1), 43);
            EXPECT_FALSE(local.isChanged(C_out));
            for (const auto& report : reports)
                EXPECT_FALSE(report.startsWith("/CTL/NDIV___C/12/9/255/0/2") || report.startsWith("/CTL/NDIV___C/12/9/255/0/3"))
                    << report;
            continue;
        }
        ASSERT_TRUE(local.value(C_out).isInt()) << c.dividend;
        EXPECT_EQ((int) local.value(C_out), c.result);
        EXPECT_EQ((double) local.value(C_out + 1), c.remainder);
        EXPECT_EQ(reports[reports.size() - 2], "/CTL/NDIV___C/12/9/255/0/2=" + juce::String(c.result));
    }
}

TEST_F(XCTLNumericBlocksTest, RangeConvertorMapsBothWaysAndSkipsUnchangedInputs)
{
    struct XCase
    {
        double inHigh, inLow, outHigh, outLow, input, output;
    };
    const XCase cases[] = {
        { 0, 10, 0, 100, 5, 50 },  { 0, 10, 0, 100, -1, 0 }, { 0, 10, 0, 100, 11, 100 },
        { 10, 0, 100, 0, 5, 100 }, { 10, 0, 100, 0, 11, 0 },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto conv = xplaced<XCTLNRCONV_CComponent>(local, 800301, 1);
        ASSERT_NE(conv, nullptr);
        juce::String texts[] = { juce::String(c.inHigh), juce::String(c.inLow), juce::String(c.outHigh), juce::String(c.outLow) };
        for (unsigned char p = 2; p <= 5; ++p)
            conv->XupdateModuleParamFromNetwork(255, 0, p, texts[p - 2]);
        local.set(C_in, c.input);
        local.pass(1000);
        EXPECT_EQ((double) local.value(C_out), c.output) << c.input;
        local.hold(C_in, c.input);
        EXPECT_TRUE(local.pass(1001).isEmpty());
    }
}

TEST_F(XCTLNumericBlocksTest, ConstantUpdateRewritesEveryOutputAndChannelsOutsideAreIgnored)
{
    auto constant = xplaced<XCTLNCONST_CComponent>(table, 800300, 3);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(table.pass(1000).size(), 3);
    EXPECT_TRUE(table.pass(1001).isEmpty());
    juce::String seven("7.25");
    constant->XupdateModuleParamFromNetwork(1, 0, 0, seven);
    EXPECT_EQ(table.pass(1002), juce::StringArray({ "/CTL/NCONST_C/12/9/0/0/0=0", "/CTL/NCONST_C/12/9/1/0/0=7.25",
                                                    "/CTL/NCONST_C/12/9/2/0/0=0" }));
    EXPECT_EQ((double) table.value(C_out + 1), 7.25);
    for (unsigned char channel : { 3, 255 })
    {
        constant->XupdateModuleParamFromNetwork(channel, 0, 0, seven);
        EXPECT_FALSE(constant->XisUpdatePending()) << (int) channel;
    }
    EXPECT_EQ(constant->constants.size(), 3);
}

TEST_F(XCTLNumericBlocksTest, IncrementStepsOnFallingInputsWithinItsLimits)
{
    auto inc = xplaced<XCTLNINC___CComponent>(table, 800309);
    ASSERT_NE(inc, nullptr);
    juce::String one("1"), three("3");
    inc->XupdateModuleParamFromNetwork(255, 0, 4, one);
    inc->XupdateModuleParamFromNetwork(255, 0, 6, three);
    EXPECT_EQ(table.pass(1000), juce::StringArray({ "/CTL/NINC___C/12/9/255/0/3=0" }));
    juce::StringArray results;
    for (int pulse = 0; pulse < 4; ++pulse)
    {
        table.set(C_in + 1, true);
        const auto rise = table.pass(2000 + pulse * 2);
        EXPECT_EQ(rise, juce::StringArray({ "/CTL/NINC___C/12/9/255/0/1=1" }));
        table.set(C_in + 1, false);
        table.pass(2001 + pulse * 2);
        results.add(juce::String((double) table.value(C_out)));
    }
    EXPECT_EQ(results, juce::StringArray({ "1", "2", "3", "3" }));
    table.set(C_in, true);
    table.pass(3000);
    table.set(C_in, false);
    table.pass(3001);
    EXPECT_EQ((double) table.value(C_out), 0.0);
}

TEST_F(XCTLNumericBlocksTest, IncrementLimitsApplyOnlyInTheDirectionOfTheStep)
{
    auto inc = xplaced<XCTLNINC___CComponent>(table, 800309);
    juce::String one("1"), lower("5"), upper("9");
    inc->XupdateModuleParamFromNetwork(255, 0, 4, one);
    inc->XupdateModuleParamFromNetwork(255, 0, 5, lower);
    inc->XupdateModuleParamFromNetwork(255, 0, 6, upper);
    table.pass(1000);
    table.set(C_in + 1, true);
    table.pass(1001);
    table.set(C_in + 1, false);
    table.pass(1002);
    EXPECT_EQ((double) table.value(C_out), 1.0);
    table.set(C_in + 2, true);
    table.pass(1003);
    table.set(C_in + 2, false);
    table.pass(1004);
    EXPECT_EQ((double) table.value(C_out), 5.0);
}
