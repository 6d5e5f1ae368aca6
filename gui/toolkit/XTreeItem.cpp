/*
 * Paints the rows of a tree and turns what JUCE reports about them into listener calls. A drag
 * starts at a leaf, which packs its kind and object into a description; a branch unpacks that
 * description, first to decide whether it takes the drop and then to pass the item on. Both item
 * classes share the listener loop and the name drawing.
 */
#include "gui/toolkit/XTreeItem.h"
#include "core/XTooltips.h"
#include "gui/toolkit/XLookAndFeel.h"

namespace
{
/** Calls call on every listener from the last added to the first; one may leave meanwhile. */
template <class Call>
void xcallListeners(juce::Array<XTreeItemListener*>& listeners, Call call)
{
    // Going backwards and capping i at the new size keeps the index valid when listeners leave: if
    // the call at i = 2 shrinks the list to one entry, i becomes 1 and the next round calls entry
    // 0.
    for (int i = listeners.size(); --i >= 0;)
    {
        call(*listeners.getUnchecked(i));
        i = juce::jmin(i, listeners.size());
    }
}

void xdrawName(juce::Graphics& g, const juce::String& name, int width, int height)
{
    g.drawText(name, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
}
} // namespace

juce::Colour XTreeBranchItem::C_textColour[4] = { juce::Colour(0xff000000), juce::Colour(0xff000000),
                                                   juce::Colour(0xff000000), juce::Colour(0xff000000) };
float XTreeBranchItem::C_textHeight[4] = { 0.9f, 0.8f, 0.8f, 0.7f };

XTreeBranchItem::XTreeBranchItem() = default;
XTreeBranchItem::~XTreeBranchItem() = default;

void XTreeBranchItem::paintItem(juce::Graphics& g, int width, int height)
{
    const int index = level >= 0 && level < 4 ? level : 0;
    g.setColour(C_textColour[index]);
    // An 18-pixel row at level 0 gives 18 * 0.9 = 16.2 before the font scale.
    g.setFont((float) height * C_textHeight[index] * XLookAndFeel::C_fontScaleFactor);
    xdrawName(g, name, width, height);
}

bool XTreeBranchItem::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    return acceptsDrops && XDragAndDropData::XfromDescription(details.description, XDRAG_BRANCH_ONLY) != nullptr;
}

void XTreeBranchItem::itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    // The same test as for the hover guarantees a non-null payload for the dereference that
    // follows.
    if (!isInterestedInDragSource(details))
        return;
    void* dropped = XDragAndDropData::XfromDescription(details.description, XDRAG_BRANCH_ONLY)->XgetItem();
    if (dropped == nullptr)
        return;
    xcallListeners(listeners, [&](XTreeItemListener& l) { l.XtreeDropped(insertIndex, dropped); });
}

XTreeLeafItem::XTreeLeafItem(int tooltip, XDragAndDropType kind) : tooltipEntry(tooltip), dragKind(kind)
{
}

XTreeLeafItem::~XTreeLeafItem() = default;

void XTreeLeafItem::XsetItemName(const juce::String& newName)
{
    name = newName;
}

void XTreeLeafItem::paintItem(juce::Graphics& g, int width, int height)
{
    if (isSelected())
        g.fillAll(juce::Colour(0x4c0000ff));
    g.setColour(enabled ? enabledTextColour : disabledTextColour);
    g.setFont((float) height * 0.7f * XLookAndFeel::C_fontScaleFactor);
    xdrawName(g, name, width, height);
}

void XTreeLeafItem::itemDoubleClicked(const juce::MouseEvent&)
{
    if (!doubleClickActive)
        return;
    // Read before the calls, because a listener may change the tree and with it the row.
    const int row = getRowNumberInTree();
    xcallListeners(listeners, [&](XTreeItemListener& l) { l.XtreeItemDoubleClicked(this, row, object); });
}

void XTreeLeafItem::itemSelectionChanged(bool isNowSelected)
{
    if (!isNowSelected)
        return;
    const int row = getRowNumberInTree();
    xcallListeners(listeners, [&](XTreeItemListener& l) { l.XtreeItemSelected(row, object); });
}

juce::String XTreeLeafItem::getTooltip()
{
    return XTooltips::XgetTooltip(tooltipEntry);
}

juce::var XTreeLeafItem::getDragSourceDescription()
{
    // Repeats drag events every 50 ms while the mouse rests; a leaf outside a tree has no view.
    if (auto* view = getOwnerView())
        view->beginDragAutoRepeat(50);
    return XDragAndDropData::XmakeItemDescription(enabled ? dragKind : XDRAG_NOTHING, object);
}
