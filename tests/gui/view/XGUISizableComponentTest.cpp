/*
 * Checks how a selectable, resizable view turns rubber bands, thumb gestures and repaints into
 * listener requests, model changes and pixels. Two paths are kept apart: a thumb gesture only
 * sends requests to the listeners, while the start, drag and end calls on the view change its box
 * and, when applied, the model. Thumbs exist only while the view is selected and its parent is an
 * editing canvas, so the tests set the parent before selecting. Painting is checked by drawing the
 * view into an image under a chosen clip and reading single pixels.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"

TEST(XGUISizableComponentTest, RubberBandHitsByOverlapOrByEnclosure)
{
    struct Case { juce::Rectangle<int> view; int left, top, right, bottom; bool fullyInside; bool hit; };
    // The band's right edge is inclusive: a view starting at x = 50 is hit by a band ending at 50
    // but not by one ending at 49. An intersection test on half-open juce::Rectangle values would
    // miss the first of these.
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
        // The view works on a raw pointer to the model, so the model is declared first and thereby
        // destroyed last.
        auto model = XmakeSizableModel(c.view.getX(), c.view.getY(), c.view.getWidth(), c.view.getHeight());
        XTestSizableView view(model.get());
        XRequestRecorder recorder;
        view.listeners.add(&recorder);
        EXPECT_EQ(view.XcheckMultipleSelect(c.left, c.top, c.right, c.bottom, c.fullyInside), c.hit)
            << c.left << "," << c.top << "-" << c.right << "," << c.bottom << " inside " << c.fullyInside;
        // A hit also notifies the listener exactly once; a miss must stay silent.
        EXPECT_EQ(recorder.requests.size(), c.hit ? 1 : 0);
    }
}

TEST(XGUISizableComponentTest, ThumbDragsBecomeMoveAndResizeRequests)
{
    struct Case { DormekThumbType kind; DormekThumbAction action; const char* request; };
    // A corner thumb leaves the opposite corner fixed, so what it adds to the origin it takes from
    // the size. Top-left by (30, 20) turns 0, 0, 100 x 100 into 30, 20, 70 x 80, whose
    // bottom-right corner is still (100, 100).
    const Case cases[] = {
        { XTHUMB_TOP_LEFT, XTHUMB_DRAG, "drag 30 20 -30 -20" },
        { XTHUMB_TOP_RIGHT, XTHUMB_DRAG, "drag 0 20 30 -20" },
        { XTHUMB_BOTTOM_LEFT, XTHUMB_DRAG, "drag 30 0 -30 20" },
        { XTHUMB_BOTTOM_RIGHT, XTHUMB_DRAG, "drag 0 0 30 20" },
        { XTHUMB_TOP_LEFT, XTHUMB_PRESS, "start" },
        { XTHUMB_BOTTOM_RIGHT, XTHUMB_RELEASE, "end" },
        { XTHUMB_FREE_MOVE, XTHUMB_DRAG, "" },          // not a corner: logged, nothing sent
        { XTHUMB_TOP_LEFT, (DormekThumbAction) 3, "" }, // no such action (the largest the type holds)
    };
    auto model = XmakeSizableModel(0, 0, 100, 100);
    XTestSizableView view(model.get());
    for (const auto& c : cases)
    {
        XRequestRecorder recorder;
        view.listeners.add(&recorder);
        // The fractions are cut off, not rounded: 30.7 must arrive as 30, where rounding would
        // give 31.
        view.XperformThumbAction(c.kind, c.action, 30.7, 20.2, -1);
        // The view outlives the recorder of each pass, so the recorder has to leave the list
        // before it goes out of scope.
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
    // Both checks of this flag below rely on it being false before the first gesture.
    model->modified = false;
    moved.XstartMoveResize();
    moved.XdragMoveResize(-5, 0, 0, 0, false); // not applied
    EXPECT_EQ(moved.XgetBox(), juce::Rectangle<int>(100, 100, 50, 50));
    // Ending a gesture whose drag was not applied must not mark the model as modified.
    moved.XendMoveResize();
    EXPECT_FALSE(model->modified);

    moved.XstartMoveResize();
    // The refused drag left the box at 100, 100, 50 x 50, so x = 100 + 20, y = 100 - 10 and height
    // = 50 + 15. The width would be 50 - 45 = 5 and is raised to 10.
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
    // No parent is set here: the selection itself is still kept, only the thumbs are missing.
    view.XsetSelectState(true);
    EXPECT_TRUE(view.XgetSelectState());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(view.XgetThumb(k), nullptr);
}

namespace
{
/** An editing canvas: the views' thumbs go onto it. */
struct XTestCanvas : XComponent, XGUIThumbHost, juce::Component
{
    // The canvas is its own layer, so the thumbs become its direct children and can be counted
    // there.
    juce::Component* XgetThumbLayer() override { return this; }
};

/** A view whose body is filled, to see what a repaint covers. */
struct XFilledView : XTestSizableView
{
    explicit XFilledView(XComponent* model) : XTestSizableView(model) { baseColour = juce::Colours::red; }
};

juce::Colour XpaintedPixel(XGUISizableComponent& view, juce::Rectangle<int> clip, int px, int py)
{
    // The image starts cleared, so a pixel that paint leaves alone reads as transparent black.
    juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    {
        // The inner scope ends the Graphics before the pixel is read, so that its drawing has
        // reached the image.
        juce::Graphics g(image);
        g.reduceClipRegion(clip);
        view.paint(g);
    }
    return image.getPixelAt(px, py);
}
} // namespace

TEST(XGUISizableComponentTest, ThumbsOnAnEditingCanvasSitAtTheCornersAndDriveResizes)
{
    XTestCanvas canvas;
    auto model = XmakeSizableModel(40, 20, 100, 60);
    XTestSizableView view(model.get());
    view.parent = static_cast<XComponent*>(&canvas);
    XRequestRecorder recorder;
    view.listeners.add(&recorder);

    view.XsetSelectState(true);
    // The 8 x 8 thumbs lie inside the corners, in canvas coordinates: right 40 + 100 - 8 = 132,
    // bottom 20 + 60 - 8 = 72. Index order is top-left, top-right, bottom-left, bottom-right.
    const juce::Rectangle<int> expected[] = { { 40, 20, 8, 8 }, { 132, 20, 8, 8 }, { 40, 72, 8, 8 }, { 132, 72, 8, 8 } };
    for (int k = 0; k < 4; ++k)
    {
        ASSERT_NE(view.XgetThumb(k), nullptr);
        EXPECT_EQ(view.XgetThumb(k)->getParentComponent(), &canvas);
        EXPECT_EQ(view.XgetThumb(k)->getBounds(), expected[k]) << k;
    }
    // Thumbs are hidden for the length of a gesture and come back at the new corners when it ends.
    view.XstartMoveResize();
    EXPECT_FALSE(view.XgetThumb(3)->isVisible());
    view.XdragMoveResize(10, 0, 20, 0, true);
    view.XendMoveResize();
    EXPECT_TRUE(view.XgetThumb(3)->isVisible());
    // The box is now 50, 20, 120 x 60, so the right thumbs start at 50 + 120 - 8 = 162.
    EXPECT_EQ(view.XgetThumb(3)->getBounds(), juce::Rectangle<int>(162, 72, 8, 8));

    // The top-left thumb dragged by (+30, +20) with the left button asks for (30, 20, -30, -20).
    auto* thumb = view.XgetThumb(0);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    thumb->mouseDown(XmakeMouseEvent(*thumb, left));
    thumb->mouseDrag(XmakeMouseEvent(*thumb, left, {}, { 30.0f, 20.0f }));
    thumb->mouseUp(XmakeMouseEvent(*thumb, left, {}, { 30.0f, 20.0f }));
    // The recorder has listened since before the selection, so this equality also shows that
    // selecting and the direct move calls above sent no request.
    EXPECT_EQ(recorder.requests, juce::StringArray({ "start", "drag 30 20 -30 -20", "end" }));

    // Deselecting gives up the thumbs, so the pointer taken above is not used past this point.
    view.XsetSelectState(false);
    EXPECT_EQ(view.XgetThumb(0), nullptr);
    EXPECT_EQ(canvas.getNumChildComponents(), 0);
}

TEST(XGUISizableComponentTest, SmallRepaintsFillOnlyTheirAreaAndFullOnesDrawBorderAndHighlight)
{
    auto model = XmakeSizableModel(0, 0, 200, 100);
    XFilledView view(model.get());
    view.XinstantiateGUIChildObject();
    // The middle area covers x 95 to 104 and y 45 to 54: it holds (100, 50) but neither (50, 50)
    // nor a corner of the view.
    const juce::Rectangle<int> middle(95, 45, 10, 10), whole(0, 0, 200, 100);
    const juce::Colour none = juce::Colours::transparentBlack;
    const juce::Colour border = juce::Colours::darkslategrey;

    struct Case { juce::Rectangle<int> clip; bool selected; int px, py; juce::Colour colour; };
    const Case cases[] = {
        { middle, false, 100, 50, juce::Colours::red }, // the area itself is filled
        { middle, false, 50, 50, none },                 // nothing outside it
        { whole, false, 100, 50, juce::Colours::red },
        { whole, false, 1, 50, border },                 // the one-pixel border (blended with the body)
        { whole, true, 1, 50, juce::Colours::orange },   // selected: the orange frame instead
        { middle, true, 100, 50, juce::Colours::red },   // no frame without a corner
    };
    for (const auto& c : cases)
    {
        // One view serves all cases and keeps its selection, so each case sets the state
        // explicitly.
        view.XsetSelectState(c.selected);
        const juce::Colour painted = XpaintedPixel(view, c.clip, c.px, c.py);
        // The border colour in the table only marks the blended case; it is not the pixel
        // expected. Half red and half border gives about (151, 39, 39), and the tolerance of 2
        // absorbs rounding in the blend.
        if (c.colour == border) // a one-pixel line on a half-pixel edge: half border, half body
        {
            const juce::Colour half = juce::Colours::red.interpolatedWith(border, 0.5f);
            EXPECT_NEAR(painted.getRed(), half.getRed(), 2);
            EXPECT_NEAR(painted.getGreen(), half.getGreen(), 2);
            EXPECT_NEAR(painted.getBlue(), half.getBlue(), 2);
        }
        else
            EXPECT_EQ(painted.getARGB(), c.colour.getARGB()) << c.clip.toString() << " at " << c.px << "," << c.py;
    }
}
