/*
 * Holds entries that pair a preset ID with a start time, an end time and a kind of recurrence, and
 * loads, saves and sorts them. An entry reads and writes its own attributes, while the list wraps
 * its children in one element and creates the editor for them. The end time is derived from the
 * start time at one moment, when an entry stops being one-time. The sorted view borrows pointers
 * to the entries, which stay owned by the list.
 */
#include "model/container/XProjectScheduleContainer.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/container/XSortedInsert.h"

// ------------------------------------------------------------------------------------ entry

const juce::String XProjectScheduleComponent::C_recurringName[5] = { "OneTime", "Daily", "Weekly", "Monthly",
                                                                      "Yearly" };
const juce::String XProjectScheduleComponent::C_presetIDTag(" PRESET_ID=\"");
const juce::String XProjectScheduleComponent::C_dateTimeTag(" DATETIME=\"");
const juce::String XProjectScheduleComponent::C_endDateTag(" END_DATE=\"");
const juce::String XProjectScheduleComponent::C_typeTag(" TYPE=\"");

void XProjectScheduleComponent::XobjectInitialize()
{
    presetID = C_noPreset;
    dateTime = juce::Time::currentTimeMillis();
    recurringType = DORMEK_SCHEDULE_ONE_TIME;
    endDate = juce::Time::currentTimeMillis();
    XNamedComponent::XobjectInitialize();
}

void XProjectScheduleComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XNamedComponent::XobjectClone(target, deep);
    auto* entry = dynamic_cast<XProjectScheduleComponent*>(target);
    if (entry == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XProjectScheduleComponent::XobjectClone: Invalid object type!");
        return;
    }
    entry->presetID = presetID;
    entry->dateTime = dateTime;
    entry->recurringType = recurringType;
    entry->endDate = endDate;
}

bool XProjectScheduleComponent::XloadXML(juce::XmlElement* element)
{
    return XSizableComponent::XloadXML(element);
}

bool XProjectScheduleComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XNamedComponent::XloadXMLAttribute(element);
    presetID = element->hasAttribute("PRESET_ID")
                   ? (unsigned short) XXMLUtility::XatoiText(element->getStringAttribute("PRESET_ID"))
                   : C_noPresetInFile;
    dateTime = XUtility::XreadInt64(element->getStringAttribute("DATETIME"));
    // Saved as a number, so the enum values must keep their meaning for existing documents. A
    // missing TYPE reads as 0, one-time.
    recurringType = (DormekScheduleRecurringType) XXMLUtility::XatoiText(element->getStringAttribute("TYPE"));
    endDate = XUtility::XreadInt64(element->getStringAttribute("END_DATE"));
    return true;
}

bool XProjectScheduleComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<SCHEDULE_OBJECT") && XBaseObject::XupdateXML(stream, false, second, third)
           && xwrite(stream, "\n</SCHEDULE_OBJECT>");
}

bool XProjectScheduleComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XNamedComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    // Skips all four attributes. Reading such an entry back gives preset 200, both times 0 and the
    // one-time type.
    if (presetID == C_noPresetInFile)
        return true;
    return xwrite(stream, C_presetIDTag + juce::String((int) presetID) + C_endQuote)
           && xwrite(stream, C_dateTimeTag + juce::String(dateTime) + C_endQuote)
           && xwrite(stream, C_endDateTag + juce::String(endDate) + C_endQuote)
           && xwrite(stream, C_typeTag + juce::String((int) recurringType) + C_endQuote);
}

void XProjectScheduleComponent::XsetRecurringType(DormekScheduleRecurringType type)
{
    // Must look at the old type before it is overwritten. A start of 1000000 gives an end of
    // 87400000; going from daily to weekly keeps the end, and so does going back to one-time.
    if (type != DORMEK_SCHEDULE_ONE_TIME && recurringType == DORMEK_SCHEDULE_ONE_TIME)
        endDate = dateTime + C_dayMilliseconds;
    recurringType = type;
    XpropagateParentModifiedState(true);
}

// ------------------------------------------------------------------------------------ list

const juce::String XProjectScheduleContainer::C_allowedXMLNode[1] = { "SCHEDULE_OBJECT" };

XProjectScheduleContainer::XProjectScheduleContainer()
{
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = 1;
    treeKind = C_treeKind;
}

bool XProjectScheduleContainer::XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                                                    juce::Array<XBaseObject*>& editors)
{
    // Set before the factory is asked, so kind has changed even when the method returns false;
    // editors grows on success alone.
    kind = C_editorPanelKind;
    XBaseObject* editor = XBaseObject::XcreateObject(C_editorObjectID, parent, XgetContainerObject());
    if (editor == nullptr)
        return false;
    editors.add(editor);
    return true;
}

bool XProjectScheduleContainer::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    return xwrite(stream, "\n<SCHEDULER") && XBaseObject::XupdateXML(stream, false, second, third)
           && XupdateContainerXML(stream, withContent, second, third) && xwrite(stream, "\n</SCHEDULER>");
}

void XProjectScheduleContainer::XfillScheduleList(juce::Array<XProjectScheduleComponent*>& list, bool byName)
{
    // Times are compared as 64-bit values, not subtracted into an int: 30 days are 2592000000 ms,
    // more than the 2147483647 an int can hold.
    auto compare = [byName](const XProjectScheduleComponent* a, const XProjectScheduleComponent* b) {
        return byName ? XcompareOrder(a->name.compare(b->name), 0) : XcompareOrder(a->dateTime, b->dateTime);
    };
    // The list is not cleared and the insertion bisects it, so entries already there must be
    // sorted by the same key.
    for (XBaseObject* child : children)
        if (auto* entry = dynamic_cast<XProjectScheduleComponent*>(child))
            XinsertSorted(list, entry, compare);
}
