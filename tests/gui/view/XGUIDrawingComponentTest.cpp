/*
 * Checks the view of a drawing item: its editing and selection handles, its popup menu, its tint
 * when selected and which view a touch reaches. The tests build an item, wrap it in a view with a
 * given mode and drag and drop flag, change the view's state and read back bounds, parents, menu
 * entries or painted pixels. Mode, flag and selection act together, so the order of the setter
 * calls matters: the flag is taken over only when the mode really changes. Handles are compared by
 * pointer, which shows that they are reused and not made again.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIDrawingTestSupport.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/component/XDrawingComponent.h"
#include "model/container/XNamedContainer.h"

namespace
{
using XRectangle = XDrawingRectangleComponent;

/** Records the menu requests in the order they arrive. */
struct XMenuRecorder : XGUIComponentListener
{
    // The log is held by reference, so several recorders write into one array and the order
    // between listeners can be seen. The array has to outlive the recorders.
    explicit XMenuRecorder(juce::String recorderName, juce::StringArray& sharedLog) : name(recorderName), log(sharedLog) {}
    void XguiComponentDeleteRequestHandler() override { log.add(name + ":delete"); }
    void XguiComponentCopyRequestHandler() override { log.add(name + ":copy"); }
    void XguiComponentMoveToTopRequestHandler() override { log.add(name + ":top"); }
    void XguiComponentMoveToBackRequestHandler() override { log.add(name + ":back"); }
    juce::String name;
    juce::StringArray& log;
};
} // namespace

TEST(XGUIDrawingComponentTest, HandlesFollowModeSelectionAndSizeAndAreKeptWhenTakenOff)
{
    auto item = XmakeDrawingItem<XRectangle>(10, 20, 100, 50);
    auto view = XmakeDrawingView<XGUIDrawingComponent>(item.get(), XGUI_EDIT_MODE, true);
    EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(10, 20, 100, 50));

    // Edit mode: the transparent editing handle covers the view and is its front child.
    auto* editing = view->XgetEditingThumb();
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(editing->XgetKind(), XCONTROL_THUMB_EDITING);
    EXPECT_EQ(editing->getBounds(), juce::Rectangle<int>(0, 0, 100, 50));
    // In JUCE the last child is the front one, so it is drawn over its siblings and is asked first
    // for the mouse.
    EXPECT_EQ(view->getChildComponent(view->getNumChildComponents() - 1), editing);
    EXPECT_TRUE(editing->XgetColour().isTransparent());

    // Control mode takes it off, the same mode again keeps the flag, edit mode brings the same one back.
    view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    // Only the parent link is gone. The view still keeps the handle, which is why this pointer can
    // be used again further down.
    EXPECT_EQ(editing->getParentComponent(), nullptr);
    view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
    EXPECT_FALSE(view->XgetSupportDragAndDrop());

    // Selecting, deselecting and selecting again: one selection handle, on top, in the selected colour.
    view->XsetSelectState(true);
    auto* selection = view->XgetSelectionThumb();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getParentComponent(), view.get());
    // The first byte is the alpha: 0x4c is 76 of 255, about 30 percent, so the item stays visible
    // under the handle.
    EXPECT_EQ(selection->XgetColour(), juce::Colour(0x4cffa500u));
    view->XsetSelectState(false);
    EXPECT_EQ(selection->getParentComponent(), nullptr);

    // Resizing reaches both handles, also while they are not children.
    view->setSize(80, 40);
    // The view is deselected and in control mode here, so neither handle is a child, yet both must
    // follow the new size or they would come back with the old 100 x 50.
    EXPECT_EQ(selection->getBounds(), juce::Rectangle<int>(0, 0, 80, 40));
    EXPECT_EQ(editing->getBounds(), juce::Rectangle<int>(0, 0, 80, 40));

    view->XsetSelectState(true);
    view->XsetGUIOperatingMode(XGUI_EDIT_MODE, true);
    EXPECT_EQ(view->XgetSelectionThumb(), selection);
    EXPECT_EQ(view->XgetEditingThumb(), editing);
    EXPECT_EQ(editing->getParentComponent(), view.get());
}

TEST(XGUIDrawingComponentTest, ControlModePlacingMakesNoEditingHandleAndOtherModelsAreNotPlaced)
{
    auto item = XmakeDrawingItem<XRectangle>(10, 20, 100, 50);
    auto view = XmakeDrawingView<XGUIDrawingComponent>(item.get(), XGUI_CONTROL_MODE, false);
    EXPECT_EQ(view->XgetEditingThumb(), nullptr);
    EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(10, 20, 100, 50));

    auto plain = XmakeSizableModel(10, 20, 100, 50);
    auto other = XmakeDrawingView<XGUIDrawingComponent>(plain.get(), XGUI_CONTROL_MODE, false);
    // A model that is not a drawing item leaves the view at its empty default bounds, although the
    // model itself has a position and a size.
    EXPECT_EQ(other->getBounds(), juce::Rectangle<int>());
    juce::PopupMenu menu;
    // The result is true even when nothing was added, so a caller has to look at the number of
    // items to know whether there is a menu.
    EXPECT_TRUE(other->XpreparePopup(&menu));
    EXPECT_EQ(menu.getNumItems(), 0);
}

TEST(XGUIDrawingComponentTest, MenuOnlyForEditableItemsInEditModeWithDragAndDrop)
{
    // items is the count from getNumItems, which leaves separators out.
    struct Case { DormekGUIOperatingMode mode; bool dragAndDrop; bool nonEditable; int items; };
    const Case cases[] = {
        { XGUI_EDIT_MODE, true, false, 4 },
        { XGUI_CONTROL_MODE, true, false, 0 },
        { XGUI_EDIT_MODE, false, false, 0 },
        { XGUI_EDIT_MODE, true, true, 0 },
    };
    for (const auto& c : cases)
    {
        auto item = XmakeDrawingItem<XRectangle>(0, 0, 100, 50);
        item->nonEditable = c.nonEditable;
        // A new view is in edit mode with drag and drop; the same mode again keeps the flag, so
        // the flag of an edit mode without it comes through control mode.
        auto view = XmakeDrawingView<XGUIDrawingComponent>(item.get(), XGUI_CONTROL_MODE, c.dragAndDrop);
        view->XsetGUIOperatingMode(c.mode, c.dragAndDrop);
        juce::PopupMenu menu;
        EXPECT_TRUE(view->XpreparePopup(&menu));
        EXPECT_EQ(menu.getNumItems(), c.items) << c.mode << c.dragAndDrop << c.nonEditable;
        if (c.items == 0)
            continue;
        juce::StringArray texts;
        juce::Array<int> ids;
        // The iterator does visit separators, so they are skipped to keep texts and ids in step.
        // next() has to run before the first getItem().
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSeparator)
            {
                texts.add(it.getItem().text);
                ids.add(it.getItem().itemID);
            }
        EXPECT_EQ(texts, juce::StringArray({ "Copy", "Delete", "Move to Top", "Move to Back" }));
        // The ids follow the order shown, not their numeric order: Copy is 41 and stands before
        // Delete, 40. These are the numbers XperformPopupAction receives.
        EXPECT_EQ(ids, juce::Array<int>({ 41, 40, 42, 43 }));
    }
}

TEST(XGUIDrawingComponentTest, MenuChoicesGoToEveryListenerLastAddedFirst)
{
    auto item = XmakeDrawingItem<XRectangle>(0, 0, 100, 50);
    auto view = XmakeDrawingView<XGUIDrawingComponent>(item.get(), XGUI_EDIT_MODE);
    juce::StringArray log;
    XMenuRecorder first("a", log), second("b", log);
    view->listeners.add(&first);
    view->listeners.add(&second);
    // 44 belongs to no menu entry and must reach no listener: four known ids times two listeners
    // give the eight entries expected.
    for (int id : { 40, 41, 42, 43, 44 })
        view->XperformPopupAction(id);
    EXPECT_EQ(log, juce::StringArray({ "b:delete", "a:delete", "b:copy", "a:copy", "b:top", "a:top", "b:back",
                                       "a:back" }));
}

TEST(XGUIDrawingComponentTest, SelectedViewIsTintedOrangeOnlyInControlMode)
{
    auto item = XmakeDrawingItem<XRectangle>(0, 0, 100, 50);
    for (auto mode : { XGUI_CONTROL_MODE, XGUI_EDIT_MODE })
    {
        auto view = XmakeDrawingView<XGUIDrawingComponent>(item.get(), mode);
        view->XsetSelectState(true);
        // Centre: the tint (orange at 0x80) in control mode, and over it the selection handle.
        const auto centre = XpaintedPixel(*view, 50, 25);
        juce::Image expected(juce::Image::ARGB, 1, 1, true);
        {
            // Blending the same colours with JUCE gives the same rounding as the view. Alphas of
            // about 0.50 and then 0.30 add up to about 0.65 in control mode, against 0.30 alone in
            // edit mode. The block ends the Graphics before the pixel is read.
            juce::Graphics g(expected);
            if (mode == XGUI_CONTROL_MODE)
                g.fillAll(juce::Colour(0x80ffa500u));
            g.fillAll(juce::Colour(0x4cffa500u));
        }
        EXPECT_EQ(centre.toString(), expected.getPixelAt(0, 0).toString()) << mode;
    }
}

TEST(XGUIDrawingComponentTest, InTouchModeInactiveViewsLetTouchesThroughButTheirChildrenTakeThem)
{
    XUndoableContainer page;
    XSelectableDisplay display(&page);
    display.setBounds(0, 0, 400, 300);
    // getComponentAt passes over invisible components, so without this the lookups below would
    // find nothing.
    display.setVisible(true);
    auto underItem = XmakeDrawingItem<XRectangle>(0, 0, 200, 200);
    auto overItem = XmakeDrawingItem<XRectangle>(50, 50, 100, 100);
    auto under = XmakeDrawingView<XGUIDrawingComponent>(underItem.get(), XGUI_CONTROL_MODE, false);
    auto over = XmakeDrawingView<XGUIDrawingInactiveComponent>(overItem.get(), XGUI_CONTROL_MODE, false);
    display.addAndMakeVisible(under.get());
    // Added last, so it lies in front of under wherever the two overlap.
    display.addAndMakeVisible(over.get());
    juce::Component child;
    child.setBounds(0, 0, 10, 10);
    over->addAndMakeVisible(child);

    // (100, 100) is inside both views: under covers 0 to 199 and over covers 50 to 149 on each
    // axis.
    EXPECT_EQ(display.getComponentAt(juce::Point<int>(100, 100)), over.get());
    display.swipeMode = true;
    EXPECT_EQ(over->XgetTouchModeDisplay(), &display);
    EXPECT_EQ(display.getComponentAt(juce::Point<int>(100, 100)), under.get());
    // (55, 55) is (5, 5) within over and so inside its 10 x 10 child. The view gives up only its
    // own area, not that of its children.
    EXPECT_EQ(display.getComponentAt(juce::Point<int>(55, 55)), &child);
    // addAndMakeVisible takes no ownership, so the views still belong to this test and are
    // unlinked before the locals are destroyed.
    display.removeAllChildren();
}
