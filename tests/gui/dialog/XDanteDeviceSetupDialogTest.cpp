// The Dante setup dialog: only the current tab's screen bound to the model, the model made for a
// device or handed in, Done, the screens' widths; in a real window the installer opens a Dante
// device from its tile, goes through the four tabs, renames, latency, channel name and mute-all;
// and a window closed without Done leaves no screen in a model's lists.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "gui/dialog/XDanteDeviceSetupChannelScreen.h"
#include "gui/dialog/XDanteDeviceSetupConfigScreen.h"
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/dialog/XDanteDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDanteDeviceSetupNetworkScreen.h"
#include "gui/network/XNVDanteDeviceGUIComponent.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDanteDeviceSetupTestSupport.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
// Tests the tabbed dialog from two sides: first by direct calls without a window, then in a real
// window driven by mouse clicks and typed keys. The dialog and its four screens are reached
// through static members, so they are shared state, and the fixture closes the dialog before it
// deletes the proxy pool. At most one screen is bound to the active model at a time; the helpers
// turn that into a string of tab digits and a yes or no about the model's listener lists. Values
// travel from the proxy through the model into the bound screen, and edits come back as text lines
// in the unit's recorder.
struct XDanteSetupDialog : ::testing::Test
{
    void SetUp() override { XGUIConstant::XinitializeConstant(); }
    void TearDown() override
    {
        XcloseSetupDialog<XDanteDeviceSetupDialog>();
        XProxyProcessorPool::XdeleteInstance();
    }
};

/** The tabs whose screens are bound to model, as "0123" digits. */
juce::String xboundTabs(XDanteConnectionDetailDevice* model)
{
    // Digits are added in ascending tab order, so a result of "2" says two things at once: tab 2
    // is bound and the other three are not. A null model gives an empty string; without that check
    // it would match each unbound screen, whose bound model is null too.
    juce::String tabs;
    for (int i = 0; i < 4; ++i)
        if (model != nullptr && XDanteDeviceSetupDialog::XscreenOfTab(i)->XgetBoundModel() == model)
            tabs << i;
    return tabs;
}

/** Whether any of the dialog's screens stands in one of the model's lists. */
bool xlisted(XDanteConnectionDetailDevice& model)
{
    for (int i = 0; i < 4; ++i)
    {
        // A screen need not implement both listener interfaces. Where it lacks one, the
        // dynamic_cast yields null, and looking up null matches no registered screen, so one loop
        // can serve all four kinds.
        auto* screen = XDanteDeviceSetupDialog::XscreenOfTab(i);
        if (model.destroyedListeners.contains(screen)
            || model.detailListeners.contains(dynamic_cast<XDanteDetailListener*>(screen))
            || model.connectionListeners.contains(dynamic_cast<XDanteConnectionListener*>(screen)))
            return true;
    }
    return false;
}

struct XButtonReports : XDialogButtonListener
{
    void XdialogButtonPressedHandler(int dialogID, int button) override { reports.add({ dialogID, button }); }
    juce::Array<std::pair<int, int>> reports;
};
} // namespace

TEST_F(XDanteSetupDialog, ATabPickedBeforeBindingIsActivatedByTheNextSetup)
{
    XDanteUnit first("Stage"), second("Foyer");
    auto* dialog = XDanteDeviceSetupDialog::XgetInstance();
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 600, 460));
    EXPECT_EQ(dialog->getTabNames(), juce::StringArray({ "Dante", "Dante Network Setup", "Dante Config",
                                                          "Dante Channel Setup" }));
    // With no model set up, a tab change has nothing to bind: the remembered tab stays at -1
    // although tab 2 is in front.
    dialog->setCurrentTabIndex(2);
    EXPECT_EQ(dialog->XgetRememberedTab(), -1);
    EXPECT_EQ(dialog->XgetActiveModel(), nullptr);

    dialog->XsetupPhysicalDevice(first.device.get());
    // The dialog made this model itself and owns it; the test only borrows the pointer until the
    // next setup or Done.
    auto* firstModel = dialog->XgetOwnModel();
    ASSERT_NE(firstModel, nullptr);
    EXPECT_EQ(firstModel->mappedPhysicalDevice, first.device.get());
    EXPECT_EQ(firstModel->guiObjectID, 420001);
    EXPECT_EQ(dialog->XgetRememberedTab(), 2);
    EXPECT_EQ(xboundTabs(firstModel), "2");

    // The change must release the screen of tab 2 before or while it binds that of tab 3; a
    // forgotten release would read "23".
    dialog->setCurrentTabIndex(3);
    EXPECT_EQ(xboundTabs(firstModel), "3");

    // A second device: the first model goes, the new one is shown on the same tab.
    dialog->XsetupPhysicalDevice(second.device.get());
    // firstModel may dangle from here on, and a new model could even be given the same address.
    // The test therefore identifies the new model by its mapped device and does not compare the
    // two pointers.
    auto* secondModel = dialog->XgetOwnModel();
    EXPECT_NE(secondModel, nullptr);
    EXPECT_EQ(secondModel->mappedPhysicalDevice, second.device.get());
    EXPECT_EQ(dialog->getCurrentTabIndex(), 3);
    EXPECT_EQ(xboundTabs(secondModel), "3");
    EXPECT_EQ(XDanteDeviceSetupDialog::C_channelScreen->transmitNames[0].getText(), "Out1");

    // No device: a model without one; the screens read nothing.
    dialog->XsetupPhysicalDevice(nullptr);
    ASSERT_NE(dialog->XgetOwnModel(), nullptr);
    EXPECT_EQ(dialog->XgetOwnModel()->mappedPhysicalDevice, nullptr);
    // The channel screen's height is 23 for each row plus 115, so 115 means that no rows are left
    // from the second device.
    EXPECT_EQ(XDanteDeviceSetupDialog::C_channelScreen->getHeight(), 115);
}

TEST_F(XDanteSetupDialog, DoneUnbindsAndDeletesOnlyTheOwnModel)
{
    XDanteUnit unit("Stage");
    auto* dialog = XDanteDeviceSetupDialog::XgetInstance();
    XButtonReports reports;
    dialog->XaddDialogButtonListener(&reports);

    // Done with nothing bound deletes nothing and reports (−1, 0) outside a dialog window.
    dialog->buttonClicked(&dialog->doneButton);
    ASSERT_EQ(reports.reports.size(), 1);
    EXPECT_EQ(reports.reports[0], std::make_pair(-1, 0));

    // A handed-in model: bound on the current tab, not deleted by Done.
    auto handed = unit.makeModel();
    // The tab is picked before the model is handed in, so the setup binds the screen of tab 1 at
    // once; the later switch to tab 0 then checks the move of an existing binding.
    dialog->setCurrentTabIndex(1);
    dialog->XsetupDanteDevice(handed.get());
    EXPECT_EQ(dialog->XgetActiveModel(), handed.get());
    EXPECT_EQ(xboundTabs(handed.get()), "1");
    dialog->setCurrentTabIndex(0);
    EXPECT_EQ(xboundTabs(handed.get()), "0");
    // The test's unique_ptr still owns the model after Done. If Done deleted it as it does its own
    // model, the checks below would read freed memory and the reset further down would delete it
    // twice.
    dialog->buttonClicked(&dialog->doneButton);
    EXPECT_EQ(dialog->XgetActiveModel(), nullptr);
    EXPECT_EQ(dialog->XgetRememberedTab(), -1);
    EXPECT_FALSE(xlisted(*handed));
    // The dialog listens for the model's destruction itself, apart from the bound screen. The
    // helper above looks for screens only, so the dialog's own entry needs this separate check.
    EXPECT_FALSE(handed->destroyedListeners.contains(dialog));

    // A handed-in model destroyed while bound: the dialog forgets it and tab changes bind nothing.
    dialog->XsetupDanteDevice(handed.get());
    // Destroying the model has to reach two listeners: the dialog, which clears its active model,
    // and the screen of the current tab 0, which clears its bound model.
    handed.reset();
    EXPECT_EQ(dialog->XgetActiveModel(), nullptr);
    EXPECT_EQ(XDanteDeviceSetupDialog::C_generalScreen->XgetBoundModel(), nullptr);
    dialog->setCurrentTabIndex(2);
    EXPECT_EQ(XDanteDeviceSetupDialog::C_configScreen->XgetBoundModel(), nullptr);
    // The listener is a local of this test and is destroyed before TearDown closes the dialog, so
    // it has to leave the dialog's list here.
    dialog->XremoveDialogButtonListener(&reports);
}

TEST_F(XDanteSetupDialog, TheDialogDeletedWhileBoundLeavesNothingInTheModel)
{
    // As at shut-down after the window was closed without Done: each tab's screen was bound once.
    XDanteUnit unit("Stage");
    auto handed = unit.makeModel();
    for (int tab : { 0, 1, 2, 3 })
    {
        // Each pass gets a fresh dialog, because the previous one was deleted at the end of the
        // pass. The model is the same throughout, so an entry left behind by one tab would still
        // be found in its lists.
        auto* dialog = XDanteDeviceSetupDialog::XgetInstance();
        dialog->setCurrentTabIndex(tab);
        dialog->XsetupDanteDevice(handed.get());
        EXPECT_EQ(xboundTabs(handed.get()), juce::String(tab));
        XDanteDeviceSetupDialog::XdeleteInstance();
        EXPECT_TRUE(handed->destroyedListeners.isEmpty()) << tab;
        EXPECT_TRUE(handed->detailListeners.isEmpty()) << tab;
        EXPECT_TRUE(handed->connectionListeners.isEmpty()) << tab;
        // Binding the network screen switches the proxy's periodic query on. Deleting the dialog
        // has to switch it off again, or the proxy would go on asking for a screen that no longer
        // exists.
        EXPECT_FALSE(unit.proxy->periodicInterfaceQuery.load()) << tab;
        // With empty lists these notifications reach nobody. A deleted screen still registered
        // would be called here through a dangling pointer, so the two calls back up the list
        // checks.
        handed->XdeviceDanteTransmitMuteChanged(false, 1, true);
        handed->XdeviceDanteDeviceDetailChangedHandler();
    }
    handed.reset();
}

TEST_F(XDanteSetupDialog, ScreensAre480WideBelowADialogWidthOf504)
{
    auto* dialog = XDanteDeviceSetupDialog::XgetInstance();
    // A screen is 24 narrower than the dialog but never below 480: 505 gives 481, 504 gives
    // exactly 480, and 503 would give 479 and is raised to 480. The widths on both sides of 504
    // pin down that limit.
    const std::pair<int, int> widths[] = { { 400, 480 }, { 503, 480 }, { 504, 480 }, { 505, 481 }, { 600, 576 } };
    for (const auto& w : widths)
    {
        dialog->setSize(w.first, 460);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(XDanteDeviceSetupDialog::XscreenOfTab(i)->getWidth(), w.second) << w.first;
        // The scroll window follows the dialog without the lower limit. At a width of 400 it is
        // 396 wide around a screen of 480, so the screen has to be scrolled sideways.
        EXPECT_EQ(XDanteDeviceSetupDialog::C_channelScroll->getWidth(), w.first - 4);
        EXPECT_EQ(XDanteDeviceSetupDialog::C_channelScroll->getHeight(), 460 - 79);
        // The division is in whole numbers: at a width of 505 the button starts at 431 / 2 = 215,
        // at 600 it starts at 263.
        EXPECT_EQ(dialog->doneButton.getBounds(), juce::Rectangle<int>((w.first - 74) / 2, 460 - 44, 70, 30));
    }
}

// ---------------------------------------------------------------- in a window

namespace
{
/** The picture of the current tab's scroll window as the window shows it. */
bool xtabLooksAsBefore(XDanteDeviceSetupDialog& dialog, XScrollWindow& scroll, const char* reference)
{
    auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>();
    if (window == nullptr)
        return false;
    // The picture below is of the whole dialog window, so the scroll window's screen position is
    // turned into one relative to the window's corner before it can serve as a clip.
    const auto shown = scroll.getScreenBounds() - window->getScreenPosition();
    juce::String message;
    // The picture is handed over as a lambda, so each call draws the window anew, while the clip
    // rectangle is worked out only once beforehand.
    const bool same = XmatchesReferencePictureOnceShown([&] { return XwindowPicture(*window).getClippedImage(shown); },
                                                        juce::String("tests/gui/dialog/") + reference, 400, message);
    // A mismatch fails the test here with its message, which is why the callers can drop the
    // returned value.
    EXPECT_TRUE(same) << message;
    return same;
}
} // namespace

TEST(XDanteDeviceSetupDialogWindow, TheInstallerSetsUpADanteDeviceFromItsTile)
{
    DZ_RUN_AS_WINDOW_TEST();
    // This test stands outside the fixture, so it initialises the constants itself and deletes the
    // proxy pool at its end.
    XGUIConstant::XinitializeConstant();
    {
        XRecordingMessageBoxPresenter boxes(true);
        XDanteUnit unit("Stage", 8, 16);
        // The device and proxy values are set before the dialog opens, because the screens read
        // them when they are bound and the reference pictures depend on them. They are chosen to
        // show both forms of a display: 999 reads as Kbps and 2500 as whole Mbps, and one muted
        // channel among sixteen gets the other button text.
        unit.edit([](XDanteDeviceID& r) {
            r.availableSamplingRates = { 44100, 48000 };
            r.samplingRate = 48000;
            r.availableEncodings = { 24, 4864 };
            r.encoding = 24;
        });
        unit.proxy->unicastLatency = 1000;
        unit.proxy->latencyFramesPerPacket = 16;
        unit.proxy->clockState = { 6, 2 };
        unit.proxy->clockStateName = { "Slave", "Passive" };
        unit.proxy->transmitUtilisation = { 999, 2500 };
        unit.proxy->receiveUtilisation = { 1000, 0 };
        unit.proxy->transmitErrors = { 3, 0 };
        unit.proxy->transmitMuted[4] = true;
        XNVTileTestHost host;
        auto* tile = host.add(*unit.device);
        ASSERT_NE(dynamic_cast<XNVDanteDeviceGUIComponent*>(tile), nullptr);
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        tile->XperformPopupAction(XNVDeviceGUIComponent::C_setupItem);
        // The wait reads the singleton pointer and does not call XgetInstance, which would create
        // the dialog by itself and hide a menu action that did nothing. The null test comes first
        // because the pointer is null until the action has run.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return XDanteDeviceSetupDialog::C_Singleton != nullptr
                                                        && XDanteDeviceSetupDialog::C_Singleton->isShowing(); }));
        auto* dialog = XDanteDeviceSetupDialog::C_Singleton;
        auto* model = dialog->XgetOwnModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->mappedPhysicalDevice, unit.device.get());
        auto* window = dialog->findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getName(), "Dante Device Setup");

        // General: a name with underscores is refused, listing them; Escape restores the name.
        auto* general = XDanteDeviceSetupDialog::C_generalScreen;
        ASSERT_TRUE(XwaitForWindowMessages([&] { return general->XgetBoundModel() == model; }));
        xtabLooksAsBefore(*dialog, *XDanteDeviceSetupDialog::C_generalScroll, "XDanteDeviceSetupGeneralScreen.png");
        ASSERT_TRUE(XclickAndWait(general->modifyButton, [&] { return general->editing; }));
        // The typed keys go to whatever has the keyboard focus, so they may only be sent once the
        // name field has it.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return general->nameEditor.hasKeyboardFocus(true); }));
        // Ctrl+A selects the old name so that the typed text replaces it; otherwise it would be
        // added to "Stage".
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "a_b_c" }));
        // Return must wait for the last character, or a half-typed name would be checked.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return general->nameEditor.getText() == "a_b_c"; }));
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !boxes.boxes.empty(); }));
        // The message ends with one underscore for each one typed, so a repeated character is
        // listed again: a_b_c gives two.
        EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(102) + "__");
        EXPECT_EQ(general->nameEditor.getText(), "Stage");
        ASSERT_TRUE(XclickAndWait(general->modifyButton, [&] { return general->editing; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return general->nameEditor.hasKeyboardFocus(true); }));
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "Lobby" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return general->nameEditor.getText() == "Lobby"; }));
        // Elsewhere Escape closes the dialog window. While the name is being edited the field has
        // to use up the key first, so the edit ends and the window stays.
        ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !general->editing; }));
        EXPECT_EQ(general->nameEditor.getText(), "Stage");
        EXPECT_EQ(general->modifyButton.getButtonText(), "Modify");
        EXPECT_TRUE(dialog->isShowing()) << "Escape in the name field only ends the edit";

        // Network: two columns with their statistics.
        ASSERT_TRUE(XclickAndWait(*dialog->getTabbedButtonBar().getTabButton(1),
                                 [&] { return dialog->getCurrentTabIndex() == 1; }));
        auto* network = XDanteDeviceSetupDialog::C_networkScreen;
        ASSERT_TRUE(XwaitForWindowMessages([&] { return network->isShowing() && network->XgetBoundModel() == model; }));
        EXPECT_EQ(general->XgetBoundModel(), nullptr);
        EXPECT_EQ(network->fields[1].ip.getText(), "10.0.0.10");
        xtabLooksAsBefore(*dialog, *XDanteDeviceSetupDialog::C_networkScroll, "XDanteDeviceSetupNetworkScreen.png");

        // Configuration: option 3 sends 500 with the frames per packet.
        ASSERT_TRUE(XclickAndWait(*dialog->getTabbedButtonBar().getTabButton(2),
                                 [&] { return dialog->getCurrentTabIndex() == 2; }));
        auto* config = XDanteDeviceSetupDialog::C_configScreen;
        ASSERT_TRUE(XwaitForWindowMessages([&] { return config->isShowing() && config->XgetBoundModel() == model; }));
        xtabLooksAsBefore(*dialog, *XDanteDeviceSetupDialog::C_configScroll, "XDanteDeviceSetupConfigScreen.png");
        // Emptying the record just before the click lets the exact comparison below cover this one
        // action.
        unit.recorder().calls.clear();
        ASSERT_TRUE(XclickWhenSeen(config->latencyToggles[2]));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !unit.recorder().calls.isEmpty(); }));
        EXPECT_EQ(unit.recorder().calls, juce::StringArray({ "latency 500 16" }));

        // Channels: the third receive name typed and accepted, then mute-all.
        ASSERT_TRUE(XclickAndWait(*dialog->getTabbedButtonBar().getTabButton(3),
                                 [&] { return dialog->getCurrentTabIndex() == 3; }));
        auto* channels = XDanteDeviceSetupDialog::C_channelScreen;
        ASSERT_TRUE(XwaitForWindowMessages([&] { return channels->isShowing() && channels->XgetBoundModel() == model; }));
        xtabLooksAsBefore(*dialog, *XDanteDeviceSetupDialog::C_channelScroll, "XDanteDeviceSetupChannelScreen.png");
        unit.recorder().calls.clear();
        // The array index and the number in the recorded call both count from 0, so the third row
        // appears as 2.
        auto& third = channels->receiveNames[2].XgetField();
        ASSERT_TRUE(XclickToFocus(third));
        ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "Vocal" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return third.getText() == "Vocal"; }));
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !unit.recorder().calls.isEmpty(); }));
        EXPECT_EQ(unit.recorder().calls, juce::StringArray({ "rx name 2=Vocal" }));
        unit.recorder().calls.clear();
        ASSERT_TRUE(XclickWhenSeen(channels->muteAllButton));
        // Sixteen is the number of transmit channels; the eight receive channels take no part.
        // Channel 4 was muted from the start and is sent a mute all the same.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return unit.recorder().calls.size() == 16; }));
        EXPECT_EQ(unit.recorder().calls[0], "mute 0 true");
        EXPECT_EQ(unit.recorder().calls[15], "mute 15 true");

        // Done closes the window and lets go of the device.
        ASSERT_TRUE(XclickAndWait(dialog->doneButton, [&] { return !dialog->isShowing(); }));
        // Done hides the dialog without deleting it, so its members can still be read here.
        // XcloseSetupDialog then removes it while the unit it was showing still exists.
        EXPECT_EQ(dialog->XgetOwnModel(), nullptr);
        EXPECT_EQ(channels->XgetBoundModel(), nullptr);
        XcloseSetupDialog<XDanteDeviceSetupDialog>();
    }
    // The block above has ended, so the unit, its model and the host are gone before the pool is
    // deleted, the same order as in the fixture.
    XProxyProcessorPool::XdeleteInstance();
}

TEST(XDanteDeviceSetupDialogWindow, AWindowClosedWithoutDoneLeavesNoScreenInAModelsLists)
{
    DZ_RUN_AS_WINDOW_TEST();
    XGUIConstant::XinitializeConstant();
    {
        XDanteUnit unit("Stage", 4, 4);
        auto handed = unit.makeModel();
        XDanteDeviceSetupDialog::XopenForModel(handed.get());
        auto* dialog = XDanteDeviceSetupDialog::C_Singleton;
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->isShowing(); }));
        ASSERT_TRUE(XclickAndWait(*dialog->getTabbedButtonBar().getTabButton(3),
                                 [&] { return dialog->getCurrentTabIndex() == 3; }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return XDanteDeviceSetupDialog::C_channelScreen->XgetBoundModel()
                                                        == handed.get(); }));
        // Escape closes the window; the dialog stays bound. The key goes in once the window has the
        // display's focus and its own focus is inside it; a key that did not close the window is
        // given again (never once the window has gone, which the focus would bring back).
        for (int attempt = 0; attempt < 3 && dialog->isShowing(); ++attempt)
        {
            ASSERT_TRUE(XgiveKeyboardTo(*dialog));
            // The result is not checked, because a focus that fails to arrive only costs this
            // attempt. The wait after the loop decides whether the window has closed.
            XwaitForWindowMessages([&] { return dialog->getTopLevelComponent()->hasKeyboardFocus(true); }, 5000);
            ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
            XwaitForWindowMessages([&] { return !dialog->isShowing(); }, 5000);
        }
        ASSERT_TRUE(XwaitForWindowMessages([&] { return !dialog->isShowing(); }));
        EXPECT_EQ(XDanteDeviceSetupDialog::C_channelScreen->XgetBoundModel(), handed.get());

        // The model goes first, then the dialog: nothing is left bound to freed memory.
        handed.reset();
        EXPECT_EQ(XDanteDeviceSetupDialog::C_channelScreen->XgetBoundModel(), nullptr);
        EXPECT_EQ(dialog->XgetActiveModel(), nullptr);

        // Bound again and deleted with the dialog: the model keeps no deleted screen.
        auto second = unit.makeModel();
        // Escape only hid the window, so the dialog pointer still refers to the same singleton. It
        // also kept its current tab, which is why the second model is bound on tab 3 without a
        // click.
        XDanteDeviceSetupDialog::XopenForModel(second.get());
        ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->isShowing(); }));
        EXPECT_EQ(xboundTabs(second.get()), "3");
        XcloseSetupDialog<XDanteDeviceSetupDialog>();
        // Empty lists say more than the helper does: they also rule out the dialog itself and any
        // other leftover entry.
        EXPECT_FALSE(xlisted(*second) || !second->destroyedListeners.isEmpty() || !second->detailListeners.isEmpty()
                     || !second->connectionListeners.isEmpty());
        second->XdeviceDanteTransmitMuteChanged(false, 1, true);
        second.reset();
    }
    XProxyProcessorPool::XdeleteInstance();
}
