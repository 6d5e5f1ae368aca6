#include "core/XTimeZone.h"

int XTimeZone::XfindEntryForRule(const juce::String& rule)
{
    if (rule.isEmpty())
        return 0;

    for (int entry = 1; entry < C_entryCount; ++entry)
        if (C_timeZoneList[entry * C_fieldCount + 2] == rule)
            return entry;

    return 0;
}

juce::String XTimeZone::XgetRuleForItemID(int itemID, const juce::String& customRule)
{
    if (itemID == 1)
        return customRule;

    if (itemID >= 2 && itemID <= C_entryCount)
        return C_timeZoneList[(itemID - 1) * C_fieldCount + 2];

    return {};
}

bool XTimeZone::XisDaylightSavingForItemID(int itemID)
{
    if (itemID < 2 || itemID > C_entryCount)
        return false;

    return C_timeZoneList[(itemID - 1) * C_fieldCount + 1] == "true";
}
