/*
 * Checks a flat table of tooltips, seven language texts to an entry, and XgetTooltip(), which
 * picks one of them. An empty slot falls back to the entry's English text, an entry outside the
 * table gives a fixed message, and a language outside 0 to 6 counts as English. The first tests
 * look at the raw slots, the later ones at what the lookup makes of them. The lookup without a
 * language argument uses a static current language, so tests that set it run on the fixture that
 * puts it back.
 */
#include <gtest/gtest.h>
#include "core/XTooltips.h"

#include <climits>
#include <set>

namespace
{
// States the encoding, because juce::String's constructor from plain char text expects ASCII.
juce::String utf8(const char* text) { return juce::String(juce::CharPointer_UTF8(text)); }

// Reads the stored text without the English fallback: entry 38 in language 2 is element 38 * 7 + 2
// = 268, which is empty. There is no range check.
const juce::String& slot(int entry, int language) { return XTooltips::C_Tooltips[entry * 7 + language]; }

// Keeps the process-wide current language as it was found.
class XTooltipsLanguage : public ::testing::Test
{
protected:
    void TearDown() override { XTooltips::C_CurrentLanguage = saved; }
    // Initialised when the fixture is constructed, so it is read before the test body changes the
    // language.
    const int saved = XTooltips::C_CurrentLanguage;
};
} // namespace

TEST(XTooltips, TableHas237EntriesOfSevenLanguagesWithEveryEnglishTextPresent)
{
    EXPECT_EQ(XTooltips::C_entryCount, 237);
    EXPECT_EQ(XTooltips::C_languageCount, 7);
    EXPECT_EQ(sizeof(XTooltips::C_Tooltips) / sizeof(XTooltips::C_Tooltips[0]), 1659u);
    for (int e = 0; e < XTooltips::C_entryCount; ++e)
        EXPECT_TRUE(slot(e, 0).isNotEmpty()) << "entry " << e;
}

// Checks only which slots must be empty; a missing text inside a filled range does not fail here.
// Both Chinese columns end at entry 220, German at 193, French and Spanish at 33. Filling a slot
// beyond these limits means changing this test too.
TEST(XTooltips, TranslationsStayInsideTheFilledRangesOfEachLanguage)
{
    const std::set<int> germanGaps { 72, 115, 118, 143, 144, 157, 158, 159, 163, 164, 165, 166, 170, 179 };
    for (int e = 0; e < XTooltips::C_entryCount; ++e)
    {
        // Adds the entry number to a failure message, which the plain checks below do not carry.
        SCOPED_TRACE(e);
        if (e > 220)
        {
            EXPECT_TRUE(slot(e, 1).isEmpty());
            EXPECT_TRUE(slot(e, 2).isEmpty());
        }
        if (e == 38)
            EXPECT_TRUE(slot(e, 2).isEmpty());
        if (e >= 194 || germanGaps.count(e) > 0)
            EXPECT_TRUE(slot(e, 3).isEmpty());
        EXPECT_TRUE(slot(e, 4).isEmpty()); // Italian has no translations at all
        if (e > 33)
        {
            EXPECT_TRUE(slot(e, 5).isEmpty());
            EXPECT_TRUE(slot(e, 6).isEmpty());
        }
    }
}

// Each check compares two truth values, so it fails both for a listed entry that lacks the
// character and for an unlisted one that has it.
TEST(XTooltips, LineFeedsAndTrailingBlanksSitInExactlyTheirEntries)
{
    const std::set<int> withLineFeed { 21, 24, 25, 179, 180, 181, 182, 183, 202, 203, 231, 232, 233 };
    const std::set<int> endingInLineFeed { 24, 25, 231, 232, 233 };
    const std::set<int> endingInBlank { 84, 85, 86, 87, 152, 204, 224 };
    for (int e = 0; e < XTooltips::C_entryCount; ++e)
    {
        const juce::String& text = slot(e, 0);
        EXPECT_EQ(text.containsChar('\n'), withLineFeed.count(e) > 0) << "entry " << e;
        EXPECT_EQ(text.endsWithChar('\n'), endingInLineFeed.count(e) > 0) << "entry " << e;
        EXPECT_EQ(text.endsWithChar(' '), endingInBlank.count(e) > 0) << "entry " << e;
        // A backslash would mean that an escape such as \n was stored as two characters instead of
        // one line feed.
        EXPECT_FALSE(text.containsChar('\\')) << "entry " << e;
    }
    EXPECT_EQ(slot(21, 0), "Arrange opened windows in Tile mode\n"
                           "(Available only when opened windows is less than or equal to 4)");
    // The trigger card's note has no full stop; the other card notes have one.
    EXPECT_EQ(slot(179, 0).fromFirstOccurrenceOf("\n", true, false),
              "\n\nNote: that each channel can only be connected to one and only one other channel");
    // The first flag keeps the line feed that was found, so the blank line before the note is part
    // of the comparison.
    EXPECT_EQ(slot(180, 0).fromFirstOccurrenceOf("\n", true, false),
              "\n\nNote: that each channel can only be connected to one and only one other channel.");
}

TEST_F(XTooltipsLanguage, EachLanguageShowsItsTranslationOrElseTheEnglishText)
{
    struct Case { int entry; int language; juce::String expected; };
    const Case cases[] = {
        { 0, 0, "Device not Online." },
        { 0, 1, utf8("设备不在线.") },
        { 0, 2, utf8("設備不在線.") },
        { 0, 3, utf8("Gerät nicht Online.") },
        { 0, 4, "Device not Online." },
        { 0, 5, "Appareil pas Online." },
        { 0, 6, utf8("¡Dispositivo no OnLine.") },
        { 1, 3, "noch kein Projekt hochgeladen." },
        { 1, 5, utf8("Aucun Projet chargé .") },
        { 2, 1, utf8("不支持此固件版本.") },
        { 2, 2, utf8("不支持此固件版本.") },
        { 2, 6, utf8("¡No se soporta esta versión de firmware.") },
        { 34, 2, utf8("編輯項目Web界面配置") },
        { 34, 3, "Web Interface Konfiguration editieren" },
        { 34, 5, "Edit Project Web Interface Configuration" },
        { 38, 1, utf8("最大化窗口") },
        { 38, 2, "Maximize Window" },
        { 38, 3, "Fenster maximieren" },
        { 221, 1, "To identify a device, the front panel of the device will start flashing and it will stop "
                  "front panel flashing of all other devices in the network." },
        { 236, 6, "Log files are available to download" },
    };
    // Both forms must agree: the one that reads the current language and the one that is given it.
    // Entry 34 in French shows the fallback, as that column ends at 33.
    for (const auto& c : cases)
    {
        XTooltips::C_CurrentLanguage = c.language;
        EXPECT_EQ(XTooltips::XgetTooltip(c.entry), c.expected) << "entry " << c.entry << " language " << c.language;
        EXPECT_EQ(XTooltips::XgetTooltip(c.entry, c.language), c.expected);
    }

    // Texts are held as Unicode: "设备不在线." is six characters, not its sixteen UTF-8 bytes.
    EXPECT_EQ(slot(0, 1).length(), 6);
    // The inverted exclamation mark is one character here, though it takes two bytes in UTF-8.
    EXPECT_EQ(slot(0, 6)[0], (juce::juce_wchar) 0xA1);
}

TEST_F(XTooltipsLanguage, ItalianShowsEveryTooltipInEnglishSharingTheStoredText)
{
    XTooltips::C_CurrentLanguage = 4;
    // Compares addresses, not texts: the lookup has to return a reference to the English element
    // of the table itself, so returning a copy would break this.
    for (int e = 0; e < XTooltips::C_entryCount; ++e)
        EXPECT_EQ(&XTooltips::XgetTooltip(e), &slot(e, 0)) << "entry " << e;
}

TEST(XTooltips, CoreRowsCompleteTheResourceEntriesWithTheCoreNumber)
{
    // The stored text ends in a blank and has no full stop; the caller adds the core number and
    // the stop.
    EXPECT_EQ(XTooltips::XgetTooltip(84, 0) + "1.", "DSP processing resource usage (MIPS) in core 1.");
    EXPECT_EQ(XTooltips::XgetTooltip(87, 0) + "2.", "External memory resource usage in core 2.");
}

TEST_F(XTooltipsLanguage, EntryOutsideTheTableGivesTheUnknownMessage)
{
    for (int language : { 0, 1, 3 })
    {
        XTooltips::C_CurrentLanguage = language;
        // 237 is the first number past the end. With INT_MIN and INT_MAX the range has to be
        // checked before the multiplication by 7, which would overflow.
        for (int entry : { 237, 1000, -1, INT_MIN, INT_MAX })
            EXPECT_EQ(XTooltips::XgetTooltip(entry), "*** Unknown Message ***") << entry;
    }
    EXPECT_EQ(XTooltips::d_TooltipsUnknownMessage, "*** Unknown Message ***");
    // The loop leaves the language at 3, and German ends at 193, so the last valid entry answers
    // in English.
    EXPECT_EQ(XTooltips::XgetTooltip(236), "Log files are available to download");
}

// Without a range check, language 7 would read the English text of the next entry and -1 an
// element before the table.
TEST_F(XTooltipsLanguage, LanguageOutsideZeroToSixReadsEnglish)
{
    for (int language : { -1, 7, 8, 100, INT_MIN, INT_MAX })
    {
        XTooltips::C_CurrentLanguage = language;
        EXPECT_EQ(XTooltips::XgetTooltip(0), "Device not Online.") << language;
        EXPECT_EQ(XTooltips::XgetTooltip(236), "Log files are available to download") << language;
    }
}
