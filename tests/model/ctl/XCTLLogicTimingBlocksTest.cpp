/*
 * Checks blocks whose output depends on the time given to a pass: delay, timer, trigger, flicker
 * filter and flip-flop. Time moves only through the argument of pass, so no test waits. A test
 * places a block, sends its settings as text with xsend, then sets inputs and runs passes at
 * rising offsets from C_t0. xvaluesOf picks the reports of one parameter out of each pass, and
 * their values joined by commas are compared with the expected sequence, an empty string meaning
 * no report.
 */
#include <gtest/gtest.h>
#include "model/ctl/XCTLLogicTimingBlocks.h"
#include "tests/model/ctl/XCTLTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;
// Added to every pass time. The timer uses a due time of 0 for "not armed", so real due times must
// lie above zero.
constexpr juce::int64 C_t0 = 50000000;

/** The reports of the pass under one target ending, as their values. */
juce::StringArray xvaluesOf(const juce::StringArray& reports, const juce::String& targetEnd)
{
    // A report is split at its first equals sign, so a value that contains one stays whole.
    // Matching the end of the target leaves out the block's other reports, such as input states.
    juce::StringArray values;
    for (auto& report : reports)
        if (report.upToFirstOccurrenceOf("=", false, false).endsWith(targetEnd))
            values.add(report.fromFirstOccurrenceOf("=", false, false));
    return values;
}

void xsend(XCTLModuleComponent& block, unsigned char channel, unsigned char parameter, const char* text)
{
    // Takes the path of a value from the network. Channel 255 addresses a setting of the whole
    // block, a lower number one channel.
    juce::String value(text);
    block.XupdateModuleParamFromNetwork(channel, 0, parameter, value);
}
} // namespace

class XCTLLogicTimingBlocksTest : public XCTLBlockTest
{
protected:
    XCTLTableDriver table;
};

TEST_F(XCTLLogicTimingBlocksTest, DelayedEventsDecideByTheirDueTimes)
{
    struct XStep
    {
        juce::int64 at;
        int input; // -1: none
        const char* out; // Out State reports of the pass
    };
    struct XCase
    {
        const char* onTime;
        const char* offTime;
        std::vector<XStep> steps;
    };
    // Each input change queues an event at its own time plus the matching delay. In the first case
    // the on-event is due at 0 + 1000 and the off-event at 100 + 200 = 300, so the later input
    // acts first. In the second both are due at 300, and only the 1 is reported.
    const XCase cases[] = {
        // True for 100 ms: the off-event at 300 writes false, the on-event at 1000 true, which stays.
        { "1000", "200", { { 0, 1, "" }, { 100, 0, "" }, { 300, -1, "0" }, { 999, -1, "" }, { 1000, -1, "1" },
                           { 5000, -1, "" } } },
        // An on-event and an off-event due together leave true.
        { "300", "200", { { 0, 1, "" }, { 100, 0, "" }, { 300, -1, "1" } } },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto delay = xplaced<XCTLLDELAY_CComponent>(local, 800104);
        xsend(*delay, 255, 2, c.onTime);
        xsend(*delay, 255, 3, c.offTime);
        for (const auto& step : c.steps)
        {
            if (step.input >= 0)
                local.set(C_in, step.input == 1);
            const auto out = xvaluesOf(local.pass(C_t0 + step.at), "/9/0/0/1");
            EXPECT_EQ(out.joinIntoString(","), step.out) << c.onTime << " at " << step.at;
        }
        EXPECT_TRUE((bool) local.value(C_out));
        // Events that have been applied must leave the queues, or they would act again in a later
        // pass.
        EXPECT_TRUE(delay->onDueTimes[0].empty() && delay->offDueTimes[0].empty());
    }
}

TEST_F(XCTLLogicTimingBlocksTest, TheTimerPulsesForOnePassWhileStarted)
{
    struct XCase
    {
        const char* started;
        const char* triggerTime;
        const char* reports; // Out State reports over passes at 0, 100, 201, 202, 300
    };
    const XCase cases[] = {
        { "0", "200", "" },        // off: never armed
        { "1", "0", "" },          // trigger time 0: never fires
        { "1", "200", "1,0" },     // armed at 0, fires after 200 for one pass
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto timer = xplaced<XCTLLTIMER_CComponent>(local, 800105);
        xsend(*timer, 255, 1, c.started);
        xsend(*timer, 255, 2, c.triggerTime);
        juce::StringArray all;
        // With a trigger time of 200 the pass at 0 arms the timer, the pass at 201 is past the due
        // time and writes 1, and the pass at 202 ends the pulse with 0.
        for (juce::int64 at : { 0, 100, 201, 202, 300 })
        {
            all.addArray(xvaluesOf(local.pass(C_t0 + at), "/9/255/0/0"));
            if (at == 201 && all.size() == 1)
                EXPECT_TRUE(local.isChanged(C_out));
        }
        EXPECT_EQ(all.joinIntoString(","), c.reports) << c.started << " " << c.triggerTime;
        // A running timer still has a due time after its pulse, so it is armed for the next one;
        // it stays 0 only when stopped or given a zero trigger time.
        EXPECT_EQ(timer->dueTime == 0, juce::String(c.started) == "0" || juce::String(c.triggerTime) == "0");
    }
}

TEST_F(XCTLLogicTimingBlocksTest, RisingEdgesWithinOneWidthQueuePulsesOneWidthApart)
{
    auto trigger = xplaced<XCTLLTRIG__CComponent>(table, 800106, 1);
    xsend(*trigger, 255, 2, "200");
    // Three rising edges within W = 200, the first at T.
    const std::pair<juce::int64, bool> edges[] = { { 0, true }, { 10, false }, { 20, true }, { 30, false }, { 40, true } };
    juce::StringArray out;
    for (const auto& [at, state] : edges)
    {
        table.set(C_in, state);
        out.addArray(xvaluesOf(table.pass(C_t0 + at), "/9/255/0/1"));
    }
    EXPECT_EQ(out.joinIntoString(","), "1");
    // The first pulse runs from 0 to 200. Each queued pulse starts two widths after the one
    // before, leaving a gap of one width: 400 to 600, then 800 to 1000.
    EXPECT_EQ(trigger->pulseStartTimes, std::deque<juce::int64>({ C_t0 + 400, C_t0 + 800 }));
    struct XStep
    {
        juce::int64 at;
        const char* out;
    };
    const XStep steps[] = { { 199, "" }, { 200, "0" }, { 400, "1" }, { 600, "0" }, { 800, "1" }, { 1000, "0" },
                            { 2000, "" } };
    for (const auto& step : steps)
        EXPECT_EQ(xvaluesOf(table.pass(C_t0 + step.at), "/9/255/0/1").joinIntoString(","), step.out) << step.at;
    EXPECT_TRUE(trigger->pulseStartTimes.empty() && trigger->pulseEndTimes.empty());
}

TEST_F(XCTLLogicTimingBlocksTest, TheFlickerFilterPassesAStateThatStayedForTheFilterTime)
{
    struct XCase
    {
        const char* filterTime;
        std::vector<std::pair<juce::int64, int>> steps; // time, input (-1 none)
        const char* out;                                // Out State reports over all passes
    };
    // In the first case the last change comes at 20, so its wait of 200 ends at 220, and the short
    // 1 never reaches the output. With a filter time of 0 both states pass through.
    const XCase cases[] = {
        // 0 to 1 and back to 0 within the filter time: 0 is written and reported once the wait ends.
        { "200", { { 0, 0 }, { 10, 1 }, { 20, 0 }, { 219, -1 }, { 220, -1 }, { 500, -1 } }, "0" },
        { "0", { { 0, 1 }, { 10, 0 } }, "1,0" },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto filter = xplaced<XCTLLFLICK_CComponent>(local, 800107);
        xsend(*filter, 255, 2, c.filterTime);
        juce::StringArray out;
        for (const auto& [at, input] : c.steps)
        {
            if (input >= 0)
                local.set(C_in, input == 1);
            out.addArray(xvaluesOf(local.pass(C_t0 + at), "/9/0/0/1"));
        }
        EXPECT_EQ(out.joinIntoString(","), c.out) << c.filterTime;
        EXPECT_TRUE(local.isValid(C_out));
    }
}

TEST_F(XCTLLogicTimingBlocksTest, FlipFlopEdgesInOnePassApplyInOrder)
{
    auto flipFlop = xplaced<XCTLLFLIPF_CComponent>(table, 800108);
    table.set(C_in, true);     // Set
    table.set(C_in + 1, true); // Reset
    // Both edges count in the same pass, Set before Reset, so the state goes to 1 and back to 0
    // and both steps are reported.
    const auto reports = table.pass(C_t0);
    EXPECT_EQ(xvaluesOf(reports, "/5/255/0/4").joinIntoString(","), "1,0");
    EXPECT_FALSE((bool) table.value(C_out));
    table.set(C_in + 2, true); // Trigger
    // Set and Reset are still true but no longer changed, so only Trigger acts and turns the state
    // from 0 to 1.
    EXPECT_EQ(xvaluesOf(table.pass(C_t0 + 1), "/5/255/0/4").joinIntoString(","), "1");
    // A State from the network is taken without writing the output.
    xsend(*flipFlop, 255, 4, "0");
    // The value is not echoed as a report, and the output slot keeps the true written by Trigger
    // although the state is now false.
    EXPECT_TRUE(table.pass(C_t0 + 2).isEmpty());
    EXPECT_FALSE(flipFlop->flipFlopState);
    EXPECT_FALSE(table.isChanged(C_out));
}

TEST_F(XCTLLogicTimingBlocksTest, APerChannelValueForAChannelOutsideTheBlockIsIgnoredAndLoggedOnce)
{
    XTestLogCapture log;
    auto delay = xplaced<XCTLLDELAY_CComponent>(table, 800104, 2);
    // This pass uses up the update pending since the block was placed; otherwise the check below
    // could not show that the ignored values request none.
    table.pass(C_t0);
    // With two channels only 0 and 1 exist. Even 255 is refused here, since parameter 1 of this
    // block belongs to a channel.
    for (unsigned char channel : { 255, 2, 200 })
        xsend(*delay, channel, 1, "1");
    EXPECT_FALSE(delay->XisUpdatePending());
    EXPECT_EQ(delay->outStates.states, juce::Array<bool>({ false, false }));
    EXPECT_EQ(log.count("XCTLLDELAY_CComponent::XupdateModuleParamFromNetwork"), 1);
    xsend(*delay, 1, 1, "1");
    EXPECT_TRUE(delay->outStates.states[1]);
    EXPECT_TRUE(delay->XisUpdatePending());
}
