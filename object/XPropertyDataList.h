#pragma once
// The rows through which the selected objects tell the property sheet their properties: one row per
// property ID, merged over all selected objects (first value kept, agreement recorded, choices
// narrowed to those every object offers, read-only when any object says so). Owned by the property
// sheet; used on the message thread only.

#include <juce_core/juce_core.h>

/** A property of the property sheet, 0 to 212; row i of an XPropertyDataList belongs to property i. */
using DormekPropertyID = int;

/** One property row. */
struct XPropertyData
{
    /** The row's property ID (its index in the list); never changes. */
    DormekPropertyID propertyID = 0;
    /** The first value added since the row was last cleared. */
    juce::var value;
    /** A value was added since the last clear. */
    bool present = false;
    /** More than one object added a value. */
    bool multiple = false;
    /** At least one object added the property as read-only: the sheet disables its editor. */
    bool readOnly = false;
    /** Every value added since the last clear equals the first one. */
    bool same = false;
    /** Choices were set since the last clear. */
    bool optionsSet = false;
    /** Choice texts of a combo box, parallel to optionValues. */
    juce::StringArray optionTexts;
    juce::Array<int> optionValues;
};

class XPropertyDataList
{
public:
    static constexpr int C_propertyCount = 213;

    XPropertyDataList();

    /** Adds one object's value of a property: the first add stores it, later adds mark the row as
        held by several objects and as mixed when a value differs from the first. A true readOnly
        makes the row read-only until it is cleared. */
    void XaddPropertyData(DormekPropertyID id, bool readOnly, juce::var value);
    /** Clears one row, so that the property is not shown. */
    void XremovePropertyData(DormekPropertyID id);
    /** Gives a property the choices of a combo box; later calls keep only the existing choices
        whose text the new call also offers. */
    void XsetPropertyOptions(DormekPropertyID id, const juce::StringArray& texts, const juce::Array<int>& values);
    /** Clears the multiple-values flag and every row. */
    void XclearAll();

    /** Whether id names a row of the list (0 to 212). */
    static bool XisValidPropertyID(DormekPropertyID id) { return id >= 0 && id < C_propertyCount; }

    /** Set when any row has received a second value since the last XclearAll. */
    bool multipleValues = false;
    /** The rows, indexed by property ID. */
    XPropertyData rows[C_propertyCount];

private:
    bool xcheckPropertyID(DormekPropertyID id, const char* operation) const;
    static void xclearRow(XPropertyData& row);

    JUCE_DECLARE_NON_COPYABLE(XPropertyDataList)
};
