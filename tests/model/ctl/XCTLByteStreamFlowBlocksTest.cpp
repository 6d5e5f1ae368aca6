#include <gtest/gtest.h>
#include <limits>
#include "model/ctl/XCTLByteStreamFlowBlocks.h"
#include "tests/model/ctl/XCTLByteStreamTestSupport.h"

using XCTLByteStreamFlowBlocksTest = XCTLByteStreamTest;

TEST_F(XCTLByteStreamFlowBlocksTest, TheIfStatementRaisesTheFirstConstantEqualToTheInput)
{
    auto block = xplaced<XCTLBIF____CComponent>(table, 800403, 3);
    xsend(*block, 0, 3, "0102");
    xsend(*block, 1, 3, "01");
    xsend(*block, 2, 3, "0102");
    xsend(*block, 255, 3, "ff"); // no module-wide constant: ignored
    struct XCase
    {
        const char* input;
        bool states[3];
        double matched;
    };
    const XCase cases[] = {
        { "0102", { true, false, false }, 1.0 },
        { "01", { false, true, false }, 2.0 },
        { "010203", { false, false, false }, 0.0 },
    };
    juce::int64 now = 1;
    for (const auto& c : cases)
    {
        table.set(C_in, xhex(c.input));
        const auto reports = table.pass(now++);
        EXPECT_EQ(reports.size(), 5) << c.input;
        EXPECT_EQ(reports[0], juce::String("/CTL/BIF____C/12/9/255/0/0=") + c.input);
        EXPECT_EQ((double) table.value(C_out), c.matched) << c.input;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((bool) table.value(C_out + 1 + i), c.states[i]) << c.input << " " << i;
    }
    // A new constant makes the next pass match the unchanged input again.
    xsend(*block, 0, 3, "010203");
    table.hold(C_in, xhex("010203"));
    EXPECT_EQ(table.pass(now++).size(), 5);
    EXPECT_EQ((double) table.value(C_out), 1.0);
}

TEST_F(XCTLByteStreamFlowBlocksTest, DelayedStreamsLeaveWhenDueOnePerPassOldestFirst)
{
    auto block = xplaced<XCTLBDELAY_CComponent>(table, 800404, 1);
    xsend(*block, 255, 2, "1000");
    table.pass(0);
    table.set(C_in, xhex("01"));
    EXPECT_EQ(table.pass(100), juce::StringArray({ "/CTL/BDELAY_C/12/9/0/0/0=01" }));
    table.set(C_in, xhex("02"));
    table.pass(200);
    EXPECT_TRUE(table.pass(1099).isEmpty());
    EXPECT_EQ(table.pass(1300), juce::StringArray({ "/CTL/BDELAY_C/12/9/0/0/1=01" }));
    EXPECT_EQ(table.pass(1301), juce::StringArray({ "/CTL/BDELAY_C/12/9/0/0/1=02" }));
    EXPECT_TRUE(block->pending[0].empty());
    // An empty stream equal to the empty last bytes is not reported, yet entered when flagged changed.
    XCTLTableDriver local;
    auto empty = xplaced<XCTLBDELAY_CComponent>(local, 800404, 1);
    local.pass(0);
    local.set(C_in, xhex(""));
    EXPECT_TRUE(local.pass(1).isEmpty());
    EXPECT_EQ(local.pass(5000), juce::StringArray({ "/CTL/BDELAY_C/12/9/0/0/1=" }));
}

TEST_F(XCTLByteStreamFlowBlocksTest, AShorterDelayLetsTheNewCopyOvertakeTheWaitingOne)
{
    auto block = xplaced<XCTLBDELAY_CComponent>(table, 800404, 1);
    xsend(*block, 0, 2, "5000");
    table.pass(0);
    table.set(C_in, xhex("03"));
    table.pass(1000); // due 6000
    xsend(*block, 0, 2, "200");
    table.pass(1100); // the present input again, due 1300
    ASSERT_EQ(block->pending[0].size(), 2u);
    EXPECT_EQ(table.pass(1300), juce::StringArray({ "/CTL/BDELAY_C/12/9/0/0/1=03" }));
    ASSERT_EQ(block->pending[0].size(), 1u);
    EXPECT_EQ(block->pending[0][0].due, 6000);
    EXPECT_TRUE(table.pass(5999).isEmpty());
    EXPECT_EQ(table.pass(6000).size(), 1);
}

TEST_F(XCTLByteStreamFlowBlocksTest, TheHolderPassesOnARisingEnableOrWhileEnabledInLevelMode)
{
    auto block = xplaced<XCTLBBUFFERCComponent>(table, 800405, 2);
    table.set(C_in, false);
    table.set(C_in + 1, xhex("0a"));
    EXPECT_EQ(table.pass(1), juce::StringArray({ "/CTL/BBUFFERC/12/9/0/0/1=0a" }));
    EXPECT_FALSE(table.isValid(C_out));
    // Rising edge: every valid input passes.
    table.set(C_in, true);
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BBUFFERC/12/9/255/0/0=1", "/CTL/BBUFFERC/12/9/0/0/2=0a" }));
    EXPECT_EQ(xslotText(C_out), "0a");
    // Enable stays true: inputs are only reported.
    table.set(C_in + 2, xhex("0b"));
    EXPECT_EQ(table.pass(3), juce::StringArray({ "/CTL/BBUFFERC/12/9/1/0/1=0b" }));
    EXPECT_FALSE(table.isValid(C_out + 1));
    // Level mode: every pass while enabled writes every valid input.
    xsend(*block, 255, 3, "1");
    EXPECT_EQ(table.pass(4), juce::StringArray({ "/CTL/BBUFFERC/12/9/0/0/2=0a", "/CTL/BBUFFERC/12/9/1/0/2=0b" }));
    EXPECT_EQ(xslotText(C_out + 1), "0b");
}

TEST_F(XCTLByteStreamFlowBlocksTest, QueuedStreamsLeaveOnePerPassInInputOrder)
{
    auto block = xplaced<XCTLBQUEUE_CComponent>(table, 800409, 3);
    table.set(C_in, xhex("01"));
    table.set(C_in + 1, xhex("02"));
    table.set(C_in + 2, xhex("03"));
    EXPECT_EQ(table.pass(1).size(), 4);
    EXPECT_EQ(xslotText(C_out), "01");
    table.pass(2);
    EXPECT_EQ(xslotText(C_out), "02");
    EXPECT_EQ(table.pass(3), juce::StringArray({ "/CTL/BQUEUE_C/12/9/255/0/1=03" }));
    EXPECT_TRUE(block->queue.empty());
    table.pass(4);
    EXPECT_TRUE(table.ran.empty());
    // The same bytes again with their changed flag are queued again.
    table.set(C_in, xhex("01"));
    EXPECT_EQ(table.pass(5).size(), 2);
}

TEST_F(XCTLByteStreamFlowBlocksTest, TheInputSelectorPassesTheSelectedInputOnly)
{
    auto block = xplaced<XCTLBINSEL_CComponent>(table, 800406, 4);
    const char* data[] = { "01", "02", "03", "04" };
    for (int i = 0; i < 4; ++i)
        table.set(C_in + 1 + i, xhex(data[i]));
    table.set(C_in, 2.9);
    const auto reports = table.pass(1);
    EXPECT_EQ(reports[0], "/CTL/BINSEL_C/12/9/255/0/0=2");
    EXPECT_EQ(reports[reports.size() - 1], "/CTL/BINSEL_C/12/9/255/0/2=02");
    // A change of another input is only reported; of the selected one, passed on.
    table.set(C_in + 3, xhex("33"));
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BINSEL_C/12/9/2/0/1=33" }));
    table.set(C_in + 2, xhex("22"));
    table.pass(3);
    EXPECT_EQ(xslotText(C_out), "22");
    // 0, 5, -1, not a number and beyond 32 bits select nothing; -1 is reported as an unsigned number.
    struct XCase
    {
        double select;
        const char* report;
    };
    const XCase cases[] = { { 0.0, "0" }, { 5.0, "5" }, { -1.0, "4294967295" },
                            { std::numeric_limits<double>::quiet_NaN(), "0" }, { -1.0, "4294967295" },
                            { 1e300, "0" } };
    juce::int64 now = 10;
    for (const auto& c : cases)
    {
        table.set(C_in, c.select);
        const auto selected = table.pass(now++);
        ASSERT_EQ(selected.size(), 1) << c.select;
        EXPECT_EQ(selected[0], juce::String("/CTL/BINSEL_C/12/9/255/0/0=") + c.report);
        EXPECT_FALSE(table.isChanged(C_out));
        EXPECT_EQ(xslotText(C_out), "22");
    }
    EXPECT_EQ(XCTLByteSelectorBase::XselectionOf(-2147483648.9), -2147483647 - 1);
    EXPECT_EQ(XCTLByteSelectorBase::XselectionOf(2147483648.0), 0);
}

TEST_F(XCTLByteStreamFlowBlocksTest, TheOutputSelectorWritesTheSelectedOutputAndTheOthersKeepTheirs)
{
    auto block = xplaced<XCTLBOUTSELCComponent>(table, 800407, 2);
    table.set(C_in, 1.0);
    table.set(C_in + 1, xhex("0a"));
    table.pass(1);
    EXPECT_EQ(xslotText(C_out), "0a");
    table.set(C_in, 2.0);
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/BOUTSELC/12/9/255/0/0=2", "/CTL/BOUTSELC/12/9/1/0/2=0a" }));
    EXPECT_EQ(xslotText(C_out + 1), "0a");
    table.set(C_in + 1, xhex("0b"));
    table.pass(3);
    EXPECT_EQ(xslotText(C_out), "0a");
    EXPECT_EQ(xslotText(C_out + 1), "0b");
}
