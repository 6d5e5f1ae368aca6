// The LED of the room-control LED page: number, label and colour as written and read back (no
// colour beyond the eight names), the colour row and the base rows it hides.
#include <gtest/gtest.h>

#include "ids/XDSP3rdPartyParameterID.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// The XML in the colour test below spells this ID out as DEF_ID="113006", so the two have to
// change together.
constexpr DormekObjectID C_touchLEDID = 113006;
}

TEST(TouchLedWidget, WritesNumberLabelAndColourAndShowsTheColourName)
{
    XTestAppFolder folder;
    auto led = widget_test::make<XControlDadazPanelLEDComponent>(C_touchLEDID);
    ASSERT_NE(led, nullptr);
    EXPECT_TRUE(led->onlineState);
    // The attributes of an untouched widget are the baseline. The later comparison is with this
    // text plus a tail, so it also fixes that the three LED attributes come last and in the order
    // number, label, colour.
    const juce::String fresh = widget_test::attributes(*led, folder.file("a.xml"));
    for (const char* attribute : { " LED_ID=", " LED_LABEL=", " LED_COLOUR=" })
        EXPECT_FALSE(fresh.contains(attribute)) << attribute;

    led->ledID = 3;
    led->ledColour = 6;
    led->ledLabel = "Mic <1>";
    // The label's angle brackets must come out as entities, or the text could not be parsed as an
    // attribute again. The numbers are written in decimal.
    EXPECT_EQ(widget_test::attributes(*led, folder.file("a.xml")),
              fresh + " LED_ID=\"3\" LED_LABEL=\"Mic &lt;1&gt;\" LED_COLOUR=\"6\"");
    XPropertyDataList list;
    led->XloadPropertyAttributes(list, true, true);
    EXPECT_EQ(list.rows[212].value.toString(), "Amber");
    EXPECT_FALSE(list.rows[212].readOnly);
    led->nonEditable = true; // the colour row does not follow the non-editable flag
    XPropertyDataList again;
    led->XloadPropertyAttributes(again, true, true);
    EXPECT_FALSE(again.rows[212].readOnly);
    // With the first flag false the colour row is locked. That flag alone decides here, since the
    // widget still has nonEditable set from the step before and the row stayed open with it.
    XPropertyDataList locked;
    led->XloadPropertyAttributes(locked, false, true);
    EXPECT_TRUE(locked.rows[212].readOnly);
}

TEST(TouchLedWidget, ColoursBeyondTheNameTableReadAsRedWithALogLine)
{
    XTestLogCapture log;
    struct Case { const char* value; int colour; int id; bool logged; };
    const Case cases[] = {
        { "7", 7, 0, false },
        { "8", 0, 0, true },
        { "255", 0, 0, true },
        { "262", 6, 0, false },   // the low eight bits, 6
        { "-1", 0, 0, true },     // 255
        { "abc", 0, 0, false },
    };
    // The log capture is shared by all cases and its count only grows, so the expectation is a
    // running total: 0, 1, 2, 2, 3, 3 over the six cases. A case that must stay silent is
    // therefore checked by the total not moving.
    int lines = 0;
    for (const Case& c : cases)
    {
        // LED_ID is 260 in each case and reads as 4, its low eight bits (260 - 256). The number is
        // cut down in the same way as colour 262, which becomes 6, a valid index that logs
        // nothing.
        auto led = widget_test::read<XControlDadazPanelLEDComponent>(
            C_touchLEDID, juce::String("<COMPONENT DEF_ID=\"113006\" LED_ID=\"260\" LED_COLOUR=\"") + c.value + "\"/>");
        EXPECT_EQ((int) led->ledColour, c.colour) << c.value;
        EXPECT_EQ((int) led->ledID, 4) << c.value;
        lines += c.logged ? 1 : 0;
        EXPECT_EQ(log.count("XControlDadazPanelLEDComponent->XloadXMLAttribute: Invalid LED colour"), lines) << c.value;
        // Whatever the file held, the stored index ends up inside the name table, so a name can be
        // looked up for it.
        EXPECT_FALSE(led->XgetColourName().isEmpty());
    }
}

TEST(TouchLedWidget, TheColourRowTakesEveryNameOfTheTableTheFirstOneFirst)
{
    auto led = widget_test::make<XControlDadazPanelLEDComponent>(C_touchLEDID);
    struct Edit { const char* name; bool taken; int colour; };
    // The edits run in order on one widget. Choosing "Blue" twice is accepted twice, so an
    // unchanged value still counts as an edit. Names match by exact case, and a refused name
    // leaves the colour of the last accepted edit, here 0 from "Red".
    const Edit edits[] = { { "Blue", true, 4 }, { "Blue", true, 4 }, { "Green", true, 3 }, { "Amber", true, 6 },
                           { "Red", true, 0 },  { "green", false, 0 }, { "Pink", false, 0 }, { "", false, 0 } };
    for (const Edit& e : edits)
    {
        // Cleared before each edit so that the flag speaks for this edit alone; a refused edit
        // must not mark the widget modified.
        led->modified = false;
        juce::var value(e.name);
        EXPECT_EQ(led->XupdatePropertyAttributes(XControlDadazPanelLEDComponent::C_colourRow, value), e.taken) << e.name;
        EXPECT_EQ(led->modified, e.taken) << e.name;
        EXPECT_EQ((int) led->ledColour, e.colour) << e.name;
    }
    // A row number beside the colour row is refused, even with a value that would be a plausible
    // index.
    juce::var other(1);
    EXPECT_FALSE(led->XupdatePropertyAttributes(211, other));
}

TEST(TouchLedWidget, HidesTheUnitRangeStepAndNonControllableRows)
{
    auto led = widget_test::make<XControlDadazPanelLEDComponent>(C_touchLEDID);
    // A plain base widget loaded with the same flags is the reference for which rows exist without
    // the LED's changes.
    auto plain = widget_test::make<XControlBaseComponent>(112015);
    XPropertyDataList ledRows, plainRows;
    led->XloadPropertyAttributes(ledRows, true, true);
    plain->XloadPropertyAttributes(plainRows, true, true);
    // These rows have to be present on the base first; otherwise their absence on the LED would
    // prove nothing about the LED hiding them.
    for (int row : { 23, 24, 25, 95 })
        EXPECT_TRUE(plainRows.rows[row].present) << row;
    for (int row : { 23, 24, 25, 95, 161 })
        EXPECT_FALSE(ledRows.rows[row].present) << row;
    // Every other row of the base stays.
    for (int row = 0; row < XPropertyDataList::C_propertyCount; ++row)
        if (row != 23 && row != 24 && row != 25 && row != 95 && row != 161)
            EXPECT_EQ(ledRows.rows[row].present, plainRows.rows[row].present || row == 212) << row;
}

TEST(TouchLedWidget, ACopyTakesNumberLabelAndColour)
{
    XTestLogCapture log;
    auto led = widget_test::make<XControlDadazPanelLEDComponent>(C_touchLEDID);
    led->ledID = 9;
    led->ledLabel = "Door";
    led->ledColour = 5;
    auto copy = widget_test::make<XControlDadazPanelLEDComponent>(C_touchLEDID);
    // The clone call goes from source to target: the object it is called on is read and the
    // argument is filled in. The argument is a bare pointer, so the target stays owned by the
    // caller.
    led->XobjectClone(copy.get(), false);
    EXPECT_EQ((int) copy->ledID, 9);
    EXPECT_EQ(copy->ledLabel, "Door");
    EXPECT_EQ((int) copy->ledColour, 5);
    auto meter = widget_test::make<XControlBaseComponent>(112003);
    // A target that is not an LED widget gives one log line. The count of 1 also shows that the
    // valid clone above logged nothing.
    led->XobjectClone(meter.get(), false);
    EXPECT_EQ(log.count("XControlDadazPanelLEDComponent::XobjectClone: Invalid object type!"), 1);
}

TEST(TouchLedWidget, LabelNamesThePriorityUntilAParameterIsBound)
{
    auto led = widget_test::make<XControlDadazPanelLEDComponent>(C_touchLEDID);
    struct Case { int id; const char* label; };
    // The label shows the number plus one, so 0 reads as 1. At the upper end 255 gives 256, which
    // means the sum must not be stored back into eight bits, where it would wrap to 0.
    const Case cases[] = { { 0, "Priority : 1" }, { 4, "Priority : 5" }, { 7, "Priority : 8" }, { 255, "Priority : 256" } };
    for (const Case& c : cases)
    {
        led->ledID = (juce::uint8) c.id;
        led->XupdataLEDLabelName();
        EXPECT_EQ(led->ledLabel, c.label);
    }
    // Once the widget is a third-party control with an identity in its parameter list, the same
    // call takes the label from the identity's description. The LED number is still 255 here and
    // no longer shows.
    led->controlKind = DORMEK_CONTROL_3RD_PARTY;
    auto* id = new XDSP3rdPartyParameterID();
    id->paramDescName = "Zone 2 level";
    led->parameterList.add(id);
    led->XupdataLEDLabelName();
    EXPECT_EQ(led->ledLabel, "Zone 2 level");
}
