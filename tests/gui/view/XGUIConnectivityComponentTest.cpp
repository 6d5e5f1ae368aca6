/*
 * Tests the block view that lays out a model's input and output points, using boxes and views
 * supplied by the schematic fixture. Geometry is checked against fixed numbers: rows are 10 high
 * and the first starts at y 35. The refresh tests alter the model's point array and count
 * together, call XobtainDataFromModel, and then compare which point views were kept, replaced or
 * destroyed. The last test follows a block's selection through the editor to its points.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using XGUIConnectivityComponentTest = XSchematicFixture;

/** Watches point views for their deletion. */
juce::Array<juce::Component::SafePointer<juce::Component>> xwatch(const juce::Array<XGUIIO*>& points)
{
    // A SafePointer turns null when its component is deleted, so a test can ask about a destroyed
    // view without touching a dangling pointer.
    juce::Array<juce::Component::SafePointer<juce::Component>> watched;
    for (auto* point : points)
        watched.add(point);
    return watched;
}
} // namespace

TEST_F(XGUIConnectivityComponentTest, MinimumHeightFollowsInputCountMarginAndPointStyle)
{
    XLoopBox* box = addBox(50, 50, 8, 0, 100, 20);
    XGUIConnectivityComponent* view = viewOf(box);
    // The box is given a height of only 20, so the minimum comes from its contents and not from
    // the model's height.
    EXPECT_EQ(view->XgetMinimumHeight(), 130);

    XTestBlockView styled(box);
    // Set before initialisation so that the layout is built with this style; the same eight inputs
    // then need 30 more.
    styled.pointStyle = 1;
    styled.XobjectInitialize();
    EXPECT_EQ(styled.XgetMinimumHeight(), 160);
}

TEST_F(XGUIConnectivityComponentTest, PointsSitOnTheSidesAndLinkEndsBesideThem)
{
    XLoopBox* box = addBox(40, 60, 3, 2, 120, 150);
    XGUIConnectivityComponent* view = viewOf(box);
    // Input 2 is the third row: y = 35 + 2 * 10 = 55. Outputs mirror the inset of 3 from the right
    // edge.
    EXPECT_EQ(view->XgetInputPoints()[2]->getBounds(), juce::Rectangle<int>(3, 55, 15, 10));
    EXPECT_EQ(view->XgetOutputPoints()[1]->getBounds(), juce::Rectangle<int>(120 - 3 - 15, 45, 15, 10));
    int x = -1, y = -1;
    ASSERT_TRUE(view->XgetInputPointContainerPosition(1, x, y));
    // The result is in container coordinates: block y 60, top margin 35, one row above, then 10
    // more to the lower edge of row 1, giving 115. Output 0 has no row above it and ends at 105.
    EXPECT_EQ(juce::Point<int>(x, y), juce::Point<int>(43, 60 + 35 + 10 + 10));
    ASSERT_TRUE(view->XgetOutputPointContainerPosition(0, x, y));
    EXPECT_EQ(juce::Point<int>(x, y), juce::Point<int>(40 + 120 + 5, 60 + 45));

    XTestLogCapture log;
    // Resetting to -1 lets the test see that a failed lookup leaves both coordinates untouched.
    // Index 3 is the first one past the three inputs.
    x = y = -1;
    EXPECT_FALSE(view->XgetInputPointContainerPosition(3, x, y));
    EXPECT_EQ(juce::Point<int>(x, y), juce::Point<int>(-1, -1));
    EXPECT_EQ(log.count("XGUIConnectivityComponent::XgetInputPointContainerPosition: Error getting input Point "
                        "index:3"),
              1);
}

TEST_F(XGUIConnectivityComponentTest, EightInputsAndSixOutputsAdvanceThePaintCursorBy115)
{
    XLoopBox* box = addBox(50, 50, 8, 6, 150, 200);
    XGUIConnectivityComponent* view = viewOf(box);
    juce::Image picture(juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
    juce::Graphics g(picture);
    view->paintEntireComponent(g, false);
    // 2 above the bar, the bar's 15, then the taller side's 80 and the margin's 35.
    EXPECT_EQ(view->XgetPaintCursor(), 2 + 15 + 115);
}

TEST_F(XGUIConnectivityComponentTest, RoutingChannelSearchStartsOnTheGridBesideTheGivenX)
{
    XLoopBox* box = addBox(30, 50, 8, 0);
    XGUIConnectivityComponent* view = viewOf(box);
    // No output points: the first candidate comes back untested.
    EXPECT_EQ(view->XgetNextOutputVerticalPosition(105), 110);
    // The next multiple of 10 is not simply taken: 110 is just one past 109, yet the search moves
    // on to 120.
    EXPECT_EQ(view->XgetNextOutputVerticalPosition(109), 120);
    // Left of a block at x 30 with eight inputs the band starts below 0: clamped.
    EXPECT_EQ(view->XgetNextInputVerticalPosition(-1), 0);
}

TEST_F(XGUIConnectivityComponentTest, ARefreshReusesTheViewsOfPointsThatKeepTheirOrder)
{
    XLoopBox* box = addBox(50, 50, 3, 0);
    XGUIConnectivityComponent* view = viewOf(box);
    // Taken by value, because the list inside the view changes during the refresh and the old
    // pointers are needed for comparison.
    const auto before = view->XgetInputPoints();
    const auto watched = xwatch(before);
    XIO* a = box->inputPoints[0];
    XIO* b = box->inputPoints[1];
    XIO* c = box->inputPoints[2];

    // Unchanged: nothing is rebuilt.
    view->XobtainDataFromModel();
    EXPECT_EQ(view->XgetInputPoints(), before);

    // [a, b, c] becomes [c, a, b, d].
    auto* d = dynamic_cast<XIO*>(XBaseObject::XcreateObject(C_audioPortID, box, nullptr));
    // Drops the pointers without deleting the points, which go back into the array in a new order.
    box->inputPoints.clearQuick();
    box->inputPoints.addArray(juce::Array<XIO*>{ c, a, b, d });
    box->numInputPoints = 4;
    view->XobtainDataFromModel();

    const auto& after = view->XgetInputPoints();
    ASSERT_EQ(after.size(), 4);
    // a and b keep their relative order, so their views are reused and moved down one row, a from
    // y 35 to 45. c now stands ahead of them and gets a new view, as does the added d.
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_EQ(after[0]->XgetModel(), c);
    EXPECT_EQ(after[3]->XgetModel(), d);
    EXPECT_EQ(watched[2].getComponent(), nullptr) << "the old view of c is destroyed";
    EXPECT_EQ(after[0]->getPosition(), juce::Point<int>(3, 35));
    EXPECT_EQ(after[1]->getPosition(), juce::Point<int>(3, 45));
}

TEST_F(XGUIConnectivityComponentTest, ReorderedPointsOfTheSameCountGetTheirOwnViews)
{
    XLoopBox* box = addBox(50, 50, 3, 0);
    XGUIConnectivityComponent* view = viewOf(box);
    XIO* a = box->inputPoints[0];
    XIO* b = box->inputPoints[1];
    XIO* c = box->inputPoints[2];

    box->inputPoints.clearQuick();
    box->inputPoints.addArray(juce::Array<XIO*>{ c, a, b });
    // The count is still 3, so a refresh that compared only counts would miss this change and
    // leave the old views in place.
    view->XobtainDataFromModel();

    // Every row shows the point that now stands there, so wires anchor to the right rows.
    const auto& after = view->XgetInputPoints();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0]->XgetModel(), c);
    EXPECT_EQ(after[1]->XgetModel(), a);
    EXPECT_EQ(after[2]->XgetModel(), b);
    EXPECT_EQ(after[1]->getY(), 45);
}

TEST_F(XGUIConnectivityComponentTest, AStoppedRebuildLeavesNoOrphanPointViews)
{
    XLoopBox* box = addBox(50, 50, 3, 0);
    XGUIConnectivityComponent* view = viewOf(box);
    const auto watched = xwatch(view->XgetInputPoints());
    XIO* a = box->inputPoints[0];
    XIO* c = box->inputPoints[2];

    // A hole at index 1 of a longer array stops the rebuild after a.
    juce::Array<XIO*> holed{ a, nullptr, c, nullptr };
    XIO* b = box->inputPoints[1];
    // After the swap, holed keeps the box's real list, which the second swap returns before the
    // fixture tears the box down.
    box->inputPoints.swapWith(holed);
    box->numInputPoints = 4;
    XTestLogCapture log;
    view->XobtainDataFromModel();
    EXPECT_TRUE(log.count("XGUIConnectivityComponent::xreConstructIOPoints: Datamodel array has nullpot") > 0);

    EXPECT_NE(watched[0].getComponent(), nullptr);
    EXPECT_EQ(watched[1].getComponent(), nullptr);
    // c is still in the array, but behind the hole, so the rebuild never reaches it and its old
    // view must go as well.
    EXPECT_EQ(watched[2].getComponent(), nullptr);
    int children = 0;
    // Counts actual child components, since a view dropped from the point list but still parented
    // would not show up there.
    for (auto* child : view->getChildren())
        children += dynamic_cast<XGUIIO*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(children, 1);

    box->inputPoints.swapWith(holed);
    box->numInputPoints = 3;
    juce::ignoreUnused(b);
}

TEST_F(XGUIConnectivityComponentTest, SelectingTheBlockSelectsItsPoints)
{
    XLoopBox* box = addBox(50, 50, 2, 1);
    XGUIConnectivityComponent* view = viewOf(box);
    editor->XguiComponentSingleSelectRequestHandler(view);
    // Two inputs and one output make three selected points.
    EXPECT_EQ(editor->XgetPointSelection().size(), 3);
    editor->XguiComponentDeSelectRequestHandler(view);
    EXPECT_EQ(editor->XgetPointSelection().size(), 0);
}
