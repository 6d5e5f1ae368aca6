#pragma once
// The property sheet: the one grouped editor of the 213 properties of whatever the active design
// editor has selected. It owns a title label and an input widget per property ID in 43 titled
// groups, shows only the rows the selected objects report, with their values ("<-->" where
// several objects differ), and applies an edit to every selected object as one undo group before
// it reads the rows back. The catalogue (titles, groups, kinds, fixed choices, tooltips) is data;
// titles and option lists are filled once per run, in the label language of that moment. Owned
// by the property side panel (tests own their own); message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include "gui/property/XPropertyCatalogue.h"
#include "gui/toolkit/XBaseComboBox.h"
#include "gui/toolkit/XBaseInputTextBox.h"
#include "gui/toolkit/XPropertyInputBox.h"
#include "object/XPropertyDataList.h"

class XBaseEditor;
class XGUIIO;
class XGUILink;
class XGUISizableComponent;
class XUndoableContainer;

class XObjectPropertyDisplay : public juce::Component, public XPropertyInputBoxListener
{
public:
    static constexpr int C_propertyCount = XPropertyDataList::C_propertyCount;
    static constexpr int C_groupCount = 43;
    static constexpr int C_kindCount = 16;
    /** Widgets built per editor kind (one per property ID of the kind, at least one). */
    static constexpr int C_poolSize[C_kindCount] = { 42, 5, 16, 1, 11, 52, 32, 2, 15, 1, 1, 7, 4, 1, 25, 1 };
    /** Row height of each editor kind when the sheet is built. */
    static constexpr int C_kindRowHeight[C_kindCount] = { 18, 36, 18, 18, 20, 18, 18, 18, 18, 18, 18, 36, 18, 136, 18, 500 };
    /** The property whose action list spans the sheet's width. */
    static constexpr DormekPropertyID C_actionListID = 19;

    // ------------------------------------------------------------------ the catalogue (data)
    static const std::array<XPropertyCatalogueRow, C_propertyCount> C_catalogue;
    static const std::array<XPropertyGroupRow, C_groupCount> C_groups;
    /** Columns of the catalogue by property ID: group, editor kind, fixed choices, multi-edit. */
    static const std::array<int, C_propertyCount> C_PropertyGroup;
    static const std::array<int, C_propertyCount> C_PropertyType;
    static const std::array<unsigned char, C_propertyCount> C_SystemDefinedLimits;
    static const std::array<unsigned char, C_propertyCount> C_EnableMultipleEdit;
    /** Titles, filled once per run by the first sheet. */
    static juce::String C_PropertyName[C_propertyCount];
    static juce::String C_GroupName[C_groupCount];
    static bool C_initialized;

    // ------------------------------------------------------------------ the fixed option lists
    static juce::StringArray C_fontSizeString;
    static juce::Array<int> C_fontSizeID;
    static juce::StringArray C_meterNumLEDString;
    static juce::Array<int> C_meterNumLEDID;
    static juce::StringArray C_controlPageButtonTypeString;
    static juce::Array<int> C_controlPageButtonTypeID;
    static juce::StringArray C_controlDialTypeString;
    static juce::Array<int> C_controlDialTypeID;
    static juce::StringArray C_controlMeterTypeString;
    static juce::Array<int> C_controlMeterTypeID;
    static juce::StringArray C_controlButtonTypeString;
    static juce::Array<int> C_controlButtonTypeID;
    static juce::StringArray C_controlLineTypeString;
    static juce::Array<int> C_controlLineTypeID;
    static juce::StringArray C_controlLineThicknessString;
    static juce::Array<int> C_controlLineThicknessID;
    static juce::StringArray C_device64IOString;
    static juce::Array<int> C_device64IOID;
    static juce::StringArray C_device128IOString;
    static juce::Array<int> C_device128IOID;
    static juce::StringArray C_deviceEthernetIOString;
    static juce::Array<int> C_deviceEthernetIOID;
    static juce::StringArray C_3rdPartyTransportString;
    static juce::Array<int> C_3rdPartyTransportID;
    static juce::StringArray C_firNumOfTapString;
    static juce::Array<int> C_firNumOfTapID;
    static juce::StringArray C_wallControlTypeString;
    static juce::Array<int> C_wallControlTypeID;
    static juce::StringArray C_controlAccessTimeoutString;
    static juce::Array<int> C_controlAccessTimeoutID;
    static juce::StringArray C_brynaSliderTimeoutString;
    static juce::Array<int> C_brynaSliderTimeoutID;
    static juce::StringArray C_numOfDecimalString;
    static juce::Array<int> C_numOfDecimalID;
    static juce::StringArray C_masterEnableString;
    static juce::Array<int> C_masterEnableID;
    static juce::StringArray C_miniButtonActionString;
    static juce::Array<int> C_miniButtonActionID;
    static juce::StringArray C_controlPanelLEDColourString;
    static juce::Array<int> C_controlPanelLEDColourID;
    /** The extension of the image file row's chooser. */
    static const juce::String C_imageFileExtension;

    /** One fixed option list: its data and the two members it fills. */
    struct XOptionListRow
    {
        const XPropertyOptionEntry* entries;
        int count;
        juce::StringArray* texts;
        juce::Array<int>* values;
    };
    static const XOptionListRow C_optionLists[XOPTIONS_LIST_COUNT];

    /** Builds every label and widget; the first sheet of the run fills the titles and lists. */
    XObjectPropertyDisplay();
    ~XObjectPropertyDisplay() override;

    /** A widget's committed value: applied to every selected object (or the editor's container)
        in one undo group, then the rows are read back and shown. */
    void XpropertyDataChangedHandler(int id, juce::var& value) override;
    /** Shows the row in the widget of id. */
    void xupdatePropertyData(DormekPropertyID id, XPropertyData& row);
    /** Lays out the shown groups and rows and sets the sheet's bounds. */
    void xrepositionAttributes();
    void paint(juce::Graphics& g) override;

    /** Loads a selection as the editor hands it over: the one non-empty list (components, else
        links, else points; else the editor's own container through editor), the undo container,
        the two load flags; then the rows are gathered, shown and laid out. */
    void XloadSelection(const juce::Array<XGUISizableComponent*>& components, const juce::Array<XGUILink*>& links,
                        const juce::Array<XGUIIO*>& points, XBaseEditor* editor, XUndoableContainer* undo,
                        bool editing, bool editable);

    /** Drops the selection and the rows when canvas fed the selection shown (an editor that
        goes); the sheet outlives the editors that feed it. */
    void XforgetEditor(XBaseEditor* canvas);

    /** Size of the area that shows the sheet; set before each layout. */
    int viewHeight = 0;
    int viewWidth = 0;

    // ------------------------------------------------------------------ reading
    XPropertyDataList& XgetPropertyList() { return propertyList; }
    /** The widget of a property ID, or null (no widget, or an ID outside 0 to 212). */
    XPropertyInputBox* XgetWidget(DormekPropertyID id);
    juce::Label* XgetTitleLabel(DormekPropertyID id);
    /** The widget at index of an editor kind's pool, or null. */
    XPropertyInputBox* XgetPoolWidget(int kind, int index) { return xpoolWidget(kind, index); }
    bool XisRowShown(DormekPropertyID id) const { return XPropertyDataList::XisValidPropertyID(id) && rowShown[id]; }
    bool XisGroupShown(int group) const { return group >= 0 && group < C_groupCount && groupShown[group]; }
    int XgetRowTop(DormekPropertyID id) const { return XPropertyDataList::XisValidPropertyID(id) ? rowTop[id] : -1; }
    int XgetRowHeight(DormekPropertyID id) const { return XPropertyDataList::XisValidPropertyID(id) ? rowHeight[id] : 0; }
    int XgetGroupHeight(int group) const { return group >= 0 && group < C_groupCount ? groupHeight[group] : 0; }

private:
    /** The static titles and lists, once per run. */
    static void xfillStaticTables();
    /** The widget at index of the kind's pool, or null. */
    XPropertyInputBox* xpoolWidget(int kind, int index);
    /** Empties the list and the shown flags. */
    void xclearRows();
    /** Shows every present row, lays out and repaints. */
    void xshowRows();
    /** The fixed option list of a property ID, or null. */
    static const XOptionListRow* xoptionListOf(DormekPropertyID id);

    XPropertyDataList propertyList;
    juce::Array<XPropertyInputBox*> groupWidgets[C_groupCount];
    juce::Array<int> groupIDs[C_groupCount];
    bool groupShown[C_groupCount] = {};
    juce::Label titleLabels[C_propertyCount];
    bool rowShown[C_propertyCount] = {};
    int widgetIndex[C_propertyCount] = {};
    int rowTop[C_propertyCount] = {};
    int rowHeight[C_propertyCount] = {};
    int groupHeight[C_groupCount] = {};

    // The widget pools, in the order of kinds 0, 1, 15, 2 to 14.
    XStringInputTextBox stringBoxes[C_poolSize[0]];
    XMultilineInputTextBox multilineBoxes[C_poolSize[1]];
    XMultilineInputTextBox longTextBoxes[C_poolSize[15]];
    XInt32InputTextBox int32Boxes[C_poolSize[2]];
    XInt64InputTextBox int64Boxes[C_poolSize[3]];
    XColorComboBox colourBoxes[C_poolSize[4]];
    XNumberComboBox numberBoxes[C_poolSize[5]];
    XStringComboBox textChoiceBoxes[C_poolSize[6]];
    XBooleanComboBox booleanChoiceBoxes[C_poolSize[7]];
    XBooleanCheckBox checkBoxes[C_poolSize[8]];
    XDateSelectorBox dateBoxes[C_poolSize[9]];
    XTimeSelectorBox timeBoxes[C_poolSize[10]];
    XFileSelectionBox fileBoxes[C_poolSize[11]];
    XBaseActionButton actionButtons[C_poolSize[12]];
    XBaseActionList actionLists[C_poolSize[13]];
    XBasePercentageBar percentageBars[C_poolSize[14]];

    juce::Array<XGUISizableComponent*> selectedComponents;
    juce::Array<XGUIIO*> selectedPoints;
    juce::Array<XGUILink*> selectedLinks;
    /** Set only when nothing is selected: the sheet edits the editor's own container. */
    XBaseEditor* editor = nullptr;
    /** The editor that handed over the selection shown (whatever was selected). */
    XBaseEditor* feedingEditor = nullptr;
    XUndoableContainer* undoContainer = nullptr;
    bool loadEditing = false;
    bool loadEditable = false;

    JUCE_DECLARE_NON_COPYABLE(XObjectPropertyDisplay)
};
