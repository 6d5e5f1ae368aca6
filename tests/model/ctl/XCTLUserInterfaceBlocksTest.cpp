/*
 * Drives control blocks through a table driver one pass at a time and compares the output value,
 * the output's change flag and the report strings that a pass returns. A block is placed into a
 * driver first, and one pass is run to get the initial reports out of the way. Panel input then
 * enters through the network parameter call and shows up in the table at the next pass, while
 * table input is set directly on the driver. The change flag belongs to the latest pass, so it has
 * to be read before the next one runs.
 */
#include <gtest/gtest.h>
#include "model/ctl/XCTLUserInterfaceBlocks.h"
#include "tests/model/ctl/XCTLTestSupport.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;
constexpr DormekObjectID C_toggle = 800700;
constexpr DormekObjectID C_slider = 800701;
constexpr DormekObjectID C_momentary = 800702;
constexpr DormekObjectID C_radio = 800703;

void xsend(XCTLModuleComponent& block, unsigned char channel, unsigned char parameter, const char* text)
{
    juce::String value(text);
    block.XupdateModuleParamFromNetwork(channel, 0, parameter, value);
}

/** Sets a setting (mod type 0, channel 255) in the current values. */
template <typename Block>
std::function<void(Block&)> xsettings(std::initializer_list<std::pair<int, juce::var>> values)
{
    // The returned function can outlive the initializer list's backing array, so the pairs are
    // copied into a vector that the lambda captures by value.
    std::vector<std::pair<int, juce::var>> copy(values);
    return [copy](Block& block) {
        for (auto& entry : copy)
        {
            // The captured vector is const inside the lambda, so a modifiable copy of the value is
            // handed to the block.
            juce::var value = entry.second;
            // A failed fatal assertion returns from this lambda only: the remaining settings are
            // skipped and the calling test runs on.
            ASSERT_TRUE(block.XsetCurrentValue(0, 255, 0, (unsigned char) entry.first, value));
        }
    };
}
} // namespace

class XCTLUserInterfaceBlocksTest : public XCTLBlockTest
{
protected:
    XCTLTableDriver table;
};

TEST_F(XCTLUserInterfaceBlocksTest, ThePanelsToggleStateReachesTheOutputWhateverTheInputHolds)
{
    auto toggle = xplaced<XCTLUIBTN__CComponent>(table, C_toggle);
    ASSERT_NE(toggle, nullptr);
    // Without a valid input, the first pass after initialisation writes the current state once.
    EXPECT_EQ(table.pass(1), juce::StringArray({ "/CTL/UIBTN__C/12/9/255/0/1=0" }));
    EXPECT_TRUE(table.isValid(C_out) && table.isChanged(C_out));
    EXPECT_TRUE(table.pass(2).isEmpty());
    EXPECT_FALSE(table.isChanged(C_out));

    table.hold(C_in, false);
    xsend(*toggle, 255, 3, "1");
    const auto reports = table.pass(3);
    // Checked with contains rather than equality, so further reports of the same pass do not
    // matter here.
    EXPECT_TRUE(reports.contains("/CTL/UIBTN__C/12/9/255/0/1=1"));
    EXPECT_TRUE(table.isChanged(C_out));
    EXPECT_TRUE((bool) table.value(C_out));
}

TEST_F(XCTLUserInterfaceBlocksTest, UpdateUIOnlyReportsTheInputWithoutWritingIt)
{
    // Setting 4 with value 1 is what turns uiOnly on.
    auto toggle = xplaced<XCTLUIBTN__CComponent>(table, C_toggle, 0, xsettings<XCTLUIBTN__CComponent>({ { 4, 1 } }));
    ASSERT_TRUE(toggle->uiOnly);
    table.pass(1);
    table.set(C_in, true);
    EXPECT_EQ(table.pass(2), juce::StringArray({ "/CTL/UIBTN__C/12/9/255/0/0=1", "/CTL/UIBTN__C/12/9/255/0/3=1" }));
    EXPECT_FALSE(table.isChanged(C_out));
    EXPECT_FALSE((bool) table.value(C_out));
    // The block has taken over the input as its state although the output stayed false.
    EXPECT_TRUE(toggle->currentState);
}

TEST_F(XCTLUserInterfaceBlocksTest, SliderPositionsRunFromRangeHighToRangeLow)
{
    struct XCase
    {
        DormekObjectID id;
        double input;
        int position;
    };
    // The range 0 to 100 maps to positions 0 to 1000, so 25.5 gives 255. Outside the range only
    // the position is limited: 120.0 shows as 1000, yet the output still carries 120.0.
    const XCase cases[] = {
        { C_slider, 25.5, 255 }, { C_slider, -3.0, 0 }, { C_slider, 120.0, 1000 }, { C_radio, 25.5, 255 },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto slider = xplaced<XCTLUISliderBlock>(local, c.id, 0,
                                                 xsettings<XCTLUISliderBlock>({ { 2, 0.0 }, { 3, 100.0 } }));
        ASSERT_NE(slider, nullptr) << c.id;
        local.pass(1);
        local.set(C_in, c.input);
        const auto reports = local.pass(2);
        EXPECT_DOUBLE_EQ((double) local.value(C_out), c.input) << c.input;
        EXPECT_EQ(slider->currentValue, c.position) << c.input;
        EXPECT_TRUE(reports.contains(slider->currentTarget + "=" + juce::String(c.position))) << c.input;
    }

    XCTLTableDriver local;
    auto slider = xplaced<XCTLUISliderBlock>(local, C_slider, 0,
                                             xsettings<XCTLUISliderBlock>({ { 2, 0.0 }, { 3, 100.0 } }));
    local.pass(1);
    // The way back from position to value: 500 of 1000 in the range 0 to 100 is 50.0.
    xsend(*slider, 255, 4, "500");
    EXPECT_EQ(local.pass(2), juce::StringArray("/CTL/UISLID_C/12/9/255/0/1=" + juce::String(50.0)));
    EXPECT_DOUBLE_EQ((double) local.value(C_out), 50.0);
}

TEST_F(XCTLUserInterfaceBlocksTest, AnotherChannelChangesNothingAndTheMomentaryButtonFollowsThePanel)
{
    auto toggle = xplaced<XCTLUIBTN__CComponent>(table, C_toggle);
    auto momentary = xplaced<XCTLUIMBTN_CComponent>(table, C_momentary);
    auto slider = xplaced<XCTLUISliderBlock>(table, C_slider);
    table.pass(1);
    for (XCTLModuleComponent* block : { (XCTLModuleComponent*) toggle.get(), (XCTLModuleComponent*) momentary.get(),
                                        (XCTLModuleComponent*) slider.get() })
    {
        // Channel 3 instead of 255: the message is dropped before an update is scheduled.
        xsend(*block, 3, 1, "1");
        EXPECT_FALSE(block->XisUpdatePending());
    }
    EXPECT_FALSE(toggle->outState);
    EXPECT_FALSE(momentary->currentState);
    EXPECT_EQ(slider->outValue, 0.0);

    XCTLTableDriver local;
    // A second driver and a new initialisation let the reports be compared exactly, without those
    // of the toggle and the slider.
    local.add(*momentary);
    momentary->XinitializeProcessControl();
    local.pass(1);
    xsend(*momentary, 255, 1, "1");
    EXPECT_EQ(local.pass(2), juce::StringArray({ "/CTL/UIMBTN_C/12/9/255/0/0=1" }));
    EXPECT_TRUE((bool) local.value(C_out));
    xsend(*momentary, 255, 1, "0");
    EXPECT_EQ(local.pass(3), juce::StringArray({ "/CTL/UIMBTN_C/12/9/255/0/0=0" }));
    EXPECT_TRUE(local.isChanged(C_out));
    EXPECT_FALSE((bool) local.value(C_out));
}
