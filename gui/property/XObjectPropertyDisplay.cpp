/*
 * Turns the properties of a selection into rows of labels and input widgets, and turns a changed
 * widget back into edits. The constructor ties each property ID to one widget from a pool and to
 * one group, and that tie stays for the life of the sheet. Loading and editing then share one
 * path: clear the rows, let the objects report into propertyList, copy each present row to its
 * widget, lay out, repaint. Layout leaves rowTop and groupHeight behind, and painting draws the
 * group frames from those heights, so it depends on the latest layout.
 */
#include "gui/property/XObjectPropertyDisplay.h"
#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XTooltips.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIIO.h"
#include "gui/view/XGUILink.h"
#include "model/container/XNamedContainer.h"

// Shared by all sheets and empty until the first one is constructed.
juce::String XObjectPropertyDisplay::C_PropertyName[C_propertyCount];
juce::String XObjectPropertyDisplay::C_GroupName[C_groupCount];
bool XObjectPropertyDisplay::C_initialized = false;

namespace
{
/** The warning and alarm fractions of the resource bars. */
constexpr double C_warningFraction = 0.9;
constexpr double C_alarmFraction = 0.999;

/** A title from the label table in the current language (English where that is empty), with the
    literal suffix. */
juce::String xtitle(int entry, const char* suffix)
{
    // The suffix is appended to a local copy with nothing in between, so a suffix that needs a
    // blank brings its own, as " (1st Core)" does.
    juce::String text = XLabelText::XgetText(entry);
    if (suffix != nullptr)
        text << suffix;
    return text;
}

// Gate for the arrays indexed by property ID, whose subscripts check no range themselves.
bool xvalidID(int id)
{
    return XPropertyDataList::XisValidPropertyID(id);
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Construction

void XObjectPropertyDisplay::xfillStaticTables()
{
    // The option lists below are filled by appending, so a second run would double every choice.
    if (C_initialized)
        return;
    C_initialized = true;
    // The literal is tested first because group 37 has title entry -1 and only the literal
    // "SuperUser"; the label table is not asked for entry -1.
    for (const auto& group : C_groups)
        C_GroupName[group.group] = group.literalTitle != nullptr ? juce::String(group.literalTitle)
                                                                 : xtitle(group.titleEntry, group.titleSuffix);
    for (const auto& row : C_catalogue)
        C_PropertyName[row.id] = xtitle(row.titleEntry, row.titleSuffix);
    for (const auto& list : C_optionLists)
        for (int i = 0; i < list.count; ++i)
        {
            const auto& entry = list.entries[i];
            // Text and value are added in the same pass, so index i in one list belongs to index i
            // in the other. A literal text wins over a label entry.
            list.texts->add(entry.text != nullptr ? juce::String(entry.text) : XLabelText::XgetText(entry.labelEntry));
            list.values->add(entry.value);
        }
}

// Does not check id, so callers pass a valid one. A row whose options value lies outside the list
// range yields null.
const XObjectPropertyDisplay::XOptionListRow* XObjectPropertyDisplay::xoptionListOf(DormekPropertyID id)
{
    const int list = C_catalogue[(size_t) id].options;
    return list >= 0 && list < XOPTIONS_LIST_COUNT ? &C_optionLists[list] : nullptr;
}

XObjectPropertyDisplay::XObjectPropertyDisplay()
{
    // Has to come first: the labels and the fixed combo boxes below copy from these tables.
    xfillStaticTables();

    for (int id = 0; id < C_propertyCount; ++id)
    {
        auto& label = titleLabels[id];
        label.setFont(juce::Font(XLookAndFeel::C_fontSizeMedium));
        label.setJustificationType(juce::Justification::right);
        label.setColour(juce::Label::textColourId, XGUIConstant::C_propertyPanelTextColour);
        label.setText(C_PropertyName[id], juce::dontSendNotification);
        // Added hidden; the layout shows a title together with its row.
        addChildComponent(label);
    }
    for (const auto& row : C_catalogue)
        if (row.tooltipEntry >= 0)
        {
            // Rows with tooltip entry -1, such as ID 52, get no tooltip. ID 44 gets the text of
            // entry 84 followed by "1.".
            juce::String tip = XTooltips::XgetTooltip(row.tooltipEntry);
            if (row.tooltipSuffix != nullptr)
                tip << row.tooltipSuffix;
            titleLabels[row.id].setTooltip(tip);
        }

    // Widgets are dealt out per kind in ID order. IDs 0, 3 and 4 are all of kind 2, so they
    // receive int32Boxes 0, 1 and 2, while ID 1 of kind 0 receives stringBoxes 0.
    int nextInPool[C_kindCount] = {};
    for (int id = 0; id < C_propertyCount; ++id)
    {
        // -1 means that the row has no place on the sheet at present.
        rowTop[id] = -1;
        const int kind = C_PropertyType[(size_t) id];
        // The compile-time checks on the catalogue rule this case out. If it did occur, index -1
        // would make xpoolWidget return null and the ID would join no group, so layout would pass
        // it by.
        if (kind < 0 || kind >= C_kindCount || nextInPool[kind] >= C_poolSize[kind])
        {
            XLogger::Xlog(XLOG_ERROR, "XObjectPropertyDisplay::XObjectPropertyDisplay: Unknown property editor");
            widgetIndex[id] = -1;
            rowHeight[id] = 0;
            continue;
        }
        rowHeight[id] = C_kindRowHeight[kind];
        widgetIndex[id] = nextInPool[kind]++;
        XPropertyInputBox* widget = xpoolWidget(kind, widgetIndex[id]);

        // Choices fixed by the catalogue are loaded once here, as for ID 22. Rows with the flag at
        // 0, such as ID 10, get theirs from the objects at each load in xupdatePropertyData.
        if ((kind == 5 || kind == 6) && C_SystemDefinedLimits[(size_t) id] != 0)
            if (const auto* list = xoptionListOf(id))
                if (auto* combo = dynamic_cast<XBaseComboBox*>(widget))
                    combo->XsetOptions(*list->texts, *list->values);
        // Of the file rows only ID 31 carries this option; IDs 207 and 208 have the flag but no
        // option and keep the box's own extension.
        if (kind == 11 && C_SystemDefinedLimits[(size_t) id] != 0
            && C_catalogue[(size_t) id].options == XOPTIONS_IMAGE_FILE_EXTENSION)
            static_cast<XFileSelectionBox*>(widget)->extension = C_imageFileExtension;
        if (kind == 14)
        {
            auto* bar = static_cast<XBasePercentageBar*>(widget);
            bar->warningThreshold = C_warningFraction;
            bar->alarmThreshold = C_alarmFraction;
        }
        if (kind == 13)
            static_cast<XBaseActionList*>(widget)->keepOne = true;

        const int group = C_PropertyGroup[(size_t) id];
        // Counts every row with a gap of 2, so group 2 with four rows of 18 starts at 80. The
        // first layout replaces this with the rows really shown.
        groupHeight[group] += rowHeight[id] + 2;
        // The two arrays grow together: index i names the same row in both, and ID order becomes
        // the order on the sheet.
        groupWidgets[group].add(widget);
        groupIDs[group].add(id);
        widget->listeners.add(this);
        widget->propertyID = id;
        if (auto* ui = widget->XgetPropertyUI())
            addAndMakeVisible(ui);
        // Comes after addAndMakeVisible, which would otherwise leave the widget showing on an
        // empty sheet.
        widget->XsetVisible(false);
    }
}

// The widgets are members and die after this body, and the Component base after them, so listener
// and child links are cut while both ends still exist.
XObjectPropertyDisplay::~XObjectPropertyDisplay()
{
    for (int group = 0; group < C_groupCount; ++group)
        for (auto* widget : groupWidgets[group])
            if (widget != nullptr)
                widget->listeners.remove(this);
    removeAllChildren();
}

XPropertyInputBox* XObjectPropertyDisplay::xpoolWidget(int kind, int index)
{
    // Also absorbs the widgetIndex of -1, so callers need only a null test.
    if (kind < 0 || kind >= C_kindCount || index < 0 || index >= C_poolSize[kind])
        return nullptr;
    switch (kind)
    {
        case 0: return &stringBoxes[index];
        case 1: return &multilineBoxes[index];
        case 2: return &int32Boxes[index];
        case 3: return &int64Boxes[index];
        case 4: return &colourBoxes[index];
        case 5: return &numberBoxes[index];
        case 6: return &textChoiceBoxes[index];
        case 7: return &booleanChoiceBoxes[index];
        case 8: return &checkBoxes[index];
        case 9: return &dateBoxes[index];
        case 10: return &timeBoxes[index];
        case 11: return &fileBoxes[index];
        case 12: return &actionButtons[index];
        case 13: return &actionLists[index];
        case 14: return &percentageBars[index];
        // Only kind 15 gets here, since the range test has removed everything else.
        default: return &longTextBoxes[index];
    }
}

XPropertyInputBox* XObjectPropertyDisplay::XgetWidget(DormekPropertyID id)
{
    return xvalidID(id) ? xpoolWidget(C_PropertyType[(size_t) id], widgetIndex[id]) : nullptr;
}

juce::Label* XObjectPropertyDisplay::XgetTitleLabel(DormekPropertyID id)
{
    return xvalidID(id) ? &titleLabels[id] : nullptr;
}

// ------------------------------------------------------------------------------------------------
// Loading and editing

void XObjectPropertyDisplay::xclearRows()
{
    propertyList.XclearAll();
    // xshowRows only ever sets group flags to true, so a group from the last selection would stay
    // open without this.
    std::fill(std::begin(groupShown), std::end(groupShown), false);
    std::fill(std::begin(rowShown), std::end(rowShown), false);
}

void XObjectPropertyDisplay::xshowRows()
{
    for (int id = 0; id < C_propertyCount; ++id)
    {
        XPropertyData& row = propertyList.rows[id];
        rowShown[id] = row.present;
        if (!row.present)
            continue;
        groupShown[C_PropertyGroup[(size_t) id]] = true;
        xupdatePropertyData(id, row);
    }
    // Follows the loop because xupdatePropertyData can change a row's height.
    xrepositionAttributes();
    repaint();
}

// The first non-empty list wins and the others are ignored. The arrays hold borrowed pointers,
// kept for later edits, so the objects must outlive the selection or be dropped through
// XforgetEditor.
void XObjectPropertyDisplay::XloadSelection(const juce::Array<XGUISizableComponent*>& components,
                                            const juce::Array<XGUILink*>& links, const juce::Array<XGUIIO*>& points,
                                            XBaseEditor* canvas, XUndoableContainer* undo, bool editing,
                                            bool editable)
{
    selectedComponents.clearQuick();
    selectedLinks.clearQuick();
    selectedPoints.clearQuick();
    editor = nullptr;
    // Recorded whatever is selected, whereas editor is set only when all three lists are empty.
    feedingEditor = canvas;
    if (!components.isEmpty())
        selectedComponents = components;
    else if (!links.isEmpty())
        selectedLinks = links;
    else if (!points.isEmpty())
        selectedPoints = points;
    else
        editor = canvas;
    // Kept with the two flags so that an edit records its undo and reads the rows back under the
    // same terms as this load.
    undoContainer = undo;
    loadEditing = editing;
    loadEditable = editable;

    xclearRows();
    for (auto* view : selectedComponents)
        if (view != nullptr)
            view->XloadPropertyAttributes(propertyList, loadEditing, loadEditable);
    for (auto* link : selectedLinks)
        if (link != nullptr)
            link->XloadPropertyAttributes(propertyList, loadEditing, loadEditable);
    for (auto* point : selectedPoints)
        if (point != nullptr)
            point->XloadPropertyAttributes(propertyList, loadEditing, loadEditable);
    if (editor != nullptr)
        editor->XloadPropertyAttributes(propertyList, loadEditing, loadEditable);
    xshowRows();
}

void XObjectPropertyDisplay::XforgetEditor(XBaseEditor* canvas)
{
    // If another editor has loaded its selection since, that one is showing and must survive the
    // closing of this canvas.
    if (canvas == nullptr || canvas != feedingEditor)
        return;
    selectedComponents.clearQuick();
    selectedLinks.clearQuick();
    selectedPoints.clearQuick();
    editor = nullptr;
    feedingEditor = nullptr;
    undoContainer = nullptr;
    xclearRows();
    // With no row present this hides every widget and shrinks the sheet to height 0.
    xshowRows();
}

void XObjectPropertyDisplay::XpropertyDataChangedHandler(int id, juce::var& value)
{
    if (!xvalidID(id))
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectPropertyDisplay::XpropertyDataChangedHandler: Invalid property ID:" + juce::String(id));
        return;
    }
    XUndoableContainer* undo = undoContainer;
    const size_t depthBefore = undo != nullptr ? undo->XgetUndoStack().size() : 0;
    if (undo != nullptr)
    {
        undo->XpushUndoBufferStart();
        undo->groupHold = true;
    }
    // Equals depthBefore if the start call added no marker. Example: depth 5 becomes 6 with the
    // marker; an object that refuses goes to 7 and back to 6; if all refuse, the size is still 6
    // and the end of the method cuts it back to 5.
    const size_t depthWithMarker = undo != nullptr ? undo->XgetUndoStack().size() : 0;
    // Each edit below loads its object into the list again, so the old rows must be gone first.
    xclearRows();

    // One object: its modify entry, the edit, its rows read back. An object that refuses the value
    // leaves nothing in the group (it did not change).
    bool anyTook = false;
    auto edit = [&](XBaseObject& target, XBaseObject* recorded) {
        const size_t depth = undo != nullptr ? undo->XgetUndoStack().size() : 0;
        // Pushed before the edit, while the object still has its old value. A null recorded object
        // is edited without an undo entry.
        if (undo != nullptr && recorded != nullptr)
            undo->XpushUndoBuffer(DORMEK_UNDO_MODIFY, recorded);
        const bool took = target.XupdatePropertyAttributes(id, value);
        if (!took && undo != nullptr)
            undo->XdropUndoEntriesAbove(depth);
        anyTook = anyTook || took;
        // Runs after a refusal too, so the widget returns to the value the object really has.
        target.XloadPropertyAttributes(propertyList, loadEditing, loadEditable);
    };
    if (!selectedComponents.isEmpty())
    {
        // Size and element are read anew on each pass; a range loop would hold raw pointers into
        // the array if an edit changed the selection.
        for (int i = 0; i < selectedComponents.size(); ++i)
            if (auto* view = selectedComponents[i])
                edit(*view, view->XgetModel());
    }
    else if (!selectedLinks.isEmpty())
    {
        for (int i = 0; i < selectedLinks.size(); ++i)
            if (auto* link = selectedLinks[i])
                edit(*link, link->XgetModel());
    }
    else if (!selectedPoints.isEmpty())
    {
        for (int i = 0; i < selectedPoints.size(); ++i)
            if (auto* point = selectedPoints[i])
                edit(*point, point->XgetModel() != nullptr ? point->XgetModel()->parent : nullptr);
    }
    else if (editor != nullptr)
    {
        // No entry is pushed here and anyTook stays false, so a new marker survives only if this
        // call itself put entries above it.
        editor->XupdatePropertyAttributes(id, value);
        editor->XloadPropertyAttributes(propertyList, loadEditing, loadEditable);
    }

    if (undo != nullptr)
    {
        undo->groupHold = false;
        // A group that nobody's change went into is not left behind (a marker found there stays).
        if (!anyTook && depthWithMarker > depthBefore && undo->XgetUndoStack().size() == depthWithMarker)
            undo->XdropUndoEntriesAbove(depthBefore);
    }
    xshowRows();
}

void XObjectPropertyDisplay::xupdatePropertyData(DormekPropertyID id, XPropertyData& row)
{
    if (!xvalidID(id))
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectPropertyDisplay::xupdatePropertyData: Invalid property ID:" + juce::String(id));
        return;
    }
    const int kind = C_PropertyType[(size_t) id];
    XPropertyInputBox* widget = xpoolWidget(kind, widgetIndex[id]);
    if (widget == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XObjectPropertyDisplay::XObjectPropertyDisplay: Unknown property type");
        return;
    }
    // With several objects selected, ID 138 is locked because its multi-edit flag is 0, while ID 1
    // stays open unless it is read-only.
    const bool enabled = !row.readOnly && (!row.multiple || C_EnableMultipleEdit[(size_t) id] != 0);
    // Choices go in before XshowValue, so the value meets the list it belongs to.
    if ((kind == 5 || kind == 6) && C_SystemDefinedLimits[(size_t) id] == 0)
        if (auto* combo = dynamic_cast<XBaseComboBox*>(widget))
            combo->XsetOptions(row.optionTexts, row.optionValues);
    widget->XsetEnable(enabled);
    // XshowValue is given the value alone, so both flags must already be on the widget.
    widget->multiple = row.multiple;
    widget->sameValue = row.same;
    widget->XshowValue(row.value);
    // Read after XshowValue, once the list has its items: 3 items give 123, none gives 18.
    if (kind == 13)
        rowHeight[id] = 35 * static_cast<XBaseActionList*>(widget)->XgetItemCount() + 18;
}

// ------------------------------------------------------------------------------------------------
// Layout and painting

void XObjectPropertyDisplay::xrepositionAttributes()
{
    // The two branches meet at 132, where (132 - 12) / 3 is 40. A width of 252 gives 80, and from
    // 312 on the cap of 100 holds.
    const int labelWidth = viewWidth < 132 ? 40 : juce::jmin((viewWidth - 12) / 3, 100);
    int y = 20;
    for (int group = 0; group < C_groupCount; ++group)
    {
        groupHeight[group] = 0;
        const auto& widgets = groupWidgets[group];
        const auto& ids = groupIDs[group];
        // A hidden group takes no height, and its rows lose their positions.
        if (!groupShown[group])
        {
            for (int i = 0; i < widgets.size(); ++i)
            {
                const int id = i < ids.size() ? ids[i] : 0;
                if (widgets[i] != nullptr)
                    widgets[i]->XsetVisible(false);
                titleLabels[id].setVisible(false);
                rowTop[id] = -1;
            }
            continue;
        }
        for (int i = 0; i < widgets.size(); ++i)
        {
            auto* widget = widgets[i];
            if (widget == nullptr)
                continue;
            const int id = i < ids.size() ? ids[i] : 0;
            if (!rowShown[id])
            {
                rowTop[id] = -1;
                widget->XsetVisible(false);
                titleLabels[id].setVisible(false);
                continue;
            }
            widget->XsetVisible(true);
            // Both forms end 22 short of viewWidth. At 312 the action list runs from 10 to 290,
            // other widgets from 125 to 290.
            if (id == C_actionListID)
                widget->XsetSizeAndPosition(10, y, viewWidth - 32, rowHeight[id]);
            else
                widget->XsetSizeAndPosition(labelWidth + 25, y, viewWidth - labelWidth - 47, rowHeight[id]);
            rowTop[id] = y;
            y += rowHeight[id] + 2;
            groupHeight[group] += rowHeight[id] + 2;
            // Ends at labelWidth + 25, exactly where the widget starts.
            titleLabels[id].setBounds(5, rowTop[id], labelWidth + 20, 18);
            titleLabels[id].setVisible(true);
        }
        // Must match the step of 30 in paint, or the frames drift away from their rows.
        y += 30;
    }
    // One row of 18 leaves y at 70 and gives 48, one below its frame's bottom edge at 47. With
    // nothing shown y is still 20, which gives 0.
    const int sheetHeight = y < 42 ? 0 : y - 22;
    // A sheet taller than the view is made 12 narrower; the widgets still end inside the frame.
    const int sheetWidth = sheetHeight > viewHeight ? viewWidth - 12 : viewWidth;
    setBounds(0, 0, sheetWidth, sheetHeight);
}

void XObjectPropertyDisplay::paint(juce::Graphics& g)
{
    g.setColour(XGUIConstant::C_propertyPanelBackgroundColour);
    g.fillRect(g.getClipBounds());
    g.setFont(XLookAndFeel::C_fontSizeSmall);
    // Each frame starts 17 above its group's first row, which the layout places from 20.
    int y = 3;
    for (int group = 0; group < C_groupCount; ++group)
    {
        if (!groupShown[group])
            continue;
        const int h = groupHeight[group];
        g.setColour(XGUIConstant::C_propertyPanelGroupBoxColour);
        g.drawRoundedRectangle(5.0f, (float) y, (float) (getWidth() - 10), (float) (h + 24), 5.0f, 2.0f);
        g.setColour(XGUIConstant::C_propertyPanelGroupTextColour);
        g.drawText(C_GroupName[group], 10, y + 3, getWidth() - 20, 15, juce::Justification::centredLeft, true);
        y += h + 30;
    }
}
