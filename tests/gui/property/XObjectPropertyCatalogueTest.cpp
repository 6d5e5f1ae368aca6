// The property catalogue, the fixed option lists and the title tooltips as the sheet gives them:
// titles, groups, kinds and widgets per ID, the lists in their widgets, the tooltips on the
// labels, the fallback to English for empty translations and the once-per-run filling.
#include <gtest/gtest.h>
#include "core/XLabelText.h"
#include "core/XTooltips.h"
#include "gui/property/XObjectPropertyDisplay.h"

namespace
{
/** Empties the once-per-run titles and lists, so that the next sheet fills them again. */
void xforgetStaticTables()
{
    // The flag and the tables go together: with the flag still set, the next sheet would leave the
    // emptied tables empty.
    XObjectPropertyDisplay::C_initialized = false;
    for (auto& name : XObjectPropertyDisplay::C_PropertyName)
        name.clear();
    for (auto& name : XObjectPropertyDisplay::C_GroupName)
        name.clear();
    // The entries point to the static lists, so clearing through them empties the lists
    // themselves. Texts and values are cleared together because they are paired by position.
    for (const auto& list : XObjectPropertyDisplay::C_optionLists)
    {
        list.texts->clear();
        list.values->clear();
    }
}

/** The label and tooltip languages for one test, English again afterwards with the tables
    filled in English. */
class XCatalogueLanguage : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both languages go back to English before the sheet is built, because the tables are
        // filled in the language current at that moment.
        XLabelText::C_CurrentLanguage = 0;
        XTooltips::C_CurrentLanguage = 0;
        xforgetStaticTables();
        // Built for its constructor alone: the tables it fills are static and outlive it.
        XObjectPropertyDisplay english;
    }
};

TEST(XObjectPropertyCatalogue, TitlesGroupsAndKindsFollowTheCatalogue)
{
    // The sheet comes first because its constructor fills the static tables that the checks read
    // directly.
    XObjectPropertyDisplay sheet;
    struct Case
    {
        int id;
        juce::String title;
        int group, kind;
    };
    // Titles are not unique: 44 and 45 are both "MIPs %" and differ in their group, 25 for the
    // first core and 26 for the last. The card slots run on from 114, so ID 137 is slot 137 - 114
    // + 1 = 24.
    const Case cases[] = {
        { 26, "Control Action Value", 19, 0 }, { 27, "Control Action Value", 19, 6 },
        { 44, "MIPs %", 25, 14 },              { 45, "MIPs %", 26, 14 },
        { 46, "Data Mem A", 25, 14 },          { 57, "Instruction Mem B", 26, 14 },
        { 189, "# of Logic In", 4, 5 },        { 193, "# of Logic In", 4, 5 },
        { 190, "# of Logic Out", 4, 5 },       { 194, "# of Logic Out", 4, 5 },
        { 114, "Card Slot 1", 10, 6 },         { 137, "Card Slot 24", 10, 6 },
        { 19, "Control List", 29, 13 },        { 203, "Available UI Names", 41, 15 },
    };
    for (const auto& c : cases)
    {
        // The title is checked twice, in the static table and on the label that this sheet made
        // from it.
        EXPECT_EQ(XObjectPropertyDisplay::C_PropertyName[c.id], c.title) << c.id;
        EXPECT_EQ(sheet.XgetTitleLabel(c.id)->getText(), c.title) << c.id;
        EXPECT_EQ(XObjectPropertyDisplay::C_PropertyGroup[(size_t) c.id], c.group) << c.id;
        EXPECT_EQ(XObjectPropertyDisplay::C_PropertyType[(size_t) c.id], c.kind) << c.id;
    }
    struct Group
    {
        int group;
        juce::String title;
    };
    const Group groups[] = { { 0, "Component" },
                             { 14, "Control Button" },
                             { 30, "Control Button" },
                             { 25, "Resource Usage (1st Core)" },
                             { 26, "Resource Usage (Last Core)" },
                             { 37, "SuperUser" },
                             { 42, "Start Up Image" } };
    for (const auto& g : groups)
        EXPECT_EQ(XObjectPropertyDisplay::C_GroupName[g.group], g.title) << g.group;

    // The 17 IDs that several objects cannot edit together.
    juce::Array<int> single;
    // The IDs are collected in ascending order, so the comparison fails on an ID that is missing
    // as well as on one too many.
    for (int id = 0; id < XObjectPropertyDisplay::C_propertyCount; ++id)
        if (XObjectPropertyDisplay::C_EnableMultipleEdit[(size_t) id] == 0)
            single.add(id);
    EXPECT_EQ(single, juce::Array<int>({ 19, 138, 146, 156, 157, 158, 159, 165, 166, 167, 181, 182, 199, 202, 203, 211, 212 }));
}

TEST(XObjectPropertyCatalogue, EveryIDHasAWidgetOfItsKindAndUnusedKindsStillHaveOne)
{
    XObjectPropertyDisplay sheet;
    // Names the kind of a widget by its class. The numbers are those of C_PropertyType, so the
    // result can be compared with that table directly.
    const auto kindOf = [](XPropertyInputBox* w) -> int {
        // Most derived first: several widget classes derive from others.
        if (dynamic_cast<XDateSelectorBox*>(w)) return 9;
        if (dynamic_cast<XTimeSelectorBox*>(w)) return 10;
        if (dynamic_cast<XMultilineInputTextBox*>(w)) return 1;
        if (dynamic_cast<XStringInputTextBox*>(w)) return 0;
        if (dynamic_cast<XInt32InputTextBox*>(w)) return 2;
        if (dynamic_cast<XInt64InputTextBox*>(w)) return 3;
        if (dynamic_cast<XColorComboBox*>(w)) return 4;
        if (dynamic_cast<XNumberComboBox*>(w)) return 5;
        if (dynamic_cast<XStringComboBox*>(w)) return 6;
        if (dynamic_cast<XBooleanComboBox*>(w)) return 7;
        if (dynamic_cast<XBooleanCheckBox*>(w)) return 8;
        if (dynamic_cast<XFileSelectionBox*>(w)) return 11;
        if (dynamic_cast<XBaseActionButton*>(w)) return 12;
        if (dynamic_cast<XBaseActionList*>(w)) return 13;
        if (dynamic_cast<XBasePercentageBar*>(w)) return 14;
        // No kind has the number -1, so a null pointer or an unknown widget class fails the
        // comparison.
        return -1;
    };
    // Holds the widgets met so far to prove that no two IDs share one; the sheet keeps the
    // widgets.
    juce::Array<XPropertyInputBox*> seen;
    for (int id = 0; id < XObjectPropertyDisplay::C_propertyCount; ++id)
    {
        auto* widget = sheet.XgetWidget(id);
        ASSERT_NE(widget, nullptr) << id;
        const int kind = XObjectPropertyDisplay::C_PropertyType[(size_t) id];
        // Kind 15 uses the multi-line text box, for which kindOf answers 1. ID 203, for example,
        // has kind 15 and is expected to give 1.
        EXPECT_EQ(kindOf(widget), kind == 15 ? 1 : kind) << id;
        EXPECT_EQ(widget->propertyID, id);
        EXPECT_FALSE(seen.contains(widget)) << id << " shares a widget";
        seen.add(widget);
        // The height is looked up under the ID's own kind, so kind 15 uses its own entry here and
        // not that of kind 1.
        EXPECT_EQ(sheet.XgetRowHeight(id), XObjectPropertyDisplay::C_kindRowHeight[kind]) << id;
    }
    // These kinds are asked of the pool directly, because the loop above reaches a kind only
    // through an ID that carries it.
    for (int kind : { 3, 9, 10 })
    {
        auto* widget = sheet.XgetPoolWidget(kind, 0);
        ASSERT_NE(widget, nullptr) << kind;
        EXPECT_EQ(kindOf(widget), kind);
    }
    // ID 212 is the last one, so 213 lies just past the end; like a negative ID it has to give
    // null.
    EXPECT_EQ(sheet.XgetWidget(213), nullptr);
    EXPECT_EQ(sheet.XgetWidget(-1), nullptr);
}

TEST(XObjectPropertyOptionLists, ListsPairTheirTextsWithTheirValuesAndAreFilledOnce)
{
    XObjectPropertyDisplay first, second; // two sheets: the lists are not filled twice
    struct Case
    {
        // References to the static lists, not copies, so the cases see what the sheets above have
        // filled in.
        const juce::StringArray& texts;
        const juce::Array<int>& values;
        int count;
        juce::String text;
        int value;
    };
    // "None" takes the value 1 in the I/O count lists, so a count n has the value n + 1: "64" has
    // 65, and the list has 65 entries. Values need not follow the position, as 99 for "Default"
    // and -1 for "Never" show.
    const Case cases[] = {
        { XObjectPropertyDisplay::C_device64IOString, XObjectPropertyDisplay::C_device64IOID, 65, "None", 1 },
        { XObjectPropertyDisplay::C_device64IOString, XObjectPropertyDisplay::C_device64IOID, 65, "64", 65 },
        { XObjectPropertyDisplay::C_device128IOString, XObjectPropertyDisplay::C_device128IOID, 129, "128", 129 },
        { XObjectPropertyDisplay::C_controlAccessTimeoutString, XObjectPropertyDisplay::C_controlAccessTimeoutID, 12,
          "No timeout", -1 },
        { XObjectPropertyDisplay::C_controlAccessTimeoutString, XObjectPropertyDisplay::C_controlAccessTimeoutID, 12,
          "30 mins", 1200000 },
        { XObjectPropertyDisplay::C_brynaSliderTimeoutString, XObjectPropertyDisplay::C_brynaSliderTimeoutID, 6,
          "Default", 99 },
        { XObjectPropertyDisplay::C_brynaSliderTimeoutString, XObjectPropertyDisplay::C_brynaSliderTimeoutID, 6,
          "Never", -1 },
        { XObjectPropertyDisplay::C_wallControlTypeString, XObjectPropertyDisplay::C_wallControlTypeID, 6,
          "Momentary ON/OFF Button", 6 },
        { XObjectPropertyDisplay::C_masterEnableString, XObjectPropertyDisplay::C_masterEnableID, 2,
          "Enable as Master", 2 },
        { XObjectPropertyDisplay::C_miniButtonActionString, XObjectPropertyDisplay::C_miniButtonActionID, 2,
          "Act as toggle button", 1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.texts.size(), c.count) << c.text;
        EXPECT_EQ(c.values.size(), c.count) << c.text;
        // A text that is not in the list gives index -1, for which juce::Array returns 0. No case
        // expects 0, so a missing text fails here.
        EXPECT_EQ(c.values[c.texts.indexOf(c.text)], c.value) << c.text;
    }
    // "Green" is in this list twice, at positions 3 and 7, so its text alone does not tell which
    // entry is meant. The last one has the value 8.
    const auto& leds = XObjectPropertyDisplay::C_controlPanelLEDColourString;
    EXPECT_EQ(leds.joinIntoString(","), "Red,Orange,Yellow,Green,Blue,Purple,Amber,Green");
    EXPECT_EQ(XObjectPropertyDisplay::C_controlPanelLEDColourID[7], 8);

    // The widgets hold their lists: value 1 of the dial types is "Round Dial", the seventh entry.
    auto* dialType = dynamic_cast<XNumberComboBox*>(second.XgetWidget(86));
    ASSERT_NE(dialType, nullptr);
    XPropertyData row;
    row.present = true;
    row.same = true;
    row.value = 1;
    second.xupdatePropertyData(86, row);
    EXPECT_EQ(dialType->XgetComboBox().getText(), "Round Dial");
    // The selected index counts from 1, not from 0 as the arrays do, so the seventh entry gives 7.
    EXPECT_EQ(dialType->XgetSelectedIndex(), 7);
    // A text choice: "Green" shows the first of the two.
    auto* ledColour = dynamic_cast<XStringComboBox*>(second.XgetWidget(212));
    // The row is used again with its flags unchanged; the value now holds a text where it held a
    // number.
    row.value = "Green";
    second.xupdatePropertyData(212, row);
    // The first "Green" is at array position 3 and so has index 4; the second would have given 8.
    EXPECT_EQ(ledColour->XgetSelectedIndex(), 4);
    EXPECT_EQ(dynamic_cast<XFileSelectionBox*>(second.XgetWidget(31))->extension, ".png");
}

TEST(XObjectPropertyTooltips, TitlesCarryTheirEntriesWithCoreSuffixesAndSomeNone)
{
    XObjectPropertyDisplay sheet;
    const auto tip = [&sheet](int id) { return sheet.XgetTitleLabel(id)->getTooltip(); };
    // IDs 44 and 45 share tooltip entry 84, whose text ends just before the core number, so the
    // sheet appends "1." or "2.".
    EXPECT_EQ(tip(44), XTooltips::XgetTooltip(84, 0) + "1.");
    EXPECT_EQ(tip(45), XTooltips::XgetTooltip(84, 0) + "2.");
    EXPECT_EQ(tip(47), "Data memory resource usage in core 2.");
    EXPECT_EQ(tip(0), "Object internal unique ID to identify the object within its parent.");
    struct Shared
    {
        int a, b;
    };
    for (const auto& s : { Shared { 3, 4 }, Shared { 181, 211 }, Shared { 31, 208 }, Shared { 114, 121 } })
    {
        EXPECT_EQ(tip(s.a), tip(s.b)) << s.a << "/" << s.b;
        // Without this check, two IDs that both lack a tooltip would pass as sharing one.
        EXPECT_TRUE(tip(s.a).isNotEmpty()) << s.a;
    }
    juce::Array<int> none;
    for (int id = 0; id < XObjectPropertyDisplay::C_propertyCount; ++id)
        if (tip(id).isEmpty())
            none.add(id);
    // The ranges are added in ascending order because the loop above collects the IDs that way: 8
    // + 4 + 16 + 2 = 30 IDs. The range 122 to 137 is card slots 9 to 24.
    juce::Array<int> expected;
    for (int id = 52; id <= 59; ++id)
        expected.add(id);
    for (int id = 65; id <= 68; ++id)
        expected.add(id);
    for (int id = 122; id <= 137; ++id)
        expected.add(id);
    expected.addArray({ 204, 212 });
    EXPECT_EQ(none, expected);
}

TEST_F(XCatalogueLanguage, TitlesKeepTheFirstLanguageAndEmptyTranslationsReadAsEnglish)
{
    // Entry 161 ("Data Mem ") reads "Mémoire Données " in French and is empty in Italian; entry
    // 102 ("Resource Usage") is empty in German.
    struct Case
    {
        int language;
        juce::String dataMemA, firstCoreGroup;
    };
    // The French literal is split after its last escape because a hexadecimal escape takes in all
    // the hex digits that follow, and the "e" of "es" would be read as one.
    const Case cases[] = {
        { 5, juce::String::fromUTF8("M\xc3\xa9moire Donn\xc3\xa9""es A"), "Resource Usage (1st Core)" },
        { 4, "Data Mem A", "Resource Usage (1st Core)" },
        { 3, "Data Mem A", "Resource Usage (1st Core)" },
    };
    for (const auto& c : cases)
    {
        // Emptying the tables and setting the language both come before the sheet, since its
        // constructor is what fills the titles.
        xforgetStaticTables();
        XLabelText::C_CurrentLanguage = c.language;
        XObjectPropertyDisplay sheet;
        // The title is put together from the translated entry and the letter: "Data Mem " and "A".
        EXPECT_EQ(XObjectPropertyDisplay::C_PropertyName[46], c.dataMemA) << c.language;
        EXPECT_EQ(XObjectPropertyDisplay::C_GroupName[25], c.firstCoreGroup) << c.language;
        EXPECT_EQ(XObjectPropertyDisplay::C_GroupName[37], "SuperUser") << c.language;
    }

    // A later language change leaves the titles of the run as they are, for every new sheet.
    XLabelText::C_CurrentLanguage = 0;
    XObjectPropertyDisplay later;
    EXPECT_EQ(later.XgetTitleLabel(46)->getText(), "Data Mem A") << "still the language of the first sheet";
    // A second fill on top of the first would have left 130 entries.
    EXPECT_EQ(XObjectPropertyDisplay::C_device64IOString.size(), 65);

    // A tooltip entry without a translation reads as English, with its core suffix.
    int language = 1;
    // The tooltip table is flat, with the languages of one entry side by side, so entry 84 starts
    // at 84 * C_languageCount. The search starts at 1 to pass over English and stops at the first
    // empty text.
    while (language < XTooltips::C_languageCount
           && XTooltips::C_Tooltips[84 * XTooltips::C_languageCount + language].isNotEmpty())
        ++language;
    // If the entry had a text in all languages, the search would end at C_languageCount, which is
    // not a language that can be set below.
    ASSERT_LT(language, XTooltips::C_languageCount) << "no untranslated language for tooltip entry 84";
    XTooltips::C_CurrentLanguage = language;
    XObjectPropertyDisplay untranslated;
    EXPECT_EQ(untranslated.XgetTitleLabel(44)->getTooltip(), XTooltips::XgetTooltip(84, 0) + "1.");
}
} // namespace
