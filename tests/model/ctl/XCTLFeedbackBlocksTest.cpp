#include <gtest/gtest.h>
#include <limits>
#include "model/ctl/XCTLFeedbackBlocks.h"
#include "tests/model/ctl/XCTLTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;

void xsend(XCTLModuleComponent& block, unsigned char channel, unsigned char parameter, const char* text)
{
    juce::String value(text);
    block.XupdateModuleParamFromNetwork(channel, 0, parameter, value);
}

juce::var xbytes(std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (int b : bytes)
        block.append(&b, 1); // little-endian: the low byte
    return juce::var(block);
}
} // namespace

class XCTLFeedbackBlocksTest : public XCTLBlockTest
{
protected:
    XCTLTableDriver table;
};

TEST_F(XCTLFeedbackBlocksTest, TheInitialValueFillsAnEmptyOutputAndInputsLeaveOnePassLater)
{
    auto feedback = xplaced<XCTLLFB____CComponent>(table, 800600, 1, [](XCTLLFB____CComponent& block) {
        juce::var one(1);
        ASSERT_TRUE(block.XsetCurrentValue(0, 0, 0, 2, one));
    });
    // Pass 1: the initial state, unreported.
    EXPECT_TRUE(table.pass(1).isEmpty());
    EXPECT_TRUE(table.isValid(C_out) && table.isChanged(C_out));
    EXPECT_TRUE((bool) table.value(C_out));
    // Pass k: the input turns true and is reported after the pass; the output is left alone.
    table.set(C_in, true);
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/LFB____C/12/9/0/0/0=1" }));
    EXPECT_FALSE(table.isChanged(C_out));
    // k + 1: the output takes it; k + 2: not written again.
    EXPECT_TRUE(table.pass(3).isEmpty());
    EXPECT_TRUE(table.isChanged(C_out));
    EXPECT_TRUE((bool) table.value(C_out));
    table.pass(4);
    EXPECT_FALSE(table.isChanged(C_out));
    // An unchanged value with its changed flag is not reported, yet the output is rewritten.
    table.set(C_in, true);
    EXPECT_TRUE(table.pass(5).isEmpty());
    table.pass(6);
    EXPECT_TRUE(table.isChanged(C_out));
}

TEST_F(XCTLFeedbackBlocksTest, NotANumberIsAlwaysNewAndNonBinaryBytesAreSkipped)
{
    struct XCase
    {
        DormekObjectID id;
        juce::var input;
        int reports[2]; // in the first and second pass that delivers the input
        bool pending;
    };
    const XCase cases[] = {
        { 800601, std::numeric_limits<double>::quiet_NaN(), { 1, 1 }, true },
        { 800601, 0.0, { 0, 0 }, true }, // equal to the last input: pending, not reported
        { 800602, juce::var("0a0b"), { 0, 0 }, false },
        { 800602, xbytes({ 10, 11 }), { 1, 0 }, true },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto block = xplaced(local, c.id, 1);
        local.pass(1);
        for (int k = 0; k < 2; ++k)
        {
            local.set(C_in, c.input);
            const auto reports = local.pass(2 + 2 * k);
            EXPECT_EQ(reports.size(), c.reports[k]) << c.id << " " << c.input.toString();
            local.pass(3 + 2 * k);
            EXPECT_EQ(local.isChanged(C_out), c.pending) << c.id << " " << c.input.toString();
        }
    }
}

TEST_F(XCTLFeedbackBlocksTest, AStoreBlockPassesNewInputsAndReportsThemTwice)
{
    auto store = xplaced<XCTLLSTORE_CComponent>(table, 800603, 1, [](XCTLLSTORE_CComponent& block) {
        juce::var one(1);
        ASSERT_TRUE(block.XsetCurrentValue(5, 0, 0, 2, one)); // a stored state
    });
    // No value on the output until the input first delivers a new one.
    table.set(C_in, false);
    EXPECT_TRUE(table.pass(1).isEmpty());
    EXPECT_FALSE(table.isValid(C_out));
    table.set(C_in, true);
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/LSTORE_C/12/9/0/0/0=1", "/CTL/LSTORE_C/12/5/0/0/2=1" }));
    EXPECT_TRUE((bool) table.value(C_out));
    EXPECT_TRUE(table.isChanged(C_out));
    // The same value with its changed flag: nothing.
    table.set(C_in, true);
    EXPECT_TRUE(table.pass(3).isEmpty());
    EXPECT_FALSE(table.isChanged(C_out));
    // A stored value from the network stays in the block.
    xsend(*store, 0, 2, "0");
    EXPECT_TRUE(store->XisUpdatePending());
    EXPECT_TRUE(table.pass(4).isEmpty());
    EXPECT_FALSE(table.isChanged(C_out));
    EXPECT_FALSE(store->storedValues[0]);
}

TEST_F(XCTLFeedbackBlocksTest, ValuesForChannelsOutsideTheBlockOrOtherParametersAreIgnored)
{
    XTestLogCapture log;
    auto feedback = xplaced<XCTLNFB____CComponent>(table, 800601, 1);
    auto store = xplaced<XCTLBSTORE_CComponent>(table, 800605, 1);
    table.pass(1);
    for (auto* block : std::initializer_list<XCTLModuleComponent*> { feedback.get(), store.get() })
    {
        for (unsigned char channel : { 255, 1, 254 })
            xsend(*block, channel, 2, "0102");
        xsend(*block, 0, 0, "0102"); // the input parameter is not taken from the network
        EXPECT_FALSE(block->XisUpdatePending());
    }
    EXPECT_EQ(feedback->initialValues, std::vector<double>({ 0.0 }));
    EXPECT_EQ(store->storedValues[0].getSize(), 0u);
    EXPECT_EQ(log.count("Invalid channel"), 2); // once per block
    xsend(*store, 0, 2, "0102");
    EXPECT_EQ(store->storedValues[0], juce::MemoryBlock("\x01\x02", 2));
}
