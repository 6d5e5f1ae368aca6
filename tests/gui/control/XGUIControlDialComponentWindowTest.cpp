// Dials in a real window under the virtual display. A page with one dial of every kind, put into
// its window after its views were built (as the panel does when it shows a page): each kind draws
// its knob, bar, thumb, arrows, option box or button (a reference picture taken from the display)
// and takes a real press, drag, tap or pick, sending the value its geometry gives. And a vertical
// slider bound to a parameter of a simulated Kaltor device on loopback: a real press and drag past
// the top of the rail sends the maximum as a Set frame, the values leave in drag order, and an
// Update from the device moves the thumb to the other end and sends nothing back.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>

#include "gui/control/XControlDisplay.h"
#include "gui/control/XGUIControlDialComponent.h"
#include "gui/view/XViewObjectCreators.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlDialComponent.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/control/XControlPageTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"

using namespace proxy_test;

namespace
{
constexpr long long C_deviceKey = 0x0001000000000D01LL;

/** The value of each Set frame of the target, in order. */
std::vector<int> setValues(KaltorValueDevice& device, const std::string& target)
{
    std::vector<int> values;
    for (auto& frame : device.framesOf(device.control, "Set", target))
    {
        const auto colon = frame.rfind(':');
        values.push_back(std::atoi(frame.substr(colon + 1).c_str()));
    }
    return values;
}

/** What a finger does on a dial, at a point of the dial's own area. */
struct XGesture
{
    enum Kind { drag, taps, pick } kind = drag;
    juce::Point<int> at;
    /** drag: how far the finger moves from the press before it lifts. */
    juce::Point<int> by;
    /** taps: further points tapped after the first; pick: the keys pressed once the list is open. */
    std::vector<juce::Point<int>> thenAt;
    juce::StringArray keys;
};

/** One dial of the page: its kind, place, range and value, the gesture, and the value the gesture
    sends: worked out from the dial's layout and the grip rules (fine factor 8 on the level bar). */
struct XDialCase
{
    const char* name;
    int style;
    juce::Rectangle<int> bounds;
    int minimum, maximum, start;
    XGesture gesture;
    int sent;
    std::function<void(XControlDialComponent&)> set = {};
};

const std::vector<XDialCase>& dialCases()
{
    using G = XGesture;
    using D = XGUIControlDialComponent;
    static const std::vector<XDialCase> cases {
        // Knob 74 px on a rail of 85: starts at y 45; up 20 px reaches 22 px from the top.
        { "round dial", D::C_roundDial, { 10, 10, 80, 110 }, -100, 100, 0, { G::drag, { 40, 40 }, { 0, -20 } }, 48 },
        // Thumb 26 x 18 at y 81 on a travel of 157.
        { "vertical slider", D::C_verticalSlider, { 100, 10, 50, 200 }, -50, 50, 0, { G::drag, { 25, 90 }, { 0, -30 } }, 19 },
        // One pixel on a travel of 170 over 200 values: the share 1.18 truncates to 1, above -100.
        { "horizontal slider", D::C_horizontalSlider, { 220, 10, 200, 60 }, -100, 100, -100, { G::drag, { 15, 20 }, { 1, 0 } }, -99 },
        // The level bar divides a single press's drag by 8: 80 px up move it 10 of its 52.
        { "text dial", D::C_textDial, { 220, 150, 120, 60 }, 0, 100, 0, { G::drag, { 112, 30 }, { 0, -80 } }, 19 },
        { "up/down dial", D::C_upDownDial, { 430, 10, 150, 50 }, 0, 20, 5, { G::taps, { 17, 25 } }, 6 },
        // x10 chosen first, then the up arrow: ten steps.
        { "up/down dial with scale", D::C_upDownScaleDial, { 430, 70, 150, 80 }, -100, 100, 0,
          { G::taps, { 123, 65 }, {}, { { 17, 28 } } }, 10 },
        { "option box", D::C_optionBox, { 430, 160, 150, 40 }, 0, 4, 0,
          { G::pick, { 75, 20 }, {}, {}, { "Down", "Down", "Return" } }, 2,
          [](XControlDialComponent& d) { d.optionLabel = "Low,Mid,High"; } },
        // The bar starts 72 px in of its 144; 36 px further is three quarters.
        { "compact dial", D::C_compactDial, { 430, 210, 150, 40 }, 0, 1000, 500, { G::drag, { 75, 20 }, { 36, 0 } }, 750 },
        // Thumb 26 x 15 at the top of a travel of 160.
        { "vertical custom slider", D::C_verticalCustomSlider, { 160, 10, 50, 200 }, 0, 100, 100,
          { G::drag, { 25, 10 }, { 0, 40 } }, 75,
          [](XControlDialComponent& d) { d.knobColour = "teal"; d.railColour = "black"; } },
        // Thumb 15 wide at x 92 on a travel of 179.
        { "horizontal custom slider", D::C_horizontalCustomSlider, { 220, 80, 200, 60 }, -20, 20, 0,
          { G::drag, { 99, 20 }, { -50, 0 } }, -12,
          [](XControlDialComponent& d) { d.knobColour = "orange"; d.railColour = "navy"; } },
        // The sideways part of the drag is ignored.
        { "custom round dial", D::C_customRoundDial, { 10, 130, 80, 110 }, 0, 100, 100, { G::drag, { 40, 40 }, { 30, 40 } }, 52,
          [](XControlDialComponent& d) { d.knobColour = "navy"; d.railColour = "gold"; } },
        { "radio button", D::C_radioButton, { 350, 150, 70, 40 }, 0, 100, 10, { G::taps, { 35, 20 } }, 20,
          [](XControlDialComponent& d) { d.targetValue = 20; d.radioLabel = "Scene"; } },
    };
    return cases;
}

/** The gesture on the screen, the dial's area starting at origin; pauses as a finger does. A drag
    lifts only once sent() holds (or after a while): a report still waiting in the drag filter when
    the finger lifts is dropped, and a slow machine may not have delivered the last one yet. Taps
    and picks wait past the double-press time after. */
bool perform(const XGesture& gesture, juce::Point<int> origin, const std::function<bool()>& sent)
{
    const auto at = origin + gesture.at;
    juce::StringArray words { "mousemove", juce::String(at.x), juce::String(at.y), "sleep", "0.2" };
    if (gesture.kind == XGesture::drag)
    {
        words.addArray({ "mousedown", "1" });
        for (int step = 1; step <= 8; ++step)
            words.addArray({ "mousemove", juce::String(at.x + gesture.by.x * step / 8),
                             juce::String(at.y + gesture.by.y * step / 8), "sleep", "0.03" });
        if (!Xxdotool(words))
            return false;
        XwaitForWindowMessages(sent, 5000);
        return Xxdotool({ "mouseup", "1", "sleep", "0.6" });
    }
    if (gesture.kind == XGesture::pick)
    {
        // The keys go to the list once it is open: a slow display opens it later than any pause.
        words.addArray({ "click", "1" });
        if (!Xxdotool(words))
            return false;
        XwaitForWindowMessages([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; },
                               5000);
        juce::StringArray keys { "sleep", "0.3" };
        for (const auto& key : gesture.keys)
            keys.addArray({ "key", key, "sleep", "0.2" });
        keys.addArray({ "sleep", "0.6" });
        return Xxdotool(keys);
    }
    words.addArray({ "click", "1", "sleep", "0.6" });
    for (auto next : gesture.thenAt)
    {
        next += origin;
        words.addArray({ "mousemove", juce::String(next.x), juce::String(next.y), "sleep", "0.2", "click", "1" });
    }
    words.addArray({ "sleep", "0.6" });
    return Xxdotool(words);
}
} // namespace

TEST(XGUIControlDialComponentWindowTest, EveryDialKindDrawsItsGripAndSendsTheValueItsGestureGives)
{
    DZ_RUN_AS_WINDOW_TEST();

    XGUIConstant::XinitializeConstant();
    XViewObjectCreators::Xregister();
    auto page = control_test::makeKaltorPage();
    page->XsetContainerSize(600, 260);
    std::vector<std::unique_ptr<XParameterDefinition>> definitions;
    std::vector<XControlDialComponent*> dials;
    unsigned short id = 1;
    for (const auto& c : dialCases())
    {
        auto* dial = dynamic_cast<XControlDialComponent*>(XBaseObject::XcreateObject(112000, nullptr, nullptr));
        ASSERT_NE(dial, nullptr);
        definitions.push_back(std::make_unique<XParameterDefinition>());
        control_test::setRange(*definitions.back(), c.minimum, c.maximum, 1, 0, 0);
        dial->componentID = id;
        dial->displayOrder = id++ - 1;
        dial->dialType = c.style;
        dial->x = c.bounds.getX();
        dial->y = c.bounds.getY();
        dial->width = c.bounds.getWidth();
        dial->height = c.bounds.getHeight();
        dial->componentColour = "lightgrey";
        dial->textColour = "black";
        dial->cachedParameterDefinition = definitions.back().get();
        dial->dataMode = DORMEK_DATA_OFFLINE; // a design without devices: no offline cover
        if (c.set)
            c.set(*dial);
        dial->forceSend = true; // the value text is made even where the start is the initial 0
        dial->XupdateNetworkDSPValue(c.start);
        dial->forceSend = false;
        page->XaddChild(dial);
        dials.push_back(dial);
    }

    // The views are built first and the page then goes into its window, as when the panel shows it.
    XControlDisplay display(page.get());
    display.XinstantiateContainerGUIComponent();
    display.setSize(600, 260);
    const juce::Point<int> origin(200, 200);
    ASSERT_TRUE(XshowTestWindow(display, origin.x, origin.y));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(500);

    Display* connection = XRunningPanel::x11().open(nullptr);
    ASSERT_NE(connection, nullptr);
    const juce::Image picture = XRunningPanel::XreadWindowPixels(
        connection, (Window) (juce::pointer_sized_int) display.getPeer()->getNativeHandle());
    XRunningPanel::x11().closeDisplay(connection);
    ASSERT_TRUE(picture.isValid());
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(picture, "tests/gui/control/XGUIControlDialKinds.png", 300, message)) << message;

    for (size_t i = 0; i < dialCases().size(); ++i)
    {
        const auto& c = dialCases()[i];
        const auto sent = [&] { return dials[i]->displayRawValue == c.sent; };
        ASSERT_TRUE(perform(c.gesture, origin + c.bounds.getPosition(), sent)) << c.name;
        XwaitForWindowMessages(sent, 3000);
        EXPECT_EQ(dials[i]->displayRawValue, c.sent) << c.name;
    }
    display.removeFromDesktop();
}

TEST(XGUIControlDialComponentWindowTest, DragPastTheRailSendsTheMaximumAndAnUpdateMovesTheThumbBack)
{
    DZ_RUN_AS_WINDOW_TEST();

    XTestAppFolder folder;
    XGUIConstant::XinitializeConstant();
    KaltorValueNetwork network;
    KaltorValueDevice device { C_deviceKey };
    device.announce();
    XParameterDefinition definition;
    control_test::setRange(definition, 0, 100, 1, 0, 0);

    XControlDialComponent dial;
    dial.XobjectInitialize();
    dial.dialType = XGUIControlDialComponent::C_verticalSlider;
    dial.width = 60;
    dial.height = 200;
    dial.cachedParameterDefinition = &definition;
    control_test::bind(dial, kaltorParameter(C_deviceKey, 2));
    ASSERT_TRUE(dial.xremapAllDSPProxy());
    auto* proxy = dial.proxyList[0];
    const auto target = dynamic_cast<XDSPDormekParameterID&>(*dial.parameterList[0]).controlString.toStdString();

    // The device reports 0: the widget comes online (no cover) at the bottom of its rail.
    network.manager->XqueueSubscriptionMessage(proxy->XholdDeviceIDCache(), juce::StringArray(juce::String(target)),
                                               true);
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    ASSERT_TRUE(waitFor([&] { return device.update.connections() >= 1; }));
    device.update.push(kaltor_wire::numericFrame("Update", { { target, "0" } }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dial.onlineState; }));

    XGUIControlDialComponent view(&dial);
    view.XobjectInitialize();
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    juce::Component window;
    window.setSize(100, 240);
    window.addAndMakeVisible(view);
    view.XinstantiateGUIChildObject();
    const juce::Point<int> origin(1000, 700);
    ASSERT_TRUE(XshowTestWindow(window, origin.x, origin.y));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return view.XgetShownPosition() != XGUIControlDialComponent::C_noShownPosition; }));
    auto* thumb = view.XgetMainThumb();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(view.XgetOfflineOverlay() == nullptr || !view.XgetOfflineOverlay()->isShowing(), true);
    const int bottom = thumb->getY();

    // Press on the thumb and drag 400 pixels up in steps, well past the top of the rail.
    const auto start = origin + view.getPosition() + thumb->getBounds().getCentre();
    juce::StringArray words { "mousemove", juce::String(start.x), juce::String(start.y), "mousedown", "1" };
    for (int step = 1; step <= 8; ++step)
        words.addArray({ "mousemove", juce::String(start.x), juce::String(start.y - 50 * step), "sleep", "0.03" });
    words.addArray({ "mouseup", "1" });
    ASSERT_TRUE(Xxdotool(words));
    ASSERT_TRUE(XwaitForWindowMessages([&] {
        const auto values = setValues(device, target);
        return !values.empty() && values.back() == 100;
    }));
    ASSERT_TRUE(waitIdle(proxy));
    const auto sent = setValues(device, target);
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end())); // in drag order
    EXPECT_LE(sent.size(), 9u);                            // coalesced, never more than the reports
    ASSERT_TRUE(XwaitForWindowMessages([&] { return thumb->getY() == 3; }));

    // The device sets 0: the thumb goes back to the bottom and nothing is sent back.
    device.update.push(kaltor_wire::numericFrame("Update", { { target, "0" } }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return thumb->getY() == bottom; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    ASSERT_TRUE(waitIdle(proxy));
    EXPECT_EQ(setValues(device, target).size(), sent.size());
    EXPECT_EQ(dial.displayRawValue, 0);

    window.removeFromDesktop();
    XProxyProcessorPool::XdeleteInstance();
}
