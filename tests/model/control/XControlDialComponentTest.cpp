// Dials: the remapped scale (texts and conversions, empty ranges and odd decimals included), the
// older DEF_NAME form, the attributes written under their conditions, the property rows, and dials
// of every kind on a real page read back byte for byte.
#include <gtest/gtest.h>
#include <cmath>

#include "ids/XDSPGenericParameterID.h"
#include "model/control/XControlDialComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XControlPageTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestXML.h"

using namespace control_test;

namespace
{
// The creators are registered before the factory is asked for an object by its ID. The cast gives
// null if that ID produces something other than a dial.
std::unique_ptr<XControlDialComponent> makeDial(int objectID = 112000)
{
    XControlObjectCreators::Xregister();
    return std::unique_ptr<XControlDialComponent>(
        dynamic_cast<XControlDialComponent*>(XBaseObject::XcreateObject(objectID, nullptr, nullptr)));
}

class Dial : public ::testing::Test
{
protected:
    /** A dial over device values 0 to 1000 (no decimals) remapped onto 0 to 100 with one decimal. */
    std::unique_ptr<XControlDialComponent> percentDial()
    {
        auto dial = makeDial();
        setRange(definition, 0, 1000, 1, 0, 0, "dB");
        // The dial keeps a bare pointer to the fixture's definition. The definition is a member
        // and the dials are locals of the tests, so it outlives them; a dial kept longer would
        // point at a dead object.
        dial->cachedParameterDefinition = &definition;
        dial->remapOn = true;
        dial->remapMin = 0.0;
        dial->remapMax = 100.0;
        dial->remapDecimals = 1;
        dial->remapUnit = "%";
        return dial;
    }

    // Returns the written text starting at the attribute named by from, or an empty text when that
    // attribute was not written. With third set, the form for device designs is written, which
    // adds DEF_NAME.
    juce::String attributes(XControlDialComponent& dial, bool third = false, const char* from = " DIAL_TYPE=")
    {
        return writtenAttributes(dial, folder.file("dial.xml"), third, from);
    }

    static std::unique_ptr<XControlDialComponent> read(const juce::String& attributesText)
    {
        auto dial = readAttributes<XControlDialComponent>(112000, attributesText);
        EXPECT_NE(dial, nullptr);
        return dial;
    }

    XParameterDefinition definition;
    XTestAppFolder folder;
    XPropertyDataList list;
};
} // namespace

TEST_F(Dial, RemappedTextAndConversionsFollowTheRemapScale)
{
    auto dial = percentDial();
    // Device value 505 of 0 to 1000 lies at 0.505 of the range, which is 50.5 on the 0 to 100
    // scale. The remap unit "%" replaces the definition's "dB".
    dial->currentValue = 505;
    EXPECT_EQ(dial->XgetDisplayString(), "50.5%");
    EXPECT_EQ(dial->XgetDSPDisplayStringFromDSPValue(1000), "100.0%");
    dial->showUnit = false;
    EXPECT_EQ(dial->XgetDisplayString(), "50.5");

    struct Case
    {
        double typed;
        int raw;
    } cases[] = { { 50.5, 505 }, { 50.55, 505 }, { 0.0, 0 }, { 100.0, 1000 }, { 12.34, 123 } };
    // Ten device steps make one remapped unit, so 12.34 stands for 123.4 and is expected as 123,
    // and 50.55 also drops to 505. A typed value finer than one device step goes to the lower step
    // instead of rounding up.
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(dial->XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(c.typed), c.raw);
        EXPECT_EQ(dial->XconvertDisplayDoubleToDisplayRawValue(c.typed), c.raw);
        EXPECT_EQ((int) dial->XconvertDisplayDoubleToDSPRawValue(c.typed), c.raw);
    }
    // Off, the widget's own conversion and text come back.
    dial->remapOn = false;
    dial->showUnit = true;
    // Without the remap one device step is one shown unit, and this path rounds: 50.5 becomes 51,
    // where the remapped path above would drop the fraction. The unit is the definition's "dB"
    // again.
    EXPECT_EQ(dial->XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(50.5), 51);
    EXPECT_EQ(dial->XgetDSPDisplayStringFromDSPValue(505), "505dB");
}

TEST_F(Dial, EmptyRangesAndOddDecimalsGiveDefinedResults)
{
    // An empty device range has no width to divide by, so value 7 shows the remap minimum 3.0 and
    // any typed value goes to 7. An empty remap range sends 4.0 to the device minimum 0. Decimals
    // are limited to 0 to 9: with -3 the text of 0.7 is "1", with 42 it has nine places. In the
    // last case the range is 4294967294 wide, more than a 32-bit int holds, so its width cannot be
    // computed in int.
    struct Case
    {
        const char* what;
        int deviceMin, deviceMax;
        double remapMin, remapMax;
        int decimals;
        const char* shown;  // the text of device value 7
        double typed;
        int device;        // the device value of typed
    } cases[] = {
        { "empty device range", 7, 7, 3.0, 9.0, 1, "3.0", 5.0, 7 },
        { "empty remap range", 0, 10, 4.0, 4.0, 0, "4", 4.0, 0 },
        { "negative decimals", 0, 10, 0.0, 1.0, -3, "1", 0.5, 5 },
        { "too many decimals", 0, 10, 0.0, 1.0, 42, "0.700000000", 0.5, 5 },
        { "full 32-bit range", -2147483647, 2147483647, 0.0, 1.0, 1, "0.5", 1.0, 2147483647 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto dial = makeDial();
        setRange(definition, c.deviceMin, c.deviceMax, 1, 0, 0);
        dial->cachedParameterDefinition = &definition;
        dial->remapOn = true;
        dial->remapMin = c.remapMin;
        dial->remapMax = c.remapMax;
        dial->remapDecimals = c.decimals;
        dial->remapUnit = "u";
        dial->showUnit = false;
        EXPECT_EQ(dial->XgetDSPDisplayStringFromDSPValue(7), c.shown);
        EXPECT_EQ(dial->XremapToDevice(c.typed), c.device);
        // Zero divided by zero would give NaN for the empty ranges, and a NaN would spread
        // silently through later arithmetic, so the result is checked to be a real number.
        EXPECT_FALSE(std::isnan(dial->XconvertDisplayRawValueToDisplayDouble(7)));
    }
}

TEST_F(Dial, OlderFilesAndMissingAttributesReadAsTheDesignMeantThem)
{
    // DEF_NAME sets the type only when DIAL_TYPE is absent, so "UpDownScaleDial" gives 6 alone but
    // 3 beside DIAL_TYPE="3". In " 12x" the leading space and the trailing letter are ignored. The
    // last exponent, -4294967297, would wrap to -1 in 32 bits and read as 0.5; read properly the
    // number is too small for a double and becomes 0.
    struct Case
    {
        const char* attributes;
        int type;
        double remapMax;
    } cases[] = {
        { " DEF_NAME=\"UpDownScaleDial\"", 6, 1.0 },
        { " DIAL_TYPE=\"3\" DEF_NAME=\"UpDownScaleDial\"", 3, 1.0 },
        { " DEF_NAME=\"CompactDial\"", 0, 1.0 },
        { " DEF_NAME=\"dial\"", 0, 1.0 }, // names compare exactly
        { " DIAL_TYPE=\" 12x\" CTL_REMAP_MAX=\"2.5e1\"", 12, 25.0 },
        // A ten-digit exponent reads as the number it names, not as what a wrapped integer makes.
        { " DIAL_TYPE=\"4\" CTL_REMAP_MAX=\"5e-4294967297\"", 4, 0.0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        auto dial = read(c.attributes);
        EXPECT_EQ(dial->dialType, c.type);
        EXPECT_EQ(dial->remapMax, c.remapMax);
        EXPECT_EQ(dial->remapMin, 0.0);
        // Type 0 is the one that is left out on writing, so no DIAL_TYPE is found and the text is
        // empty.
        if (c.type == 0)
        {
            EXPECT_EQ(attributes(*dial, false, " DIAL_TYPE="), "");
        }
    }
    // A new dial has no remap range at all until a file gives it one.
    EXPECT_EQ(makeDial()->remapMax, 0.0);
    // A new dial starts as type 2, while a file without DIAL_TYPE and without a name that maps to
    // another type reads as 0. The two defaults differ and must not be merged, or such files would
    // change their look.
    EXPECT_EQ(makeDial()->dialType, 2);
}

TEST_F(Dial, AttributesAreWrittenUnderTheirConditionsAndEscaped)
{
    auto dial = makeDial();
    dial->dialType = 9;
    dial->maxLabel = "a<b";
    dial->knobColour = "red";
    dial->noTextInput = true;
    dial->consoleTypeName = "Dial\"x";
    // The attributes have a fixed order, and fields still at their defaults are left out. The
    // console type name is set but does not appear, because it belongs to device designs only.
    EXPECT_EQ(attributes(*dial), " DIAL_TYPE=\"9\" MAX_LABEL=\"a&lt;b\" KNOB_COLOR=\"red\" NO_TEXT_INPUT=\"TRUE\"");
    // Device designs carry the console type name, escaped so that a quote cannot end the value.
    EXPECT_EQ(attributes(*dial, true).fromFirstOccurrenceOf("TRUE\"", false, false), " DEF_NAME=\"Dial&quot;x\"");

    dial->remapOn = true;
    // Limits are written with six significant digits, so 1000000 becomes 1e+06 and 123.4567
    // becomes 123.457 further down. The reader therefore has to accept exponents, and digits past
    // the sixth do not survive a save.
    dial->remapMax = 1000000.0;
    dial->remapMin = 0.5;
    dial->remapDecimals = 2;
    EXPECT_EQ(attributes(*dial, false, " CTL_REMAP="),
              " CTL_REMAP=\"TRUE\" CTL_REMAP_MAX=\"1e+06\" CTL_REMAP_MIN=\"0.5\" CTL_REMAP_DEC=\"2\" CTL_REMAP_UNIT=\"\"");
    dial->remapMax = 123.4567;
    EXPECT_TRUE(attributes(*dial, false, " CTL_REMAP=").contains("CTL_REMAP_MAX=\"123.457\""));
}

TEST_F(Dial, RemapAndColourRowsRefuseWhatWouldBreakTheScale)
{
    auto dial = percentDial();
    dial->XloadPropertyAttributes(list, true, true);
    // The limit is shown as text with the dial's own remap decimals, one place here.
    EXPECT_EQ(list.rows[169].value.toString(), "100.0");
    // The row holds a choice number, which is the decimal count plus one: one decimal shows as 2,
    // and picking 3 below leaves remapDecimals at 2.
    EXPECT_EQ(list.rows[171].value, juce::var(2));
    for (int gone : { 23, 24, 25, 90, 91 })
        EXPECT_FALSE(list.rows[gone].present) << gone;

    // The cases run in order on one dial and build on each other. The maximum goes from 100 to 50,
    // which is why 50 is then refused as a minimum while 10 is taken. "DEFAULT" is refused while
    // no colour is set, and taken after "blue", when it empties the colour. The second 12 on row
    // 86 is refused as unchanged.
    struct Case
    {
        int row;
        juce::var value;
        bool applied;
    } cases[] = {
        { 169, "0", false },  // equal to the remap minimum
        { 169, "100", false }, // unchanged
        { 169, "-5", false }, { 169, "50", true }, { 170, "50", false }, // equal to the remap maximum
        { 170, "10", true },  { 171, 2, false },  { 171, 3, true },     { 93, "DEFAULT", false },
        { 93, "blue", true }, { 93, "DEFAULT", true }, { 86, 12, true }, { 86, 12, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.row) + " " + c.value.toString());
        EXPECT_EQ(dial->XupdatePropertyAttributes(c.row, c.value), c.applied);
    }
    EXPECT_EQ(dial->remapMax, 50.0);
    EXPECT_EQ(dial->remapMin, 10.0);
    EXPECT_EQ(dial->remapDecimals, 2);
    EXPECT_TRUE(dial->knobColour.isEmpty());
}

TEST_F(Dial, RadioChoicesRunFromTheTopAndNeedAStep)
{
    auto dial = makeDial();
    dial->dialType = XControlDialComponent::C_radioButton;
    // A range of 0 to 2 with step 1 gives three choices, matching the three option texts and IDs
    // set next.
    setRange(definition, 0, 2, 1, 0, 0);
    definition.optionTexts = { "Off", "Low", "High" };
    definition.optionIDs = { 1, 2, 3 };
    dial->cachedParameterDefinition = &definition;
    dial->targetValue = 1;
    dial->XloadPropertyAttributes(list, true, true);
    const XPropertyData& row = list.rows[27];
    ASSERT_TRUE(row.present);
    // For the radio button type row 145 is absent and row 204 present; the other type-dependent
    // row, 27, carries the target choice.
    EXPECT_FALSE(list.rows[145].present);
    EXPECT_TRUE(list.rows[204].present);
    EXPECT_EQ(row.value.toString(), dial->XgetDSPDisplayStirngFromDisplayRawValue(1) + " (1)");
    ASSERT_EQ(row.optionTexts.size(), 3);
    // The choices start at the highest raw value, so the first has option ID 3 and a text ending
    // in " (2)", the raw value in brackets.
    EXPECT_EQ(row.optionValues, juce::Array<int>({ 3, 2, 1 }));
    EXPECT_TRUE(row.optionTexts[0].endsWith(" (2)"));

    // The edit hands back the shown text, not an index, and the dial has to turn it into raw value
    // 2. The text must therefore be built the same way for loading and for updating.
    juce::var choice(row.optionTexts[0]);
    EXPECT_TRUE(dial->XupdatePropertyAttributes(27, choice));
    EXPECT_EQ(dial->targetValue, 2);

    // Without a step there is nothing to divide the range by: no choices, and none accepted.
    definition.step = 0;
    // The dial has a step of its own beside the definition's, so both are set to zero to leave no
    // usable step.
    dial->stepValue = 0;
    // The list belongs to the fixture and still holds the three choices of the first load; without
    // clearing it the empty check below could see old rows.
    list.XclearAll();
    dial->XloadPropertyAttributes(list, true, true);
    EXPECT_TRUE(list.rows[27].present);
    EXPECT_TRUE(list.rows[27].optionTexts.isEmpty());
    EXPECT_FALSE(dial->XupdatePropertyAttributes(27, choice));
}

TEST_F(Dial, EveryDialKindComesBackFromARealPageByteForByte)
{
    std::vector<XBaseObject*> dials;
    for (int id : { 112000, 112001, 112002, 112009, 112011, 112013, 112014, 112021, 115001, 116001 })
    {
        auto dial = makeDial(id);
        dial->minLabel = "lo & <low>";
        dial->radioLabel = "r";
        // Gives types 1 to 12 and never 0, the one type that is not written, so each dial has a
        // DIAL_TYPE to bring back.
        dial->dialType = 1 + id % 12;
        if (id == 112014)
        {
            dial->remapOn = true;
            dial->remapMax = 1.5;
            dial->remapUnit = "\"%\"";
        }
        if (id == 116001)
            dial->XcreateInitialGenericControlParameter();
        // The dial leaves its unique_ptr here and travels on as a bare pointer to the page helper.
        // This test must not delete it afterwards.
        dials.push_back(dial.release());
    }
    const PageRoundTrip trip = roundTripOnPage(dials, folder.file("page.xml"));
    // Checked before the comparison, since two empty texts would also be equal.
    ASSERT_TRUE(trip.written.isNotEmpty());
    ASSERT_EQ(trip.page->XgetChildren().size(), 10);
    for (auto* child : trip.page->XgetChildren())
        EXPECT_NE(dynamic_cast<XControlDialComponent*>(child), nullptr);
    // The page read from the first text is written again, and both texts must be identical. A
    // field lost or reformatted on the way shows up here even when no other line checks it.
    EXPECT_EQ(trip.rewritten, trip.written);
    EXPECT_TRUE(trip.written.contains("CTL_REMAP_UNIT=\"&quot;%&quot;\""));
}
