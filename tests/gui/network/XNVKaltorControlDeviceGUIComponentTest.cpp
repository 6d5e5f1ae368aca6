// The Kaltor control, touch-panel and wall-controller tiles: the pop-up by the definition's
// capabilities and the device's state, log-in, mute and set-up, the firmware file each firmware
// type asks for, and the wall controller's recovery and firmware-update cover.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "gui/network/XNVKaltorControlDeviceGUIComponent.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using ControlDevice = XTileDevice<Recording<XKaltorControlDeviceProxy>, XKaltorControlPhysicalDevice>;
using PlavoDevice = XTileDevice<Recording<XPlavoDeviceProxy>, XPlavoPhysicalDevice, XKaltorDeviceID>;

// Gives each test an application folder of its own and a fresh processor pool. As a member, the
// folder lasts until after TearDown.
class XNVKaltorControlTile : public ::testing::Test
{
protected:
    // Runs once the test body has ended, also when an ASSERT cut it short, so the body's own tiles
    // and devices are gone before the pool is deleted.
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }

    /** The application folder of the test's own, where a log-in writes the device list. */
    XTestAppFolder ownFolder;
};
} // namespace

TEST_F(XNVKaltorControlTile, MenuFollowsCapabilitiesPasswordAndWideArea)
{
    ControlDevice bare("Panel 1");
    XTileDevice<Recording<XPokanaDeviceProxy>, XPokanaPhysicalDevice, XKaltorDeviceID> touch("Touch 1");
    XNVTileTestHost host;
    auto* plain = host.add(*bare.device);
    auto* pokana = host.add(*touch.device);
    ASSERT_NE(dynamic_cast<XNVKaltorControlDeviceGUIComponent*>(plain), nullptr);
    ASSERT_NE(dynamic_cast<XNVKaltorControlDeviceGUIComponent*>(pokana), nullptr) << "touch panels share the tile";
    // With no capability in the definition only the set-up remains, plus the removal, which goes
    // together with its separator once the device is online.
    EXPECT_EQ(XmenuOf(*plain), juce::StringArray({ "3 Device Setup...", "-", "15 Remove Device From Designer" }));
    bare.setOnline(true);
    EXPECT_EQ(XmenuOf(*plain), juce::StringArray({ "3 Device Setup..." }));

    auto& d = *bare.definition;
    d.mute = d.flash = d.clearData = d.firmwareUpgrade = d.remoteReset = true;
    bare.edit([](XBrivantaDeviceID& r) {
        r.devicePassword = "PW";
        // 0x4 marks the device as muted and 0x2 as flashing, so "Mute Device" and "Flash Front
        // Panel" are disabled, shown as "(off)", and their opposites are offered.
        r.statusFlags = 0x4 | 0x2;
    });
    // The password brings the log-in pair, and each capability adds its own entries. Before the
    // log-in "Logout from Device" is the disabled one of the pair.
    EXPECT_EQ(XmenuOf(*plain), juce::StringArray({ "1 Login to Device", "2 Logout from Device (off)", "-",
                                                   "3 Device Setup...", "-", "8 Mute Device (off)", "9 UnMute Device",
                                                   "-", "10 Flash Front Panel (off)", "11 Stop Front Panel Flashing",
                                                   "-", "13 Clear All User Data", "4 Firmware update", "-",
                                                   "14 Reboot Device" }));
    // Logs in on the device itself, without the tile: the next menu must follow the device's state
    // and swap the two entries.
    bare.device->XloginToDevice("PW", false);
    EXPECT_TRUE(XmenuOf(*plain).contains("2 Logout from Device"));
    EXPECT_TRUE(XmenuOf(*plain).contains("1 Login to Device (off)"));

    // A wide-area touch panel offers the reconnection only while it is offline.
    touch.proxy->XsetDeviceAsWanBased(true);
    ASSERT_TRUE(touch.proxy->XisWanBasedDevice());
    EXPECT_TRUE(XmenuOf(*pokana).contains("22 Re-connect to Wan device"));
    touch.setOnline(true);
    // Once online the entry stays in the menu but is disabled.
    EXPECT_TRUE(XmenuOf(*pokana).contains("22 Re-connect to Wan device (off)"));
}

TEST_F(XNVKaltorControlTile, LoginMuteAndSetUpWorkAsOnTheOtherFamilyTiles)
{
    XTestLogCapture log;
    ControlDevice panel("Panel 1");
    panel.definition->mute = true;
    panel.edit([](XBrivantaDeviceID& r) { r.devicePassword = "PW"; });
    panel.setOnline(true);
    XNVTileTestHost host;
    auto* tile = host.add(*panel.device);
    ASSERT_NE(tile, nullptr);

    XRecordingMessageBoxPresenter boxes(true);
    // Typed in small letters while the stored password is "PW", so the log-in succeeds only if the
    // input is turned into capitals.
    boxes.typedText = "pw";
    tile->XperformPopupAction(1);
    EXPECT_TRUE(panel.proxy->XisDevicePasswordValid()) << "taken in capitals";
    tile->XperformPopupAction(8);
    // Takes the recorded command: number 3 with true as its first value is the mute.
    const auto muted = panel.proxy->next();
    EXPECT_EQ(muted.number, 3);
    EXPECT_TRUE((bool) muted.values[0]);
    EXPECT_EQ(boxes.boxes.back().message, "Will mute device: Panel 1\nDo you want to proceed?");
    tile->XperformPopupAction(2);
    EXPECT_FALSE(panel.proxy->XisDevicePasswordValid());
    // The definition has no flash and the device is logged out, yet the command goes out:
    // capabilities shape the menu, and the action does not ask for them.
    tile->XperformPopupAction(10);
    EXPECT_EQ(panel.proxy->next().number, 2);
    // This tile has no action 7, so the number is logged and nothing else is expected of it.
    tile->XperformPopupAction(7);
    EXPECT_EQ(log.count("Invalid Popup menu action ID=7"), 1);
}

TEST_F(XNVKaltorControlTile, FirmwareTypeChoosesTheFileAndTypeZeroOpensNothing)
{
    XTestAppFolder app;
    ControlDevice panel("Panel 1");
    panel.setOnline(true);
    XNVTileTestHost host;
    auto* tile = dynamic_cast<XNVKaltorControlDeviceGUIComponent*>(host.add(*panel.device));
    ASSERT_NE(tile, nullptr);
    XRecordingMessageBoxPresenter boxes(true);
    // An empty pattern stands for a type that opens no file chooser. Type 1 asks for an image, 2
    // to 4 for an archive, and 5 lies past the known types.
    struct Case { int type; const char* pattern; };
    for (const Case& c : { Case { 0, "" }, Case { 1, "*.img" }, Case { 2, "*.zip" }, Case { 3, "*.zip" },
                           Case { 4, "*.zip" }, Case { 5, "" } })
    {
        // Changed on the same tile between calls, so the type must be read at each action and not
        // kept from the tile's creation.
        panel.definition->firmwareType = c.type;
        // A new chooser for each pass, so its call count and patterns start empty.
        XScriptedChooser chooser;
        tile->XperformPopupAction(4);
        EXPECT_EQ(chooser.calls, *c.pattern != 0 ? 1 : 0) << c.type;
        EXPECT_EQ(chooser.patterns, c.pattern) << c.type;
    }
    // A chosen image the loader refuses: the device's message, nothing queued.
    panel.definition->firmwareType = 1;
    const juce::File image = app.file("panel.img");
    image.replaceWithText("no image");
    XScriptedChooser chooser(image);
    // Goes straight to the dialog's result instead of through menu action 4; the scripted chooser
    // then hands over the refused image.
    tile->XmodalDialogResultCallback(3, 0);
    EXPECT_EQ(boxes.boxes.back().title, "Warning Detected.");
    EXPECT_EQ(panel.proxy->count(), 0u);
}

TEST_F(XNVKaltorControlTile, WallControllerRecoversInRecoveryAndIsCoveredWhileUpgrading)
{
    PlavoDevice wall("Wall 1");
    XNVTileTestHost host;
    auto* tile = dynamic_cast<XNVPlavoDeviceGUIComponent*>(host.add(*wall.device));
    ASSERT_NE(tile, nullptr);
    // 0x800 is bit 11, the recovery state. It replaces the whole menu, even the removal entry of
    // an offline device, and the one entry left is enabled only when online.
    wall.edit([](XKaltorDeviceID& r) { r.statusFlags = 0x800; });
    EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "18 Firmware Recovery (off)" }));
    wall.setOnline(true);
    EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "18 Firmware Recovery" }));

    XTestAppFolder app;
    XRecordingMessageBoxPresenter boxes(true);
    {
        // The name is chosen but no such file exists. Each chooser lives in a block of its own, so
        // it is gone before the next one is set up.
        XScriptedChooser chooser(app.file("missing.xfw"));
        tile->XperformPopupAction(18);
        EXPECT_EQ(chooser.patterns, "*.xfw");
        // One box has been shown by now, and the missing file adds no second one.
        EXPECT_EQ(boxes.boxes.size(), 1u) << "a missing file ends without a message";
    }
    const juce::File recovery = app.file("module.xfw");
    recovery.replaceWithText("not a recovery image");
    {
        XScriptedChooser chooser(recovery);
        tile->XperformPopupAction(18);
        EXPECT_EQ(boxes.boxes.back().title, "Warning Detected.");
    }
    // Covers both attempts: neither the missing file nor the refused one led to a command.
    EXPECT_EQ(wall.proxy->count(), 0u);

    wall.edit([](XKaltorDeviceID& r) { r.upgrading = true; });
    // The tile is told to read the model directly, so the check does not wait for a report.
    tile->XobtainDataFromModel();
    EXPECT_TRUE(tile->XisUpgradeInProgress());
    wall.edit([](XKaltorDeviceID& r) { r.upgrading = false; });
    // The cover has to go as soon as a read finds the flag cleared, or the tile would stay covered
    // after the update.
    tile->XobtainDataFromModel();
    EXPECT_FALSE(tile->XisUpgradeInProgress());
}
