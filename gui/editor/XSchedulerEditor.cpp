/*
 * Shows a project's schedule entries as an editable table and turns dropped presets into new
 * entries. The table keeps borrowed entry pointers in rows, filled by xrefillRows from the bound
 * scheduler, so an unbound table stays empty. Edits arrive by row and column; each handler finds
 * its entry through xentryAt, changes it and refreshes the row or the whole table, depending on
 * whether the change can affect the sort order. Choice cells work with item IDs, so XgetChoiceFor
 * and XupdateComboBoxValue have to stay inverses of each other.
 */
#include "gui/editor/XSchedulerEditor.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XProjectScheduleContainer.h"

namespace
{
/** Object ID of a schedule entry, and the name of a dropped one. */
constexpr DormekObjectID C_entryObjectID = 78103;
const char* const C_newEntryName = "Schedule_1";
constexpr int C_deleteLabel = 89, C_sortByNameLabel = 709, C_sortByDateLabel = 710;
constexpr int C_helpMessage = 276, C_notFoundMessage = 273, C_nameUsedMessage = 279, C_removeQuestionMessage = 277,
              C_deleteFailedMessage = 278;
constexpr int C_notAvailable = XComboBoxTableComponent::C_notAvailableID;

// The first number of an entry is the column ID tested by the code below: 5 to 9 are the start
// parts, 10 the recurrence, 11 to 15 the end parts and 16 the delete button. Each end part lies
// six above its start part and the "column - 6" mappings rely on that distance, so columns cannot
// be renumbered here alone.
const XEditorListColumn C_columns[] = {
    { 1, 506, nullptr, 40, 20, -1 },         { 2, 708, nullptr, 100, 50, -1 },       { 3, 707, nullptr, 40, 20, -1 },
    { 4, 304, nullptr, 100, 40, -1 },        { 5, -1, "Year", 60, 40, -1 },          { 6, -1, "Month", 60, 40, -1 },
    { 7, -1, "Day", 60, 40, -1 },            { 8, -1, "Hr", 60, 40, -1 },            { 9, -1, "Min", 60, 40, -1 },
    { 10, 154, nullptr, 100, 40, -1 },       { 11, -1, "End Year", 60, 40, -1 },     { 12, -1, "End Month", 60, 40, -1 },
    { 13, -1, "End Day", 60, 40, -1 },       { 14, -1, "End Hr", 60, 40, -1 },       { 15, -1, "End Min", 60, 40, -1 },
    { 16, 89, nullptr, 40, 40, 40 },
};

bool xisChoiceColumn(int column)
{
    return column >= 5 && column <= 15;
}

/** Whether the column shows a part of the end. */
bool xisEndColumn(int column)
{
    return column >= 11 && column <= 15;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Table

XSchedulerTable::XSchedulerTable()
    : XEditorListTable(C_width, 60, XLiteral::XgetText(C_helpMessage), XLabelText::XgetText(C_sortByNameLabel),
                       XLabelText::XgetText(C_sortByDateLabel), C_columns, (int) (sizeof(C_columns) / sizeof(C_columns[0])))
{
    // The screen passes clicks to its children; the help text takes none.
    setInterceptsMouseClicks(false, true);
    helpLabel.setInterceptsMouseClicks(false, false);
}

XSchedulerTable::~XSchedulerTable() = default;

// Stores the pointers without refilling, so rows keeps its old content until xrefillRows runs
// again.
void XSchedulerTable::XbindScheduler(XProjectScheduleContainer* boundScheduler, XProjectContainer* boundProject)
{
    scheduler = boundScheduler;
    project = boundProject;
}

void XSchedulerTable::xrefillRows()
{
    // Cleared even without a scheduler, so that no pointers from an earlier fill remain.
    rows.clear();
    if (scheduler != nullptr)
        scheduler->XfillScheduleList(rows, sortByName);
}

// Null stands for a bad row as well as for an unbound table, so callers need a single test. The
// range check has to come before getUnchecked, which does not check the index in a release build.
XProjectScheduleComponent* XSchedulerTable::xentryAt(int row) const
{
    return scheduler != nullptr && row >= 0 && row < rows.size() ? rows.getUnchecked(row) : nullptr;
}

// Converts a stored time into the item ID of a choice cell. Month, hour and minute count from zero
// in juce::Time but are shifted by one here, because a JUCE combo box reserves ID 0 for "nothing
// selected"; 3 March, 14:05 gives 3 for the month, 3 for the day, 15 for the hour and 6 for the
// minute.
int XSchedulerTable::XgetChoiceFor(const XProjectScheduleComponent& entry, int column)
{
    if (column == 10)
        return (int) entry.recurringType + 1;
    // A one-time entry has no meaningful end, whatever endDate holds, so this test comes before
    // the date is read.
    if (xisEndColumn(column) && entry.recurringType == DORMEK_SCHEDULE_ONE_TIME)
        return C_notAvailable;
    const juce::Time at(xisEndColumn(column) ? entry.endDate : entry.dateTime);
    switch (xisEndColumn(column) ? column - 6 : column)
    {
        case 5: return at.getYear();
        case 6: return at.getMonth() + 1;
        case 7: return at.getDayOfMonth();
        case 8: return at.getHours() + 1;
        case 9: return at.getMinutes() + 1;
        default: return 0;
    }
}

// Start and recurrence cells keep their enabled state; an end cell follows the recurrence, which
// is why a change in column 10 has to refresh the end cells too.
void XSchedulerTable::xshowChoice(XComboBoxTableComponent& cell, const XProjectScheduleComponent& entry, int column)
{
    cell.XsetSelectedId(XgetChoiceFor(entry, column));
    if (xisEndColumn(column))
        cell.setEnabled(entry.recurringType != DORMEK_SCHEDULE_ONE_TIME);
}

void XSchedulerTable::xupdateEntireRow(int row, XProjectScheduleComponent* entry)
{
    if (entry == nullptr)
        return;
    // All choice cells are refreshed, not just the edited one, because a carried date can change
    // several parts and the recurrence switches the end cells. A cell without a component, such as
    // one scrolled out of view, fails the cast and is skipped.
    for (int column = 5; column <= 15; ++column)
        if (auto* cell = dynamic_cast<XComboBoxTableComponent*>(tableList.getCellComponent(column, row)))
            xshowChoice(*cell, *entry, column);
    // A new date cannot move the entry in name order, so repainting its row is enough. In date
    // order the entry may belong elsewhere, which takes a full refresh.
    if (sortByName)
        tableList.repaintRow(row);
    else
        XupdateScreen();
}

juce::String XSchedulerTable::XgetCellText(XProjectScheduleComponent& entry, int row, int column) const
{
    XProjectPresetContainer* presets = project != nullptr ? project->XgetPresetList() : nullptr;
    switch (column)
    {
        case 1: return juce::String(row + 1);
        case 2: return entry.name;
        // Preset IDs count from zero but are shown from one: ID 0 appears as 1.
        case 3: return juce::String((int) entry.presetID + 1);
        case 4: return presets != nullptr ? presets->XgetPresetName(entry.presetID) : juce::String();
        default: return {};
    }
}

void XSchedulerTable::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    xpaintCellLines(g, width, height);
    auto* entry = xentryAt(row);
    XProjectPresetContainer* presets = project != nullptr ? project->XgetPresetList() : nullptr;
    // Without a preset list the text columns stay blank apart from their cell lines, even those
    // that do not need the list.
    if (presets == nullptr || entry == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchedulerTable::paintCell: Invalid row number");
        return;
    }
    // Columns from 5 on are covered by choice cells and buttons and have no text to paint.
    if (column < 1 || column > 4)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchedulerTable::paintCell: Invalid Column ID");
        return;
    }
    const juce::String text = XgetCellText(*entry, row, column);
    xpaintCellText(g, text, column, width, height);
}

// Follows the JUCE contract for cell components: the existing one is either handed back or deleted
// here, since the table does not free it when something else is returned.
juce::Component* XSchedulerTable::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    auto* entry = xentryAt(row);
    if (entry == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSchedulerTable::refreshComponentForCell: Invalid row number");
        delete existing;
        return nullptr;
    }
    if (column == 2)
    {
        auto* cell = xcellOf<XTextEditorTableComponent>(existing, [&] { return new XTextEditorTableComponent(row, 2, this); });
        // Set on every call, because JUCE may hand in a component that last showed another entry.
        cell->XsetText(entry->name);
        return cell;
    }
    if (xisChoiceColumn(column))
    {
        auto* cell = xcellOf<XComboBoxTableComponent>(existing, [&] {
            auto* made = new XComboBoxTableComponent(row, column, this);
            // The end columns share the lists of their start parts. With 11 to 15 mapped to 5 to
            // 9, only the recurrence column reaches the default. The counts must match the array
            // lengths declared in the header.
            switch (xisEndColumn(column) ? column - 6 : column)
            {
                case 5: made->XsetOptions(C_yearList, C_yearID, 51); break;
                case 6: made->XsetOptions(C_monthList, C_monthID, 13); break;
                case 7: made->XsetOptions(C_dayList, C_dayID, 32); break;
                case 8: made->XsetOptions(C_hourList, C_hourID, 25); break;
                case 9: made->XsetOptions(C_minList, C_minID, 61); break;
                default: made->XsetOptions(C_recurringList, C_recurringID, 5); break;
            }
            return made;
        });
        xshowChoice(*cell, *entry, column);
        return cell;
    }
    if (column == 16)
        return xcellOf<XButtonTableComponent>(existing, [&] {
            return new XButtonTableComponent(row, 16, this, XLabelText::XgetText(C_deleteLabel), XTABLE_ACTION_REMOVE_ROW);
        });
    delete existing;
    return nullptr;
}

bool XSchedulerTable::XupdateStringValue(int row, int, juce::String& text)
{
    auto* entry = xentryAt(row);
    if (entry == nullptr)
        return false;
    // A verdict other than zero settles the matter: positive keeps the text, negative brings the
    // old name back. Zero means the name still has to pass the checks below.
    if (const int verdict = xcheckTypedName(entry->name, text); verdict != 0)
        return verdict > 0;
    if (!scheduler->XgetChildren().contains(entry))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_notFoundMessage));
        return false;
    }
    // A scheduler without a name registry skips this check and leaves the decision to
    // XreplaceName.
    if (auto* registry = scheduler->XgetUniqueNameRegistry(); registry != nullptr && registry->XisNameUsed(text))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_nameUsedMessage));
        return false;
    }
    // A rename the entry refuses is not shown as done.
    if (!entry->XreplaceName(text))
        return false;
    // A new name can change the order only when the table is sorted by name.
    if (sortByName)
        XupdateScreen();
    return true;
}

// Writes a choice back into the entry. The item ID is undone by the same shift that XgetChoiceFor
// applies, so ID 15 in an hour column becomes 14 o'clock.
bool XSchedulerTable::XupdateComboBoxValue(int row, int column, int id)
{
    auto* entry = xentryAt(row);
    if (entry == nullptr || !xisChoiceColumn(column))
        return false;
    if (column == 10)
    {
        entry->XsetRecurringType((DormekScheduleRecurringType) (id - 1));
        xupdateEntireRow(row, entry);
        return true;
    }
    // A reference into the entry, so the assignment further down changes the entry itself.
    juce::int64& point = xisEndColumn(column) ? entry->endDate : entry->dateTime;
    const juce::Time at(point);
    int year = at.getYear(), month = at.getMonth(), day = at.getDayOfMonth(), hour = at.getHours(),
        minute = at.getMinutes();
    // Only the chosen part is replaced; the others keep their present values. The recurrence has
    // already returned, which leaves the minute as the only default.
    switch (xisEndColumn(column) ? column - 6 : column)
    {
        case 5: year = id; break;
        case 6: month = id - 1; break;
        case 7: day = id; break;
        case 8: hour = id - 1; break;
        default: minute = id - 1; break;
    }
    // The calendar carries parts out of range into the next larger one (31 April is 1 May).
    point = juce::Time(year, month, day, hour, minute, 0, 0, true).toMilliseconds();
    // The time was written straight to the field, so the modified state has to be passed on
    // explicitly.
    entry->XpropagateParentModifiedState(true);
    xupdateEntireRow(row, entry);
    return true;
}

bool XSchedulerTable::XperformAction(int row, int, DormekTableAction action)
{
    auto* entry = xentryAt(row);
    if (entry == nullptr)
        return false;
    const juce::String question = XLiteral::XgetText(C_removeQuestionMessage) + juce::String(row + 1);
    // As with typed names, a verdict other than zero ends the action and its sign gives the
    // result; only zero goes on to the removal.
    if (const int verdict = xaskRemoval(action, question); verdict != 0)
        return verdict > 0;
    // The children are searched again after the question, since the list may have changed while it
    // was open. Row numbers shift after a removal, hence the full refresh.
    if (scheduler->XgetChildren().contains(entry))
    {
        scheduler->XremoveChild(entry);
        XupdateScreen();
        return true;
    }
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_deleteFailedMessage));
    return false;
}

// ------------------------------------------------------------------------------------------------
// Editor

XSchedulerEditor::XSchedulerEditor(XBaseContainer* container) : XEditorListEditor(container, "XSchedulerEditor", XDRAG_PRESET)
{
    auto* scheduler = dynamic_cast<XProjectScheduleContainer*>(container);
    // A scheduler outside a project leaves the table unbound, while the set-up below still runs.
    if (XProjectContainer* project = scheduler != nullptr ? xfindProject(scheduler) : nullptr)
    {
        table.XbindScheduler(scheduler, project);
        xshowTable(table);
    }
    xsetUp(table, scheduler != nullptr);
}

XSchedulerEditor::~XSchedulerEditor()
{
    // Done in the body, while the table member still exists; it is destroyed before the base part
    // of this editor.
    table.XremoveResizeListener(this);
}

void XSchedulerEditor::itemDropped(const SourceDetails& details)
{
    auto* scheduler = dynamic_cast<XProjectScheduleContainer*>(modelContainer);
    auto* data = XDragAndDropData::XfromDescription(details.description, XDRAG_PRESET);
    // The cast relies on the drag kind requested in the line above, which is the only thing that
    // tells what the item is.
    auto* preset = data != nullptr ? static_cast<XProjectPreset*>(data->XgetItem()) : nullptr;
    if (!editingState || !supportDragAndDrop || scheduler == nullptr || xfindProject(scheduler) == nullptr
        || preset == nullptr)
        return;
    xbeginDrop();
    XBaseObject* made = XBaseObject::XcreateObject(C_entryObjectID, scheduler, nullptr);
    if (auto* entry = dynamic_cast<XProjectScheduleComponent*>(made))
    {
        // The entry is filled in completely before it is offered to the container, so the
        // container sees the preset and the name on insertion.
        entry->componentID = 0;
        entry->displayOrder = -1;
        entry->presetID = preset->presetID;
        entry->XsetName(C_newEntryName);
        // A refused entry has no owner yet and is deleted here; an accepted one belongs to the
        // scheduler.
        if (!XdropOrPasteComponentToContainer(entry))
            delete entry;
    }
    else
    {
        // Reached for an object of another type or for null, which delete accepts.
        delete made;
    }
    xendDrop();
}
