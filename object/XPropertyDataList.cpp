/*
 * Merges the property values of several selected objects into one row per property, using the ID
 * as the array index. Methods that take an ID pass it through one range check first; a bad ID is
 * logged and leaves the rows unchanged. Adds and choices accumulate, so XclearAll has to run
 * before a new selection is merged.
 */
#include "object/XPropertyDataList.h"
#include "core/XLogger.h"

XPropertyDataList::XPropertyDataList()
{
    for (int i = 0; i < C_propertyCount; ++i)
        rows[i].propertyID = i;
}

bool XPropertyDataList::xcheckPropertyID(DormekPropertyID id, const char* operation) const
{
    if (XisValidPropertyID(id))
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String("XPropertyDataList::") + operation + ": Invalid property ID " + juce::String(id));
    return false;
}

void XPropertyDataList::XaddPropertyData(DormekPropertyID id, bool readOnly, juce::var value)
{
    if (!xcheckPropertyID(id, "XaddPropertyData"))
        return;
    XPropertyData& row = rows[id];
    if (readOnly)
        row.readOnly = true;
    if (row.present)
    {
        // Once one object's value differs from the first, the row stays mixed whatever later
        // objects hold.
        row.multiple = true;
        row.same = row.same && row.value == value;
    }
    else
    {
        row.value = value;
        row.present = true;
        row.same = true;
    }
    if (row.multiple)
        multipleValues = true;
}

// Keeps propertyID and the old value: the next add overwrites that value because present is false,
// so value has no meaning until then. The list-wide multipleValues stays as it is; XclearAll
// resets it.
void XPropertyDataList::xclearRow(XPropertyData& row)
{
    row.present = false;
    row.multiple = false;
    row.readOnly = false;
    row.same = false;
    row.optionsSet = false;
    row.optionTexts.clear();
    row.optionValues.clear();
}

void XPropertyDataList::XremovePropertyData(DormekPropertyID id)
{
    if (!xcheckPropertyID(id, "XremovePropertyData"))
        return;
    xclearRow(rows[id]);
}

void XPropertyDataList::XsetPropertyOptions(DormekPropertyID id, const juce::StringArray& texts,
                                            const juce::Array<int>& values)
{
    if (!xcheckPropertyID(id, "XsetPropertyOptions"))
        return;
    XPropertyData& row = rows[id];
    if (!row.optionsSet)
    {
        row.optionsSet = true;
        row.optionTexts = texts;
        row.optionValues = values;
        return;
    }
    // Narrow to the choices that every object offers, in the order of the existing list.
    juce::StringArray keptTexts;
    juce::Array<int> keptValues;
    // From A, B, C with values 1, 2, 3, a call offering C and A leaves A, C with 1, 3. The later
    // call's values are not read, and the match is case-sensitive.
    for (int i = 0; i < row.optionTexts.size(); ++i)
    {
        if (!texts.contains(row.optionTexts[i], false))
            continue;
        keptTexts.add(row.optionTexts[i]);
        keptValues.add(i < row.optionValues.size() ? row.optionValues.getUnchecked(i) : 0);
    }
    row.optionTexts = keptTexts;
    row.optionValues = keptValues;
}

void XPropertyDataList::XclearAll()
{
    multipleValues = false;
    for (auto& row : rows)
        xclearRow(row);
}
