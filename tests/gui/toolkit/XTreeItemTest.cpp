/*
 * Checks what tree items give to a drag and which events they pass to their listeners. A leaf
 * packs its kind and object into a drag description, and a branch reads such a description to
 * decide on a drop; the tests call both ends directly instead of moving a mouse. The recorder
 * turns each callback into a line of text, so order and count are compared together.
 */
#include <gtest/gtest.h>
#include "core/XTooltips.h"
#include "gui/toolkit/XTreeItem.h"
#include "tests/gui/view/XGUIViewTestSupport.h"

namespace
{
struct XTreeRecorder : XTreeItemListener
{
    void XtreeItemDoubleClicked(void*, int row, void*) override { events.add("double " + juce::String(row)); }
    void XtreeItemSelected(int row, void*) override { events.add("selected " + juce::String(row)); }
    void XtreeDropped(int insertIndex, void*) override { events.add("dropped " + juce::String(insertIndex)); }
    juce::StringArray events;
};

// The source component is null and the position is the origin, so a branch has only the
// description to judge by.
juce::DragAndDropTarget::SourceDetails Xdetails(const juce::var& description)
{
    return { description, nullptr, {} };
}
} // namespace

TEST(XTreeItem, LeavesGiveTooltipsAndDragTheirKindOnlyWhileEnabled)
{
    XTreeLeafItem unknown(237, XDRAG_DEVICE_DEFINITION), known(9, XDRAG_DEVICE_DEFINITION);
    EXPECT_EQ(unknown.getTooltip(), "*** Unknown Message ***");
    EXPECT_EQ(known.getTooltip(), XTooltips::XgetTooltip(9, 0));

    // Only the address matters: the payload must hand back this same pointer.
    int definition = 0;
    juce::TreeView tree;
    XTreeBranchItem root;
    root.acceptsDrops = true;
    auto* leaf = new XTreeLeafItem(9, XDRAG_DEVICE_DEFINITION);
    leaf->object = &definition;
    root.addSubItem(leaf);
    tree.setRootItem(&root);

    const juce::var enabledDrag = leaf->getDragSourceDescription();
    auto* payload = XDragAndDropData::XfromDescription(enabledDrag, XDRAG_DEVICE_DEFINITION);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->XgetItem(), &definition);

    leaf->enabled = false;
    // The description is fetched again because it reflects enabled at the time of the call. A
    // disabled leaf still yields a payload, but of kind XDRAG_NOTHING, which the root refuses
    // although acceptsDrops is set.
    const juce::var disabledDrag = leaf->getDragSourceDescription();
    EXPECT_EQ(XDragAndDropData::XfromDescription(disabledDrag, XDRAG_DEVICE_DEFINITION), nullptr);
    ASSERT_NE(XDragAndDropData::XfromDescription(disabledDrag, XDRAG_NOTHING), nullptr);
    EXPECT_FALSE(root.isInterestedInDragSource(Xdetails(disabledDrag)));
    // root is declared after tree and so destroyed before it; the tree has to let go of it first.
    tree.setRootItem(nullptr);
}

TEST(XTreeItem, SelectionsDoubleClicksAndDropsReachTheListenersOnlyWhenTheyShould)
{
    juce::TreeView tree;
    XTreeBranchItem root;
    XTreeRecorder recorder;
    root.listeners.add(&recorder);
    XTreeLeafItem* leaves[2];
    for (auto*& leaf : leaves)
    {
        leaf = new XTreeLeafItem(13, XDRAG_NOTHING);
        leaf->listeners.add(&recorder);
        root.addSubItem(leaf);
    }
    tree.setRootItem(&root);
    // With the root open, the root is row 0 and the leaves are rows 1 and 2, hence the 2 in the
    // expected events.
    root.setOpen(true);

    const juce::MouseEvent doubleClick = XmakeMouseEvent(tree, {}, {}, {}, 2);
    leaves[1]->setSelected(true, true);
    leaves[1]->setSelected(false, true); // deselection: nothing
    // doubleClickActive is not set yet, so this double click leaves no event; the same click after
    // setting it does.
    leaves[1]->itemDoubleClicked(doubleClick);
    leaves[1]->doubleClickActive = true;
    leaves[1]->itemDoubleClicked(doubleClick);
    EXPECT_EQ(recorder.events, juce::StringArray({ "selected 2", "double 2" }));

    // A branch takes only payloads of the branch kind that carry an item, and only when it accepts drops.
    int item = 0;
    struct Case { bool accepts; XDragAndDropType kind; void* carried; bool dropped; };
    // Each refused case differs from the first in one field: the kind, the carried item or
    // acceptsDrops.
    const Case cases[] = {
        { true, XDRAG_BRANCH_ONLY, &item, true },
        { true, XDRAG_PRESET, &item, false },
        { true, XDRAG_BRANCH_ONLY, nullptr, false },
        { false, XDRAG_BRANCH_ONLY, &item, false },
    };
    for (const auto& c : cases)
    {
        recorder.events.clear();
        root.acceptsDrops = c.accepts;
        const auto details = Xdetails(XDragAndDropData::XmakeItemDescription(c.kind, c.carried));
        // itemDropped is called without asking isInterestedInDragSource first, so it has to turn
        // down a wrong payload by itself.
        root.itemDropped(details, 1);
        EXPECT_EQ(recorder.events, c.dropped ? juce::StringArray("dropped 1") : juce::StringArray()) << (int) c.kind;
    }
    tree.setRootItem(nullptr);
}
