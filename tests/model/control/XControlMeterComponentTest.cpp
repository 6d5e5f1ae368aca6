// The meter: its attributes as written and read back (segment limit, layout from the console type
// name, escaped texts), its property rows, and meters on a real page read back byte for byte.
#include <gtest/gtest.h>

#include "model/control/XControlMeterComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
constexpr DormekObjectID C_verticalMeterID = 112003;
const char* const C_meterAttributes[] = { " NUM_LED=", " METER_TYPE=", " LED_COLOR=", " LED_OFF_COLOR=",
                                          " MAX_LABEL=", " MIN_LABEL=", " DEF_NAME=" };
} // namespace

TEST(MeterWidget, ANewMeterWritesOnlyItsVerticalLayout)
{
    XTestAppFolder folder;
    auto meter = widget_test::make<XControlMeterComponent>(C_verticalMeterID);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->height, 100);
    EXPECT_FALSE(meter->onlineState);
    const juce::String text = widget_test::attributes(*meter, folder.file("a.xml"), false, true);
    for (const char* attribute : C_meterAttributes)
        EXPECT_EQ(text.contains(attribute), juce::String(attribute) == " METER_TYPE=") << attribute << text;
    EXPECT_TRUE(text.endsWith(" METER_TYPE=\"1\"")) << text;
}

TEST(MeterWidget, ReadsTheSegmentLimitAndTheLayoutOfTheConsoleName)
{
    struct Case { const char* attributes; int type; int leds; };
    const Case cases[] = {
        { "", 0, 16 },                                             // nothing given: not the new meter's 1
        { "NUM_LED=\"40\"", 0, 32 },
        { "NUM_LED=\"32\"", 0, 32 },
        { "NUM_LED=\"-3\"", 0, -3 },                               // no lower bound
        { "DEF_NAME=\"HorizontalPeakMeter\"", 4, 16 },
        { "DEF_NAME=\"VerticalPeakMeter\"", 3, 16 },
        { "DEF_NAME=\"HorizontalMeter\"", 2, 16 },
        { "DEF_NAME=\"verticalmeter\"", 0, 16 },                   // exact names only
        { "METER_TYPE=\"2\" DEF_NAME=\"HorizontalPeakMeter\"", 2, 16 },
        { "METER_TYPE=\"x\" DEF_NAME=\"VerticalMeter\"", 1, 16 },  // not a number reads 0
    };
    for (const Case& c : cases)
    {
        auto meter = widget_test::read<XControlMeterComponent>(
            C_verticalMeterID, juce::String("<COMPONENT DEF_ID=\"112003\" ") + c.attributes + "/>");
        EXPECT_EQ(meter->meterType, c.type) << c.attributes;
        EXPECT_EQ(meter->ledCount, c.leds) << c.attributes;
    }
}

TEST(MeterWidget, TextsAreEscapedAndTheConsoleNameGoesOnlyToConsoles)
{
    XTestAppFolder folder;
    auto meter = widget_test::make<XControlMeterComponent>(C_verticalMeterID);
    meter->ledCount = 12;
    meter->ledColour = "red\" X=\"1";
    meter->ledOffColour = "darkgrey";
    meter->maxLabel = "<max>";
    meter->minLabel = "a&b";
    meter->consoleTypeName = "Vertical\"Meter";
    const juce::String expected = " NUM_LED=\"12\" METER_TYPE=\"1\" LED_COLOR=\"red&quot; X=&quot;1\" LED_OFF_COLOR=\"darkgrey\""
                                  " MAX_LABEL=\"&lt;max&gt;\" MIN_LABEL=\"a&amp;b\"";
    EXPECT_TRUE(widget_test::attributes(*meter, folder.file("a.xml"), false, false).endsWith(expected));
    EXPECT_TRUE(widget_test::attributes(*meter, folder.file("a.xml"), false, true)
                    .endsWith(expected + " DEF_NAME=\"Vertical&quot;Meter\""));
    meter->consoleTypeName.clear();
    EXPECT_TRUE(widget_test::attributes(*meter, folder.file("a.xml"), false, true).endsWith(expected));
}

TEST(MeterWidget, RowsShowTheFieldsAndEditsFollowTheirOwnChangeRules)
{
    auto meter = widget_test::make<XControlMeterComponent>(C_verticalMeterID);
    meter->ledColour = "red";
    XPropertyDataList list;
    ASSERT_TRUE(meter->XloadPropertyAttributes(list, true, true));
    EXPECT_EQ((int) list.rows[87].value, 1);
    EXPECT_EQ((int) list.rows[75].value, 16);
    EXPECT_EQ(list.rows[76].value.toString(), "red");
    EXPECT_FALSE(list.rows[90].readOnly);
    XPropertyDataList locked;
    meter->XloadPropertyAttributes(locked, true, false);
    EXPECT_TRUE(locked.rows[91].readOnly);

    struct Edit { int row; juce::var value; bool taken; };
    const Edit edits[] = {
        { 87, 1, false },      // the present layout: no change
        { 87, 4, true },
        { 75, 16, true },      // always taken
        { 75, 50, true },      // no limit until the next load
        { 76, "DEFAULT", true },
        { 77, "lime", true },
        { 90, "", false },
        { 90, "top", true },
        { 91, "", false },
        { 33, 1, false },
    };
    for (const Edit& e : edits)
    {
        meter->modified = false;
        juce::var value = e.value;
        EXPECT_EQ(meter->XupdatePropertyAttributes(e.row, value), e.taken) << e.row;
        EXPECT_EQ(meter->modified, e.taken) << e.row;
    }
    EXPECT_EQ(meter->meterType, 4);
    EXPECT_EQ(meter->ledCount, 50);
    EXPECT_TRUE(meter->ledColour.isEmpty());
    EXPECT_EQ(meter->ledOffColour, "lime");
    EXPECT_EQ(meter->maxLabel, "top");
}

TEST(MeterWidget, ACopyTakesAllButTheConsoleNameAndAnotherKindIsRefused)
{
    XTestLogCapture log;
    auto meter = widget_test::make<XControlMeterComponent>(C_verticalMeterID);
    meter->meterType = 3;
    meter->ledCount = 20;
    meter->maxLabel = "hi";
    meter->consoleTypeName = "VerticalPeakMeter";
    auto copy = widget_test::make<XControlMeterComponent>(112008);
    meter->XobjectClone(copy.get(), true);
    EXPECT_EQ(copy->meterType, 3);
    EXPECT_EQ(copy->ledCount, 20);
    EXPECT_EQ(copy->maxLabel, "hi");
    EXPECT_TRUE(copy->consoleTypeName.isEmpty());

    auto other = widget_test::make<XControlBaseComponent>(112015);
    meter->XobjectClone(other.get(), true);
    EXPECT_EQ(log.count("XControlMeterComponent::XobjectClone: Invalid object type!"), 1);
}

TEST(MeterWidget, MetersOnAPageComeBackByteForByte)
{
    XTestAppFolder folder;
    auto plain = widget_test::make<XControlMeterComponent>(C_verticalMeterID);
    auto full = widget_test::make<XControlMeterComponent>(116002);
    full->meterType = 4;
    full->ledCount = 8;
    full->ledColour = "a<b";
    full->ledOffColour = "grey";
    full->maxLabel = "+10 \"dB\"";
    full->minLabel = "-inf";
    const auto trip = control_test::roundTripOnPage({ plain.release(), full.release() }, folder.file("page.xml"));
    EXPECT_EQ(trip.rewritten, trip.written);
    auto* back = widget_test::child<XControlMeterComponent>(trip, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->meterType, 4);
    EXPECT_EQ(back->ledCount, 8);
    EXPECT_EQ(back->ledColour, "a<b");
    EXPECT_EQ(back->maxLabel, "+10 \"dB\"");
    EXPECT_EQ(widget_test::child<XControlMeterComponent>(trip, 0)->meterType, 1);
}
