#include <gtest/gtest.h>
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "core/XSystemSetting.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
class XLookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XresetSettingsForTest();
        lookAndFeel.XsetFontSizeIndex(1);
    }
    XLookAndFeel lookAndFeel;
};
} // namespace

TEST_F(XLookAndFeelTest, SizeIndexSetsFactorAndTheFiveSizes)
{
    struct Case { int index; float factor; float title; float tinny; };
    const Case cases[] = {
        { 0, 1.3f, 23.4f, 13.0f }, { 1, 1.0f, 18.0f, 10.0f }, { 2, 0.9f, 16.2f, 9.0f },
        { 3, 0.8f, 14.4f, 8.0f },  { 4, 1.2f, 21.6f, 12.0f }, { 5, 1.1f, 19.8f, 11.0f },
        { 7, 1.1f, 19.8f, 11.0f }, // outside the table: factor unchanged, sizes recomputed
    };
    for (const auto& c : cases)
    {
        lookAndFeel.XsetFontSizeIndex(c.index);
        EXPECT_EQ(lookAndFeel.XgetFontSizeIndex(), c.index);
        EXPECT_FLOAT_EQ(XLookAndFeel::C_fontScaleFactor, c.factor) << c.index;
        EXPECT_FLOAT_EQ(XLookAndFeel::C_fontSizeTitle, c.title) << c.index;
        EXPECT_FLOAT_EQ(XLookAndFeel::C_fontSizeLarge, 15.0f * c.factor) << c.index;
        EXPECT_FLOAT_EQ(XLookAndFeel::C_fontSizeMedium, 12.0f * c.factor) << c.index;
        EXPECT_FLOAT_EQ(XLookAndFeel::C_fontSizeSmall, 11.0f * c.factor) << c.index;
        EXPECT_FLOAT_EQ(XLookAndFeel::C_fontSizeTinny, c.tinny) << c.index;
    }
}

TEST_F(XLookAndFeelTest, PreferredFontFollowsTheLanguageRow)
{
    struct Case { int language; juce::StringArray installed; const char* chosen; float factor; };
    const Case cases[] = {
        { 0, { "Arial", "Arial Unicode MS" }, "Arial Unicode MS", 1.0f },
        { 0, { "Times New Roman", "Arial" }, "Arial", 0.9f },
        { 1, { "Hiragino Sans GB", "Hannotate SC" }, "Hannotate SC", 1.3f },
        { 3, { "arial", "Courier New" }, "Courier New", 0.9f },
    };
    for (const auto& c : cases)
    {
        XSystemSetting::C_Singleton.language = c.language;
        lookAndFeel.XsetInstalledTypefaceNames(c.installed);
        ASSERT_TRUE(lookAndFeel.XpickPerferredFonts()) << c.chosen;
        EXPECT_EQ(lookAndFeel.XgetTypefaceName(), c.chosen);
        EXPECT_FLOAT_EQ(XLookAndFeel::C_fontScaleFactor, c.factor) << c.chosen;
    }
    lookAndFeel.XsetInstalledTypefaceNames({ "Comic" });
    EXPECT_FALSE(lookAndFeel.XpickPerferredFonts());
    EXPECT_EQ(lookAndFeel.XgetTypefaceName(), "Courier New");
    EXPECT_FALSE(lookAndFeel.XsetDefaultFontTypeFaceName("Arial"));
}

TEST_F(XLookAndFeelTest, FontsScaleWithTheFactor)
{
    juce::TextButton button;
    lookAndFeel.XsetFontSizeIndex(1);
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(button, 40).getHeight(), 15.0f);
    lookAndFeel.XsetFontSizeIndex(2);
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(button, 20).getHeight(), 10.8f);
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(button, 19).getHeight(), 10.2f);

    juce::MenuBarComponent bar;
    bar.setSize(200, 20);
    lookAndFeel.XsetFontSizeIndex(1);
    EXPECT_EQ(lookAndFeel.getMenuBarItemWidth(bar, 0, ""), 40);
}

TEST(PokanaLookAndFeel, FixedHeightsColoursAndComboTextPlace)
{
    XresetSettingsForTest();
    PokanaLookAndFeel plain;
    PokanaSmallLabelLookAndFeel small;
    PokanaMediumLabelLookAndFeel medium;
    PokanaLargeLabelLookAndFeel large;
    juce::TextButton tall, low;
    tall.setSize(100, 100);
    low.setSize(100, 30);
    EXPECT_FLOAT_EQ(plain.getTextButtonFont(tall, 100).getHeight(), 28.0f);
    EXPECT_FLOAT_EQ(plain.getTextButtonFont(low, 30).getHeight(), 28.0f);
    juce::Label label;
    EXPECT_FLOAT_EQ(plain.getLabelFont(label).getHeight(), 28.0f);
    EXPECT_FLOAT_EQ(small.getLabelFont(label).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(medium.getLabelFont(label).getHeight(), 24.0f);
    EXPECT_FLOAT_EQ(large.getLabelFont(label).getHeight(), 28.0f);
    EXPECT_EQ(plain.findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xff1b4201u);
    EXPECT_EQ(plain.findColour(juce::ScrollBar::thumbColourId).getARGB(), 0xff38a401u);

    juce::ComboBox box;
    box.setSize(300, 60);
    plain.positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(60, 0, 180, 60));

    plain.XpickTypeface({ "arial", "Arial Unicode MS" });
    EXPECT_EQ(plain.XgetTypefaceName(), "Arial Unicode MS");
}

TEST(PokanaLookAndFeel, ToggleButtonFillFollowsItsState)
{
    XresetSettingsForTest();
    PokanaLookAndFeel lookAndFeel;
    juce::ToggleButton button("On");
    button.setLookAndFeel(&lookAndFeel);
    button.setSize(120, 60);
    auto centreColour = [&button](bool on) {
        button.setToggleState(on, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, 120, 60, true);
        juce::Graphics g(image);
        button.paintEntireComponent(g, false);
        return image.getPixelAt(10, 30).getARGB(); // inside the fill, clear of the text
    };
    EXPECT_EQ(centreColour(true), 0xff1b4201u);
    EXPECT_EQ(centreColour(false), 0xff000000u);
    button.setLookAndFeel(nullptr);
}
