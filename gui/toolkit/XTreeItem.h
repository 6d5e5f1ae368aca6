#pragma once
// The items of the design tool's object library tree: branches (libraries, categories) and leaves
// (device models, system components, presets). They draw themselves, give tooltips, tell their
// owner of selections, double clicks and drops, and start drags carrying an XDragAndDropData.
// Owners set the members directly and add themselves as listeners. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XDragAndDropData.h"

/** Told of what happens to tree items, on the message thread. */
class XTreeItemListener
{
public:
    virtual ~XTreeItemListener() = default;
    virtual void XtreeItemDoubleClicked(void* item, int row, void* object) {}
    virtual void XtreeItemSelected(int row, void* object) {}
    virtual void XtreeDropped(int insertIndex, void* object) {}
};

class XTreeBranchItem : public juce::TreeViewItem
{
public:
    XTreeBranchItem();
    ~XTreeBranchItem() override;

    bool mightContainSubItems() override { return true; }
    int getItemWidth() const override { return -1; }
    int getItemHeight() const override { return 18; }
    /** The name in the level's colour at the level's share of the row height. */
    void paintItem(juce::Graphics& g, int width, int height) override;
    /** Only a branch that accepts drops, and only for a payload of kind XDRAG_BRANCH_ONLY. */
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) override;
    /** Tells the listeners (last added first) of a drop that carries an item. */
    void itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

    /** Text colour and font height (share of the row height) per level 0 to 3. */
    static juce::Colour C_textColour[4];
    static float C_textHeight[4];

    juce::String name;
    int displayOrder = 0;
    /** 0 to 3; other values draw as level 0. */
    int level = 0;
    bool acceptsDrops = false;
    juce::Array<XTreeItemListener*> listeners; // not owned

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XTreeBranchItem)
};

class XTreeLeafItem : public juce::TreeViewItem
{
public:
    /** A leaf with its tooltip entry (of the tooltip table) and the kind its drags carry. */
    XTreeLeafItem(int tooltipEntry, XDragAndDropType dragKind);
    ~XTreeLeafItem() override;

    /** Replaces the name. */
    void XsetItemName(const juce::String& newName);

    bool mightContainSubItems() override { return false; }
    int getItemWidth() const override { return -1; }
    int getItemHeight() const override { return 16; }
    /** Selected rows on light blue; the name in the enabled or disabled colour. */
    void paintItem(juce::Graphics& g, int width, int height) override;
    /** Reported to the listeners only while double clicks are active. */
    void itemDoubleClicked(const juce::MouseEvent& e) override;
    /** A selection (not a deselection) is reported with the row. */
    void itemSelectionChanged(bool isNowSelected) override;
    /** The tooltip entry in the current language (English when empty); an unknown entry gives the
        table's unknown-message text. */
    juce::String getTooltip() override;
    /** The payload: the drag kind (XDRAG_NOTHING when disabled) and the leaf's object. */
    juce::var getDragSourceDescription() override;

    juce::String name;
    juce::Colour enabledTextColour { 0xffffffff };
    juce::Colour disabledTextColour { 0xff808080 };
    /** Entry of the tooltip table; an owner may change it (a leaf whose driver is missing). */
    int tooltipEntry;
    /** What the leaf stands for (a definition or a preset; not owned). */
    void* object = nullptr;
    bool enabled = true;
    bool doubleClickActive = false;
    const XDragAndDropType dragKind;
    juce::Array<XTreeItemListener*> listeners; // not owned

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XTreeLeafItem)
};
