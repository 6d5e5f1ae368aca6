// The display in a real window under the virtual display, driven by xdotool as a user would: drags
// in swipe mode, rubber bands and Ctrl with the wheel. All input runs in one test so that nothing
// else moves the shared pointer meanwhile.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/support/XTestWindow.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/container/XNamedContainer.h"
#include "object/XObjectIDTable.h"

namespace
{
struct XWindowPageView : XGUISizableComponent
{
    explicit XWindowPageView(XComponent* model) : XGUISizableComponent(model) {}
};

const XClassCreator C_windowCreators[] = {
    { "XGUIDrawingRectangleComponent", &XDataCreator<XWindowPageView, XComponent>::C_creator },
};

struct XOwner : XSelectableDisplayListener
{
    void XdisplaySelectedRequest(XBaseContainer*) override { events.add("selected"); }
    void XdisplayPresetModifiedRequest(unsigned short) override {}
    void XdisplaySwipeRequest(DormekSwipeType swipe) override { events.add("swipe " + juce::String((int) swipe)); }
    void XdisplayZoomChangeRequest(float step) override { events.add("zoom " + juce::String(step, 2)); }
    juce::StringArray events;
};
} // namespace

TEST(XSelectableDisplayWindowTest, SwipesBandsAndZoomFromRealInput)
{
    DZ_RUN_AS_WINDOW_TEST();
    XObjectIDTable::XregisterCreators(C_windowCreators, 1);

    XUndoableContainer page;
    const auto add = [&page](int x, int y, int w, int h) {
        auto model = XmakeSizableModel(x, y, w, h, 0);
        model->guiObjectID = 501311;
        page.XaddChild(model.release());
    };
    add(100, 100, 50, 50); // inside the bands below
    add(150, 130, 50, 50); // overlapped by them
    XSelectableDisplay display(&page);
    display.XinstantiateContainerGUIComponent();
    XOwner owner;
    display.displayListeners.add(&owner);

    // The bottom-right corner of the 1280 x 1024 screen: the panel window that the application
    // tests show meanwhile (800 x 480, centred) would take the input there; without a window
    // manager staying on top cannot be asked for.
    const juce::Point<int> origin(870, 760);
    display.setBounds(origin.x, origin.y, 400, 260);
    display.setAlwaysOnTop(true);
    display.addToDesktop(0);
    display.setVisible(true);
    ASSERT_TRUE(XwaitForMessages([&] { return display.isShowing() && display.getPeer() != nullptr; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

    const auto drag = [&](int x, int y, int dx, int dy) {
        const auto s = origin + juce::Point<int>(x, y);
        return Xxdotool({ "mousemove", juce::String(s.x), juce::String(s.y), "mousedown", "1", "mousemove",
                          juce::String(s.x + dx / 2), juce::String(s.y + dy / 2), "mousemove",
                          juce::String(s.x + dx), juce::String(s.y + dy), "mouseup", "1" });
    };

    // Swipe mode: 49/49 nothing, then 50 right 10 up, 60 left 60 down, 80 up.
    display.swipeMode = true;
    ASSERT_TRUE(drag(200, 150, 49, 49));
    ASSERT_TRUE(drag(200, 150, 50, -10));
    ASSERT_TRUE(drag(200, 150, -60, 60));
    ASSERT_TRUE(drag(200, 200, 0, -80));
    ASSERT_TRUE(XwaitForMessages([&] { return owner.events.size() >= 3; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(owner.events, juce::StringArray({ "swipe 3", "swipe 1", "swipe 0" }));
    EXPECT_TRUE(display.XgetComponentSelection().isEmpty());

    // Rubber bands: down selects the enclosed view, up also the overlapped one, 100 x 9 nothing.
    display.swipeMode = false;
    struct Band { int x, y, dx, dy, selected; };
    const Band bands[] = { { 90, 90, 80, 80, 1 }, { 90, 170, 80, -80, 2 }, { 90, 90, 100, 9, 0 } };
    for (const auto& b : bands)
    {
        owner.events.clear();
        ASSERT_TRUE(drag(b.x, b.y, b.dx, b.dy));
        ASSERT_TRUE(XwaitForMessages([&] { return owner.events.contains("selected"); }));
        EXPECT_EQ(display.XgetComponentSelection().size(), b.selected) << b.dx << "," << b.dy;
    }

    // Ctrl and one wheel step up: one +0.01.
    owner.events.clear();
    const auto c = origin + juce::Point<int>(300, 250);
    ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(c.x), juce::String(c.y), "keydown", "ctrl", "click", "4",
                           "keyup", "ctrl" }));
    ASSERT_TRUE(XwaitForMessages([&] { return !owner.events.isEmpty(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(owner.events, juce::StringArray({ "zoom 0.01" }));
    display.removeFromDesktop();
}
