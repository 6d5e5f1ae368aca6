/*
 * Tests which points of a drawing shape take the mouse, what a line with arrow heads paints, and
 * which view class a display builds for each kind of item. The hit and painting tests get an item
 * and its view from shape(); tables hold the expected hits, and painting is judged by pixel counts
 * and a stored picture. In the last test the display creates the views itself from a page of
 * items.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIDrawingTestSupport.h"
#include "tests/support/XTestWindow.h"
#include "gui/view/XGUIDrawingLabelComponent.h"
#include "gui/view/XGUIDrawingShapeComponent.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/component/XDrawingComponent.h"
#include "model/component/XDrawingLabelComponent.h"
#include "model/container/XNamedContainer.h"

namespace
{
/** Whether a press at (x, y) of the view reaches the view or one of its handles. */
bool takes(juce::Component& view, int x, int y)
{
    // JUCE asks the view's own hit test first, so null means the press falls through the view,
    // handles included.
    return view.getComponentAt(juce::Point<int>(x, y)) != nullptr;
}

/** A view of class V on a new item of class M of w x h with thickness, fill or type set by set. */
template <class V, class M, class Set>
std::pair<std::unique_ptr<M>, std::unique_ptr<V>> shape(int w, int h, DormekGUIOperatingMode mode, Set set)
{
    // The item is filled in before the view reads it. Moving the unique_ptrs leaves both objects
    // in place, so the view's model pointer stays valid, and the pair destroys the view first.
    auto item = XmakeDrawingItem<M>(0, 0, w, h);
    set(*item);
    auto view = XmakeDrawingView<V>(item.get(), mode);
    return { std::move(item), std::move(view) };
}

/** How many pixels of column x are painted (not transparent). */
int paintedInColumn(const juce::Image& picture, int x)
{
    int count = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        count += picture.getPixelAt(x, y).getAlpha() > 0x80 ? 1 : 0;
    return count;
}
} // namespace

TEST(XGUIDrawingShapeComponentTest, HollowShapesTakeTheMouseOnlyNearTheirOutlineInEditModeAndNeverInControlMode)
{
    // The edit column is for an unselected, unfilled shape in edit mode. At half height x = 5 is
    // still in the band and x = 6 is not.
    struct Case { int x, y; bool edit, selected, filled, control; };
    // Unfilled rectangle 100 x 50, thickness 2: the band is 5 pixels wide.
    const Case rectangle[] = {
        { 5, 25, true, true, true, false },  { 95, 25, true, true, true, false }, { 50, 2, true, true, true, false },
        { 50, 25, false, true, true, false }, { 6, 25, false, true, true, false },
    };
    for (const auto& c : rectangle)
    {
        for (auto mode : { XGUI_EDIT_MODE, XGUI_CONTROL_MODE })
            for (bool selected : { false, true })
                for (bool filled : { false, true })
                {
                    auto [item, view] = shape<XGUIDrawingRectangleComponent, XDrawingRectangleComponent>(
                        100, 50, mode, [filled](XDrawingRectangleComponent& r) {
                            r.lineThickness = 2;
                            r.fillArea = filled;
                        });
                    view->XsetSelectState(selected);
                    // Control mode outranks selection, and selection outranks fill. The point (6,
                    // 25) misses the bare outline, is taken once the shape is filled or selected,
                    // and is never taken in control mode.
                    const bool expected = mode == XGUI_CONTROL_MODE ? c.control
                                          : selected                ? c.selected
                                          : filled                  ? c.filled
                                                                    : c.edit;
                    EXPECT_EQ(takes(*view, c.x, c.y), expected)
                        << c.x << "," << c.y << " mode " << mode << " selected " << selected << " filled " << filled;
                }
    }

    // Unfilled ellipse 100 x 50, thickness 2: a ring 20 < d < 25 after mapping x by 50/100.
    struct Point { int x, y; bool hit; };
    // From the centre (50, 25), the point (2, 25) has d = 48 * 50/100 = 24 and hits, while (50, 0)
    // has d = 25, already outside the ring.
    const Point ellipse[] = { { 50, 2, true }, { 50, 25, false }, { 2, 25, true }, { 50, 0, false } };
    for (const auto& p : ellipse)
    {
        auto [item, view] = shape<XGUIDrawingEllipseComponent, XDrawingEllipseComponent>(
            100, 50, XGUI_EDIT_MODE, [](XDrawingEllipseComponent& e) { e.lineThickness = 2; });
        EXPECT_EQ(takes(*view, p.x, p.y), p.hit) << "ellipse " << p.x << "," << p.y;
    }

    // Lines 100 x 50, thickness 2 (band 5): horizontal, vertical, rising, falling; unknown types everywhere.
    struct LinePoint { int type, x, y; bool hit; };
    // Each direction covers four types, tried at the first and last: 1-4, 5-8, 9-12, 13-16. Type 1
    // misses 5 pixels from the middle (y = 30), type 4 hits 4 away (y = 21). At x = 90 a rising
    // line is at y = 5, so type 12 hits there and type 16, falling through y = 45, misses.
    const LinePoint lines[] = {
        { 1, 50, 25, true }, { 1, 50, 30, false }, { 4, 10, 21, true },  { 5, 50, 5, true },  { 8, 56, 5, false },
        { 9, 50, 25, true }, { 9, 10, 5, false },  { 12, 90, 5, true },  { 13, 90, 45, true }, { 16, 90, 5, false },
        { 0, 10, 5, true },  { 17, 90, 45, true },
    };
    for (const auto& l : lines)
    {
        auto [item, view] = shape<XGUIDrawingLineComponent, XDrawingLineComponent>(
            100, 50, XGUI_EDIT_MODE, [&l](XDrawingLineComponent& line) {
                line.lineType = l.type;
                line.lineThickness = 2;
            });
        EXPECT_EQ(takes(*view, l.x, l.y), l.hit) << "line " << l.type << " at " << l.x << "," << l.y;
        // Switching the same view shows that the hit test follows a later mode change.
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        EXPECT_FALSE(takes(*view, l.x, l.y)) << "line " << l.type << " in control mode";
    }
}

TEST(XGUIDrawingShapeComponentTest, LineTypeFourDrawsTwoArrowsFromTheMiddle)
{
    auto [item, view] = shape<XGUIDrawingLineComponent, XDrawingLineComponent>(
        160, 40, XGUI_EDIT_MODE, [](XDrawingLineComponent& line) {
            line.lineType = 4;
            line.lineThickness = 6;
            line.borderColour = "black";
        });
    EXPECT_EQ(XGUIDrawingLineComponent::XarrowHead(6), juce::Point<float>(12.0f, 24.0f));
    EXPECT_EQ(XGUIDrawingLineComponent::XarrowHead(4), juce::Point<float>(10.0f, 20.0f));
    view->XobtainDataFromModel();
    // At scale 1 an image column is a view column. A head 12 wide and 24 long with its tip at the
    // edge is 12 * 18 / 24 = 9 wide at column 18, mirrored at 159 - 18 = 141; the bare shaft would
    // give only 6.
    const juce::Image picture = view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f);

    // Heads (12 wide) near both ends, the 6-pixel shaft in the middle.
    EXPECT_GE(paintedInColumn(picture, 18), 9);
    EXPECT_GE(paintedInColumn(picture, 141), 9);
    EXPECT_EQ(paintedInColumn(picture, 80), 6);
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(picture, "tests/gui/view/XGUIDrawingLineTypeFour.png", 20, message))
        << message;
}

TEST(XGUIDrawingShapeComponentTest, DisplayMakesTheDrawingViewsOfItsItems)
{
    // Items made by the factory from their definition IDs, as a page loader makes them.
    XUndoableContainer page;
    int order = 0;
    for (DormekObjectID id : { 112100, 112102, 112103, 112104 })
    {
        auto* item = dynamic_cast<XDrawingComponent*>(XBaseObject::XcreateObject(id, nullptr, nullptr));
        ASSERT_NE(item, nullptr) << id;
        item->componentID = (unsigned short) (20 + order);
        item->displayOrder = order;
        // The increment comes last because the ID and display order above use the same value; y
        // runs 0, 30, 60, 90.
        item->y = 30 * order++;
        page.XaddChild(item);
    }
    XSelectableDisplay display(&page);
    display.XinstantiateContainerGUIComponent();

    const auto& views = display.XgetChildren();
    ASSERT_EQ(views.size(), 4);
    EXPECT_NE(dynamic_cast<XGUIDrawingLabelComponent*>(views[0]), nullptr);
    EXPECT_NE(dynamic_cast<XGUIDrawingRectangleComponent*>(views[1]), nullptr);
    EXPECT_NE(dynamic_cast<XGUIDrawingLineComponent*>(views[2]), nullptr);
    EXPECT_NE(dynamic_cast<XGUIDrawingEllipseComponent*>(views[3]), nullptr);
    // The y of 90 comes from the loop; this test sets no width or height, so 60 x 40 is the item's
    // own starting size.
    EXPECT_EQ(dynamic_cast<juce::Component*>(views[3])->getBounds(), juce::Rectangle<int>(0, 90, 60, 40));
}
