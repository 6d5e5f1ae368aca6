// The forced-Dante setup dialog: its five tabs, only the current tab's screen bound (the tab bar's
// tab kept from one opening to the next, Done, a window closed without Done, the device's
// destruction); and in a real window the installer opens an offline and an online device from
// their tiles, edits the Dante address with xdotool, and a valid Apply reaches a Brivanta device
// simulated on loopback as one Ethernet command carrying the typed Dante values.
#include <gtest/gtest.h>

#include <cstring>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/dialog/XDeviceForceDanteSetupDialog.h"
#include "gui/dialog/XDeviceSetupCardConfigScreen.h"
#include "gui/dialog/XDeviceSetupForceDanteNetworkScreen.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "gui/network/XNVDeviceGUIComponent.h"
#include "gui/toolkit/XModalDialog.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "net/XBrivantaService.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/gui/dialog/XForceDanteTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/support/XRecordingProxy.h"

namespace
{
using XDialog = XDeviceForceDanteSetupDialog;
using XRecordedDevice = XForceDanteDevice<Recording<XBrivantaDeviceProxy>, XBrivantaPhysicalDevice>;

struct XForceDanteDialogTest : ::testing::Test
{
    void SetUp() override
    {
        XGUIConstant::XinitializeConstant();
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    }
    void TearDown() override
    {
        XcloseSetupDialog<XDialog>();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
};

/** The tabs whose screens are bound to device, as "01234" digits. */
juce::String xboundTabs(XPhysicalDevice* device)
{
    const XDeviceSetupScreen* screens[] = { XDialog::C_generalScreen, XDialog::C_networkScreen,
                                            XDialog::C_cardConfigScreen, XDialog::C_resourceScreen,
                                            XDialog::C_danteNetworkScreen };
    juce::String tabs;
    for (int i = 0; i < 5; ++i)
        if (device != nullptr && screens[i]->XgetBoundDevice() == device)
            tabs << i;
    return tabs;
}
} // namespace

TEST_F(XForceDanteDialogTest, FiveTabsAndTheTabBarsTabIsActivatedByEachOpening)
{
    XRecordedDevice hall("Hall"), foyer("Foyer");
    auto* dialog = XDialog::XgetInstance();
    ASSERT_EQ(dialog, XDialog::XgetInstance());
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 600, 460));
    EXPECT_EQ(dialog->getTabNames(), juce::StringArray({ "General", "Network", "Device Option Configuration",
                                                          "Resource Usage", "Dante Network Setup" }));
    EXPECT_EQ(dialog->getTabbedButtonBar().getThickness(), 25);
    // Unbound, a tab change binds nothing.
    dialog->setCurrentTabIndex(XDialog::C_danteTab);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_FALSE(XDialog::C_danteNetworkScreen->bound);

    dialog->XsetupDevice(hall.device.get());
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), 4);
    EXPECT_EQ(xboundTabs(hall.device.get()), "4");
    dialog->setCurrentTabIndex(1);
    EXPECT_EQ(xboundTabs(hall.device.get()), "1");

    // Done: unbound, and the tab stays for the next opening, which binds another device there.
    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(xboundTabs(hall.device.get()), "");
    EXPECT_EQ(hall.device->XgetStatusListeners().size(), 0);
    dialog->XsetupDevice(foyer.device.get());
    EXPECT_EQ(dialog->getCurrentTabIndex(), 1);
    EXPECT_EQ(xboundTabs(foyer.device.get()), "1");
}

TEST_F(XForceDanteDialogTest, AnOpeningAfterAWindowClosedWithoutDoneEndsTheEditOfTheLastDevice)
{
    XRecordedDevice hall("Hall"), foyer("Foyer");
    hall.setOnline(true);
    foyer.edit([](XBrivantaDeviceID& r) { r.dante[0].ip[3] = 77; });
    auto* dialog = XDialog::XgetInstance();
    auto* screen = XDialog::C_danteNetworkScreen;
    dialog->setCurrentTabIndex(XDialog::C_danteTab);
    dialog->XsetupDevice(hall.device.get());
    screen->buttonClicked(&screen->changeButton);
    screen->ipEditor.setText("10.1.1.1", false);
    // The window went by its close button: no Done; the next opener binds another device.
    dialog->XsetupDevice(foyer.device.get());
    EXPECT_FALSE(screen->editing);
    EXPECT_EQ(screen->ipEditor.getText(), "192.168.10.77");
    EXPECT_FALSE(screen->ipEditor.isEnabled());
    EXPECT_EQ(screen->changeButton.getParentComponent(), screen);
    EXPECT_EQ(screen->applyButton.getParentComponent(), nullptr);
    EXPECT_EQ(hall.device->XgetStatusListeners().size(), 0);
    EXPECT_EQ(xboundTabs(foyer.device.get()), "4");
}

TEST_F(XForceDanteDialogTest, ADestroyedDeviceUnbindsTheDialogAndItsDanteScreen)
{
    auto unit = std::make_unique<XRecordedDevice>("Hall");
    auto* dialog = XDialog::XgetInstance();
    dialog->setCurrentTabIndex(XDialog::C_danteTab);
    dialog->XsetupDevice(unit->device.get());
    unit.reset();
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(XDialog::C_danteNetworkScreen->XgetBoundDevice(), nullptr);
    dialog->setCurrentTabIndex(0);
    EXPECT_EQ(XDialog::C_generalScreen->XgetBoundDevice(), nullptr);
    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
}

// ---------------------------------------------------------------- in a window

namespace
{
/** The picture of a tab's scroll window as the dialog's window shows it. */
void xexpectTabLooksAsBefore(XDialog& dialog, XScrollWindow& scroll, const char* reference)
{
    auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(window, nullptr);
    const auto shown = scroll.getScreenBounds() - window->getScreenPosition();
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return XwindowPicture(*window).getClippedImage(shown); },
                                                  juce::String("tests/gui/dialog/") + reference, 400, message))
        << message;
}

/** The Brivanta service's clients talking to a simulated device's port while it lives. */
struct XBrivantaServiceOnLoopback
{
    explicit XBrivantaServiceOnLoopback(int port)
    {
        previousPort = service.deviceTCPPort;
        service.deviceTCPPort = port;
        service.XstartClient();
    }
    ~XBrivantaServiceOnLoopback()
    {
        service.XstopClient();
        service.deviceTCPPort = previousPort;
    }
    XBrivantaService& service = XBrivantaService::C_Singleton;
    int previousPort = 0;
};

/** Clicks into the editor and types text over what it holds. */
bool xtypeInto(juce::TextEditor& editor, const juce::String& text)
{
    return XclickToFocus(editor) && Xxdotool({ "key", "ctrl+a", "type", text })
           && XwaitForWindowMessages([&] { return editor.getText() == text; });
}
} // namespace

TEST(XDeviceForceDanteSetupDialogWindow, TheInstallerLoadsADanteAddressThroughTheDeviceItself)
{
    DZ_RUN_AS_WINDOW_TEST();
    XGUIConstant::XinitializeConstant();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        XRecordingMessageBoxPresenter boxes;
        brivanta_test::SimulatedDevice simulated;
        XBrivantaServiceOnLoopback service(simulated.peer.listener.port);
        XForceDanteDevice<XBrivantaDeviceProxy, XBrivantaPhysicalDevice> rack("Rack 1");
        rack.edit([](XBrivantaDeviceID& r) {
            std::memcpy(r.mac, brivanta_test::C_deviceMac.data(), 6);
            r.deviceID = XDeviceID::XdeviceIDFromMac(brivanta_test::C_deviceMac.data());
            r.ipText = "127.0.0.1";
        });
        rack.setOnline(true);
        XRecordedDevice spare("Rack 2"); // offline
        XNVTileTestHost host;
        auto* rackTile = host.add(*rack.device);
        auto* spareTile = host.add(*spare.device);
        ASSERT_NE(rackTile, nullptr);
        ASSERT_NE(spareTile, nullptr);
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));

        // Before the first device, the Dante tab shows only the red explanation.
        auto* dialog = XDialog::XgetInstance();
        auto* screen = XDialog::C_danteNetworkScreen;
        dialog->setCurrentTabIndex(XDialog::C_danteTab);
        XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(216), true, false, 0);
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen->isShowing(); }));
        EXPECT_EQ(screen->getNumChildComponents(), 0);
        xexpectTabLooksAsBefore(*dialog, *XDialog::C_danteNetworkScroll,
                                "XDeviceSetupForceDanteNetworkScreenUnbound.png");
        ASSERT_TRUE(XgiveKeyboardTo(*dialog));
        ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !dialog->isShowing(); }));

        // The offline device from its tile: the Dante tab again, its settings locked, Change off.
        ASSERT_TRUE(XchooseTileMenuItem(*spareTile, XNVDeviceGUIComponent::C_setupItem));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen->isShowing() && screen->XgetBoundDevice() == spare.device.get(); }));
        EXPECT_EQ(dialog->findParentComponentOfClass<juce::DialogWindow>()->getName(), "Device Setup");
        EXPECT_EQ(dialog->getCurrentTabIndex(), XDialog::C_danteTab);
        EXPECT_EQ(screen->ipEditor.getText(), "192.168.10.50");
        EXPECT_FALSE(screen->ipEditor.isEnabled() || screen->maskEditor.isEnabled() || screen->gatewayEditor.isEnabled());
        EXPECT_FALSE(screen->dhcpToggle.isEnabled());
        EXPECT_FALSE(screen->changeButton.isEnabled());
        xexpectTabLooksAsBefore(*dialog, *XDialog::C_danteNetworkScroll, "XDeviceSetupForceDanteNetworkScreen.png");

        // Done on the Dante tab lets go of the device: a later change no longer reaches the screen.
        ASSERT_TRUE(XclickAndWait(dialog->doneButton, [&] { return !dialog->isShowing(); }));
        EXPECT_EQ(screen->XgetBoundDevice(), nullptr);
        spare.edit([](XBrivantaDeviceID& r) { r.dante[0].ip[3] = 99; });
        spare.proxy->XsendAction(XDeviceProxy::C_actionIdentity);
        XsettleReports();
        EXPECT_EQ(screen->ipEditor.getText(), "192.168.10.50");

        // The online device: the tab bar still shows the Dante tab, and Change is on.
        ASSERT_TRUE(XchooseTileMenuItem(*rackTile, XNVDeviceGUIComponent::C_setupItem));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen->isShowing() && screen->XgetBoundDevice() == rack.device.get(); }));
        EXPECT_EQ(dialog->getCurrentTabIndex(), XDialog::C_danteTab);
        EXPECT_EQ(XDialog::C_generalScreen->XgetBoundDevice(), nullptr);
        ASSERT_TRUE(XclickAndWait(screen->changeButton, [&] { return screen->editing && screen->applyButton.isShowing(); }));
        EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->ipEditor.hasKeyboardFocus(true); }));

        // DHCP ticked locks the three editors; unticked frees them.
        ASSERT_TRUE(XclickAndWait(screen->dhcpToggle, [&] { return screen->dhcp; }));
        EXPECT_FALSE(screen->ipEditor.isEnabled() || screen->maskEditor.isEnabled() || screen->gatewayEditor.isEnabled());
        ASSERT_TRUE(XclickAndWait(screen->dhcpToggle, [&] { return !screen->dhcp; }));
        EXPECT_TRUE(screen->ipEditor.isEnabled() && screen->maskEditor.isEnabled() && screen->gatewayEditor.isEnabled());

        // Return with "192.168.1" in the gateway: message 53 and the device's gateway back.
        ASSERT_TRUE(xtypeInto(screen->gatewayEditor, "192.168.1"));
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !boxes.boxes.empty(); }));
        EXPECT_EQ(boxes.messages(), juce::StringArray(XLiteral::XgetText(53)));
        EXPECT_EQ(screen->gatewayEditor.getText(), "192.168.10.1");

        // Apply with an invalid address and a new mask: the address back, nothing sent, no
        // success or failure message.
        const juce::String question = XLiteral::XgetText(108) + XLiteral::XgetText(36);
        boxes.boxes.clear();
        ASSERT_TRUE(xtypeInto(screen->ipEditor, "10.20.30"));
        ASSERT_TRUE(xtypeInto(screen->maskEditor, "255.255.0.0"));
        ASSERT_TRUE(XclickAndWait(screen->applyButton, [&] { return !screen->editing; }));
        EXPECT_EQ(boxes.messages(), juce::StringArray(question, XLiteral::XgetText(53)));
        EXPECT_EQ(screen->ipEditor.getText(), "192.168.10.50");
        EXPECT_FALSE(screen->ipEditor.isEnabled());
        EXPECT_EQ(screen->changeButton.getParentComponent(), screen);

        // Apply answered with Cancel: nothing sent; the typed texts stay until the device reports.
        boxes.boxes.clear();
        boxes.answer = false;
        ASSERT_TRUE(XclickAndWait(screen->changeButton, [&] { return screen->editing && screen->applyButton.isShowing(); }));
        ASSERT_TRUE(xtypeInto(screen->ipEditor, "10.20.30.40"));
        ASSERT_TRUE(XclickAndWait(screen->applyButton, [&] { return !screen->editing; }));
        EXPECT_EQ(boxes.messages(), juce::StringArray(question));
        EXPECT_EQ(screen->ipEditor.getText(), "10.20.30.40");
        EXPECT_EQ(screen->maskEditor.getText(), "255.255.0.0");
        rack.proxy->XsendAction(XDeviceProxy::C_actionIdentity);
        EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->ipEditor.getText() == "192.168.10.50"; }));
        EXPECT_EQ(simulated.count(BRIVANTA_CPU_CMD_SET_ETHERNET_INFO), 0u);

        // A valid Apply: one Ethernet command whose Dante primary record holds the typed values
        // and whose secondary one is empty with DHCP.
        boxes.boxes.clear();
        boxes.answer = true;
        ASSERT_TRUE(XclickAndWait(screen->changeButton, [&] { return screen->editing && screen->applyButton.isShowing(); }));
        ASSERT_TRUE(xtypeInto(screen->ipEditor, "10.20.30.40"));
        ASSERT_TRUE(xtypeInto(screen->maskEditor, "255.255.0.0"));
        ASSERT_TRUE(xtypeInto(screen->gatewayEditor, "10.20.0.1"));
        ASSERT_TRUE(XclickAndWait(screen->applyButton, [&] { return !screen->editing; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return simulated.count(BRIVANTA_CPU_CMD_SET_ETHERNET_INFO) > 0; }));
        EXPECT_EQ(boxes.messages(), juce::StringArray(question, XLiteral::XgetText(231)));
        XwaitForProxyCommands(*rack.proxy);
        const auto requests = simulated.peer.requests();
        ASSERT_EQ(simulated.count(BRIVANTA_CPU_CMD_SET_ETHERNET_INFO), 1u);
        brivanta_test::Bytes data;
        for (const auto& r : requests)
            if (r.command() == BRIVANTA_CPU_CMD_SET_ETHERNET_INFO)
                data = r.data();
        // Three records of address, gateway, mask and DHCP flag: the main interface as the device
        // has it, then the two Dante interfaces.
        ASSERT_GE(data.size(), 39u);
        const brivanta_test::Bytes dante(data.begin() + 13, data.begin() + 39);
        EXPECT_EQ(dante, brivanta_test::Bytes({ 10, 20, 30, 40, 10, 20, 0, 1, 255, 255, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }));
        EXPECT_EQ(brivanta_test::Bytes(data.begin(), data.begin() + 4), brivanta_test::Bytes({ 192, 168, 1, 20 }));

        ASSERT_TRUE(XclickAndWait(dialog->doneButton, [&] { return !dialog->isShowing(); }));
        EXPECT_EQ(screen->XgetBoundDevice(), nullptr);
        XcloseSetupDialog<XDialog>();
        XwaitForProxyCommands(*rack.proxy);
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
