// The simple property input boxes in process: percentage bar, action list, check box, action button
// and the file box's clear button (its chooser is driven in the window test).
#include <gtest/gtest.h>
#include "gui/toolkit/XPropertyInputBox.h"
#include "tests/gui/toolkit/XPropertyBoxTestSupport.h"

TEST(XPropertyInputBoxTest, PercentageBarShowsTheMessageAndTheThresholdColour)
{
    struct Case { double shown, warning, alarm; const char* message; double progress; juce::uint32 colour; };
    const Case cases[] = {
        { 100.0, 0.9, 0.999, "100.00%", 0.9999, 0xFFFF0000u },
        { 95.0, 0.9, 0.999, "95.00%", 0.95, 0xFFFFFF00u },
        { 50.0, 0.9, 0.999, "50.00%", 0.5, 0xFF808080u },
        { 100.0, 0.0, 0.0, "100.00%", 0.9999, 0xFF808080u },
        { -5.0, 0.9, 0.999, "-5.00%", 0.0, 0xFF808080u }, // never the endless spinner
    };
    for (const auto& c : cases)
    {
        XBasePercentageBar bar;
        bar.warningThreshold = c.warning;
        bar.alarmThreshold = c.alarm;
        bar.XshowValue(c.shown);
        EXPECT_EQ(bar.XgetMessage(), c.message) << c.shown;
        EXPECT_DOUBLE_EQ(bar.XgetProgress(), c.progress) << c.shown;
        EXPECT_EQ(bar.XgetPropertyUI()->findColour(juce::ProgressBar::foregroundColourId).getARGB(), c.colour) << c.shown;
    }
}

TEST(XPropertyInputBoxTest, ActionListShowsAtMost32RowsAndKeepsTheLastOne)
{
    XBaseActionList list;
    XReportRecorder recorder;
    list.propertyID = 9;
    list.listeners.add(&recorder);
    list.keepOne = true;
    list.setSize(200, 18 + 35 * 34);

    juce::Array<juce::var> items;
    for (int i = 0; i < 33; ++i)
        items.add("action " + juce::String(i));
    list.XshowValue(juce::var(items));
    EXPECT_EQ(list.XgetItemCount(), 33);
    EXPECT_EQ(list.getNumChildComponents(), 32);
    EXPECT_EQ(list.XgetButton(31).getBounds(), juce::Rectangle<int>(168, 18 + 35 * 31, 30, 18));

    // Rows 0 to 31 are painted, row 32 is not.
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g(image);
        list.paint(g);
    }
    EXPECT_EQ(image.getPixelAt(100, 18 + 35 * 31 + 25), XPropertyInputBox::C_disabledBackgroundColour);
    EXPECT_EQ(image.getPixelAt(100, 18 + 35 * 32 + 25).getAlpha(), 0);

    list.XgetButton(31).triggerClick();
    list.XgetButton(0).triggerClick();
    XdrainMessages();
    EXPECT_EQ(recorder.Xtake(), "9=i31 | 9=i0");

    // Keep one: a single item cannot be deleted, two can.
    struct Case { int count; bool firstEnabled; };
    for (const Case c : { Case { 1, false }, Case { 2, true } })
    {
        juce::Array<juce::var> few;
        for (int i = 0; i < c.count; ++i)
            few.add(i);
        list.XshowValue(juce::var(few));
        EXPECT_EQ(list.getNumChildComponents(), c.count);
        EXPECT_EQ(list.XgetButton(0).isEnabled(), c.firstEnabled) << c.count;
        EXPECT_EQ(list.XgetButton(0).findColour(juce::TextButton::buttonColourId),
                  c.firstEnabled ? juce::Colour(0xFFFFC0CBu) : XPropertyInputBox::C_disabledBackgroundColour);
    }
    list.XshowValue(juce::var("no array"));
    EXPECT_EQ(list.getNumChildComponents(), 0);
}

TEST(XPropertyInputBoxTest, CheckBoxButtonAndClearReportToEveryListenerLastAddedFirst)
{
    XReportRecorder a("A"), b("B");
    XBooleanCheckBox check;
    check.propertyID = 3;
    check.listeners.add(&a);
    check.listeners.add(&b);
    check.listeners.add(&a); // already there: no second call
    auto* toggle = dynamic_cast<juce::ToggleButton*>(check.XgetPropertyUI());
    ASSERT_NE(toggle, nullptr);

    check.XshowValue(true);
    EXPECT_EQ(toggle->getButtonText(), "ON");
    check.XsetMultipleDataValue();
    EXPECT_EQ(toggle->getButtonText(), "<-->");
    EXPECT_TRUE(toggle->getToggleState());
    toggle->triggerClick();
    XdrainMessages();
    EXPECT_EQ(toggle->getButtonText(), "OFF");
    EXPECT_EQ(b.Xtake(), "B:3=b0");
    EXPECT_EQ(a.Xtake(), "A:3=b0");

    // Order across listeners: one shared recorder sees B's call before A's.
    struct Shared : XPropertyInputBoxListener
    {
        juce::String name;
        juce::StringArray* log;
        void XpropertyDataChangedHandler(int, juce::var&) override { log->add(name); }
    };
    juce::StringArray order;
    Shared first, second;
    first.name = "A";
    first.log = &order;
    second.name = "B";
    second.log = &order;
    XBaseActionButton button;
    button.listeners.add(&first);
    button.listeners.add(&second);
    button.XshowValue("Run");
    EXPECT_EQ(dynamic_cast<juce::Button*>(button.XgetPropertyUI())->getButtonText(), "Run");
    dynamic_cast<juce::Button*>(button.XgetPropertyUI())->triggerClick();
    XdrainMessages();
    EXPECT_EQ(order.joinIntoString(" | ").toStdString(), "B | A");

    XFileSelectionBox file;
    file.propertyID = 11;
    file.listeners.add(&a);
    file.XgetClearButton().triggerClick();
    XdrainMessages();
    EXPECT_EQ(a.Xtake(), "A:11=s");
    file.XsetSizeAndPosition(10, 20, 230, 36);
    EXPECT_EQ(file.XgetChooseButton().getBounds(), juce::Rectangle<int>(30, 19, 100, 17));
    EXPECT_EQ(file.XgetClearButton().getBounds(), juce::Rectangle<int>(130, 19, 100, 17));
}
