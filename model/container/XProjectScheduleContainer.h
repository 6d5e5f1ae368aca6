#pragma once
// The schedule list of a design project (and of the console and site-master device models): a
// named container of schedule entries, each recalling a project preset at a date and time, once or
// recurring. Saved inside its owner's document as SCHEDULER with SCHEDULE_OBJECT children. Owned
// by the project or device model; message thread only, no locks.

#include <juce_core/juce_core.h>
#include "model/component/XNamedComponent.h"
#include "model/container/XNamedContainer.h"

/** How a schedule entry recurs (index of XProjectScheduleComponent::C_recurringName). */
enum DormekScheduleRecurringType : juce::int32
{
    DORMEK_SCHEDULE_ONE_TIME = 0,
    DORMEK_SCHEDULE_DAILY = 1,
    DORMEK_SCHEDULE_WEEKLY = 2,
    DORMEK_SCHEDULE_MONTHLY = 3,
    DORMEK_SCHEDULE_YEARLY = 4
};

/** One entry of a schedule list: a preset, a start date-time and, for a recurring entry, an end
    date (both in milliseconds since 1970-01-01 00:00 UTC). */
class XProjectScheduleComponent : public XNamedComponent
{
public:
    /** "OneTime", "Daily", "Weekly", "Monthly", "Yearly". */
    static const juce::String C_recurringName[5];
    /** Preset ID of an entry that recalls no preset, as saved. */
    static constexpr unsigned short C_noPresetInFile = 200;
    /** Preset ID of a new entry. */
    static constexpr unsigned short C_noPreset = 1000;
    /** One day in milliseconds: the first end date of an entry that starts recurring. */
    static constexpr juce::int64 C_dayMilliseconds = 86400000;

    static const juce::String C_presetIDTag; // " PRESET_ID=\""
    static const juce::String C_dateTimeTag; // " DATETIME=\""
    static const juce::String C_endDateTag;  // " END_DATE=\""
    static const juce::String C_typeTag;     // " TYPE=\""

    XProjectScheduleComponent() = default;
    ~XProjectScheduleComponent() override = default;

    /** Preset 1000, date-time and end date now, one-time; then the named component's values. */
    void XobjectInitialize() override;
    /** The named component's copy, then preset, date-time, type and end date. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The attributes; an entry has no children. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The named attributes, then PRESET_ID (missing: 200), DATETIME, TYPE and END_DATE (missing:
        0). Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The whole SCHEDULE_OBJECT element. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The named attributes, then PRESET_ID, DATETIME, END_DATE and TYPE unless the preset is 200. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** Stores the type; a one-time entry that starts recurring first gets the end date one day
        after its date-time. Marks the entry modified. */
    void XsetRecurringType(DormekScheduleRecurringType type);

    unsigned short presetID = C_noPreset;
    juce::int64 dateTime = 0;
    juce::int64 endDate = 0;
    DormekScheduleRecurringType recurringType = DORMEK_SCHEDULE_ONE_TIME;

private:
    JUCE_DECLARE_NON_COPYABLE(XProjectScheduleComponent)
};

class XProjectScheduleContainer : public XNamedContainer
{
public:
    /** The one child element the list loads: "SCHEDULE_OBJECT". */
    static const juce::String C_allowedXMLNode[1];
    /** The tree of the object library that the list's editor shows. */
    static constexpr DormekSelectionPanelTreeItems C_treeKind = 5;
    /** Object ID of the list's editor, and the editing panel kind it is. */
    static constexpr DormekObjectID C_editorObjectID = 220015;
    static constexpr DormekEditingPanelType C_editorPanelKind = 3;

    XProjectScheduleContainer();
    ~XProjectScheduleContainer() override = default;

    /** Creates the list's editor (panel kind 3); false when the factory makes none. */
    bool XcreateObjectEditor(XBaseObject* parent, DormekEditingPanelType& kind,
                             juce::Array<XBaseObject*>& editors) override;
    /** The whole SCHEDULER element: the named attributes, the entries, the editing attributes. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;

    /** Inserts every entry of the list into list in sorted order, by name (ordinal, with letter
        case) or by date-time; entries already there take part, an equal entry goes after the one
        the bisection meets. */
    void XfillScheduleList(juce::Array<XProjectScheduleComponent*>& list, bool byName);

private:
    JUCE_DECLARE_NON_COPYABLE(XProjectScheduleContainer)
};
