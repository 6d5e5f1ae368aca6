/*
 * Pins a flat table of time zone texts, three to an entry, and the lookups that work on it. One
 * lookup goes from a rule reported by a device to an entry, the others from a chosen item ID to
 * the rule to send and the daylight saving flag. Entries count from 0 and item IDs from 1, so an
 * ID is its entry plus 1, and entry 0 is the custom zone whose rule is typed. The last loop ties
 * both directions together.
 */
#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include "core/XTimeZone.h"

namespace
{
// Entry 99 starts at element 297, and its rule is element 299, the last of 300. Neither helper
// checks the range.
const juce::String& displayName(int entry) { return XTimeZone::C_timeZoneList[entry * 3]; }
const juce::String& rule(int entry) { return XTimeZone::C_timeZoneList[entry * 3 + 2]; }
}

TEST(XTimeZone, TableHolds100EntriesAsWritten)
{
    // Stops the test here if the table has another size, since the checks below index up to
    // element 299.
    ASSERT_EQ(XTimeZone::C_textCount, 300);

    // MD5 of every text as UTF-8 followed by a zero byte, element order, computed with Python from
    // the written table.
    juce::MemoryOutputStream bytes;
    for (const auto& text : XTimeZone::C_timeZoneList)
    {
        bytes << text;
        // Separates the texts, so that a character moved from the end of one to the start of the
        // next changes the digest.
        bytes.writeByte(0);
    }
    EXPECT_EQ(juce::MD5(bytes.getData(), bytes.getDataSize()).toHexString(),
              "4a9607401c4c15dcd2696faae70f73d1");

    EXPECT_EQ(displayName(0), "Custom TimeZone");
    EXPECT_EQ(XTimeZone::C_timeZoneList[1], "none");
    EXPECT_TRUE(rule(0).isEmpty());
    EXPECT_EQ(displayName(99), "(UTC+14:00) Kiritimati");
    EXPECT_EQ(rule(99), "LINT-14:00:00");
}

// The whole text must match. Several entries share a rule, and the search from the front gives the
// first: entry 6 has the rule of entry 5, so 5 is found.
TEST(XTimeZone, ReportedRuleSelectsTheFirstEqualEntryElseCustom)
{
    struct Case { const char* rule; int entry; };
    const Case cases[] = {
        { "PST+08:00:00PDT+07:00:00", 5 },   // never 6, Pacific Time
        { "MST+07:00:00MDT+06:00:00", 8 },
        { "CST+06:00:00CDT+05:00:00", 11 },
        { "CET-01:00:00CEST-02:00:00", 36 },
        { "EET-02:00:00EEST-03:00:00", 42 },
        { "AST-03:00:00", 52 },
        { "IST-05:30:00", 66 },
        { "CST-08:00:00", 75 },              // sent for Taipei, shown as Beijing
        { ">CST+06:00:00", 13 },
        { "CST+06:00:00", 10 },
        { "EST+05:00:00EDT+04:00:00,M3.2.0,M11.1.0", 15 },
        { "AEST-10AEDT-11,M10.1.0,M4.1.0/3", 88 },
        { "NZST-12:00NZDT-13:00:00", 94 },
        { "WST-13:00:00WST-14:00:00", 98 },
        { "", 0 },
        { "pst+08:00:00pdt+07:00:00", 0 },  // letter case counts
        { "PST+08:00:00PDT+07:00:00 ", 0 },
        { "UTC", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XTimeZone::XfindEntryForRule(c.rule), c.entry) << c.rule;

    // Starts at 1 because entry 0 has an empty rule. A found entry may lie before the one asked
    // for, but not after it, and must carry the same rule.
    for (int entry = 1; entry < XTimeZone::C_entryCount; ++entry)
    {
        const int found = XTimeZone::XfindEntryForRule(rule(entry));
        EXPECT_LE(found, entry);
        EXPECT_GE(found, 1);
        EXPECT_EQ(rule(found), rule(entry));
    }
}

// Valid IDs run from 1 to 100; 0, -1 and 101 give an empty rule and false. The flag is stored, not
// derived from the rule's text, so it can differ from what the rule suggests.
TEST(XTimeZone, ChoiceByItemIDGivesRuleAndDaylightSavingIndicator)
{
    struct Case { int itemID; const char* rule; bool daylightSaving; };
    const Case cases[] = {
        { 1, "typed rule", false },                          // custom: the editor's text
        { 5, "AKST+09:00:00AKDT+08:00:00", true },
        { 14, ">CST+06:00:00", false },
        { 30, "BRT+03:00:00", true },                        // Salvador: flag set, no daylight part
        { 96, "FJT-12:00:00FJST-13:00:00", false },          // Fiji: "custom" is not set
        { 100, "LINT-14:00:00", false },
        { 0, "", false },
        { -1, "", false },
        { 101, "", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(XTimeZone::XgetRuleForItemID(c.itemID, "typed rule"), c.rule) << c.itemID;
        EXPECT_EQ(XTimeZone::XisDaylightSavingForItemID(c.itemID), c.daylightSaving) << c.itemID;
    }
    // For the custom entry the typed text is passed through even when it is empty.
    EXPECT_TRUE(XTimeZone::XgetRuleForItemID(1, {}).isEmpty());

    // A reported rule's entry, chosen by its item ID, sends the same rule back.
    for (int entry = 1; entry < XTimeZone::C_entryCount; ++entry)
        EXPECT_EQ(XTimeZone::XgetRuleForItemID(XTimeZone::XfindEntryForRule(rule(entry)) + 1, {}), rule(entry));
}
