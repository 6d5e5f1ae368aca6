// Property combo boxes in process: the user's choice is made as the pop-up list makes it (a
// selection with notification), the box's own selections are checked on the combo box's text.
#include <gtest/gtest.h>
#include "gui/toolkit/XBaseComboBox.h"
#include "tests/gui/toolkit/XPropertyBoxTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** The user picks the item with this text in the pop-up list. */
void Xchoose(XBaseComboBox& box, const juce::String& text)
{
    auto& combo = box.XgetComboBox();
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText(i) == text)
            combo.setSelectedItemIndex(i, juce::sendNotificationAsync);
    XdrainMessages();
}

template <typename Box>
struct XShownBox
{
    XShownBox()
    {
        box.propertyID = 40;
        box.listeners.add(&recorder);
        XdrainMessages();
    }
    void show(const juce::var& value, bool severalDisagree = false)
    {
        box.multiple = severalDisagree;
        box.sameValue = !severalDisagree;
        box.XshowValue(value);
        XdrainMessages();
    }
    juce::String text() { return box.XgetComboBox().getText(); }
    Box box;
    XReportRecorder recorder;
};

const juce::StringArray C_texts { "low", "mid", "high" };
const juce::Array<int> C_values { 10, 20, 30 };
} // namespace

TEST(XBaseComboBoxTest, NumberBoxShowsChoosesAndReportsOnlyChanges)
{
    XShownBox<XNumberComboBox> number;
    number.box.XsetOptions(C_texts, C_values);
    EXPECT_EQ(number.text(), "");
    number.show(20);
    EXPECT_EQ(number.text(), "mid");

    // The same options again change nothing, not even the selection.
    number.box.XsetOptions(C_texts, C_values);
    XdrainMessages();
    EXPECT_EQ(number.text(), "mid");
    EXPECT_EQ(number.box.XgetComboBox().getNumItems(), 4);

    Xchoose(number.box, "mid");
    Xchoose(number.box, "high");
    EXPECT_EQ(number.recorder.Xtake(), "40=i30");

    // A value that no option has shows "<-->" rather than another object's value; any choice
    // then reaches the object, the one that was on screen before too.
    number.show(99);
    EXPECT_EQ(number.text(), "<-->");
    Xchoose(number.box, "high");
    EXPECT_EQ(number.recorder.Xtake(), "40=i30");

    // Several objects that disagree: "<-->", and a choice equal to the current value still reports.
    number.show(30, true);
    EXPECT_EQ(number.text(), "<-->");
    Xchoose(number.box, "high");
    EXPECT_EQ(number.recorder.Xtake(), "40=i30");
}

TEST(XBaseComboBoxTest, OptionsTheListCannotHoldAreLeftOutWithoutShiftingTheOthers)
{
    XTestLogCapture log;
    XShownBox<XNumberComboBox> number;
    // Three texts, two values: the third has no value; a repeated value and an empty text too.
    number.box.XsetOptions({ "a", "b", "c", "", "e" }, { 1, 2, 0, 4, 1 });
    EXPECT_EQ(number.box.XgetComboBox().getNumItems(), 3);
    EXPECT_EQ(log.count("XBaseComboBox::XsetOptions: Option"), 3);

    number.box.XsetOptions({ "a", "none", "c" }, { 1, 0, 3 });
    Xchoose(number.box, "c");
    EXPECT_EQ(number.recorder.Xtake(), "40=i3");
    number.show(1);
    EXPECT_EQ(number.text(), "a");
}

TEST(XBaseComboBoxTest, TextKindsAndTheBooleanBox)
{
    XShownBox<XStringComboBox> strings;
    strings.box.XsetOptions(C_texts, C_values);
    strings.show("mid");
    EXPECT_EQ(strings.text(), "mid");
    strings.show("other");
    EXPECT_EQ(strings.text(), "<-->");
    Xchoose(strings.box, "mid");
    EXPECT_EQ(strings.recorder.Xtake(), "40=smid");

    XShownBox<XColorComboBox> colour;
    EXPECT_EQ(colour.box.XgetComboBox().getNumItems(), 141);
    colour.show("red");
    EXPECT_EQ(colour.text(), "Red");
    EXPECT_EQ(colour.box.currentValue, "red");
    Xchoose(colour.box, "Red");
    EXPECT_TRUE(colour.recorder.Xtake().empty());
    Xchoose(colour.box, "Blue");
    EXPECT_EQ(colour.recorder.Xtake(), "40=sBlue");
    colour.show("NoSuchColour");
    EXPECT_EQ(colour.text(), "<-->");

    // The swatches: the named colour, opaque black for a name the colour table lacks.
    const auto swatch = [&](const juce::String& name) {
        for (juce::PopupMenu::MenuItemIterator it(*colour.box.XgetComboBox().getRootMenu()); it.next();)
            if (it.getItem().text == name)
                if (auto* thumb = dynamic_cast<XColourThumb*>(it.getItem().image.get()))
                    return thumb->getFill().colour.getARGB();
        return 0u;
    };
    EXPECT_EQ(swatch("DarkGrey"), 0xFF555555u);
    EXPECT_EQ(swatch("TransparentBlack"), 0xFF000000u);
    EXPECT_EQ(swatch("Yellow"), 0xFFFFFF00u);

    XShownBox<XBooleanComboBox> boolean;
    EXPECT_EQ(boolean.text(), "False");
    Xchoose(boolean.box, "True");
    Xchoose(boolean.box, "False");
    boolean.box.XsetMultipleDataValue();
    XdrainMessages();
    EXPECT_EQ(boolean.text(), "<-->");
    EXPECT_EQ(boolean.recorder.Xtake(), "40=b1 | 40=b0");
}
