// The setup screen base bound to real physical devices: one listing however often it is
// activated, a second device replacing the first, a destroyed device unbinding it, and the four
// status notifications repainting the screen in a real window.
#include <gtest/gtest.h>

#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"

namespace
{
using XPlainDevice = XTileDevice<XBrivantaDeviceProxy, XBrivantaDSPPhysicalDevice>;

/** Counts what it paints. */
struct XCountingScreen : XDeviceSetupScreen
{
    void paint(juce::Graphics& g) override
    {
        // Tests compare this count before and after an event and never with an exact number, since
        // one change may lead to several paints.
        ++paints;
        g.fillAll(juce::Colours::grey);
    }
    int paints = 0;
};
} // namespace

TEST(XDeviceSetupScreen, BindsToOneDeviceAtATimeAndLetsGoOfADestroyedOne)
{
    XCountingScreen screen;
    // Held by pointer so that it can be destroyed in mid-test while the screen is still bound to
    // it.
    auto first = std::make_unique<XPlainDevice>("Hall A");
    XPlainDevice second("Hall B");

    screen.XactivateScreen(first->device.get());
    screen.XactivateScreen(first->device.get());
    // Two activations leave one listener, so the single deactivation below is enough to bring the
    // count to 0.
    EXPECT_EQ(first->device->XgetStatusListeners().size(), 1);
    screen.XdeActivateScreen();
    EXPECT_EQ(first->device->XgetStatusListeners().size(), 0);
    EXPECT_EQ(screen.XgetBoundDevice(), nullptr);

    screen.XactivateScreen(first->device.get());
    screen.XactivateScreen(second.device.get());
    // The first device loses its listener without an explicit deactivation; activating another
    // device does it.
    EXPECT_EQ(first->device->XgetStatusListeners().size(), 0);
    EXPECT_EQ(second.device->XgetStatusListeners().size(), 1);
    EXPECT_EQ(screen.XgetBoundDevice(), second.device.get());

    screen.XactivateScreen(first->device.get());
    first.reset(); // the device tells the screen, which unbinds
    EXPECT_EQ(screen.XgetBoundDevice(), nullptr);
    screen.XdeActivateScreen(); // a later Done or tab change is harmless
    // The second device was released when the first was activated again, so the destruction of the
    // first leaves no listener here either.
    EXPECT_EQ(second.device->XgetStatusListeners().size(), 0);
}

TEST(XDeviceSetupScreen, AScreenWhoseDeviceWasDestroyedDeactivatesEmpty)
{
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    XDeviceSetupGeneralScreen screen;
    auto device = std::make_unique<XPlainDevice>("Hall A");
    device->setOnline(true);
    screen.XactivateScreen(device->device.get());
    screen.buttonClicked(&screen.modifyButton);
    // The name is shown before the device goes, so the empty text below is a result of the
    // destruction.
    EXPECT_EQ(screen.nameEditor.getText(), "Hall A");
    device.reset();
    EXPECT_EQ(screen.XgetBoundDevice(), nullptr);
    EXPECT_FALSE(screen.editingName);
    EXPECT_EQ(screen.nameEditor.getText(), "");
    screen.XdeActivateScreen();
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}

TEST(XDeviceSetupScreenWindow, EachStatusNotificationRepaintsWhicheverDeviceSendsIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    XCountingScreen screen;
    XSetupScreenHost host(screen);
    screen.setSize(400, 200);
    // Both devices are declared after the screen and are destroyed before it. The deactivation at
    // the end unbinds the screen while its device still exists.
    XPlainDevice bound("Hall A"), other("Hall B");
    screen.XactivateScreen(bound.device.get());
    ASSERT_TRUE(XshowTestWindow(host, 40, 40));
    // The first paint belongs to the window being shown and must be over before any paint is
    // counted for a notification.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.paints > 0; }));

    const std::vector<std::pair<const char*, std::function<void()>>> notifications = {
        { "online", [&] { bound.setOnline(true); } },
        { "status flags", [&] { bound.setStatus(0x10); } },
        { "local status flags", [&] { bound.setLocalStatus(0x02); } },
        { "network test result", [&] { screen.XdeviceNetworkTestResultChangedHandler(other.device.get()); } },
    };
    for (const auto& [name, send] : notifications)
    {
        // The condition is never true, so messages run for the full 100 ms. A paint left over from
        // the previous notification would otherwise be counted for the next one.
        XwaitForWindowMessages([] { return false; }, 100); // pending paints settle
        const int before = screen.paints;
        send();
        EXPECT_TRUE(XwaitForWindowMessages([&] { return screen.paints > before; })) << name;
    }
    screen.XdeActivateScreen();
}
