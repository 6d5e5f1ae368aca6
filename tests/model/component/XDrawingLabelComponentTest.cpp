/*
 * Checks where a label's text comes from, whether special characters survive saving, and what the
 * label prints as DXF. Labels are read from inline XML or built empty and filled by hand, then
 * written into a file of the test's app folder. The saved text is compared as well as the fields,
 * so a change of attribute order or escaping fails here too.
 */
#include <gtest/gtest.h>
#include "model/component/XDrawingLabelComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestDrawingItems.h"

namespace
{
// The attributes are pasted straight behind the closing quote of DEF_ID, so a non-empty string
// must begin with a space. A failed load is only recorded: the label is still returned and the
// caller goes on with it.
std::unique_ptr<XDrawingLabelComponent> xreadLabel(const juce::String& attributes)
{
    auto element = XtestParseXML("<COMPONENT DEF_ID=\"112100\"" + attributes + "/>");
    auto label = XmakeTestComponent<XDrawingLabelComponent>(112100);
    EXPECT_TRUE(label->XloadXML(element.get()));
    return label;
}
} // namespace

TEST(XDrawingLabelComponent, TextComesFromNameWhenItHasNoneOfItsOwn)
{
    struct XCase
    {
        const char* attributes;
        const char* text;
    };
    const XCase cases[] = {
        { " NAME=\"Hall A\"", "Hall A" },
        { " LABEL_TEXT=\"\" NAME=\"Hall A\"", "Hall A" },
        { " LABEL_TEXT=\"Stage\" NAME=\"Hall A\"", "Stage" },
        { "", "" },
    };
    XTestAppFolder app;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        auto label = xreadLabel(c.attributes);
        EXPECT_EQ(label->labelText, c.text);
        const juce::String saved = XwriteTestDrawingItem(*label, app.file("label.xml"));
        // The name serves only as a fallback while reading. Once "Hall A" has become the label's
        // text it is saved as LABEL_TEXT, and the name itself is not written back.
        EXPECT_FALSE(saved.contains(" NAME="));
        // An empty text writes no attribute at all.
        EXPECT_EQ(saved.contains(" LABEL_TEXT="), juce::String(c.text).isNotEmpty());
    }
}

TEST(XDrawingLabelComponent, EscapedTextsRoundTripThroughAFile)
{
    XTestAppFolder app;
    auto label = XmakeTestComponent<XDrawingLabelComponent>(112100);
    label->labelText = "A&B <\"C\">";
    label->dynamicLabelText = "d&";
    const juce::String saved = XwriteTestDrawingItem(*label, app.file("label.xml"));
    EXPECT_TRUE(saved.contains(" LABEL_TEXT=\"A&amp;B &lt;&quot;C&quot;&gt;\" DYNAMIC_LABEL_TEXT=\"d&amp;\">"));
    auto loaded = XreloadTestDrawingItem<XDrawingLabelComponent>(*label, app);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->labelText, label->labelText);
    EXPECT_EQ(loaded->dynamicLabelText, label->dynamicLabelText);

    auto copy = XmakeTestComponent<XDrawingLabelComponent>(112100);
    label->XobjectClone(copy.get(), false);
    EXPECT_EQ(copy->dynamicLabelText, "d&");

    juce::var text("Edited");
    // The same row constant selects the field to edit and, below, the index at which the edited
    // value is listed.
    EXPECT_TRUE(copy->XupdatePropertyAttributes(XDrawingLabelComponent::C_labelTextRow, text));
    EXPECT_EQ(copy->labelText, "Edited");
    XPropertyDataList rows;
    copy->XloadPropertyAttributes(rows, true, true);
    EXPECT_EQ(rows.rows[XDrawingLabelComponent::C_labelTextRow].value.toString(), "Edited");
}

TEST(XDrawingLabelComponent, PrintsAFramedTextBox)
{
    XTestAppFolder app;
    juce::String why;
    auto label = XmakeTestComponent<XDrawingLabelComponent>(112100);
    label->labelText = "Hi";
    label->x = 10;
    label->y = 20;
    const juce::var found = XprintTestDrawingItem(*label, app, 1, why);
    // Only a reason that starts with the reader's package name skips the test. Any other failure
    // to print or read reaches the assertion below, which shows the reason.
    if (why.startsWith("python3-ezdxf"))
        GTEST_SKIP() << why;
    ASSERT_TRUE(found.isArray()) << why;
    ASSERT_EQ(XtestDxfTypes(found), "HATCH LWPOLYLINE MTEXT");
    // The label's y of 20 becomes the upper edge 980 because DXF counts y upwards. The box is 60
    // wide and 20 high, so it spans x 10 to 70 and y 960 to 980.
    EXPECT_EQ(juce::JSON::toString(found[0]["outline"][0]["bbox"], true), "[10, 960, 70, 980]");
    EXPECT_EQ(found[2]["text"].toString(), "Hi");
    EXPECT_EQ((double) found[2]["height"], 7.0); // font 15 halved, truncated
    EXPECT_EQ((int) found[2]["colour"], 0xFFFFFF);
}
