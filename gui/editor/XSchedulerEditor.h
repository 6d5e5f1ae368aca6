#pragma once
// The editor of a design project's scheduler: a table of schedule entries, each recalling one
// project preset at a start date and time, once or recurring until an end date and time. Presets
// dragged from the object library become entries; the designer renames entries, picks the dates,
// times and recurrence in choice cells (parts out of range are carried by the calendar; an end
// before the start is kept as chosen) and deletes entries with a button per row. Owned by its
// host; message thread only.

#include "gui/editor/XEditorListTable.h"

class XProjectScheduleComponent;
class XProjectScheduleContainer;

/** The sixteen-column table of the scheduler's entries, in name or start order. */
class XSchedulerTable : public XEditorListTable
{
public:
    static constexpr int C_width = 1050;

    // The choice lists: texts and the parallel item IDs (data).
    static const juce::String C_yearList[51];
    static const int C_yearID[51];
    static const juce::String C_monthList[13];
    static const int C_monthID[13];
    static const juce::String C_dayList[32];
    static const int C_dayID[32];
    static const juce::String C_hourList[25];
    static const int C_hourID[25];
    static const juce::String C_minList[61];
    static const int C_minID[61];
    static const juce::String C_recurringList[5];
    static const int C_recurringID[5];

    XSchedulerTable();
    ~XSchedulerTable() override;

    /** Binds the table to the scheduler and the project that holds it (neither owned). */
    void XbindScheduler(XProjectScheduleContainer* scheduler, XProjectContainer* project);

    /** A confirmed name: true keeps it, false brings the previous one back. */
    bool XupdateStringValue(int row, int column, juce::String& text) override;
    /** A choice of columns 5 to 15: a start or end part, or the recurrence. */
    bool XupdateComboBoxValue(int row, int column, int id) override;
    /** The delete button of a row (action 0), after asking. */
    bool XperformAction(int row, int column, DormekTableAction action) override;
    int getNumRows() override { return rows.size(); }
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected, juce::Component* existing) override;

    /** Brings the choice cells of the row up to date; refreshes the whole table when sorted by date. */
    void xupdateEntireRow(int row, XProjectScheduleComponent* entry);

    /** The text of columns 1 to 4 for the entry in that row; empty without a preset list. */
    juce::String XgetCellText(XProjectScheduleComponent& entry, int row, int column) const;
    /** The item ID a choice cell of that column selects for the entry (9999 for a disabled end). */
    static int XgetChoiceFor(const XProjectScheduleComponent& entry, int column);
    const juce::Array<XProjectScheduleComponent*>& XgetRows() const { return rows; }

protected:
    void xrefillRows() override;

private:
    XProjectScheduleComponent* xentryAt(int row) const;
    /** Selects the column's value in a choice cell and enables an end cell only for a recurring entry. */
    static void xshowChoice(XComboBoxTableComponent& cell, const XProjectScheduleComponent& entry, int column);

    XProjectScheduleContainer* scheduler = nullptr;
    XProjectContainer* project = nullptr;
    /** Not owned: the entries belong to the scheduler. */
    juce::Array<XProjectScheduleComponent*> rows;

    JUCE_DECLARE_NON_COPYABLE(XSchedulerTable)
};

class XSchedulerEditor : public XEditorListEditor
{
public:
    /** Builds the table and binds it when the container is a scheduler in a project. */
    explicit XSchedulerEditor(XBaseContainer* container);
    ~XSchedulerEditor() override;

    /** A new entry "Schedule_1" (made unique by the scheduler) recalling the dropped preset. */
    void itemDropped(const SourceDetails& details) override;

    XSchedulerTable& XgetTable() { return table; }

private:
    XSchedulerTable table;

    JUCE_DECLARE_NON_COPYABLE(XSchedulerEditor)
};
