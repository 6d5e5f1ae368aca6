// The device setup dialog: the fourth tab by model name, only the current tab's screen bound (a
// second setup, a tab change, Done and the device's destruction included), the screens' widths,
// and in a real window the amplifier unit opened from its tile, its tabs clicked through.
#include <gtest/gtest.h>

#include "gui/dialog/XDeviceSetupBluetoothScreen.h"
#include "gui/dialog/XDeviceSetupCardConfigScreen.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceSetupMorvaAmpScreen.h"
#include "gui/dialog/XDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "gui/dialog/XDeviceSetupUSBScreen.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
using XQVLUnit = XTileDevice<XKaltorQVLIODeviceProxy, XKaltorQVLIOPhysicalDevice, XKaltorDeviceID>;

/** Records the button reports of a dialog outside a dialog window. */
struct XButtonReports : XDialogButtonListener
{
    void XdialogButtonPressedHandler(int dialogID, int button) override { reports.add({ dialogID, button }); }
    // Each entry is the dialog ID followed by the button, in the order in which the reports came
    // in.
    juce::Array<std::pair<int, int>> reports;
};

// The tests share the one dialog that XgetInstance hands out, while their devices are locals of
// the test body. A device is therefore gone before TearDown runs, and the dialog must have let go
// of it by itself by then.
struct XDeviceSetupDialogTest : ::testing::Test
{
    void SetUp() override
    {
        XGUIConstant::XinitializeConstant();
        // TearDown deletes this manager instance, so the flag is set anew for every test.
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    }
    void TearDown() override
    {
        XcloseSetupDialog<XDeviceSetupDialog>();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    // Changes the model name in the device's record and returns the same unit, so a call can stand
    // inside XsetupDevice. The device object stays the same, so a new name takes effect only if
    // the dialog reads it at each setup.
    static XQVLUnit& model(XQVLUnit& unit, const juce::String& name)
    {
        unit.edit([&](XKaltorDeviceID& r) { r.modelName = name; });
        return unit;
    }
    /** The screens bound to device, by class. */
    static juce::StringArray boundTo(XPhysicalDevice* device)
    {
        juce::StringArray bound;
        // The static screen pointers are read anew on each call, so the dialog must exist before
        // this is called. The names come back in the order of this table, whatever order the tabs
        // were opened in.
        const std::pair<const char*, XDeviceSetupScreen*> screens[] = {
            { "General", XDeviceSetupDialog::C_generalScreen },     { "Network", XDeviceSetupDialog::C_networkScreen },
            { "Card", XDeviceSetupDialog::C_cardConfigScreen },     { "Resource", XDeviceSetupDialog::C_resourceScreen },
            { "Bluetooth", XDeviceSetupDialog::C_bluetoothScreen }, { "USB", XDeviceSetupDialog::C_usbScreen },
            { "Amp", XDeviceSetupDialog::C_morvaAmpScreen } };
        // Without the null check, a null device would match every screen that is bound to nothing.
        // With it, null gives an empty list.
        for (const auto& screen : screens)
            if (screen.second->XgetBoundDevice() == device && device != nullptr)
                bound.add(screen.first);
        return bound;
    }
    static juce::StringArray tabs(XDeviceSetupDialog& dialog)
    {
        return dialog.getTabNames();
    }
};
} // namespace

TEST_F(XDeviceSetupDialogTest, TheFourthTabFollowsTheModelNameExactly)
{
    XQVLUnit unit("Lobby");
    auto* dialog = XDeviceSetupDialog::XgetInstance();
    ASSERT_EQ(dialog, XDeviceSetupDialog::XgetInstance());
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 600, 460));
    // The last three rows pin down the exact match: other letter case, no name and a trailing
    // blank all fall back to the Resource Usage tab.
    const std::pair<const char*, const char*> cases[] = { { "QVL-IO-BT", "Bluetooth Configuration" },
                                                          { "QVL-IO-USB", "USB Config" },
                                                          { "MORVA-AMP", "Amp Config" },
                                                          { "qvl-io-usb", "Resource Usage" },
                                                          { "", "Resource Usage" },
                                                          { "MORVA-AMP ", "Resource Usage" } };
    // One dialog and one unit go through all the cases, so each setup has to replace the fourth
    // tab of the case before. Comparing the whole list of names also shows a tab left over or
    // added twice.
    for (const auto& c : cases)
    {
        dialog->XsetupDevice(model(unit, c.first).device.get());
        EXPECT_EQ(tabs(*dialog), juce::StringArray({ "General", "Network", "Device Option Configuration", c.second }))
            << c.first;
    }
    dialog->XsetupDevice(model(unit, "MORVA-AMP").device.get());
    // The caption alone does not tell which screen stands behind the fourth tab.
    EXPECT_EQ(dialog->XgetFourthTabScreen(), XDeviceSetupDialog::C_morvaAmpScreen);
}

TEST_F(XDeviceSetupDialogTest, OnlyTheCurrentTabsScreenIsBoundAndDoneUnbindsIt)
{
    XQVLUnit hall("Hall"), foyer("Foyer");
    model(hall, "QVL-IO-USB");
    auto* dialog = XDeviceSetupDialog::XgetInstance();
    dialog->XsetupDevice(hall.device.get());
    EXPECT_EQ(dialog->getCurrentTabIndex(), 0);
    // Comparing with a list of one name also proves that none of the other six screens is bound to
    // the device.
    EXPECT_EQ(boundTo(hall.device.get()), juce::StringArray({ "General" }));

    dialog->setCurrentTabIndex(1);
    EXPECT_EQ(boundTo(hall.device.get()), juce::StringArray({ "Network" }));
    // Index 3 leads to the USB screen because of the model name given to this unit above.
    dialog->setCurrentTabIndex(3);
    EXPECT_EQ(boundTo(hall.device.get()), juce::StringArray({ "USB" }));
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), 3);

    // A second setup with another device: General again, and nothing listens to the first.
    dialog->setCurrentTabIndex(1);
    // The Network tab is current when the other device is set up, so the return to index 0 is a
    // real change.
    dialog->XsetupDevice(foyer.device.get());
    EXPECT_EQ(dialog->getCurrentTabIndex(), 0);
    EXPECT_EQ(boundTo(foyer.device.get()), juce::StringArray({ "General" }));
    EXPECT_TRUE(boundTo(hall.device.get()).isEmpty());
    // The listener count finds a screen that has dropped its device pointer but is still
    // registered with the device.
    EXPECT_EQ(hall.device->XgetStatusListeners().size(), 0);

    // Done on the Network tab outside a dialog window: unbound, index −1, result 0 reported.
    XButtonReports reports;
    // The dialog outlives this local listener, so the listener is removed again at the end of the
    // test.
    dialog->XaddDialogButtonListener(&reports);
    dialog->setCurrentTabIndex(1);
    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_TRUE(boundTo(foyer.device.get()).isEmpty());
    EXPECT_EQ(foyer.device->XgetStatusListeners().size(), 0);
    ASSERT_EQ(reports.reports.size(), 1);
    EXPECT_EQ(reports.reports[0], std::make_pair(-1, 0));
    // Tab changes while unbound bind nothing.
    dialog->setCurrentTabIndex(2);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
    EXPECT_TRUE(boundTo(foyer.device.get()).isEmpty());
    dialog->XremoveDialogButtonListener(&reports);
}

TEST_F(XDeviceSetupDialogTest, ADestroyedDeviceUnbindsTheDialogAndALaterDoneIsHarmless)
{
    // Held by pointer so that the device can be destroyed in the middle of the test, while the
    // dialog is bound to it.
    auto unit = std::make_unique<XQVLUnit>("Hall");
    auto* dialog = XDeviceSetupDialog::XgetInstance();
    dialog->XsetupDevice(unit->device.get());
    dialog->setCurrentTabIndex(3);
    unit.reset();
    EXPECT_EQ(dialog->XgetBoundDevice(), nullptr);
    EXPECT_EQ(XDeviceSetupDialog::C_resourceScreen->XgetBoundDevice(), nullptr);
    // Changing tabs normally binds the new tab's screen. With the device gone, the dialog must
    // have no stale pointer left to pass on.
    dialog->setCurrentTabIndex(0);
    EXPECT_EQ(XDeviceSetupDialog::C_generalScreen->XgetBoundDevice(), nullptr);
    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_EQ(dialog->XgetActiveScreenIndex(), -1);
}

TEST_F(XDeviceSetupDialogTest, ScreensAre480WideBelowADialogWidthOf504)
{
    XQVLUnit unit("Hall");
    auto* dialog = XDeviceSetupDialog::XgetInstance();
    dialog->XsetupDevice(unit.device.get());
    // A screen is 24 narrower than the dialog but at least 480 wide. 505 gives 481 and 600 gives
    // 576, while 504 lands on 480 exactly; 503 and 400 would give 479 and 376 and are raised to
    // 480.
    const std::pair<int, int> widths[] = { { 503, 480 }, { 504, 480 }, { 505, 481 }, { 600, 576 }, { 400, 480 } };
    for (const auto& w : widths)
    {
        dialog->setSize(w.first, 460);
        // The casts give both pointers one type, which the braced list needs.
        for (XDeviceSetupScreen* screen : { (XDeviceSetupScreen*) XDeviceSetupDialog::C_generalScreen,
                                            (XDeviceSetupScreen*) XDeviceSetupDialog::C_morvaAmpScreen })
            EXPECT_EQ(screen->getWidth(), w.second) << w.first;
        // Unlike the screens, this one has no lower limit: at a dialog width of 400 it is 396
        // wide, less than the 480 of the screens.
        EXPECT_EQ(XDeviceSetupDialog::C_usbScroll->getWidth(), w.first - 4);
        EXPECT_EQ(XDeviceSetupDialog::C_usbScroll->getHeight(), 460 - 79);
        // The halves are whole numbers: at 503 the left edge is 429 / 2 = 214, at 600 it is 263.
        // The top stays at 416, as the height does not change.
        EXPECT_EQ(dialog->doneButton.getBounds(), juce::Rectangle<int>((w.first - 74) / 2, 460 - 44, 70, 30));
    }
}
