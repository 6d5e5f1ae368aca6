// A widget's value in its three forms: device values, display raw values and shown numbers, the
// display texts, and the linear maps of 3rd-party and generic widgets, with ranges of one point
// and unset ranges (run under the undefined-behaviour sanitizer as well).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericValueTable.h"
#include "object/XParameterDefinition.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace control_test;

// Raw values here have one decimal, so -25 stands for -2.5. A number outside either range is
// refused by returning the value already held, not by clamping it to the nearest end.
TEST(XControlBaseComponentValue, ADSPWidgetShowsRawValuesByPrecisionAndRefusesValuesOutsideBothRanges)
{
    XParameterDefinition definition;
    setRange(definition, -1000, 1000, 1, 1, 1, "dB");
    auto widget = makeWidget();
    widget->cachedParameterDefinition = &definition;

    // Writing the field leaves the display forms as they were until XforceUpdateDisplayString
    // derives them. The listener is attached in between, so its count covers that update alone.
    widget->currentValue = -25;
    ValueListener listener(*widget);
    widget->XforceUpdateDisplayString();
    EXPECT_EQ(widget->displayRawValue, -25);
    EXPECT_DOUBLE_EQ(widget->displayValue, -2.5);
    EXPECT_DOUBLE_EQ(widget->roundedDisplayValue, -2.5);
    EXPECT_EQ(widget->displayString, "-2.5dB");
    EXPECT_EQ(listener.values, 1);

    // Halves go up when a shown number becomes a raw value: -24.5 gives -24.
    EXPECT_EQ(widget->XconvertDisplayDoubleToDisplayRawValue(-2.45), -24);
    EXPECT_DOUBLE_EQ(widget->XconvertDisplayRawValueToDisplayDouble(-25), -2.5);

    // The widget's own MAX and the definition's maximum both bound the value.
    definition.maximum = 50;
    // The two limits now differ: 6.0 is raw 60, which passes the widget's 100 but not the
    // definition's 50, so the held -25 comes back. 4.0 is raw 40 and passes both.
    widget->maxValue = 100;
    EXPECT_EQ(widget->XconvertDisplayDoubleToDisplayRawValue(6.0), -25);
    EXPECT_EQ(widget->XconvertDisplayDoubleToDisplayRawValueWithoutMaxMinCheck(6.0), 60);
    EXPECT_EQ((int) widget->XconvertDisplayDoubleToDSPRawValue(6.0), -25);
    EXPECT_EQ((int) widget->XconvertDisplayDoubleToDSPRawValue(4.0), 40);

    // Dynamic names serve the text of a value, not the recomputed display text; the unit goes with
    // a value text whatever SHOW_UNIT says.
    widget->showUnit = false;
    // The raw value is the index into the names. Three empty entries put "Three" at index 3, and
    // they also show that an empty name counts as none: value 2 falls back to its number, "0.2dB".
    widget->hasDynName = true;
    widget->dynDisplayNames.add("");
    widget->dynDisplayNames.add("");
    widget->dynDisplayNames.add("");
    widget->dynDisplayNames.add("Three");
    EXPECT_EQ(widget->XgetDSPDisplayStringFromDSPValue(3), "Three");
    EXPECT_EQ(widget->XgetDSPDisplayStringFromDSPValue(2), "0.2dB");
    EXPECT_EQ(widget->XgetDSPDisplayStirngFromDisplayRawValue(3), "Three");
    widget->currentValue = 3;
    widget->XforceUpdateDisplayString();
    // Same value 3, but the recomputed display text takes the number and not the name, and it does
    // obey showUnit.
    EXPECT_EQ(widget->displayString, "0.3");
}

// Runs each range in both directions, from shown number to device value and back, then through the
// display update, which must agree with the direct conversion. The map cuts decimals each way, so
// a round trip may lose one: 50 becomes 127, and 127 * 100 / 255 = 49.8 becomes 49.
TEST(XControlBaseComponentValue, ThirdPartyAndGenericWidgetsMapLinearlyAndTheValueTableComesFirst)
{
    auto element = XparseGeneric("<VALUE_TABLE TABLE_ID=\"1\" NUM_DECIMAL=\"0\">"
                                 "<ENTRY DSP=\"900\" UI=\"3\" DS=\"3\"/></VALUE_TABLE>");
    XGenericValueTable table;
    table.XloadXML(element.get());

    struct Case
    {
        const char* name;
        int kind;
        bool withTable;
        int minValue, maxValue, dspMin, dspMax;
        double shown;     // handed to XconvertDisplayDoubleToDSPRawValue
        int deviceValue;  // currentValue after it
        int device;       // handed to XconvertDSPtoDoubleDisplayValue
        double backShown; // its result
        const char* text; // XgetDSPDisplayStirngFromDisplayRawValue of the shown number
    };
    const int unsetMax = std::numeric_limits<int>::max();
    // The unset minimum is the negated maximum, one above the lowest int. The last case uses that
    // lowest int as a device bottom, so the two must not be mixed up.
    const int unsetMin = -std::numeric_limits<int>::max();
    // A range of one point would divide by zero in the map, so the bottom of the other range is
    // expected instead. The unset range is 4294967294 wide, more than an int holds, so the
    // differences need wider arithmetic; its middle, 0, maps to 127.5 and is cut to 127. The table
    // hit gives 900 although the device range ends at 255, which shows that the table is asked
    // before the map.
    const Case cases[] = {
        { "3rd party, truncated both ways", 2, false, 0, 100, 0, 255, 50, 127, 127, 49, "50" },
        { "generic, truncated both ways", 3, false, 0, 100, 0, 255, 50, 127, 127, 49, "50" },
        { "generic, table hit", 3, true, 0, 100, 0, 255, 3, 900, 900, 3, "3" },
        { "generic, table miss takes the map, no text", 4, true, 0, 100, 0, 255, 50, 127, 127, 49, "" },
        { "widget range of one point gives the device bottom", 2, false, 10, 10, -5, 255, 10, -5, 100, 10, "10" },
        { "device range of one point gives the widget bottom", 3, false, 0, 100, 7, 7, 0, 7, 7, 0, "0" },
        { "unset widget range", 2, false, unsetMin, unsetMax, 0, 255, 0, 127, 255, (double) unsetMax, "0" },
        { "unset widget range, widest device range", 3, false, unsetMin, unsetMax, std::numeric_limits<int>::min(),
          unsetMax, (double) unsetMax, unsetMax, std::numeric_limits<int>::min(), (double) unsetMin,
          "2147483647" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto widget = makeWidget();
        widget->minValue = c.minValue;
        widget->maxValue = c.maxValue;
        XDSP3rdPartyParameterID thirdParty;
        XDSPGenericParameterID generic;
        widget->controlKind = c.kind;
        // Kind 2 reads the 3rd-party identity, while kinds 3 and 4 share the generic one. The
        // table flag therefore has an effect in the second branch only.
        if (c.kind == 2)
        {
            thirdParty.dspMin = c.dspMin;
            thirdParty.dspMax = c.dspMax;
            widget->cachedThirdPartyParameter = &thirdParty;
        }
        else
        {
            generic.dspMin = c.dspMin;
            generic.dspMax = c.dspMax;
            if (c.withTable)
                generic.XsetValueTable(&table);
            widget->cachedGenericParameter = &generic;
        }
        EXPECT_EQ((int) widget->XconvertDisplayDoubleToDSPRawValue(c.shown), c.deviceValue);
        EXPECT_DOUBLE_EQ(widget->XconvertDSPtoDoubleDisplayValue(c.device), c.backShown);
        EXPECT_EQ(widget->XgetDSPDisplayStirngFromDisplayRawValue((int) c.shown), c.text);
        // Replaces whatever the conversions above left behind, so the update starts from the
        // device value of the case.
        widget->currentValue = c.device;
        widget->XforceUpdateDisplayString();
        EXPECT_DOUBLE_EQ(widget->displayValue, c.backShown);
        // A double holds every int exactly, so the cast is exact even at the ends of the int
        // range.
        EXPECT_EQ(widget->displayRawValue, (int) c.backShown);
    }
}

// With no identity for the kind there is no range or unit to work with, so each conversion has its
// own fallback: the raw value held, -1, the shown number held, 0.0 or an empty text.
TEST(XControlBaseComponentValue, AWidgetWithoutACacheKeepsItsValuesAndShowsNothing)
{
    auto widget = makeWidget();
    widget->controlKind = 2; // no 3rd-party identity cached
    // 12 and 1.5 do not belong together and differ from the inputs 3.0 and 4, so a result tells
    // which field it was taken from.
    widget->displayRawValue = 12;
    widget->displayValue = 1.5;
    EXPECT_EQ(widget->XconvertDisplayDoubleToDisplayRawValue(3.0), 12);
    EXPECT_EQ((int) widget->XconvertDisplayDoubleToDSPRawValue(3.0), -1);
    EXPECT_DOUBLE_EQ(widget->XconvertDSPtoDoubleDisplayValue(4), 1.5);
    EXPECT_DOUBLE_EQ(widget->XconvertDisplayRawValueToDisplayDouble(4), 0.0);
    EXPECT_EQ(widget->XgetDSPDisplayStringFromDSPValue(4), "");
    // Compares addresses, not contents: the fallback has to be the one shared empty list, which
    // stays valid after the call because it is returned by reference.
    EXPECT_EQ(&widget->XgetParameterStringList(), &XControlBaseComponent::C_emptyStringArray());
}

// The clone carries the names, the flag and the range with its step, but not the target value.
TEST(XControlBaseComponentValue, DisplayNamesAndTheRangeGoToAnotherWidgetAndClearingUnsetsTheRange)
{
    XTestLogCapture log;
    auto source = makeWidget();
    source->hasDynName = true;
    source->dynDisplayNames.add("Off");
    source->maxValue = 10;
    source->minValue = 2;
    source->stepValue = 3;
    source->targetValue = 5;
    auto target = makeWidget();
    source->XcloneDynamicDisplayNames(target.get());
    EXPECT_TRUE(target->hasDynName);
    EXPECT_EQ(target->dynDisplayNames, source->dynDisplayNames);
    EXPECT_EQ(target->maxValue, 10);
    EXPECT_EQ(target->minValue, 2);
    EXPECT_EQ(target->stepValue, 3);
    // The source has 5 here, so -1 proves that the target value was left alone.
    EXPECT_EQ(target->targetValue, -1);

    source->XcloneDynamicDisplayNames(nullptr);
    // The count runs over the whole test and is exact, so a change in how often a null target is
    // reported shows up here.
    EXPECT_EQ(log.count("XExpandableComponent::XcloneDynamicDisplayNames: Invalid object type!"), 2);

    // Clearing resets more than the names: the range and step return to their unset marks and the
    // target value goes from 5 to -1. Code that needs the old range has to read it before this
    // call.
    source->XclearDynamicDisplayNames();
    EXPECT_FALSE(source->hasDynName);
    EXPECT_TRUE(source->dynDisplayNames.isEmpty());
    EXPECT_EQ(source->maxValue, 2147483647);
    EXPECT_EQ(source->minValue, -2147483647);
    EXPECT_EQ(source->stepValue, 2147483647);
    EXPECT_EQ(source->targetValue, -1);
}

// Converting a double outside the int range is undefined in C++, so the value has to be limited
// before the cast. The definition ends at 1000, yet the int limits are expected, so this road does
// not hold the value to the definition's range.
TEST(XControlBaseComponentValue, ADeviceValueBeyondTheIntRangeIsClampedNotWrapped)
{
    XParameterDefinition definition;
    setRange(definition, -1000, 1000, 1, 0, 0);
    struct Case
    {
        const char* name;
        juce::var value;
        int shown;
    };
    // Cutting 5000000000 to its low 32 bits would give 705032704, a believable wrong value, hence
    // the 64-bit case. NaN compares false with both limits and needs its own answer, 0.
    const Case cases[] = {
        { "a huge decimal", juce::var(1.0e300), std::numeric_limits<int>::max() },
        { "a huge negative decimal", juce::var(-1.0e300), std::numeric_limits<int>::min() },
        { "not a number", juce::var(std::nan("")), 0 },
        { "a decimal is cut toward zero", juce::var(-12.7), -12 },
        { "a 64-bit integer", juce::var((juce::int64) 5000000000LL), std::numeric_limits<int>::max() },
        { "a number in text", juce::var("42"), 42 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto widget = makeWidget();
        widget->cachedParameterDefinition = &definition;
        juce::var value = c.value;
        // Enters by the road of device values and not by XupdateNetworkDSPValue. With no decimals
        // in the definition, the raw value can be compared directly with the expected int.
        widget->xupdateObjectDSPValue(value);
        EXPECT_EQ(widget->displayRawValue, c.shown);
    }
}
