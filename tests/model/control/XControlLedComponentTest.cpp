// The signal LED: threshold, colour and inversion as written and read back, its three rows, and
// LEDs on a real page read back byte for byte.
#include <gtest/gtest.h>

#include "model/control/XControlLedComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

TEST(LedWidget, WritesWhatDiffersFromANewLedWithTheColourEscaped)
{
    XTestAppFolder folder;
    auto led = widget_test::make<XControlLedComponent>(112006);
    ASSERT_NE(led, nullptr);
    // The size a new LED has before anything is set or read.
    EXPECT_EQ(led->width, 70);
    EXPECT_EQ(led->height, 30);
    // The text of a new LED is the baseline; each case below must equal it plus a tail, so the
    // LED's attributes come last and in a fixed order.
    const juce::String fresh = widget_test::attributes(*led, folder.file("a.xml"));
    for (const char* attribute : { " THRESHOLD=", " LED_COLOR=", " REVERSE=" })
        EXPECT_FALSE(fresh.contains(attribute)) << attribute;

    struct Case { int threshold; const char* colour; bool reverse; const char* tail; };
    // Threshold 0, an empty colour and no inversion are the defaults and are left out, so the
    // third case writes the colour alone. All three fields are set in each case, so nothing
    // carries over on the shared widget.
    const Case cases[] = {
        { -3, "", false, " THRESHOLD=\"-3\"" },
        { 5, "lime", true, " THRESHOLD=\"5\" LED_COLOR=\"lime\" REVERSE=\"TRUE\"" },
        { 0, "x\"<&", false, " LED_COLOR=\"x&quot;&lt;&amp;\"" },
    };
    for (const Case& c : cases)
    {
        led->threshold = c.threshold;
        led->ledColour = c.colour;
        led->reverse = c.reverse;
        const juce::String text = widget_test::attributes(*led, folder.file("a.xml"));
        EXPECT_EQ(text, fresh + c.tail);
        // The text just written is wrapped in an element and read into a second LED. Attributes
        // that were left out have to come back as the same defaults.
        auto back = widget_test::read<XControlLedComponent>(112006, "<COMPONENT" + text + "/>");
        EXPECT_EQ(back->threshold, c.threshold);
        EXPECT_EQ(back->ledColour, juce::String(c.colour));
        EXPECT_EQ(back->reverse, c.reverse);
    }
}

TEST(LedWidget, LightsAtTheThresholdOrBelowItWhenInverted)
{
    auto led = widget_test::make<XControlLedComponent>(115003);
    led->threshold = 5;
    // The threshold itself counts as lit: with 5, raw 5 and 6 light and 4 does not. Inversion is
    // the exact opposite, so 5 is dark and 4 lights, and no value is lit or dark in both modes.
    for (int raw : { 4, 5, 6, -100 })
    {
        led->reverse = false;
        EXPECT_EQ(led->XisLit(raw), raw >= 5) << raw;
        led->reverse = true;
        EXPECT_EQ(led->XisLit(raw), raw < 5) << raw;
    }
}

TEST(LedWidget, RowsAreTakenEvenUnchangedAndDefaultStoresNoColour)
{
    XTestAppFolder folder;
    auto led = widget_test::make<XControlLedComponent>(116003);
    led->ledColour = "red";
    XPropertyDataList list;
    led->XloadPropertyAttributes(list, true, true);
    EXPECT_EQ(list.rows[30].value.toString(), "red");
    EXPECT_FALSE(list.rows[29].readOnly);
    // Here the non-editable flag locks the row although the first load flag still allows editing.
    led->nonEditable = true;
    XPropertyDataList locked;
    led->XloadPropertyAttributes(locked, true, true);
    EXPECT_TRUE(locked.rows[32].readOnly);

    struct Edit { int row; juce::var value; bool taken; };
    // Setting 0 on a threshold that is already 0, or false on an LED that is not inverted, is
    // still accepted and marks the widget modified. Row 31 lies between the LED's rows but is not
    // one of them and is refused.
    const Edit edits[] = { { 29, 0, true }, { 29, 7, true }, { 30, "DEFAULT", true }, { 32, false, true },
                           { 32, true, true }, { 31, 1, false } };
    for (const Edit& e : edits)
    {
        led->modified = false;
        juce::var value = e.value;
        EXPECT_EQ(led->XupdatePropertyAttributes(e.row, value), e.taken) << e.row;
        EXPECT_EQ(led->modified, e.taken) << e.row;
    }
    EXPECT_EQ(led->threshold, 7);
    // "DEFAULT" is stored as an empty text, not as a name. The attribute is then left out on
    // writing, and the file keeps no trace of the earlier "red".
    EXPECT_TRUE(led->ledColour.isEmpty());
    EXPECT_TRUE(led->reverse);
    EXPECT_FALSE(widget_test::attributes(*led, folder.file("a.xml")).contains(" LED_COLOR="));
}

TEST(LedWidget, LedsOnAPageComeBackByteForByteAndCopyTheirFields)
{
    XTestAppFolder folder;
    XTestLogCapture log;
    auto led = widget_test::make<XControlLedComponent>(112006);
    led->threshold = -3;
    led->ledColour = "orange";
    led->reverse = true;
    auto copy = widget_test::make<XControlLedComponent>(112006);
    led->XobjectClone(copy.get(), true);
    EXPECT_EQ(copy->threshold, -3);
    EXPECT_EQ(copy->ledColour, "orange");
    EXPECT_TRUE(copy->reverse);
    // A null target is met with the same log line as a wrong type. The count of 1 also shows that
    // the clone before it went through without one.
    led->XobjectClone(nullptr, true);
    EXPECT_EQ(log.count("XControlLedComponent::XobjectClone: Invalid object type!"), 1);

    // Both LEDs give up their unique_ptr here, so led and copy are empty afterwards and the checks
    // below go through the page that was read back.
    const auto trip = control_test::roundTripOnPage({ led.release(), copy.release() }, folder.file("page.xml"));
    EXPECT_EQ(trip.rewritten, trip.written);
    EXPECT_TRUE(trip.written.contains(" THRESHOLD=\"-3\" LED_COLOR=\"orange\" REVERSE=\"TRUE\""));
    // Index 1 is the clone, second in the list above, so its colour has passed through both the
    // copy and the file.
    ASSERT_NE(widget_test::child<XControlLedComponent>(trip, 1), nullptr);
    EXPECT_EQ(widget_test::child<XControlLedComponent>(trip, 1)->ledColour, "orange");
}
