// A vertical slider in a real window under the virtual display, bound to a parameter of a
// simulated Kaltor device on loopback: a real press and drag past the top of the rail sends the
// maximum as a Set frame, the values leave in drag order, and an Update from the device moves the
// thumb to the other end and sends nothing back.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>

#include "gui/control/XGUIControlDialComponent.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlDialComponent.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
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
} // namespace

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
