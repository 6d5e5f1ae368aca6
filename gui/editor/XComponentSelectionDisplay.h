#pragma once
// The object library tree: the content of the component library side panel, from which the user
// drags definitions (devices, system components, DSP modules, control-logic blocks, control
// widgets) and project presets into the editors. Every tree is built once, at construction, from
// the loaded definition libraries, filtered by the build's OEM, the region setting and the
// super-user mode; the editors then choose which tree is shown by the tree kind of their
// container. A search field lists the matching leaves of the shown tree, and the open state of
// the branches is restored from the settings (read only). Owned by the library side panel (tests
// own their own); message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/toolkit/XTreeItem.h"
#include "model/component/XComponent.h"
#include "model/container/XBaseContainer.h"
#include "model/control/XProjectPresetContainerListener.h"
#include "object/XDefinitionLibraryManager.h"

class XProjectPresetContainer;

/** A leaf of the library tree: a definition (or a preset) with the display order it sorts by. */
class XLibraryLeafItem : public XTreeLeafItem
{
public:
    XLibraryLeafItem(int tooltipEntry, XDragAndDropType dragKind, const XObjectDefinition* carried);

    /** The definition carried (null for preset leaves; not owned, the library keeps it). */
    const XObjectDefinition* const definition;
    /** The definition's DISPLAY_ORDER, 0 when it has none. */
    const int displayOrder;
};

/** Orders tree items by category order (a branch's order, a leaf's DISPLAY_ORDER), then by
    their texts ignoring case. */
class XCategoryOrderComparator
{
public:
    static int compareElements(juce::TreeViewItem* first, juce::TreeViewItem* second);
};

/** Orders tree items by the DISPLAY_ORDER of the leaves' definitions (0 for anything else). */
class XDefinitionDisplayOrderComparator
{
public:
    static int compareElements(juce::TreeViewItem* first, juce::TreeViewItem* second);
};

class XComponentSelectionDisplay : public XProjectPresetContainerListener,
                                   public XTreeItemListener,
                                   public juce::Component,
                                   public juce::DragAndDropContainer,
                                   public juce::Button::Listener,
                                   public juce::TextEditor::Listener,
                                   private XComponentDestroyedListener
{
public:
    static constexpr int C_categoryCount = 57;
    /** The category table, read row by row: the key of CAT1 / CAT2, the label-table entry shown
        for it and the order of its branch (data: XComponentSelectionDisplayData.cpp). */
    static const juce::String C_categories[C_categoryCount];
    static const unsigned int C_categoriesLabels[C_categoryCount];
    static const int C_categoriesDisplayOrder[C_categoryCount];
    /** Order of a category that is in no row. */
    static constexpr int C_unknownCategoryOrder = 900;
    /** Category keys the "Devices" branch leaves out; filled by the constructor. */
    static juce::StringArray C_excludeDeviceCategory;
    /** No exclusion; emptied by the constructor. */
    static juce::StringArray C_emptyCategory;
    /** The default open state of the manufacturer tree when its setting is empty. */
    static const char* const C_defaultBrandTreeState;
    /** Longest CAT1, CAT2, OEM, REGION, MANUFACTURER or DESC text of a listed definition. */
    static constexpr int C_maxFieldLength = 256;

    /** The roots of the trees, by what they hold. */
    enum XRoot
    {
        XROOT_PROJECT_BY_MANUFACTURER,
        XROOT_PROJECT_BY_TYPE,
        XROOT_DSP,
        XROOT_CONTROLLER,
        XROOT_PANEL,
        XROOT_WEB,
        XROOT_PRESETS,
        XROOT_LUA_UI,
        XROOT_COUNT
    };

    /** Builds every tree and widget from the loaded libraries; no tree is shown until the first
        XsetSelectionTree with a kind other than 0. */
    XComponentSelectionDisplay();
    /** Leaves the preset container it listens to, detaches the search results and deletes every
        leaf and branch. */
    ~XComponentSelectionDisplay() override;

    // ------------------------------------------------------------------ presets
    /** Rebuilds the two preset lists from a project's preset container (anything else, or null,
        gives one "No Preset Defined" leaf each). Called by the preset container it listens to. */
    void XpresetModified(XBaseObject* source) override;
    /** Listens to container (null: to none) instead of the one before, and follows its
        destruction: the preset lists then fall back to "No Preset Defined". The host calls
        XpresetModified itself for the first list. */
    void XlistenToPresetContainer(XProjectPresetContainer* container);
    XProjectPresetContainer* XgetPresetContainer() const { return presetContainer; }

    // ------------------------------------------------------------------ tree items (nothing done)
    void XtreeItemDoubleClicked(void* item, int row, void* object) override;
    void XtreeItemSelected(int row, void* object) override;
    void XtreeDropped(int insertIndex, void* object) override;

    // ------------------------------------------------------------------ the shown tree
    /** Shows the tree of a kind; the kind already shown changes nothing (an active search stays). */
    void XsetSelectionTree(DormekSelectionPanelTreeItems kind);
    /** Ends a search and shows the current kind's tree again. */
    void xrestoreSelectionTree();

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** "Done" ends a search; the organise buttons switch the design-project tree (OEM 0 only). */
    void buttonClicked(juce::Button* button) override;
    /** A non-empty text searches; an empty one ends the search. */
    void textEditorTextChanged(juce::TextEditor& editor) override;
    /** Searches for the text as it stands, even empty. */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    /** Ends the search. */
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    // ------------------------------------------------------------------ ordering and open state
    /** Orders two levels of sub-items under the branch, sets their open state to open and opens
        the branch. */
    static void xsortTree(XTreeBranchItem* branch, bool open);
    /** Opens exactly the branches of the first three levels below root whose entry the state
        string holds (case-sensitive); nothing for a null root or an empty string. */
    static void xinitializeBranchOpenState(XTreeBranchItem* root, const juce::String& state);

    /** Fills the search-result branch from the current search list for the text. */
    void xconstructSearchResult(const juce::String& text);
    /** Deletes the search leaves of the design-project trees and empties their list. */
    void xclearDeviceTreeSearchItems();
    /** Shows (kind 1 and OEM 0 only) and colours the organise buttons. */
    void xsetSortButtonEnableState();

    // ------------------------------------------------------------------ reading
    juce::TreeView& XgetTreeView() { return treeView; }
    XTreeBranchItem* XgetRoot(XRoot root) const { return root >= 0 && root < XROOT_COUNT ? roots[root].get() : nullptr; }
    XTreeBranchItem* XgetSearchResultBranch() const { return searchResults.get(); }
    XTreeBranchItem* XgetDevicesBranch() const { return devicesBranch; }
    XTreeBranchItem* XgetOtherSystemComponentsBranch() const { return otherSystemBranch; }
    XTreeBranchItem* XgetPanelPresetBranch() const { return panelPresetBranch; }
    DormekSelectionPanelTreeItems XgetCurrentTreeKind() const { return currentKind; }
    bool XisSearchActive() const { return searchActive; }
    bool XisOrganisedByManufacturer() const { return organisedByManufacturer; }
    /** The leaves the current tree kind searches (null without one). */
    const juce::OwnedArray<XTreeLeafItem>* XgetCurrentSearchList() const { return currentSearchList; }
    juce::Label& XgetSearchLabel() { return searchLabel; }
    juce::TextButton& XgetDoneButton() { return doneButton; }
    juce::TextEditor& XgetSearchEditor() { return searchEditor; }
    juce::TextButton& XgetManufacturerButton() { return manufacturerButton; }
    juce::TextButton& XgetTypeButton() { return typeButton; }

private:
    /** The search lists, one per tree (the preset list stays empty). */
    enum XSearchList
    {
        XSEARCH_PROJECT,
        XSEARCH_DSP,
        XSEARCH_CONTROLLER,
        XSEARCH_PANEL,
        XSEARCH_WEB,
        XSEARCH_PRESETS,
        XSEARCH_LUA_UI,
        XSEARCH_COUNT
    };

    /** Adds every admitted definition of the library under branch, grouped by its categories
        (CAT1 then CAT2 when category1First, else the other way round); the search leaves go into
        searchList when searchLeaves is set. */
    void xcreateTopLevelDeviceItems(XTreeBranchItem* branch, DormekDefintionLibraryType kind, XDragAndDropType type,
                                    bool category1First, const juce::StringArray& exclusion, bool searchLeaves,
                                    juce::OwnedArray<XTreeLeafItem>& searchList);
    /** Adds the definitions of the library whose CAT1 is category, with a search leaf each. */
    void xcreateCategoryDeviceItems(XTreeBranchItem* branch, DormekDefintionLibraryType kind, XDragAndDropType type,
                                    const juce::String& category, juce::OwnedArray<XTreeLeafItem>& searchList);
    /** Places the leaf of definition (and its search leaf) under branch by the two categories. */
    void xaddDefinitionLeaves(XTreeBranchItem* branch, const XObjectDefinition& definition, XDragAndDropType type,
                              const juce::String& first, const juce::String& second,
                              juce::OwnedArray<XTreeLeafItem>* searchList);
    /** Marks a device leaf by the install state of its Lua driver. */
    void xcheckTreeLeafLuaProtocolStatus(XTreeLeafItem* leaf);
    /** Sets the tree view's root, its visibility and the search list of a kind. */
    void xapplyTreeKind(DormekSelectionPanelTreeItems kind);
    /** Enters the searching state and fills the results for the text. */
    void xsearch(const juce::String& text);
    /** Forgets the preset container when it goes. */
    void XcomponentDestroyedHandler(XBaseObject* destroyed) override;
    /** Leaves the container it listens to, without touching the lists. */
    void xleavePresetContainer();

    /** Listened to; not owned (followed through its destruction). */
    XProjectPresetContainer* presetContainer = nullptr;
    /** The same object as its destruction reports it. */
    XBaseObject* presetContainerObject = nullptr;
    juce::TreeView treeView;
    std::unique_ptr<XTreeBranchItem> roots[XROOT_COUNT];
    // Owned through their roots.
    XTreeBranchItem* panelPresetBranch = nullptr;
    XTreeBranchItem* devicesBranch = nullptr;
    XTreeBranchItem* otherSystemBranch = nullptr;
    /** Its sub-items are search leaves, owned by their list: detached, never deleted by it. */
    std::unique_ptr<XTreeBranchItem> searchResults;
    bool organisedByManufacturer = true;
    bool searchActive = false;
    DormekSelectionPanelTreeItems currentKind = 0;
    juce::OwnedArray<XTreeLeafItem>* currentSearchList = nullptr;
    juce::OwnedArray<XTreeLeafItem> searchLists[XSEARCH_COUNT];

    juce::Label searchLabel;
    juce::TextButton doneButton;
    juce::TextEditor searchEditor;
    juce::TextButton manufacturerButton;
    juce::TextButton typeButton;

    JUCE_DECLARE_NON_COPYABLE(XComponentSelectionDisplay)
};
