#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"

TEST(XGUISizableComponentTest, RubberBandHitsByOverlapOrByEnclosure)
{
    struct Case { juce::Rectangle<int> view; int left, top, right, bottom; bool fullyInside; bool hit; };
    const Case cases[] = {
        { { 50, 50, 100, 100 }, 0, 0, 100, 100, false, true },    // overlapped
        { { 50, 50, 100, 100 }, 0, 0, 100, 100, true, false },    // not enclosed
        { { 50, 50, 100, 100 }, 60, 60, 90, 90, false, true },    // band inside the view
        { { 50, 50, 100, 100 }, 60, 60, 90, 90, true, false },
        { { 50, 50, 100, 100 }, 0, 0, 50, 200, false, true },     // touches the left edge
        { { 50, 50, 100, 100 }, 0, 0, 49, 200, false, false },    // one pixel short
        { { 50, 50, 100, 100 }, 40, 40, 160, 160, true, true },   // enclosed
        { { 50, 50, 100, 100 }, 200, 0, 300, 300, false, false }, // beside it
    };
    for (const auto& c : cases)
    {
        auto model = XmakeSizableModel(c.view.getX(), c.view.getY(), c.view.getWidth(), c.view.getHeight());
        XTestSizableView view(model.get());
        XRequestRecorder recorder;
        view.listeners.add(&recorder);
        EXPECT_EQ(view.XcheckMultipleSelect(c.left, c.top, c.right, c.bottom, c.fullyInside), c.hit)
            << c.left << "," << c.top << "-" << c.right << "," << c.bottom << " inside " << c.fullyInside;
        EXPECT_EQ(recorder.requests.size(), c.hit ? 1 : 0);
    }
}

TEST(XGUISizableComponentTest, ThumbDragsBecomeMoveAndResizeRequests)
{
    struct Case { DormekThumbType kind; DormekThumbAction action; const char* request; };
    const Case cases[] = {
        { XTHUMB_TOP_LEFT, XTHUMB_DRAG, "drag 30 20 -30 -20" },
        { XTHUMB_TOP_RIGHT, XTHUMB_DRAG, "drag 0 20 30 -20" },
        { XTHUMB_BOTTOM_LEFT, XTHUMB_DRAG, "drag 30 0 -30 20" },
        { XTHUMB_BOTTOM_RIGHT, XTHUMB_DRAG, "drag 0 0 30 20" },
        { XTHUMB_TOP_LEFT, XTHUMB_PRESS, "start" },
        { XTHUMB_BOTTOM_RIGHT, XTHUMB_RELEASE, "end" },
        { XTHUMB_FREE_MOVE, XTHUMB_DRAG, "" },          // not a corner: logged, nothing sent
        { XTHUMB_TOP_LEFT, (DormekThumbAction) 5, "" }, // no such action
    };
    auto model = XmakeSizableModel(0, 0, 100, 100);
    XTestSizableView view(model.get());
    for (const auto& c : cases)
    {
        XRequestRecorder recorder;
        view.listeners.add(&recorder);
        view.XperformThumbAction(c.kind, c.action, 30.7, 20.2, -1);
        view.listeners.remove(&recorder);
        EXPECT_EQ(recorder.requests.joinIntoString("|"), c.request) << (int) c.kind << " " << (int) c.action;
    }
}

TEST(XGUISizableComponentTest, SizeLimitsAndMoveResizeWriteTheModel)
{
    // A minimum width below 10 becomes 10; a model narrower than the minimum is widened and the
    // widened box is written back at once.
    auto narrow = XmakeSizableModel(5, 6, 4, 40);
    XTestSizableView view(narrow.get(), 5);
    EXPECT_EQ(view.XgetMinimumWidth(), 10);
    EXPECT_EQ(view.XgetBox(), juce::Rectangle<int>(5, 6, 10, 40));
    EXPECT_EQ(narrow->width, 10);

    auto model = XmakeSizableModel(100, 100, 50, 50);
    XTestSizableView moved(model.get());
    model->modified = false;
    moved.XstartMoveResize();
    moved.XdragMoveResize(-5, 0, 0, 0, false); // not applied
    EXPECT_EQ(moved.XgetBox(), juce::Rectangle<int>(100, 100, 50, 50));
    moved.XendMoveResize();
    EXPECT_FALSE(model->modified);

    moved.XstartMoveResize();
    moved.XdragMoveResize(20, -10, -45, 15, true); // shrinks to the minimum width
    EXPECT_EQ(moved.XgetBox(), juce::Rectangle<int>(120, 90, 10, 65));
    EXPECT_EQ(juce::Rectangle<int>(model->x, model->y, model->width, model->height), moved.XgetBox());
    moved.XendMoveResize();
    EXPECT_TRUE(model->modified);
    EXPECT_FALSE(moved.XisMoving());
}

TEST(XGUISizableComponentTest, ViewsOffAnEditingCanvasNeverShowThumbs)
{
    auto model = XmakeSizableModel(0, 0, 50, 50);
    XTestSizableView view(model.get());
    view.XsetSelectState(true);
    EXPECT_TRUE(view.XgetSelectState());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(view.XgetThumb(k), nullptr);
}
