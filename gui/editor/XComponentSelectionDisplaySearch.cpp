// The library tree's operations on trees already built: ordering, the open state read from the
// settings, the search field with its "Done" button and the two organise buttons.
#include "gui/editor/XComponentSelectionDisplay.h"
#include "core/XOem.h"
#include "gui/view/XGUIConstant.h"

#include <unordered_map>

// ------------------------------------------------------------------------------------------------
// Ordering and open state

namespace
{
/** Calls visit on every sub-item of item that is a branch, in order. */
template <class Visit>
void xforEachSubBranch(juce::TreeViewItem* item, Visit visit)
{
    // The count is read again at each step, and a null item gives no visits at all. Leaves fail
    // the cast and are skipped.
    for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
        if (auto* branch = dynamic_cast<XTreeBranchItem*>(item->getSubItem(i)))
            visit(*branch);
}

/** Sorts the sub-items of item by the comparator, items with equal keys kept in the order they
    had: the tie goes to the earlier place, so that the sort's outcome never depends on how it
    moves equal items. */
template <class Comparator>
void xsortSubItemsStable(juce::TreeViewItem& item, Comparator& comparator)
{
    // Each item's index is recorded before the sort starts, because afterwards the old order is
    // gone. If two leaves at places 3 and 5 both have order 0, the comparator sees 3 < 5 and keeps
    // them in that order.
    std::unordered_map<juce::TreeViewItem*, int> place;
    for (int i = 0; i < item.getNumSubItems(); ++i)
        place[item.getSubItem(i)] = i;
    struct Ordered
    {
        int compareElements(juce::TreeViewItem* first, juce::TreeViewItem* second) const
        {
            const int byKey = keys.compareElements(first, second);
            if (byKey != 0)
                return byKey;
            // at() needs both items in the map, which holds because the loop above entered every
            // sub-item of the item being sorted.
            const int a = places.at(first), b = places.at(second);
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        Comparator& keys;
        const std::unordered_map<juce::TreeViewItem*, int>& places;
    } ordered { comparator, place };
    item.sortSubItems(ordered);
}
} // namespace

void XComponentSelectionDisplay::xsortTree(XTreeBranchItem* branch, bool open)
{
    if (branch == nullptr)
        return;
    XCategoryOrderComparator byCategory;
    XDefinitionDisplayOrderComparator byDisplayOrder;
    // The work goes from the inside out: the second level's items are sorted by DISPLAY_ORDER,
    // then the first level's by category. A level is sorted only after the walk over it has ended,
    // so no index moves under a running loop.
    xforEachSubBranch(branch, [&](XTreeBranchItem& first) {
        xforEachSubBranch(&first, [&](XTreeBranchItem& second) {
            if (second.getNumSubItems() >= 2)
                xsortSubItemsStable(second, byDisplayOrder);
            second.setOpen(open);
        });
        if (first.getNumSubItems() >= 2)
            xsortSubItemsStable(first, byCategory);
        first.setOpen(open);
    });
    if (branch->getNumSubItems() >= 2)
        xsortSubItemsStable(*branch, byCategory);
    // The top branch is opened whatever the open argument says; that argument reaches only the two
    // levels below.
    branch->setOpen(true);
}

void XComponentSelectionDisplay::xinitializeBranchOpenState(XTreeBranchItem* root, const juce::String& state)
{
    if (root == nullptr || state.isEmpty())
        return;
    // The entries are built per branch; the state string itself is only searched, never copied.
    xforEachSubBranch(root, [&](XTreeBranchItem& first) {
        // An entry is the path of names in parentheses, so a branch B under A is looked up as
        // "(A->B)". The closing parenthesis is added only for the lookup: without it, "(A" would
        // also be found inside "(A->B)" and open A wrongly.
        const juce::String path1 = "(" + first.name;
        xforEachSubBranch(&first, [&](XTreeBranchItem& second) {
            const juce::String path2 = path1 + "->" + second.name;
            xforEachSubBranch(&second, [&](XTreeBranchItem& third) {
                third.setOpen(state.contains(path2 + "->" + third.name + ")"));
            });
            second.setOpen(state.contains(path2 + ")"));
        });
        // A branch whose entry is not in the state is closed here, not left as it was.
        first.setOpen(state.contains(path1 + ")"));
    });
}

// ------------------------------------------------------------------------------------------------
// Search

void XComponentSelectionDisplay::textEditorTextChanged(juce::TextEditor& editor)
{
    // Clearing the field in xrestoreSelectionTree sends no notification, so the restore does not
    // come back through this handler.
    const juce::String text = editor.getText();
    if (text.isNotEmpty())
        xsearch(text);
    else
        xrestoreSelectionTree();
}

void XComponentSelectionDisplay::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // An empty text still enters the searching state; the result branch is then simply left
    // without leaves.
    xsearch(editor.getText());
}

void XComponentSelectionDisplay::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    xrestoreSelectionTree();
}

void XComponentSelectionDisplay::xsearch(const juce::String& text)
{
    // Set before xsetSortButtonEnableState is called, which leaves the organise buttons' colours
    // alone while a search is active.
    searchActive = true;
    doneButton.setEnabled(true);
    searchLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    // The root's visibility stays as the current tree set it.
    treeView.setRootItem(searchResults.get());
    xsetSortButtonEnableState();
    xconstructSearchResult(text);
}

void XComponentSelectionDisplay::xconstructSearchResult(const juce::String& text)
{
    if (currentSearchList == nullptr)
        return;
    // The leaves are detached with false because their search list owns them; deleting them here
    // would leave dangling pointers in that list. Going from the last to the first keeps the
    // remaining indices valid.
    for (int i = searchResults->getNumSubItems(); --i >= 0;)
        searchResults->removeSubItem(i, false);
    if (text.isEmpty())
        return;
    // A tree item can have only one parent, so the previous results had to be detached before a
    // leaf is added again.
    for (auto* leaf : *currentSearchList)
        if (leaf != nullptr && leaf->name.containsIgnoreCase(text))
            searchResults->addSubItem(leaf);
    if (searchResults->getNumSubItems() >= 2)
    {
        XDefinitionDisplayOrderComparator byDisplayOrder;
        xsortSubItemsStable(*searchResults, byDisplayOrder);
    }
    searchResults->setOpen(true);
}

void XComponentSelectionDisplay::xrestoreSelectionTree()
{
    // Cleared first, so that the button update further down recolours the organise buttons again.
    searchActive = false;
    // The view gets its normal root back before the result branch is emptied.
    xapplyTreeKind(currentKind);
    doneButton.setEnabled(false);
    searchEditor.setText({}, juce::dontSendNotification);
    searchLabel.setColour(juce::Label::textColourId, juce::Colours::grey);
    xconstructSearchResult({});
    xsetSortButtonEnableState();
    resized();
}

void XComponentSelectionDisplay::xclearDeviceTreeSearchItems()
{
    // This deletes the leaves themselves, so none of them may still hang under searchResults when
    // it runs.
    searchLists[XSEARCH_PROJECT].clear(true);
}

// ------------------------------------------------------------------------------------------------
// Buttons

void XComponentSelectionDisplay::buttonClicked(juce::Button* button)
{
    if (button == &doneButton)
    {
        xrestoreSelectionTree();
        return;
    }
    // "Done" is handled above and so works for every OEM; the organise buttons act for OEM 0 only.
    if (XOem::C_CurrentOEM != 0)
        return;
    if (button == &manufacturerButton && !organisedByManufacturer)
    {
        // XsetSelectionTree ignores the kind already shown. Kind 1 stays the same when only the
        // organisation changes, so the current kind is reset to 0 to make the call take effect.
        currentKind = 0;
        organisedByManufacturer = true;
        XsetSelectionTree(1);
    }
    else if (button == &typeButton && organisedByManufacturer)
    {
        currentKind = 0;
        organisedByManufacturer = false;
        XsetSelectionTree(1);
    }
}

void XComponentSelectionDisplay::xsetSortButtonEnableState()
{
    if (currentKind != 1 || XOem::C_CurrentOEM != 0)
    {
        manufacturerButton.setVisible(false);
        typeButton.setVisible(false);
        return;
    }
    manufacturerButton.setVisible(true);
    typeButton.setVisible(true);
    if (searchActive)
        return;
    auto* active = organisedByManufacturer ? &manufacturerButton : &typeButton;
    auto* other = organisedByManufacturer ? &typeButton : &manufacturerButton;
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
    {
        active->setColour(id, XGUIConstant::C_objectSelectionBackgroundColour);
        other->setColour(id, juce::Colours::lightgrey);
    }
    for (auto id : { juce::TextButton::textColourOnId, juce::TextButton::textColourOffId })
    {
        active->setColour(id, juce::Colours::black);
        other->setColour(id, juce::Colours::darkgrey);
    }
}
