// The display in a real window under the virtual display, driven by xdotool as a user would: drags
// in swipe mode, rubber bands and Ctrl with the wheel. All input runs in one test so that nothing
// else moves the shared pointer meanwhile.
//
// The virtual display runs no window manager, so the window-manager atoms that the toolkit looks up
// (without creating them) when its display connection opens do not exist, and putting a window on
// screen fails. The test therefore creates those atoms (xprop), keeps them alive through its own
// connection, and runs the window part in a child of itself that opens its connection afterwards.
#include <gtest/gtest.h>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "tests/support/XTestTools.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/container/XNamedContainer.h"
#include "model/object/XObjectIDTable.h"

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

bool XhaveXTools()
{
    return juce::File("/usr/bin/xdotool").existsAsFile() && juce::File("/usr/bin/xprop").existsAsFile()
           && juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty();
}

const char* const C_childVariable = "DZ_WINDOW_TEST_CHILD";

/** Runs xdotool with the words; true when it succeeded. */
bool Xxdotool(const juce::StringArray& words)
{
    juce::StringArray command { "xdotool" };
    command.addArray(words);
    juce::String output;
    return XrunTestTool(command, juce::File::getSpecialLocation(juce::File::tempDirectory), output);
}
} // namespace

TEST(XSelectableDisplayWindowTest, SwipesBandsAndZoomFromRealInput)
{
    if (!XhaveXTools())
        GTEST_SKIP() << "xdotool, xprop or a display is missing (scripts/deps.sh installs them)";
    if (juce::SystemStats::getEnvironmentVariable(C_childVariable, {}) != "1")
    {
        // Hold a connection, so the atoms made now outlive the tools that make them.
        ASSERT_GT(juce::Desktop::getInstance().getDisplays().displays.size(), 0);
        juce::String output;
        const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
        for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS" })
            ASSERT_TRUE(XrunTestTool({ "xprop", "-root", "-f", "DZ_TEST_ATOM", "32a", "-set", "DZ_TEST_ATOM", atom },
                                     folder, output))
                << atom;
        const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
        const bool passed = XrunTestTool({ "env", juce::String(C_childVariable) + "=1", self,
                                           "--gtest_filter=XSelectableDisplayWindowTest.*" },
                                         folder, output, 120000);
        EXPECT_TRUE(passed && output.contains("[  PASSED  ] 1 test")) << output;
        return;
    }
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
