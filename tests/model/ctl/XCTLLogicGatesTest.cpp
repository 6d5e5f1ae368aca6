/*
 * Drives the gates 800100 to 800103 through a value table and checks what a pass writes to the
 * output slots and returns as reports. A test places a gate, fills input slots from C_in up, runs
 * a pass, then looks at the slots from C_out up. A slot filled with hold is valid but unchanged,
 * one filled with set is valid and changed, and the output depends on that difference. A report
 * reads target=value; its target ends in channel, 0 and parameter, with channel 255 for the block
 * as a whole.
 */
#include <gtest/gtest.h>
#include "model/ctl/XCTLLogicGates.h"
#include "tests/model/ctl/XCTLTestSupport.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;
} // namespace

class XCTLLogicGatesTest : public XCTLBlockTest
{
protected:
    XCTLTableDriver table;
};

TEST_F(XCTLLogicGatesTest, CombiningGatesWriteOnlyWhenAllInputsHoldValuesAndOneChanged)
{
    for (DormekObjectID id : { 800100, 800101, 800103 })
    {
        // A table for each gate, so that the valid and changed marks of one id do not reach the
        // next.
        XCTLTableDriver local;
        auto gate = xplaced(local, id, 2);
        // All valid, none changed, first pass: nothing written; a state that differs is reported.
        local.hold(C_in, true);
        local.hold(C_in + 1, false);
        // Input 0 is true and differs from its initial state, so it is reported; input 1 is false,
        // as it began, and is not.
        const auto first = local.pass(1000);
        EXPECT_FALSE(local.isValid(C_out)) << id;
        EXPECT_EQ(first, juce::StringArray({ "/CTL/" + gate->XgetModuleDefinitionName() + "/12/9/0/0/0=1" })) << id;
        // One changed input: the output is written and reported, again with the same value.
        local.set(C_in + 1, false);
        EXPECT_EQ(local.pass(1001).size(), 1) << id;
        EXPECT_TRUE(local.isChanged(C_out)) << id;
        local.set(C_in + 1, false);
        EXPECT_EQ(local.pass(1002).size(), 1) << id;
    }
}

TEST_F(XCTLLogicGatesTest, AnInputWithoutValueBlocksTheOutputButChangedStatesAreReported)
{
    auto gate = xplaced(table, 800100, 2);
    table.set(C_in, true);
    EXPECT_EQ(table.pass(1000), juce::StringArray({ "/CTL/AND____C/12/9/0/0/0=1" }));
    EXPECT_FALSE(table.isValid(C_out));
}

TEST_F(XCTLLogicGatesTest, FoldsOfThreeInputs)
{
    struct XCase
    {
        DormekObjectID id;
        bool inputs[3];
        bool result;
    };
    const XCase cases[] = {
        { 800103, { true, true, true }, true },   { 800103, { true, true, false }, false },
        { 800100, { true, true, false }, false }, { 800100, { true, true, true }, true },
        { 800101, { false, false, true }, true }, { 800101, { false, false, false }, false },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto gate = xplaced(local, c.id, 3);
        for (int i = 0; i < 3; ++i)
            local.set(C_in + i, c.inputs[i]);
        const auto reports = local.pass(1000);
        ASSERT_TRUE(local.isValid(C_out)) << c.id;
        EXPECT_EQ((bool) local.value(C_out), c.result) << c.id;
        // Input states are reported before the result, so the result is the last entry however
        // many inputs were true.
        EXPECT_EQ(reports[reports.size() - 1], "/CTL/" + gate->XgetModuleDefinitionName() + "/12/9/255/0/1="
                                                   + (c.result ? "1" : "0"));
    }
}

TEST_F(XCTLLogicGatesTest, NotWritesOnEveryPassInWhichItsInputChanged)
{
    auto gate = xplaced(table, 800102, 2);
    table.hold(C_in + 1, true); // valid, never changed: channel 1 stays untouched
    table.set(C_in, false);
    // The result is reported on channel 0, not 255, because this gate pairs each input with its
    // own output.
    EXPECT_EQ(table.pass(1000), juce::StringArray({ "/CTL/NOT____C/12/9/0/0/1=1" }));
    EXPECT_TRUE((bool) table.value(C_out));
    table.set(C_in, false);
    EXPECT_EQ(table.pass(1001), juce::StringArray({ "/CTL/NOT____C/12/9/0/0/1=1" }));
    EXPECT_TRUE(table.isChanged(C_out));
    EXPECT_FALSE(table.isValid(C_out + 1));
    table.pass(1002);
    EXPECT_FALSE(table.isChanged(C_out));
}
