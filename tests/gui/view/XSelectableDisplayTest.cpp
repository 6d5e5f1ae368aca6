#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/support/XTestLogCapture.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/container/XNamedContainer.h"
#include "model/object/XObjectIDTable.h"

namespace
{
/** The view class the factory makes for the test models. */
struct XTestPageView : XGUISizableComponent
{
    explicit XTestPageView(XComponent* model) : XGUISizableComponent(model) {}
};

constexpr DormekObjectID C_viewID = 501311; // a rectangle drawing's view row

const XClassCreator C_testCreators[] = {
    { "XGUIDrawingRectangleComponent", &XDataCreator<XTestPageView, XComponent>::C_creator },
};

struct XOwnerRecorder : XSelectableDisplayListener
{
    void XdisplaySelectedRequest(XBaseContainer*) override { events.add("selected"); }
    void XdisplayPresetModifiedRequest(unsigned short id) override { events.add("preset " + juce::String(id)); }
    void XdisplaySwipeRequest(DormekSwipeType swipe) override { events.add("swipe " + juce::String((int) swipe)); }
    void XdisplayZoomChangeRequest(float step) override { events.add("zoom " + juce::String(step, 2)); }
    juce::StringArray events;
};

/** A page (a real undoable container) with models, and its display. */
class XSelectableDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override { XObjectIDTable::XregisterCreators(C_testCreators, 1); }

    XSizableComponent* add(int x, int y, int w, int h, int order = -1, DormekObjectID view = C_viewID)
    {
        auto model = XmakeSizableModel(x, y, w, h, 0);
        model->displayOrder = order;
        model->guiObjectID = view;
        page.XaddChild(model.get());
        return model.release();
    }

    XGUISizableComponent* viewOf(XSizableComponent* model)
    {
        return dynamic_cast<XGUISizableComponent*>(display->XgetChildComponent(model->componentID));
    }

    void makeDisplay()
    {
        display = std::make_unique<XSelectableDisplay>(&page);
        display->XinstantiateContainerGUIComponent();
        display->displayListeners.add(&owner);
    }

    juce::StringArray selectedBoxes() const
    {
        juce::StringArray boxes;
        for (auto* view : display->XgetComponentSelection())
            boxes.add(view->XgetBox().toString());
        return boxes;
    }

    /** A left press at down and release at down + (dx, dy), as the display receives them. */
    void pressAndRelease(juce::Point<float> down, float dx, float dy)
    {
        const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        display->mouseDown(XmakeMouseEvent(*display, left, down, down));
        display->mouseUp(XmakeMouseEvent(*display, left, down, down + juce::Point<float>(dx, dy)));
    }

    XUndoableContainer page;
    std::unique_ptr<XSelectableDisplay> display;
    XOwnerRecorder owner;
};
} // namespace

TEST_F(XSelectableDisplayTest, ViewsInDisplayOrderSkippingAGapAndChildrenWithoutAView)
{
    XTestLogCapture log;
    add(0, 0, 20, 20, 3);
    add(30, 0, 20, 20, 0);
    add(60, 0, 20, 20, 1);
    add(90, 0, 20, 20, 4, XBaseObject::C_noObjectID); // no view
    makeDisplay();

    juce::StringArray boxes;
    for (auto* child : display->XgetChildren())
        boxes.add(dynamic_cast<XGUISizableComponent*>(child)->getBounds().toString());
    EXPECT_EQ(boxes, juce::StringArray({ "30 0 20 20", "60 0 20 20", "0 0 20 20" }));
    EXPECT_EQ(log.count("No child of display order 2"), 1);
    page.name = "Home";
    EXPECT_EQ(display->XgetDisplayName(), "Home");
    EXPECT_EQ(XSelectableDisplay(nullptr).XgetDisplayName(), "No Name");
}

TEST_F(XSelectableDisplayTest, SwipeModeTurnsPressAndReleaseIntoSwipesOnly)
{
    add(0, 0, 400, 400);
    makeDisplay();
    display->swipeMode = true;
    struct Case { float dx, dy; const char* swipe; };
    const Case cases[] = { { 49, 49, "" }, { 50, -10, "swipe 3" }, { -60, 60, "swipe 1" }, { 0, -80, "swipe 0" } };
    for (const auto& c : cases)
    {
        owner.events.clear();
        pressAndRelease({ 200, 200 }, c.dx, c.dy);
        EXPECT_EQ(owner.events.joinIntoString("|"), c.swipe) << c.dx << "," << c.dy;
        EXPECT_FALSE(display->XgetRubberBand().isShowing());
        EXPECT_TRUE(display->XgetComponentSelection().isEmpty());
    }
}

TEST_F(XSelectableDisplayTest, RubberBandDownSelectsEnclosedUpAlsoOverlapped)
{
    add(100, 100, 50, 50); // wholly inside the band
    add(150, 130, 50, 50); // overlapped by it
    add(400, 400, 50, 50); // away
    makeDisplay();
    struct Case { juce::Point<float> press; float dx, dy; const char* selected; };
    const Case cases[] = {
        { { 90, 90 }, 80, 80, "100 100 50 50" },
        { { 90, 170 }, 80, -80, "100 100 50 50|150 130 50 50" },
        { { 90, 90 }, 100, 9, "" },
    };
    for (const auto& c : cases)
    {
        display->XguiComponentMultipleSelectRequestHandler(display->XgetChildren()[2]); // cleared by the release
        owner.events.clear();
        pressAndRelease(c.press, c.dx, c.dy);
        EXPECT_EQ(selectedBoxes().joinIntoString("|"), c.selected) << c.dx << "," << c.dy;
        EXPECT_EQ(owner.events, juce::StringArray({ "selected" }));
        for (auto* child : display->XgetChildren())
        {
            auto* view = dynamic_cast<XGUISizableComponent*>(child);
            EXPECT_EQ(view->XgetSelectState(), display->XgetComponentSelection().contains(view));
        }
    }
}

TEST_F(XSelectableDisplayTest, CtrlWheelStepsZoom)
{
    makeDisplay();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.2f;
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    display->mouseWheelMove(XmakeMouseEvent(*display, ctrl), wheel);
    display->mouseWheelMove(XmakeMouseEvent(*display, juce::ModifierKeys()), wheel); // to the parent
    wheel.isInertial = true;
    display->mouseWheelMove(XmakeMouseEvent(*display, ctrl), wheel); // ignored
    EXPECT_EQ(owner.events, juce::StringArray({ "zoom 0.01" }));
}

TEST_F(XSelectableDisplayTest, ViewsFollowTheModelAndUndoneDeletionsComeBackSelected)
{
    auto* first = add(0, 0, 20, 20);
    auto* second = add(30, 0, 20, 20);
    auto* third = add(60, 0, 20, 20);
    makeDisplay();
    ASSERT_EQ(display->XgetChildren().size(), 3);

    // A removed model child takes its selected view with it.
    display->XguiComponentSingleSelectRequestHandler(viewOf(third));
    ASSERT_EQ(display->XgetComponentSelection().size(), 1);
    page.XremoveChild(third);
    EXPECT_EQ(display->XgetChildren().size(), 2);
    EXPECT_TRUE(display->XgetComponentSelection().isEmpty());

    // Two children deleted in one group and undone come back selected, exactly those two.
    display->XguiComponentSingleSelectRequestHandler(viewOf(first));
    const unsigned short idFirst = first->componentID, idSecond = second->componentID;
    page.XpushUndoBufferStart();
    page.groupHold = true;
    page.XremoveChild(first);
    page.XremoveChild(second);
    page.groupHold = false;
    EXPECT_TRUE(display->XgetChildren().isEmpty());
    page.XperformUndoAction();
    ASSERT_EQ(display->XgetChildren().size(), 2);
    juce::Array<unsigned short> selectedIDs;
    for (auto* view : display->XgetComponentSelection())
        selectedIDs.add(static_cast<XBaseObject*>(view)->componentID);
    selectedIDs.sort();
    EXPECT_EQ(selectedIDs, (juce::Array<unsigned short> { juce::jmin(idFirst, idSecond), juce::jmax(idFirst, idSecond) }));

    // A view added later sees the display's mode; a moved model moves its view.
    display->XsetGUIContainerMode(XGUI_CONTROL_MODE);
    auto* late = add(200, 200, 30, 30);
    ASSERT_NE(viewOf(late), nullptr);
    EXPECT_EQ(viewOf(late)->XgetGUIOperatingMode(), XGUI_CONTROL_MODE);
    late->x = 250;
    late->sendChangeMessage();
    EXPECT_TRUE(XwaitForMessages([&] { return viewOf(late)->getX() == 250; }));

    // Clearing a page being discarded empties the model and the display.
    display->XclearAllComponents();
    EXPECT_TRUE(display->XgetChildren().isEmpty());
    EXPECT_TRUE(page.XgetChildren().isEmpty());
}

TEST_F(XSelectableDisplayTest, PresetRequestsReachTheOwnersEvenWithNothingSelected)
{
    makeDisplay();
    display->XguiComponentCopyValueToPresetRequestHandler(3);
    display->XguiComponentRemovePresetRequestHandler(200);
    EXPECT_EQ(owner.events, juce::StringArray({ "preset 3", "preset 200" }));
}
