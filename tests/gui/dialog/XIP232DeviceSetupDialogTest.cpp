// The VO232 setup dialog and its General screen: a later opening keeps the last tab and binds it
// to the new gateway, the name checks (nothing is ever sent), the screens' widths; and in a real
// window, the dialog opened from the gateway's tile, its Serial Interface tab clicked, a target
// port typed and applied, and the configuration the gateway receives.
#include <gtest/gtest.h>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/dialog/XIP232DeviceSetupDialog.h"
#include "gui/dialog/XIP232DeviceSetupNetworkScreen.h"
#include "gui/dialog/XIP232DeviceSetupSerialScreen.h"
#include "gui/network/XNVDeviceGUIComponent.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XIP232DeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
// Every test gets a newly constructed dialog. The gateways are locals of the test bodies and are
// gone before TearDown runs, so a dialog that is still bound at the end of a test outlives its
// device and must let it go when the device is destroyed.
struct XIP232DialogTest : ::testing::Test
{
    void SetUp() override
    {
        XGUIConstant::XinitializeConstant();
        // Set on the instance that TearDown deletes, so it has to be set again for each test and
        // before a gateway is created.
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        // Stored in the static pointer because XcloseSetupDialog is given only the class and can
        // find the dialog only through it. The fixture's own pointer is a shorthand, not a second
        // owner.
        XIP232DeviceSetupDialog::C_Singleton = new XIP232DeviceSetupDialog();
        dialog = XIP232DeviceSetupDialog::C_Singleton;
    }
    void TearDown() override
    {
        XcloseSetupDialog<XIP232DeviceSetupDialog>();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }

    // A member, so it is in place before SetUp and until after TearDown; a message box asked for
    // by a screen is read from here.
    XRecordingMessageBoxPresenter boxes;
    XIP232DeviceSetupDialog* dialog = nullptr;
};
} // namespace

TEST_F(XIP232DialogTest, ALaterOpeningKeepsTheLastTabBoundToTheNewGateway)
{
    XGateway first("Serial 1"), second("Serial 2");
    EXPECT_EQ(dialog->getTabNames(), juce::StringArray({ "General", "Network", "Serial Interface" }));
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 600, 500));
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1) << "the first tab, added unbound, activates nothing";

    dialog->XbindDevice(first.device.get());
    EXPECT_EQ(XIP232DeviceSetupDialog::C_generalScreen->XgetBoundDevice(), first.device.get());
    // Changing the tab moves the binding: the screen left behind lets the gateway go and the new
    // one takes it.
    dialog->setCurrentTabIndex(2);
    EXPECT_EQ(XIP232DeviceSetupDialog::C_generalScreen->XgetBoundDevice(), nullptr);
    EXPECT_EQ(XIP232DeviceSetupDialog::C_serialScreen->XgetBoundDevice(), first.device.get());

    // Closed another way than Done: the next opening shows the Serial Interface tab for the new one.
    dialog->XbindDevice(second.device.get());
    // Unlike XDeviceWithDanteSetupDialog, which goes back to General at each binding, this dialog
    // stays on tab 2 and binds that tab's screen at once.
    EXPECT_EQ(dialog->getCurrentTabIndex(), 2);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), 2);
    EXPECT_EQ(XIP232DeviceSetupDialog::C_serialScreen->XgetBoundDevice(), second.device.get());
    // No listeners left means that neither the dialog nor a screen is still registered with the
    // first gateway.
    EXPECT_EQ(first.device->XgetStatusListeners().size(), 0);

    // Another class binds nothing; Done unbinds.
    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(second.device->XgetStatusListeners().size(), 0);
    // Proxy and ID types are the gateway's, but the device is a plain XPhysicalDevice, so it is
    // the device's class that decides the refusal.
    XTileDevice<XIP232DeviceProxy, XPhysicalDevice, XIP232DeviceID> other("Other");
    dialog->XbindDevice(other.device.get());
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    // A real change, from tab 2 to tab 1, which would bind the Network screen if the dialog held a
    // device. It also leaves Network current for the third gateway below.
    dialog->setCurrentTabIndex(1);
    EXPECT_EQ(XIP232DeviceSetupDialog::C_networkScreen->XgetBoundDevice(), nullptr);

    // A gateway destroyed while bound unbinds the dialog.
    auto third = std::make_unique<XGateway>("Serial 3");
    dialog->XbindDevice(third->device.get());
    third.reset();
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(XIP232DeviceSetupDialog::C_networkScreen->XgetBoundDevice(), nullptr);
}

TEST_F(XIP232DialogTest, NamesAreCheckedAndNothingIsSent)
{
    XGateway gateway("Serial 1");
    gateway.setOnline(true);
    dialog->XbindDevice(gateway.device.get());
    auto& general = *XIP232DeviceSetupDialog::C_generalScreen;
    EXPECT_EQ(general.nameEditor.getText(), "Serial 1");
    EXPECT_FALSE(general.nameEditor.isEnabled());
    EXPECT_EQ(general.getHeight(), 190);
    struct Case
    {
        const char* typed;
        int message;         // message entry; 103 for the question
        const char* shown;   // the editor afterwards
    };
    // An unchanged name and a blank one each give a message and leave the old name in the editor.
    // "SERIAL 1" differs from "Serial 1" only in case, yet counts as a new name: the question is
    // asked and the typed text stays. This case must stay last, because its box is examined after
    // the loop.
    const Case cases[] = { { "Serial 1", 101, "Serial 1" }, { "   ", 51, "Serial 1" }, { "SERIAL 1", 103, "SERIAL 1" } };
    for (const auto& c : cases)
    {
        boxes.boxes.clear();
        // The same button starts and ends an edit: this click enables typing, the second one below
        // checks the name.
        general.buttonClicked(&general.modifyButton);
        ASSERT_TRUE(general.editing);
        EXPECT_EQ(general.modifyButton.getButtonText(), "Apply");
        EXPECT_TRUE(general.cancelButton.isVisible());
        general.nameEditor.setText(c.typed, false);
        general.buttonClicked(&general.modifyButton);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
        // Only the start is compared, since the question goes on with the typed name.
        EXPECT_TRUE(boxes.boxes[0].message.startsWith(XLiteral::XgetText(c.message))) << c.typed;
        EXPECT_EQ(general.nameEditor.getText(), c.shown);
        EXPECT_FALSE(general.editing);
        EXPECT_EQ(general.modifyButton.getButtonText(), "Modify");
        // Cancel is taken out of the screen after the edit, not just hidden.
        EXPECT_EQ(general.cancelButton.getParentComponent(), nullptr);
    }
    EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(103) + "\"SERIAL 1\"" + XLiteral::XgetText(36));
    EXPECT_EQ(boxes.boxes[0].title, XLabelText::XgetText(85));
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(gateway.proxy->XgetPendingCommandCount(), 0);
    // The editor shows "SERIAL 1" by now, but the device keeps its name.
    EXPECT_EQ(gateway.device->name, "Serial 1");
}

TEST_F(XIP232DialogTest, ScreensAre480WideInADialogNarrowerThan504)
{
    // The width is the dialog's less 24, but at least 480: 503 would give 479 and is raised to
    // 480, 600 gives 576 and 700 gives 676.
    const std::pair<int, int> widths[] = { { 503, 480 }, { 600, 576 }, { 700, 676 } };
    for (const auto& w : widths)
    {
        dialog->setSize(w.first, 500);
        // The casts give the list one element type. All three screens are checked, so those of
        // tabs not current must be resized too.
        for (XDeviceSetupScreen* screen : { (XDeviceSetupScreen*) XIP232DeviceSetupDialog::C_generalScreen,
                                            (XDeviceSetupScreen*) XIP232DeviceSetupDialog::C_networkScreen,
                                            (XDeviceSetupScreen*) XIP232DeviceSetupDialog::C_serialScreen })
            EXPECT_EQ(screen->getWidth(), w.second) << w.first;
        EXPECT_EQ(XIP232DeviceSetupDialog::C_serialScroll->getBounds().getWidth(), w.first - 4);
    }
}

// ---------------------------------------------------------------- in a window

TEST(XIP232DeviceSetupDialogWindow, TheInstallerSetsTheTargetPortFromTheGatewaysTile)
{
    DZ_RUN_AS_WINDOW_TEST();
    // There is no fixture here, so the test does its own set-up and clean-up. The inner block
    // makes the host, the gateway and the recorder go before the manager and the pool are deleted.
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        XRecordingMessageBoxPresenter boxes;
        XGatewayOnTheNetwork net;
        if (!net.usable)
            GTEST_SKIP() << "no contained interface for broadcasts";
        net.gateway.setOnline(true);
        XNVTileTestHost host;
        auto* tile = host.add(*net.gateway.device);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        // The set-up item of the tile's menu.
        ASSERT_TRUE(XchooseTileMenuItem(*tile, XNVDeviceGUIComponent::C_setupItem));
        // The pointer may still be null while the menu choice is being handled, so it is tested
        // first.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return XIP232DeviceSetupDialog::C_Singleton != nullptr
                                                        && XIP232DeviceSetupDialog::C_Singleton->isShowing(); }));
        auto* dialog = XIP232DeviceSetupDialog::C_Singleton;
        EXPECT_EQ(dialog->XgetBoundDevice(), net.gateway.device.get());
        auto* serial = XIP232DeviceSetupDialog::C_serialScreen;

        ASSERT_TRUE(XclickAndWait(*dialog->getTabbedButtonBar().getTabButton(2),
                                 [&] { return dialog->getCurrentTabIndex() == 2; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return serial->isShowing() && serial->XgetBoundDevice() != nullptr; }));
        auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE(window, nullptr);
        // Screen position less the window's position gives the area within the window's picture,
        // so only the Serial Interface tab's content is compared.
        const auto shown = XIP232DeviceSetupDialog::C_serialScroll->getScreenBounds() - window->getScreenPosition();
        juce::String message;
        EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return XwindowPicture(*window).getClippedImage(shown); },
                                                      "tests/gui/dialog/XIP232DeviceSetupSerialScreen.png", 400, message))
            << message;

        // A click the screen got before it could take input is given again.
        const auto isEditing = [&] { return serial->editing && serial->applyButton.isShowing(); };
        ASSERT_TRUE(XclickAndWait(serial->modifyButton, isEditing));
        ASSERT_TRUE(XclickToFocus(serial->targetPortEditor));
        // Selecting all first makes the typed text replace the port shown. The editor accepts the
        // letters; the port sent is made from the leading digits, so "8080abc" arrives as 8080.
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "8080abc" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return serial->targetPortEditor.getText() == "8080abc"; }));
        ASSERT_TRUE(XclickWhenSeen(serial->applyButton));
        // The message loop runs while the gateway waits: the click is taken there.
        XVO232Configuration sent;
        bool arrived = false;
        // Once true, the flag keeps received from being called again, so a further check of the
        // condition cannot disturb the configuration already in sent.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return arrived = arrived || net.received(sent, 1); }));
        EXPECT_EQ(sent.targetPort, 8080);
        // Target and parameter were not edited; Apply sends them along with the port.
        EXPECT_EQ(sent.target, "10.0.0.9");
        EXPECT_EQ(sent.parameter, 0x1B);
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !boxes.boxes.empty(); }));
        EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(54));

        ASSERT_TRUE(XclickWhenSeen(dialog->doneButton));
        // Done only hides the dialog; the object still exists, so its bindings can be read until
        // XcloseSetupDialog.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !dialog->isShowing(); }));
        EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
        EXPECT_EQ(serial->XgetBoundDevice(), nullptr);
        XcloseSetupDialog<XIP232DeviceSetupDialog>();
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
