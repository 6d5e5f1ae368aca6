#pragma once
// The time-zone table offered for a device's time settings: for each of 100 entries the display
// name, the daylight-saving flag text and the rule string the device receives and reports back.
// Fixed English data, read-only after static initialisation; read on the message thread.

#include <juce_core/juce_core.h>

class XTimeZone
{
public:
    XTimeZone() = delete;

    /** Number of entries, numbered 0 to 99; entry 0 is the custom time zone. */
    static constexpr int C_entryCount = 100;
    /** Number of texts per entry: display name, daylight-saving flag, rule. */
    static constexpr int C_fieldCount = 3;
    /** Number of texts in C_timeZoneList. */
    static constexpr int C_textCount = C_entryCount * C_fieldCount;

    /** Element 3e: display name of entry e; 3e + 1: daylight-saving flag ("none", "true" or
        "custom"); 3e + 2: rule, an opaque POSIX-style text (empty for entry 0). */
    static const juce::String C_timeZoneList[C_textCount];

    /** The entry a rule reported by a device selects: the first of entries 1 to 99 whose rule
        equals it exactly (case-sensitive), else 0, the custom time zone. */
    static int XfindEntryForRule(const juce::String& rule);

    /** The rule that the choice of combo-box item ID itemID (entry + 1) sends: customRule for ID 1,
        the entry's rule for IDs 2 to 100, the empty text for any other ID. */
    static juce::String XgetRuleForItemID(int itemID, const juce::String& customRule);

    /** Whether the daylight-saving indicator is on for the choice of item ID itemID: only for
        IDs 2 to 100 whose entry's flag text is "true". */
    static bool XisDaylightSavingForItemID(int itemID);
};
