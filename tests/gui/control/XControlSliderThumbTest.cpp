/*
 * Feeds made-up mouse events straight into slider thumbs, with no window, and checks what reaches
 * the owner view. The owner turns each call into a short string, so a gesture can be compared as
 * joined text. Plain presses, drags and releases arrive as thumb actions, Ctrl gestures as
 * select-thumb events. The first drag after a press is reported at once; later ones wait in
 * XMouseMoveEventFilter until the message loop runs, so a test that expects them has to pump
 * messages. The last tests call hitTest and paint directly.
 */
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "gui/control/XControlSliderThumb.h"
#include "gui/view/XGUIConstant.h"

namespace
{
/** A sizable view that records the thumb actions and select-thumb events it receives. */
struct XThumbOwner : XGUISizableComponent
{
    explicit XThumbOwner(XComponent* model) : XGUISizableComponent(model) { XobjectInitialize(); }
    void XperformThumbAction(DormekThumbType kind, DormekThumbAction action, double dx, double dy, int mod) override
    {
        // The format is "kind:action dx dy mod", and whole doubles print without a decimal part.
        // Kind 8 dragged by (8, -2) without modifiers reads "8:2 8 -2 0". In the action field a
        // press shows as 0, a release as 1 and a drag as 2.
        actions.add(juce::String((int) kind) + ":" + juce::String((int) action) + " " + juce::String(dx) + " "
                    + juce::String(dy) + " " + juce::String(mod));
    }
    void XperformControlThumbAction(DormekControlSelectThumbAction action, const juce::MouseEvent&) override
    {
        viewEvents.add(juce::String((int) action));
    }
    juce::StringArray actions;
    juce::StringArray viewEvents;
};

const auto C_left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto C_shiftLeft = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const auto C_ctrlLeft = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

class XControlSliderThumbTest : public ::testing::Test
{
protected:
    // Runs before the test body, which copies XGUIConstant colours into its cases. The fixture's
    // members are already constructed by then.
    void SetUp() override { XGUIConstant::XinitializeConstant(); }
    // The filter is shared by all thumbs, so it is dropped after each test to keep a waiting
    // report from leaking into the next one. The thumbs, local to the test bodies, are gone by
    // now.
    void TearDown() override { XMouseMoveEventFilter::XdeleteInstance(); }

    // The press point is fixed at the origin, so now is also the drag offset: { 0, 48 } means 48
    // pixels down.
    juce::MouseEvent xevent(XControlSliderThumb& thumb, juce::ModifierKeys mods, juce::Point<float> now = {},
                            int clicks = 1)
    {
        return XmakeMouseEvent(thumb, mods, { 0.0f, 0.0f }, now, clicks);
    }

    // Must stay above owner, which is built from this pointer and has to be destroyed before the
    // model.
    std::unique_ptr<XSizableComponent> model = XmakeSizableModel(0, 0, 100, 100);
    XThumbOwner owner { model.get() };
};
} // namespace

TEST_F(XControlSliderThumbTest, PressCountAndKindChooseTheFineFactorAndItsCover)
{
    // The kind matters as well as the count: a double press gives factor 8 on a slider but 64 on a
    // level bar, which already starts at 8. The cover follows the factor: plain for 1, 2x for 8,
    // 4x from 16 up.
    struct Case { DormekThumbType kind; int clicks; int factor; juce::Colour cover; };
    const Case cases[] = {
        { XTHUMB_VERTICAL_SLIDER, 1, 1, XGUIConstant::C_controlButtonPressedCoverColour },
        { XTHUMB_VERTICAL_SLIDER, 2, 8, XGUIConstant::C_controlButtonPressedCoverColour2x },
        { XTHUMB_ROUND_KNOB, 3, 16, XGUIConstant::C_controlButtonPressedCoverColour4x },
        { XTHUMB_ROUND_KNOB, 4, 24, XGUIConstant::C_controlButtonPressedCoverColour4x },
        { XTHUMB_LEVEL_BAR, 1, 8, XGUIConstant::C_controlButtonPressedCoverColour2x },
        { XTHUMB_LEVEL_BAR, 2, 64, XGUIConstant::C_controlButtonPressedCoverColour4x },
    };
    for (const auto& c : cases)
    {
        XControlSliderThumb thumb(c.kind, &owner, false);
        thumb.XsetSize(40, 40);
        thumb.mouseDown(xevent(thumb, C_left, {}, c.clicks));
        EXPECT_TRUE(thumb.XisPressed());
        EXPECT_EQ(thumb.XgetFineFactor(), c.factor) << c.kind << " " << c.clicks;
        EXPECT_EQ(thumb.XgetPressedCoverColour(), c.cover) << c.kind << " " << c.clicks;
        // The first drag after the press reaches the owner at once, divided by the factor.
        owner.actions.clear();
        // 48 gives short quotients for every factor: 6 for 8, 3 for 16, 2 for 24 and 0.75 for 64.
        // The last shows that the result is not rounded after the division.
        thumb.mouseDrag(xevent(thumb, C_left, { 0.0f, 48.0f }, c.clicks));
        ASSERT_EQ(owner.actions.size(), 1);
        EXPECT_EQ(owner.actions[0], juce::String((int) c.kind) + ":2 0 " + juce::String(48.0 / c.factor) + " 0");
        thumb.mouseUp(xevent(thumb, C_left, { 0.0f, 48.0f }));
        EXPECT_EQ(thumb.XgetFineFactor(), 1);
        EXPECT_FALSE(thumb.XisPressed());
    }
}

TEST_F(XControlSliderThumbTest, LaterDragsAreCoalescedAndAReportPendingAtReleaseIsDropped)
{
    XControlSliderThumb thumb(XTHUMB_HORIZONTAL_SLIDER, &owner, false);
    thumb.XsetSize(20, 30);
    // Shift is held for the press only, so its report ends in 100 and those of the drags in 0.
    thumb.mouseDown(xevent(thumb, C_shiftLeft));
    // Halves go to the even neighbour: 2.5 becomes 2, 7.5 becomes 8 and -1.5 becomes -2. Offsets
    // count from the press, not from the previous drag.
    thumb.mouseDrag(xevent(thumb, C_left, { 2.5f, 0.0f }));  // first: at once, 2.5 rounds to 2
    thumb.mouseDrag(xevent(thumb, C_left, { 5.0f, 1.0f }));  // waits in the filter
    thumb.mouseDrag(xevent(thumb, C_left, { 7.5f, -1.5f })); // replaces it: 8, -2
    EXPECT_EQ(owner.actions.joinIntoString("|"), "8:0 0 0 100|8:2 2 0 0");
    // Only running the message loop lets the waiting report out. The replaced offset (5, 1) must
    // not show up as the third action.
    ASSERT_TRUE(XwaitForMessages([&] { return owner.actions.size() == 3; }));
    EXPECT_EQ(owner.actions[2], "8:2 8 -2 0");

    // A report still waiting at the release never reaches the owner.
    thumb.mouseDrag(xevent(thumb, C_left, { 30.0f, 0.0f }));
    thumb.mouseUp(xevent(thumb, C_left, { 30.0f, 0.0f }));
    EXPECT_EQ(owner.actions[3], "8:1 0 0 0");
    EXPECT_FALSE(XMouseMoveEventFilter::XgetInstance()->XisRegistered(&thumb));
    // Gives a report that survived the release time to turn up; the count must stay at press, two
    // drags and release.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(120);
    EXPECT_EQ(owner.actions.size(), 4);
}

TEST_F(XControlSliderThumbTest, CtrlGesturesGoToTheOwnerViewAndANonControllableThumbTakesNothingElse)
{
    // Both passes expect the same result: being non-controllable does not block Ctrl gestures.
    for (bool nonControllable : { false, true })
    {
        owner.actions.clear();
        owner.viewEvents.clear();
        XControlSliderThumb thumb(XTHUMB_VERTICAL_SLIDER, &owner, nonControllable);
        thumb.mouseDown(xevent(thumb, C_ctrlLeft));
        thumb.mouseDrag(xevent(thumb, C_ctrlLeft, { 0.0f, 5.0f }));
        thumb.mouseUp(xevent(thumb, C_ctrlLeft, { 0.0f, 5.0f }));
        EXPECT_EQ(owner.viewEvents.joinIntoString("|"), "1|3|0");
        EXPECT_TRUE(owner.actions.isEmpty());
        EXPECT_FALSE(thumb.XisPressed());
    }
    XControlSliderThumb locked(XTHUMB_UP_ARROW, &owner, true);
    locked.mouseDown(xevent(locked, C_left));
    locked.mouseDrag(xevent(locked, C_left, { 0.0f, 5.0f }));
    locked.mouseUp(xevent(locked, C_left));
    // The list was already empty after the loop, so anything found here would come from the locked
    // thumb's plain gesture.
    EXPECT_TRUE(owner.actions.isEmpty());
    EXPECT_FALSE(locked.XisPressed());
}

TEST_F(XControlSliderThumbTest, AKnobTakesOnlyPointsInsideItsCircle)
{
    XControlSliderThumb knob(XTHUMB_ROUND_KNOB, &owner, false);
    XControlSliderThumb bar(XTHUMB_LEVEL_BAR, &owner, false);
    knob.XsetSize(40, 40);
    bar.XsetSize(40, 40);
    EXPECT_TRUE(knob.hitTest(20, 20));
    // The centre is (20, 20) and the radius 20, so this point at distance 19 is just inside.
    EXPECT_TRUE(knob.hitTest(20, 1));
    EXPECT_FALSE(knob.hitTest(20, 0)); // distance 20 is not below the radius
    EXPECT_FALSE(knob.hitTest(2, 2));  // a corner of the square
    EXPECT_TRUE(bar.hitTest(0, 0));
}

TEST_F(XControlSliderThumbTest, DrawingFollowsKindPositionAndSelection)
{
    auto picture = [](XControlSliderThumb& thumb) {
        // The image starts fully transparent, so alpha 0 in a later check means that nothing was
        // painted there.
        juce::Image image(juce::Image::ARGB, thumb.XgetWidth(), thumb.XgetHeight(), true);
        juce::Graphics g(image);
        thumb.paint(g);
        return image;
    };
    // A knob at position 0.5 points straight up: the indicator is centred at the top.
    XControlSliderThumb knob(XTHUMB_ROUND_KNOB, &owner, false);
    knob.XsetSize(48, 48);
    knob.position = 0.5f;
    auto image = picture(knob);
    // The centre is (24, 24), so this pixel lies 20 above it, near the rim. Pixel (38, 38) below
    // is 14 right and 14 down, about the same distance on the diagonal.
    EXPECT_EQ(image.getPixelAt(24, 4), juce::Colours::green);
    knob.position = 0.0f; // the maximum: lower right
    image = picture(knob);
    EXPECT_NE(image.getPixelAt(24, 4), juce::Colours::green);
    EXPECT_EQ(image.getPixelAt(38, 38), juce::Colours::green);

    // The level line rises with the position.
    XControlSliderThumb bar(XTHUMB_LEVEL_BAR, &owner, false);
    bar.XsetSize(10, 102);
    bar.position = 0.75f;
    image = picture(bar);
    // At 0.75 the line stands a quarter of the height below the top: 0.25 * 102 is about row 25.
    // Row 60 stays empty.
    EXPECT_EQ(image.getPixelAt(5, 25), juce::Colours::green);
    EXPECT_EQ(image.getPixelAt(5, 60).getAlpha(), 0);

    // Step buttons: dark slate grey when chosen, black otherwise; arrows fill their triangle.
    XControlSliderThumb step(XTHUMB_STEP_5X, &owner, false);
    step.XsetSize(30, 20);
    EXPECT_EQ(picture(step).getPixelAt(2, 10), juce::Colours::black);
    step.selected = true;
    EXPECT_EQ(picture(step).getPixelAt(2, 10), juce::Colours::darkslategrey);
    XControlSliderThumb up(XTHUMB_UP_ARROW, &owner, false);
    up.XsetSize(30, 30);
    image = picture(up);
    EXPECT_EQ(image.getPixelAt(15, 20), juce::Colours::darkslategrey);
    EXPECT_EQ(image.getPixelAt(3, 3).getAlpha(), 0);
}
