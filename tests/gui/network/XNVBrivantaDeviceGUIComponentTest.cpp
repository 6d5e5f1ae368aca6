// The Brivanta-family tile: the pop-up from the definition and the device's state, the actions it
// queues on a real family proxy (whose pooled commands are recorded), log-in with the password typed
// into the real masked box, the firmware file through the chooser, the icons of the local word, and
// the setup dialog its "Device Setup..." opens for each kind of device.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XTooltips.h"
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/dialog/XDeviceForceDanteSetupDialog.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/dialog/XDeviceWithDanteSetupDialog.h"
#include "gui/network/XNVBrivantaDSPDeviceGUIComponent.h"
#include "gui/toolkit/XAsyncUserSelectionDialog.h"
#include "proxy/XProxyProcessorPool.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "tests/gui/dialog/XDanteDeviceSetupTestSupport.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XBoxTyper.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using FamilyDevice = XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaPhysicalDevice>;

// Tests on this fixture queue commands through the shared processor pool. Deleting the pool after
// each one lets the next test start with a new pool.
class XNVBrivantaTile : public ::testing::Test
{
protected:
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }

    /** Every capability of the family switched on. */
    static void xallCapabilities(XKaltorDeviceDefinition& d)
    {
        // Only the listed flags are set. The Dante flag is not among them, so a definition
        // prepared here does not change which set-up dialog the tile chooses.
        d.mute = d.flash = d.clearData = d.checkClock = d.firmwareUpgrade = d.frontPanelFirmwareUpgrade = true;
        d.ioFirmwareUpgrade = d.remoteReset = true;
        // Type 1 is the kind whose upgrade asks for an "*.img" file, as the firmware test below
        // shows.
        d.firmwareType = 1;
    }
};

// A box that was never shown gives a text that matches no expectation, so the test fails with a
// readable message instead of reading past the end of the list.
juce::String xboxText(const XRecordingMessageBoxPresenter& boxes, size_t index)
{
    return index < boxes.boxes.size() ? boxes.boxes[index].message : juce::String("<no box>");
}
} // namespace

TEST_F(XNVBrivantaTile, MenuFollowsTheDefinitionAndTheDeviceState)
{
    // Both devices get the same capabilities, so each difference between the two menus comes from
    // the state of the device.
    FamilyDevice online("Rack 1"), offline("Rack 2");
    xallCapabilities(*online.definition);
    xallCapabilities(*offline.definition);
    online.setOnline(true);
    online.setReady(2);
    // The muted bit 0x4 turns item 8 off and item 9 on. The clock bit 0x2 makes item 17 appear,
    // which the offline device without that bit does not list at all.
    online.edit([](XBrivantaDeviceID& r) {
        r.statusFlags = 0x4;      // muted
        r.localStatusFlags = 0x2; // clock differs
    });
    XNVTileTestHost host;
    auto* a = host.add(*online.device);
    auto* b = host.add(*offline.device);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Ready state 2 leaves the firmware items on here, although the same state turns off the
    // design export of the DSP tile. Removal (15) is missing because the device is online.
    EXPECT_EQ(XmenuOf(*a), juce::StringArray({ "3 Device Setup...", "-", "8 Mute Device (off)", "9 UnMute Device", "-",
                                               "10 Flash Front Panel", "11 Stop Front Panel Flashing (off)", "-",
                                               "13 Clear All User Data", "17 Synchronize Device Clock", "-",
                                               "4 Firmware update", "7 Front Panel BIOS Upgrade",
                                               "5 I/O Card Update (All)", "6 I/O Card Update (Single)", "-",
                                               "21 Re-synchronize device data", "-", "14 Reboot Device" }));
    // Offline, a Brivanta image: recovery is offered, the update is not; the clock item needs its bit.
    EXPECT_EQ(XmenuOf(*b), juce::StringArray({ "3 Device Setup...", "-", "8 Mute Device (off)", "9 UnMute Device (off)",
                                               "-", "10 Flash Front Panel (off)", "11 Stop Front Panel Flashing (off)",
                                               "-", "13 Clear All User Data (off)", "-", "4 Firmware update (off)",
                                               "7 Front Panel BIOS Upgrade (off)", "5 I/O Card Update (All) (off)",
                                               "6 I/O Card Update (Single) (off)", "16 USB Firmware Recovery", "-",
                                               "14 Reboot Device (off)", "-", "15 Remove Device From Designer" }));

    // A password: items 1 and 2 lead the menu, as the log-in state allows.
    online.edit([](XBrivantaDeviceID& r) { r.devicePassword = "ABC"; });
    // The password is set but nobody has logged in, so item 1 is on and item 2 is off. No settling
    // is needed, since the menu reads the record when it is built.
    EXPECT_TRUE(XmenuOf(*a).joinIntoString("|").startsWith("1 Login to Device|2 Logout from Device (off)|-|3 Device"));

    // A proxy of another family: only the set-up item and the base items.
    XTileDevice<XDeviceProxy, XBrivantaPhysicalDevice, XDeviceID> foreign("Other", false);
    // The physical device is a Brivanta one, so item 3 is still offered. The family items depend
    // on the proxy and fall away, and item 15 is there because the device is offline.
    auto* c = host.add(*foreign.device);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(XmenuOf(*c), juce::StringArray({ "3 Device Setup...", "-", "15 Remove Device From Designer" }));
}

TEST_F(XNVBrivantaTile, ActionsAskFirstWhereTheyMustAndQueueTheirCommands)
{
    XTestLogCapture log;
    FamilyDevice rack("Rack 1");
    xallCapabilities(*rack.definition);
    rack.definition->checkClock = true;
    rack.setOnline(true);
    XNVTileTestHost host;
    auto* tile = host.add(*rack.device);
    ASSERT_NE(tile, nullptr);

    {
        // Refuses both questions. What this proves is checked later, when the command count has no
        // room for a command from here.
        XRecordingMessageBoxPresenter boxes(false); // Cancel
        tile->XperformPopupAction(13);
        tile->XperformPopupAction(14);
        EXPECT_EQ(xboxText(boxes, 0), "Will clear all user data for device: Rack 1\nDo you want to proceed?");
        EXPECT_EQ(xboxText(boxes, 1), "This will remotely reboot the device : Rack 1\nIt will not affect any user data or "
                                      "Ethernet settings.\n\nDo you want to proceed?");
        EXPECT_EQ(boxes.boxes[0].title, "Please Select");
        EXPECT_EQ(boxes.boxes[0].icon, XMessageBoxContent::C_questionIcon);
        EXPECT_EQ(boxes.boxes[0].secondButton, "Cancel");
    }
    tile->XperformPopupAction(17); // the clock bit is clear: nothing, not even a question
    // From here on the questions are answered with Ok, and the boxes add up over the rest of the
    // test: two after the reboot, three after the clock.
    XRecordingMessageBoxPresenter boxes(true);
    // Menu IDs and command numbers are separate scales: item 10 queues command 2, item 13 command
    // 16 and item 14 command 0. Each command is fetched before the next action, so the pool cannot
    // mix up their order.
    tile->XperformPopupAction(10);
    EXPECT_EQ(rack.proxy->next().number, 2);
    tile->XperformPopupAction(13);
    EXPECT_EQ(rack.proxy->next().number, 16);
    tile->XperformPopupAction(14);
    EXPECT_EQ(rack.proxy->next().number, 0);
    // Flash, clear and reboot make three. A command queued by one of the two cancelled actions
    // would make it four or more.
    EXPECT_EQ(rack.proxy->count(), 3u) << "nothing was queued on Cancel";
    EXPECT_EQ(boxes.boxes.size(), 2u) << "flashing asks nothing";

    // With the clock bit set, the item that did nothing before now asks its question and queues
    // its commands.
    rack.edit([](XBrivantaDeviceID& r) { r.localStatusFlags = 0x2; });
    tile->XperformPopupAction(17);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    // Only the beginning and the end of the message are compared; the part between the arrow and
    // the closing text is left open.
    EXPECT_TRUE(boxes.boxes[2].message.startsWith(XLiteral::XgetText(397) + "Rack 1 -> "));
    EXPECT_TRUE(boxes.boxes[2].message.endsWith(XLiteral::XgetText(398)));
    // The clock is set, then the device reboots (the pool may run the two in either order).
    juce::Array<int> clock { rack.proxy->next().number, rack.proxy->next().number };
    clock.sort();
    EXPECT_EQ(clock, juce::Array<int>({ 0, 25 }));

    // Takes effect on the proxy at once and queues no command, as the unchanged count below
    // confirms.
    tile->XperformPopupAction(21);
    EXPECT_FALSE(rack.proxy->XisProxyOnline()) << "re-synchronising sets the proxy offline";
    for (int quiet : { 12, 16, 22 })
        tile->XperformPopupAction(quiet);
    tile->XperformPopupAction(5);
    // Three commands from before the clock plus the two for the clock. Actions 21, 12, 16, 22 and
    // 5 have added none.
    EXPECT_EQ(rack.proxy->count(), 5u);
    EXPECT_EQ(log.count("Invalid Popup menu action ID=5"), 1);
    // The set-up item opens the device set-up dialog in a window of its own (its window tests).
}

TEST_F(XNVBrivantaTile, LoginTakesThePasswordInCapitalsAndNeverKeepsOrLogsIt)
{
    // Capturing starts before the device is made, so the search at the end covers what is logged
    // during each log-in and log-out.
    XTestLogCapture log;
    FamilyDevice rack("Rack 1");
    rack.edit([](XBrivantaDeviceID& r) { r.devicePassword = "ABC"; });
    rack.setOnline(true);
    XNVTileTestHost host;
    auto* tile = host.add(*rack.device);
    ASSERT_NE(tile, nullptr);
    // Tooltip 26 stands for a device that has a password but no valid log-in. It returns after an
    // empty password and after a log-out.
    EXPECT_EQ(tile->getTooltip(), XTooltips::XgetTooltip(26));

    XRecordingMessageBoxPresenter boxes(true);
    // An empty answer gives two boxes: the masked question and then the warning.
    boxes.typedText = "";
    tile->XperformPopupAction(1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[0].password);
    EXPECT_EQ(boxes.boxes[0].title, "Change Password");
    EXPECT_EQ(boxes.boxes[1].message, "Invalid Password. Please retry.");
    EXPECT_EQ(tile->getTooltip(), XTooltips::XgetTooltip(26));

    boxes.typedText = "abc";
    tile->XperformPopupAction(1);
    // Two boxes from the failed attempt plus one masked question. A warning would have made it
    // four.
    EXPECT_EQ(boxes.boxes.size(), 3u) << "no warning after a good password";
    EXPECT_EQ(rack.proxy->XgetDeviceLocalPassword(), "ABC");
    EXPECT_TRUE(rack.proxy->XisDevicePasswordValid());
    EXPECT_EQ(tile->getTooltip(), "Successfully login to device already");

    // Log out: Cancel keeps the log-in, Ok forgets the password.
    boxes.answer = false;
    tile->XperformPopupAction(2);
    EXPECT_TRUE(rack.proxy->XisDevicePasswordValid());
    boxes.answer = true;
    tile->XperformPopupAction(2);
    EXPECT_FALSE(rack.proxy->XisDevicePasswordValid());
    EXPECT_EQ(tile->getTooltip(), XTooltips::XgetTooltip(26));
    // Ignoring case matters here: the password was typed as "abc" but is held as "ABC", and
    // neither form may appear in a log line.
    for (const auto& line : log.lines())
        EXPECT_FALSE(line.containsIgnoreCase("abc")) << line;
}

TEST_F(XNVBrivantaTile, FirmwareComesFromTheChosenFileOfTheDefinitionsKind)
{
    XTestAppFolder app;
    // The last browsed folder belongs to the whole application, so the test sets it to a known
    // place instead of relying on what another test left there.
    XSystemSetting::C_Singleton.lastBrowsedFolder = app.get();
    FamilyDevice rack("Rack 1");
    rack.definition->firmwareUpgrade = true;
    rack.definition->firmwareType = 4; // a Kaltor file: not upgraded from this tile
    rack.setOnline(true);
    XNVTileTestHost host;
    auto* tile = dynamic_cast<XNVBrivantaDeviceGUIComponent*>(host.add(*rack.device));
    ASSERT_NE(tile, nullptr);
    XRecordingMessageBoxPresenter boxes(true);
    {
        // The chooser is in place only to show that it is not used. For this kind of file the
        // action shows its message and the selection list, and no file is asked for yet.
        XScriptedChooser chooser;
        tile->XperformPopupAction(4);
        EXPECT_EQ(chooser.calls, 0);
        EXPECT_EQ(xboxText(boxes, 0), XLiteral::XgetText(207));
        EXPECT_EQ(XAsyncUserSelectionDialog::XgetInstance()->optionList.getItemText(0), "Select from file system ...");
    }

    // The files sit one level below the starting folder, which makes a change of the remembered
    // folder visible.
    const juce::File sub = app.get().getChildFile("images");
    sub.createDirectory();
    // The extension fits the pattern for type 2 but the content does not, so the file passes the
    // choice and is refused only when it is loaded.
    const juce::File notAnImage = sub.getChildFile("rack.zip");
    notAnImage.replaceWithText("not a package");
    // The boxes field counts only the messages beyond the one that each attempt shows before the
    // chooser opens.
    struct Case { int type; juce::File answer; const char* pattern; int boxes; bool queued; };
    const Case cases[] = {
        { 1, juce::File(), "*.img", 0, false },                      // cancelled
        { 1, sub, "*.img", 0, false },                               // a folder: no message
        { 1, sub.getChildFile("missing.img"), "*.img", 0, false },   // a missing file: no message
        { 2, notAnImage, "*.zip", 1, false },                        // the loader refuses it: its message
    };
    for (const auto& c : cases)
    {
        rack.definition->firmwareType = c.type;
        // Put back for each case, since the case before may have moved it.
        XSystemSetting::C_Singleton.lastBrowsedFolder = app.get();
        // The presenter keeps its boxes over the whole test, so each case is judged by the
        // difference. The refused package gives 1 + 1 = 2, the other cases 1.
        const size_t before = boxes.boxes.size();
        XScriptedChooser chooser(c.answer);
        tile->XperformPopupAction(4);
        EXPECT_EQ(chooser.calls, 1) << c.type;
        EXPECT_EQ(chooser.patterns, c.pattern);
        EXPECT_EQ(chooser.title, "Please select the firmware file to upgrade to");
        EXPECT_EQ((int) (boxes.boxes.size() - before), 1 + c.boxes) << c.answer.getFullPathName();
        // An empty file means that the choice was cancelled, so there is no parent folder to
        // compare with.
        if (c.answer != juce::File())
        {
            // It is the parent of the answer that is remembered. For the missing image this is
            // "images"; for the answer "images" itself it is the application folder.
            EXPECT_EQ(XSystemSetting::C_Singleton.lastBrowsedFolder, c.answer.getParentDirectory());
        }
    }
    // The last case is the refused package, so the newest box is the loader's warning.
    EXPECT_EQ(boxes.boxes.back().title, "Warning Detected.");
    EXPECT_EQ(rack.proxy->count(), 0u) << "nothing was uploaded";

    // An offline device: the physical device's own refusal.
    rack.setOnline(false);
    {
        XScriptedChooser chooser(notAnImage);
        // The result is handed to the tile directly because the update item is off in the menu of
        // an offline device. The firmware type is still 2 from the last case.
        tile->XmodalDialogResultCallback(3, 0);
        EXPECT_EQ(boxes.boxes.back().message, "Device is NOT online. Aborting firmware upgrade");
        tile->XmodalDialogResultCallback(3, 1); // cancelled choice
        tile->XmodalDialogResultCallback(2, 0); // another dialog
        // Only the first of the three calls opens the chooser; a cancelled result and the result
        // of another dialog are both ignored.
        EXPECT_EQ(chooser.calls, 1);
    }
    EXPECT_EQ(rack.proxy->count(), 0u);
}

TEST_F(XNVBrivantaTile, LocalWordShowsTheClockAndBothFirmwareIcons)
{
    // The two devices differ only in checkClock, so the test can tell what depends on that flag
    // and what does not.
    FamilyDevice clocked("Rack 1"), plain("Rack 2");
    clocked.definition->checkClock = true;
    XNVTileTestHost host;
    auto* a = host.add(*clocked.device);
    auto* b = host.add(*plain.device);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    using T = XNVDeviceGUIComponent;
    // With the local word still 0 the clock counts as correct, and its icon is shown from the
    // start.
    EXPECT_TRUE(a->XisIndicatorShown(T::C_clockOKIcon));
    // The indicator does not exist at all here, which is more than being hidden, so null is
    // expected.
    EXPECT_EQ(b->XgetIndicator(T::C_clockOKIcon), nullptr) << "no clock icons without CHECK_CLOCK";

    // All three bits together make 0xE. They are set after the tiles were made, so the icons must
    // follow the report.
    for (auto* device : { &clocked, &plain })
        device->setLocalStatus(0x2 | 0x4 | 0x8);
    XsettleReports();
    EXPECT_TRUE(a->XisIndicatorShown(T::C_clockErrorIcon));
    EXPECT_FALSE(a->XisIndicatorShown(T::C_clockOKIcon));
    EXPECT_EQ(dynamic_cast<juce::ImageComponent*>(a->XgetIndicator(T::C_clockErrorIcon))->getTooltip(),
              "Clock not synchronized");
    // The firmware icons appear on both tiles, with or without the clock check.
    for (auto* tile : { a, b })
    {
        EXPECT_TRUE(tile->XisIndicatorShown(T::C_firmwareWarningIcon));
        EXPECT_TRUE(tile->XisIndicatorShown(T::C_firmwareErrorIcon));
    }
    // The icon row: clock error, then the firmware warning and error icons.
    EXPECT_EQ(a->XgetIndicator(T::C_clockErrorIcon)->getX(), 8);
    EXPECT_EQ(a->XgetIndicator(T::C_firmwareWarningIcon)->getX(), 38);
    EXPECT_EQ(a->XgetIndicator(T::C_firmwareErrorIcon)->getX(), 68);
    // Clearing the word must bring the first state back: the good clock icon returns and the error
    // icons go.
    clocked.setLocalStatus(0);
    XsettleReports();
    EXPECT_TRUE(a->XisIndicatorShown(T::C_clockOKIcon));
    EXPECT_FALSE(a->XisIndicatorShown(T::C_firmwareErrorIcon));
}

TEST(XNVBrivantaTileWindowTest, PasswordTypedIntoTheMaskedBoxLogsInInCapitals)
{
    DZ_RUN_AS_WINDOW_TEST();
    XTestAppFolder app; // the log-in writes the device list there
    FamilyDevice rack("Rack 1");
    rack.edit([](XBrivantaDeviceID& r) { r.devicePassword = "ABC"; });
    rack.setOnline(true);
    XNVTileTestHost host;
    auto* tile = host.add(*rack.device);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(XshowTestWindow(host, 900, 700));

    // Made before the menu item is chosen, so that it is ready to type when the password box
    // opens.
    XBoxTyper typer({ { "type", "abc" }, { "key", "Return" } });
    ASSERT_TRUE(XchooseTileMenuItem(*tile, 1));
    // Also ends when the typer had to force matters, so typing that failed does not use up the
    // full 30 seconds; the password checks below then fail.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return rack.proxy->XisDevicePasswordValid() || typer.forced; }, 30000));
    EXPECT_EQ(typer.title, "Change Password");
    EXPECT_EQ(typer.mask, XMessageBox::C_passwordCharacter);
    EXPECT_EQ(rack.proxy->XgetDeviceLocalPassword(), "ABC");
    EXPECT_EQ(tile->getTooltip(), "Successfully login to device already");
    // There may be no typing process at all. If there is one, the test waits for it, so that no
    // keys are still being typed after it ends.
    if (typer.typing != nullptr)
        typer.typing->waitForProcessToFinish(10000);
}

namespace
{
/** One row of the tile's choice: the device shown, whether the tile is a Brivanta tile made on it
    directly (the factory gives a Dante device a tile of its own), the window title, the dialog
    that must show and the device it must be bound to, and how the test closes it. */
struct XSetupChoice
{
    const char* what;
    // Not owned: the devices are locals of the test and must outlive the table.
    XPhysicalDevice* device;
    bool brivantaTileMadeDirectly;
    const char* title;
    // Asked anew at each use, because the dialog's single instance comes and goes while the table
    // stays the same. Null means that there is none at the moment.
    std::function<juce::Component*()> dialog;
    // Reads through the dialog without a null check, so it may be called only once the dialog is
    // known to exist.
    std::function<XPhysicalDevice*()> boundDevice;
    void (*close)();
};
} // namespace

TEST(XNVBrivantaTileWindowTest, DeviceSetupOpensTheDialogThatSuitsTheDevice)
{
    DZ_RUN_AS_WINDOW_TEST();
    XGUIConstant::XinitializeConstant();
    // Set before any device exists, so that this test does not write the device list.
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        XDanteUnit dante("Stage"), module("Rack M Dante"); // the module outlives the device paired with it
        FamilyDevice paired("Rack M"), withDante("Rack D"), plain("Rack P");
        // The pairing is what the second row rests on. It is undone at the end to show that the
        // tile looks at it each time the dialog is opened.
        paired.device->XsetDanteAuxDeviceProxy(module.proxy.get());
        withDante.definition->dante = true;
        // These four lambdas capture nothing and read the static pointer when called, so they see
        // instances that are made later.
        const auto danteDialog = [] { return XDanteDeviceSetupDialog::C_Singleton; };
        const auto pairedDialog = [] { return XDeviceWithDanteSetupDialog::C_Singleton; };
        const auto forcedDialog = [] { return XDeviceForceDanteSetupDialog::C_Singleton; };
        const auto setupDialog = [] { return XDeviceSetupDialog::C_Singleton; };
        // In the order the tile asks.
        const XSetupChoice rows[] = {
            { "a Dante physical device", dante.device.get(), true, "Dante Device Setup", danteDialog,
              [&] { return danteDialog()->XgetPhysicalDevice(); }, &XcloseSetupDialog<XDanteDeviceSetupDialog> },
            { "a device with a paired Dante module", paired.device.get(), false, "Device Setup", pairedDialog,
              [&] { return pairedDialog()->XgetBoundDevice(); }, &XcloseSetupDialog<XDeviceWithDanteSetupDialog> },
            { "a model defining Dante", withDante.device.get(), false, "Device Setup", forcedDialog,
              [&] { return forcedDialog()->XgetBoundDevice(); }, &XcloseSetupDialog<XDeviceForceDanteSetupDialog> },
            { "any other device", plain.device.get(), false, "Device Setup", setupDialog,
              [&] { return setupDialog()->XgetBoundDevice(); }, &XcloseSetupDialog<XDeviceSetupDialog> },
        };
        XNVTileTestHost host;
        // Filled in the order of the rows, so the same index finds a row and its tile.
        std::vector<XNVDeviceGUIComponent*> tiles;
        for (const auto& row : rows)
            tiles.push_back(row.brivantaTileMadeDirectly
                                ? host.add(std::make_unique<XNVBrivantaDeviceGUIComponent>(row.device))
                                : host.add(*row.device));
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        for (size_t i = 0; i < std::size(rows); ++i)
        {
            const auto& row = rows[i];
            SCOPED_TRACE(row.what);
            ASSERT_NE(tiles[i], nullptr);
            ASSERT_TRUE(XchooseTileMenuItem(*tiles[i], XNVDeviceGUIComponent::C_setupItem));
            // The dialog must exist and also be on screen, since an instance that is still hidden
            // would not show that the item opened it.
            ASSERT_TRUE(XwaitForWindowMessages([&] { return row.dialog() != nullptr && row.dialog()->isShowing(); }));
            auto* window = row.dialog()->findParentComponentOfClass<juce::DialogWindow>();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->getName(), row.title);
            EXPECT_EQ(row.boundDevice(), row.device);
            // For the other rows, having no instance and having one that is not showing are both
            // accepted.
            for (const auto& other : rows)
                if (&other != &row && other.dialog() != nullptr)
                    EXPECT_FALSE(other.dialog()->isShowing()) << other.what;
            // Closed before the next row starts; otherwise that row would find this dialog still
            // showing among the others.
            row.close();
        }
        // The module leaves the network: the same tile now opens the device setup dialog.
        paired.device->XsetDanteAuxDeviceProxy(nullptr);
        ASSERT_TRUE(XchooseTileMenuItem(*tiles[1], XNVDeviceGUIComponent::C_setupItem));
        EXPECT_TRUE(XwaitForWindowMessages([&] { return setupDialog() != nullptr && setupDialog()->isShowing(); }));
        EXPECT_EQ(setupDialog()->XgetBoundDevice(), paired.device.get());
        XcloseSetupDialog<XDeviceSetupDialog>();
    }
    // Done after the inner block, when the host, the tiles and the devices have already been
    // destroyed.
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
