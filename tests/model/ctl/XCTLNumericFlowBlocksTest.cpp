#include <gtest/gtest.h>
#include "model/ctl/XCTLNumericFlowBlocks.h"
#include "tests/model/ctl/XCTLTestSupport.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;

void xsend(XCTLModuleComponent& block, unsigned char channel, unsigned char parameter, const juce::String& text)
{
    juce::String value(text);
    block.XupdateModuleParamFromNetwork(channel, 0, parameter, value);
}
} // namespace

class XCTLNumericFlowBlocksTest : public XCTLBlockTest
{
protected:
    XCTLTableDriver table;
};

TEST_F(XCTLNumericFlowBlocksTest, IfStatementMatchesTheFirstConditionOnThousandths)
{
    auto nif = xplaced<XCTLNIF____CComponent>(table, 800302, 3);
    ASSERT_NE(nif, nullptr);
    ASSERT_EQ(nif->lastStates.size(), 3);
    const struct
    {
        int op;
        const char* constant;
    } conditions[] = { { 2, "10" }, { 2, "5" }, { 0, "7" } };
    for (unsigned char i = 0; i < 3; ++i)
    {
        xsend(*nif, i, 3, juce::String(conditions[i].op));
        xsend(*nif, i, 4, conditions[i].constant);
    }
    struct XCase
    {
        double x;
        double matched;
        bool states[3];
    };
    const XCase cases[] = {
        { 12, 1, { true, false, false } }, { 7, 2, { false, true, false } }, { 3, 0, { false, false, false } },
        { 1e300, 0, { false, false, false } },
    };
    for (const auto& c : cases)
    {
        table.set(C_in, c.x);
        const auto reports = table.pass(1000);
        EXPECT_EQ((double) table.value(C_out), c.matched) << c.x;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((bool) table.value(C_out + 1 + i), c.states[i]) << c.x << " " << i;
        EXPECT_EQ(reports[reports.size() - 1], "/CTL/NIF____C/12/9/255/0/1=" + juce::String(c.matched));
    }
    // Thousandths: 0.5004 equals 0.5, 0.4999 does not.
    xsend(*nif, 0, 3, "0");
    xsend(*nif, 0, 4, "0.5");
    for (const auto& [x, holds] : { std::pair<double, bool> { 0.5004, true }, { 0.4999, false } })
    {
        table.set(C_in, x);
        table.pass(1001);
        EXPECT_EQ((bool) table.value(C_out + 1), holds) << x;
    }
    // A per-condition value for channel 255 or for a channel beyond the conditions is ignored.
    table.pass(1002);
    xsend(*nif, 255, 4, "1");
    xsend(*nif, 3, 4, "1");
    EXPECT_FALSE(nif->XisUpdatePending());
}

TEST_F(XCTLNumericFlowBlocksTest, DelayEmitsDueEntriesOldestFirstOnePerPass)
{
    auto delay = xplaced<XCTLNDELAY_CComponent>(table, 800303, 1);
    ASSERT_NE(delay, nullptr);
    xsend(*delay, 255, 2, "1000");
    table.set(C_in, 1);
    table.pass(0);
    table.set(C_in, 2);
    table.pass(10);
    EXPECT_FALSE(table.isValid(C_out));
    EXPECT_TRUE(delay->XneedToProcessModule(nullptr));
    table.pass(2000);
    EXPECT_EQ((double) table.value(C_out), 1.0);
    table.pass(2001);
    EXPECT_EQ((double) table.value(C_out), 2.0);
    // A long delay and then a short one: the short entry falls due first and leaves first.
    xsend(*delay, 255, 2, "5000");
    table.set(C_in, 3);
    table.pass(3000);
    xsend(*delay, 255, 2, "200");
    table.set(C_in, 4);
    table.pass(3001);
    table.pass(3300);
    EXPECT_EQ((double) table.value(C_out), 4.0);
    table.pass(8001);
    EXPECT_EQ((double) table.value(C_out), 3.0);
}

TEST_F(XCTLNumericFlowBlocksTest, HolderPassesOnEdgeOrLevel)
{
    for (bool level : { false, true })
    {
        XCTLTableDriver local;
        auto holder = xplaced<XCTLNBUFFERCComponent>(local, 800311, 1);
        ASSERT_NE(holder, nullptr);
        xsend(*holder, 255, 3, level ? "1" : "0");
        local.set(C_in + 1, 5);
        local.set(C_in, true);
        local.pass(1000);
        EXPECT_EQ((double) local.value(C_out), 5.0) << level;
        local.hold(C_in, true);
        local.set(C_in + 1, 6);
        local.pass(1001);
        EXPECT_EQ((double) local.value(C_out), level ? 6.0 : 5.0) << level;
        local.set(C_in, false);
        local.set(C_in + 1, 7);
        local.pass(1002);
        EXPECT_EQ((double) local.value(C_out), level ? 6.0 : 5.0) << level;
    }
}

TEST_F(XCTLNumericFlowBlocksTest, QueueReleasesOneValuePerPassInInputOrder)
{
    auto queue = xplaced<XCTLNQUEUE_CComponent>(table, 800314, 3);
    ASSERT_NE(queue, nullptr);
    table.set(C_in, 1);
    table.set(C_in + 1, 2);
    table.set(C_in + 2, 3);
    juce::StringArray outputs;
    for (int pass = 0; pass < 3; ++pass)
    {
        table.pass(1000 + pass);
        outputs.add(juce::String((double) table.value(C_out)));
    }
    EXPECT_EQ(outputs, juce::StringArray({ "1", "2", "3" }));
    table.pass(1003);
    EXPECT_FALSE(table.isChanged(C_out)); // the queue is empty again
}

TEST_F(XCTLNumericFlowBlocksTest, SelectorsPickTheTruncatedSelection)
{
    struct XCase
    {
        double select;
        bool picked;
        double value;
    };
    const XCase cases[] = { { 2.9, true, 20 }, { 0, false, 0 }, { 5, false, 0 }, { -1, false, 0 }, { 1e12, false, 0 } };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto insel = xplaced<XCTLNINSEL_CComponent>(local, 800312, 3);
        ASSERT_NE(insel, nullptr);
        for (int j = 0; j < 3; ++j)
            local.set(C_in + 1 + j, 10.0 * (j + 1));
        local.set(C_in, c.select);
        const auto reports = local.pass(1000);
        EXPECT_EQ(local.isValid(C_out), c.picked) << c.select;
        if (c.picked)
        {
            EXPECT_EQ((double) local.value(C_out), c.value);
        }
        if (c.select == -1)
        {
            EXPECT_EQ(reports[0], "/CTL/NINSEL_C/12/9/255/0/0=4294967295");
        }
    }
    auto outsel = xplaced<XCTLNOUTSELCComponent>(table, 800313, 3);
    ASSERT_NE(outsel, nullptr);
    table.set(C_in, 2.9);
    table.set(C_in + 1, 42);
    table.pass(1000);
    EXPECT_EQ((double) table.value(C_out + 1), 42.0);
    EXPECT_FALSE(table.isValid(C_out));
}
