/*
 * Lists a project's third-party controls in a table and adds entries for control widgets dropped
 * on it. Each entry holds a parameter identity, and the table looks up device, module and
 * parameter names through the project when a cell is drawn. Renames and removals go from the cell
 * to the list container, which owns the data; the table's rows are pointers into it and must be
 * refilled after a change of content or order. A drop checks each widget, creates its entry and
 * gathers all refusals into one message.
 */
#include "gui/editor/XSM3rdPartyControlEditor.h"
#include <cstdio>
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/view/XGUIDragableComponent.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectThirdPartyControlContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "object/XControlDefinition.h"
#include "object/XParameterDefinition.h"

namespace
{
/** Object ID of a list entry. */
constexpr DormekObjectID C_entryObjectID = 78105;
/** Channel number meaning "none". */
constexpr int C_noChannel = 255;
/** Labels and literals of the table and its messages. */
constexpr int C_notAvailableLabel = 551, C_deleteLabel = 89, C_sortByNameLabel = 709, C_sortByDeviceLabel = 711;
constexpr int C_helpMessage = 269, C_unsupportedTypeMessage = 226, C_notAddedMessage = 227, C_tooLongMessage = 280,
              C_removeQuestionMessage = 185, C_notFoundMessage = 272;
const char* const C_refusedItemLead = "\n\n    - ";

// The first number of each row is the column ID. The cell text, painting and cell component
// methods compare against these literals, so renumbering a column means changing them too.
const XEditorListColumn C_columns[] = {
    { 1, 506, nullptr, 40, 20, -1 },  { 2, 484, nullptr, 170, 40, -1 }, { 3, 546, nullptr, 150, 40, -1 },
    { 4, 547, nullptr, 150, 40, -1 }, { 5, 548, nullptr, 60, 40, -1 },  { 6, 549, nullptr, 60, 40, -1 },
    { 7, 550, nullptr, 60, 40, -1 },  { 8, 705, nullptr, 100, 40, -1 }, { 9, 706, nullptr, 100, 40, -1 },
    { 10, 89, nullptr, 40, 40, 40 },
};

/** A number in general format with six significant digits. */
juce::String xgeneral(double value)
{
    // Large enough for any %g result, the longest being of the form -1.23457e+308. For example,
    // 0.5 becomes "0.5" and 1234567 becomes "1.23457e+06".
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Table

XSM3rdPartyControlTable::XSM3rdPartyControlTable()
    : XEditorListTable(C_width, 80, XLiteral::XgetText(C_helpMessage), XLabelText::XgetText(C_sortByNameLabel),
                       XLabelText::XgetText(C_sortByDeviceLabel), C_columns,
                       (int) (sizeof(C_columns) / sizeof(C_columns[0])))
{
}

XSM3rdPartyControlTable::~XSM3rdPartyControlTable() = default;

void XSM3rdPartyControlTable::XbindList(XProjectThirdPartyControlContainer* boundList, XProjectContainer* boundProject)
{
    // Both pointers are borrowed and must outlive their use by the table. Binding alone does not
    // fill the rows.
    list = boundList;
    project = boundProject;
}

void XSM3rdPartyControlTable::xrefillRows()
{
    // Emptied even without a list, so an unbound table shows no rows.
    rows.clear();
    if (list != nullptr)
        list->Xfill3rdPartyControlList(rows, sortByName);
}

XProjectThirdPartyControlComponent* XSM3rdPartyControlTable::xentryAt(int row) const
{
    // JUCE may ask for rows beyond the current count, for instance just after a removal, so
    // callers have to handle null.
    return list != nullptr && row >= 0 && row < rows.size() ? rows.getUnchecked(row) : nullptr;
}

juce::String XSM3rdPartyControlTable::XgetCellText(XProjectThirdPartyControlComponent& entry, int row, int column) const
{
    auto& id = entry.parameter;
    const auto device = id.XgetDeviceProjectPermID();
    const auto module = id.XgetModulePermID();
    const auto parameter = id.XgetDSPParamID();
    switch (column)
    {
        // Rows, channels and aux numbers count from 0 internally and from 1 on screen.
        case 1: return juce::String(row + 1);
        case 2: return entry.name;
        case 3: return project != nullptr ? project->XgetProjectDeviceName(device) : juce::String();
        case 4: return project != nullptr ? project->XgetProjectDeviceModuleName(device, module) : juce::String();
        case 5:
            // The marker value is tested before adding 1, so a parameter without a channel shows
            // the label instead of a number; channel ID 0 shows as "1".
            return id.XgetDSPChannelID() == C_noChannel ? XLabelText::XgetText(C_notAvailableLabel)
                                                        : juce::String(id.XgetDSPChannelID() + 1);
        case 6: return juce::String(id.XgetDSPAuxID() + 1);
        case 7:
            return project != nullptr ? project->XgetProjectDeviceModuleParamName(device, module, parameter) : juce::String();
        case 8:
        case 9:
        {
            // A device that defines no range (a Kaltor DSP device) leaves the zeros.
            double maximum = 0.0, minimum = 0.0;
            int rawMaximum = 0, rawMinimum = 0;
            juce::String unit;
            // The call takes each maximum before its minimum, while the text puts the minimum
            // first. Take care not to swap them.
            if (project != nullptr)
                project->XgetProjectDeviceModuleParamRange(device, module, parameter, maximum, minimum, rawMaximum,
                                                           rawMinimum, unit);
            // A range from -60 to 12 with the unit dB reads "-60dB : 12dB". The other column shows
            // the raw integers without a unit.
            if (column == 8)
                return xgeneral(minimum) + unit + " : " + xgeneral(maximum) + unit;
            return juce::String(rawMinimum) + " : " + juce::String(rawMaximum);
        }
        default: return {};
    }
}

void XSM3rdPartyControlTable::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    // Drawn before the checks, so a cell that cannot be filled still has its grid lines.
    xpaintCellLines(g, width, height);
    auto* entry = xentryAt(row);
    if (project == nullptr || entry == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSM3rdPartyControlTable::paintCell: Invalid row number");
        return;
    }
    // JUCE paints a cell through this method only when it has no component of its own, so the
    // delete button's column 10 is not expected here.
    if (column < 1 || column > 9)
    {
        XLogger::Xlog(XLOG_ERROR, "XSM3rdPartyControlTable::paintCell: Invalid Column ID");
        return;
    }
    xpaintCellText(g, XgetCellText(*entry, row, column), column, width, height);
}

juce::Component* XSM3rdPartyControlTable::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    auto* entry = xentryAt(row);
    if (entry == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSM3rdPartyControlTable::refreshComponentForCell: Invalid row number");
        // JUCE hands over the existing component: it must be either returned or deleted, otherwise
        // it leaks. The plain text columns at the end follow the same rule.
        delete existing;
        return nullptr;
    }
    if (column == 2)
    {
        auto* cell = xcellOf<XTextEditorTableComponent>(existing, [&] { return new XTextEditorTableComponent(row, 2, this); });
        // Set at each refresh, because a reused cell may still show the name of another entry.
        cell->XsetText(entry->name);
        return cell;
    }
    if (column == 10)
        return xcellOf<XButtonTableComponent>(existing, [&] {
            return new XButtonTableComponent(row, 10, this, XLabelText::XgetText(C_deleteLabel), XTABLE_ACTION_REMOVE_ROW);
        });
    delete existing;
    return nullptr;
}

bool XSM3rdPartyControlTable::XupdateStringValue(int row, int, juce::String& text)
{
    auto* entry = xentryAt(row);
    if (entry == nullptr)
        return false;
    // Zero means the name still needs the checks below. Any other verdict ends the edit here,
    // positive as accepted and negative as refused.
    if (const int verdict = xcheckTypedName(entry->name, text); verdict != 0)
        return verdict > 0;
    // A name of exactly the maximum length is still accepted.
    if (text.length() > C_maximumNameLength)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_tooLongMessage));
        return false;
    }
    juce::String message;
    // The list finds the entry by its parameter identity and may refuse the name, in which case it
    // supplies the text for the warning.
    if (!list->XrenameControlObjectName(&entry->parameter, text, message))
    {
        XMessageBox::XshowWarningMessage(message);
        return false;
    }
    // A new name can move the row only when the table is sorted by name; in the other order the
    // row keeps its place.
    if (sortByName)
        XupdateScreen();
    return true;
}

bool XSM3rdPartyControlTable::XperformAction(int row, int, DormekTableAction action)
{
    auto* entry = xentryAt(row);
    if (entry == nullptr)
        return false;
    // The verdict reads as in XupdateStringValue: zero goes on to the removal, anything else is
    // the final answer.
    if (const int verdict = xaskRemoval(action, XLiteral::XgetText(C_removeQuestionMessage) + "\"" + entry->name + "\"."); verdict != 0)
        return verdict > 0;
    // Looks the entry up among the list's children by identity, so the warning below appears when
    // the list no longer holds it.
    for (XBaseObject* child : list->XgetChildren())
        if (auto* other = dynamic_cast<XProjectThirdPartyControlComponent*>(child))
            if (other->parameter.XisTheSame(&entry->parameter))
            {
                // The rows still point to the removed entry, so the screen update has to follow at
                // once. Returning straight afterwards also matters, since the removal changes the
                // child array this loop is walking.
                list->XremoveChild(other);
                XupdateScreen();
                return true;
            }
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_notFoundMessage));
    return false;
}

// ------------------------------------------------------------------------------------------------
// Editor

XSM3rdPartyControlEditor::XSM3rdPartyControlEditor(XBaseContainer* container)
    : XEditorListEditor(container, "XSM3rdPartyControlEditor", XDRAG_COMPONENTS)
{
    // The table is bound only when the container is a list and a project is found for it.
    // Otherwise it stays unbound and empty, though the set-up below still runs.
    auto* list = dynamic_cast<XProjectThirdPartyControlContainer*>(container);
    if (XProjectContainer* project = list != nullptr ? xfindProject(list) : nullptr)
    {
        table.XbindList(list, project);
        xshowTable(table);
    }
    xsetUp(table, list != nullptr);
}

XSM3rdPartyControlEditor::~XSM3rdPartyControlEditor()
{
    // The table is a member and is destroyed after this body, so the editor stops listening to it
    // first.
    table.XremoveResizeListener(this);
}

void XSM3rdPartyControlEditor::itemDropped(const SourceDetails& details)
{
    auto* list = dynamic_cast<XProjectThirdPartyControlContainer*>(modelContainer);
    XProjectContainer* project = list != nullptr ? xfindProject(list) : nullptr;
    auto* data = XDragAndDropData::XfromDescription(details.description, XDRAG_COMPONENTS);
    juce::Array<XGUIDragableComponent*> views;
    // Every precondition is tested before xbeginDrop, and nothing returns early after it, so begin
    // and end stay paired. The order matters as well: data is checked for null before its objects
    // are read.
    if (!editingState || !supportDragAndDrop || project == nullptr || data == nullptr || !data->XgetObjects(views))
        return;
    xbeginDrop();

    juce::String message;
    for (auto* view : views)
    {
        // Only the widget's first parameter is used, so a widget with several still yields one
        // entry. Views that are not controls, or have no such parameter, are skipped without a
        // message.
        auto* widget = dynamic_cast<XControlBaseComponent*>(view->XgetModel());
        auto* identity = widget != nullptr && !widget->parameterList.isEmpty()
                             ? dynamic_cast<XDSPDormekParameterID*>(widget->parameterList.getFirst())
                             : nullptr;
        if (identity != nullptr)
        {
            // Null also when the widget has no definition; it is then refused like an unsupported
            // type and listed with an empty description.
            auto* control = dynamic_cast<XControlDefinition*>(widget->definition);
            if (control == nullptr || control->kaltorOnly)
            {
                // The heading is written only while the message is empty, so two refused widgets
                // in a row give one heading followed by two items.
                if (message.isEmpty())
                    message = XLiteral::XgetText(C_unsupportedTypeMessage);
                message << C_refusedItemLead
                        << (widget->definition != nullptr ? widget->definition->description : juce::String()) << "\n";
            }
            else if (list->XaddControlParameterOkay(identity, message))
            {
                // Created only after the list has accepted the parameter, so a refusal leaves no
                // object to clean up.
                auto* entry = dynamic_cast<XProjectThirdPartyControlComponent*>(
                    XBaseObject::XcreateObject(C_entryObjectID, list, nullptr));
                if (entry != nullptr)
                {
                    entry->componentID = 0;
                    entry->displayOrder = -1;
                    // The entry takes over the identity's content into its own parameter object
                    // instead of pointing at the widget's.
                    entry->parameter.XcopyFromIDObject(identity);
                    entry->precision = widget->cachedParameterDefinition != nullptr
                                           ? (int) widget->cachedParameterDefinition->precision
                                           : 0;
                    const auto device = identity->XgetDeviceProjectPermID();
                    const auto module = identity->XgetModulePermID();
                    // A module "EQ", a parameter "Gain" and channel ID 0 give the name
                    // "EQ_Gain_1".
                    entry->XsetName(project->XgetProjectDeviceModuleName(device, module) + "_"
                                    + project->XgetProjectDeviceModuleParamName(device, module, identity->XgetDSPParamID())
                                    + "_" + juce::String((int) identity->XgetDSPChannelID() + 1));
                    // Until placement succeeds the entry belongs to this method, so a refused one
                    // is deleted here.
                    if (!XdropOrPasteComponentToContainer(entry))
                        delete entry;
                }
            }
        }
        // Runs for each view, whether it was added, refused or skipped, so none stays selected
        // after the drop.
        view->XtriggerContainerDeSelect();
    }
    // One box reports all refusals of the drop together; entries already added are kept.
    if (message.isNotEmpty())
        XMessageBox::XshowWarningMessage(message + "\n" + XLiteral::XgetText(C_notAddedMessage));
    xendDrop();
}
