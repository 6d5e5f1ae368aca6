// The Brivanta DSP tile and the mini, touch, PC and site-master tiles: each kind from its device's
// view ID, the configuration button's rules, export and mute (mute reaching a Brivanta device
// simulated on loopback only after "Ok"), and the tiles as the user sees and uses them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/XSystemSetting.h"
#include "core/XTooltips.h"
#include "gui/network/XNVBrivantaDSPDeviceGUIComponent.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/proxy/XBrivantaFamilyTestSupport.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using DSPDevice = XTileDevice<Recording<XBrivantaDSPDeviceProxy>, XBrivantaDSPPhysicalDevice>;

// The devices and tile host of a test are locals of its body, so they are gone before TearDown
// deletes the processor pool. The folder member outlives both, because the fixture itself is
// destroyed last.
class XNVBrivantaDSPTile : public ::testing::Test
{
protected:
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }

    /** The application folder of the test's own, where a log-in writes the device list. */
    XTestAppFolder ownFolder;
};

// Gives null for a null tile as well as for a tile of another class, so one ASSERT_NE after it
// covers both a tile that was not made and a tile of the wrong kind.
XNVBrivantaDSPDeviceGUIComponent* xdsp(XNVDeviceGUIComponent* tile)
{
    return dynamic_cast<XNVBrivantaDSPDeviceGUIComponent*>(tile);
}
} // namespace

TEST_F(XNVBrivantaDSPTile, EveryKindGetsItsOwnTileFromItsDevicesViewID)
{
    // The first five devices share one proxy type and differ only in their physical device class,
    // so the proxy cannot be what tells their tiles apart.
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaMiniPhysicalDevice> mini("Mini");
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaDadazPhysicalDevice> touch("Touch");
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaPCPhysicalDevice> pc("PC");
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaSMPhysicalDevice> site("Site");
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaPhysicalDevice> family("Family");
    DSPDevice dsp("DSP");
    XNVTileTestHost host;
    // A plain function pointer is enough for the check, because none of the lambdas in the table
    // captures anything.
    struct Row { XNVDeviceGUIComponent* tile; bool (*is)(XNVDeviceGUIComponent*); };
    // The DSP row must stay last: the comparison with the family tile below walks indexes 0 to 3
    // only, and the DSP tile differs from it by its export item and its button.
    const Row rows[] = {
        { host.add(*mini.device), [](XNVDeviceGUIComponent* t) { return dynamic_cast<XNVBrivantaMiniDeviceGUIComponent*>(t) != nullptr; } },
        { host.add(*touch.device), [](XNVDeviceGUIComponent* t) { return dynamic_cast<XNVBrivantaDadazDeviceGUIComponent*>(t) != nullptr; } },
        { host.add(*pc.device), [](XNVDeviceGUIComponent* t) { return dynamic_cast<XNVBrivantaPCDeviceGUIComponent*>(t) != nullptr; } },
        { host.add(*site.device), [](XNVDeviceGUIComponent* t) { return dynamic_cast<XNVBrivantaSMDeviceGUIComponent*>(t) != nullptr; } },
        { host.add(*dsp.device), [](XNVDeviceGUIComponent* t) { return xdsp(t) != nullptr; } },
    };
    for (const auto& row : rows)
    {
        ASSERT_NE(row.tile, nullptr);
        EXPECT_TRUE(row.is(row.tile)) << XTileRequests::xname(row.tile->XgetModel());
    }
    // Made from a device in the same state as the others, offline and with an untouched
    // definition, so a difference in the menus could only come from the kind of tile.
    auto* plain = host.add(*family.device);
    ASSERT_NE(plain, nullptr);
    // The four kinds are the family tile: the same menu, marks and tooltip.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(XmenuOf(*rows[i].tile), XmenuOf(*plain));
        EXPECT_EQ(rows[i].tile->getNumChildComponents(), plain->getNumChildComponents());
    }
}

TEST_F(XNVBrivantaDSPTile, ConfigurationButtonFollowsTheFirstRuleThatHolds)
{
    DSPDevice dsp("DSP 1");
    XNVTileTestHost host;
    auto* tile = xdsp(host.add(*dsp.device));
    ASSERT_NE(tile, nullptr);
    auto& button = tile->XgetConfigurationButton();
    // The button starts at y = 120 and is 110 wide. 70 + 110 = 180 leaves 70 to the right in a
    // width of 250, so it is centred, and 120 + 20 = 140 leaves 10 below it in a height of 150.
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(70, 150 - 30, 250 - 140, 20));
    // Unlike the table of tile kinds, the changes capture the device, tile and button by
    // reference, hence std::function.
    struct Step { std::function<void()> change; int tooltip; };
    // The steps build on each other and cannot be reordered. Together they show the precedence:
    // offline (0), not ready (1), incompatible firmware (2), log-in needed (3), and only then the
    // usable button (4). Near the end the firmware bit 0x8 is still set, yet ready state 2 brings
    // back tooltip 1, so readiness outranks firmware. The selection is switched in the password,
    // log-in and firmware steps because it makes the tile work out its button again.
    const Step steps[] = {
        { [] {}, 0 },
        { [&] { dsp.setOnline(true); }, 1 },
        { [&] { dsp.setReady(1); }, 4 },
        { [&] { dsp.edit([](XBrivantaDeviceID& r) { r.devicePassword = "ABC"; }); tile->XsetSelectState(true); }, 3 },
        { [&] { dsp.device->XloginToDevice("ABC", false); tile->XsetSelectState(false); }, 4 },
        // An incompatible firmware outranks the log-in; the local word alone does not update the button.
        { [&] { dsp.setLocalStatus(0x8); XsettleReports(); EXPECT_TRUE(button.isEnabled()); tile->XsetSelectState(true); }, 2 },
        { [&] { dsp.setReady(2); }, 1 },
        { [&] { dsp.setOnline(false); }, 0 },
    };
    int index = 0;
    for (const auto& s : steps)
    {
        // The button is read only after the reports have settled; read straight after the change,
        // it could still show the previous step.
        s.change();
        XsettleReports();
        EXPECT_EQ(button.getTooltip(), XTooltips::XgetTooltip(s.tooltip)) << "step " << index;
        // Tooltip 4 is the only one that goes with an enabled button; the other four each give a
        // reason why it is disabled.
        EXPECT_EQ(button.isEnabled(), s.tooltip == 4) << "step " << index;
        ++index;
    }
}

TEST_F(XNVBrivantaDSPTile, ExportNeedsAReadyDeviceAndReportsAFailedSave)
{
    XTestAppFolder app;
    DSPDevice dsp("DSP 1");
    dsp.setOnline(true);
    // Ready state 2 is not enough for an export: the item is listed but off until the state
    // becomes 1.
    dsp.setReady(2);
    XNVTileTestHost host;
    auto* tile = xdsp(host.add(*dsp.device));
    ASSERT_NE(tile, nullptr);
    const auto menu = XmenuOf(*tile);
    EXPECT_EQ(menu[0], "12 Export Device Design to File ... (off)");
    EXPECT_TRUE(menu.contains("21 Re-synchronize device data"));
    // The menu is built anew at each XmenuOf call, so the same tile now lists the item without its
    // "(off)" mark.
    dsp.setReady(1);
    XsettleReports();
    EXPECT_EQ(XmenuOf(*tile)[0], "12 Export Device Design to File ...");

    // The device holds no design images: the save fails and says so; the name is kept as chosen.
    const juce::File target = app.file("design");
    // Presenter and chooser must both be in place before the action runs, since it asks for the
    // file and reports the failure through them.
    XRecordingMessageBoxPresenter boxes(true);
    XScriptedChooser chooser(target);
    tile->XperformPopupAction(12);
    EXPECT_EQ(chooser.mode, XFileChooser::XMode::XsaveFile);
    EXPECT_EQ(chooser.patterns, "*.sxml");
    EXPECT_EQ(chooser.title, "Please select the file to save design to.");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "Error saving device design to file. Please retry.");
    // Neither the chosen name nor the name with the extension added may be left on disk by a
    // failed save.
    EXPECT_FALSE(target.existsAsFile());
    EXPECT_FALSE(target.withFileExtension("sxml").existsAsFile());
    // The folder of the chosen file is remembered even though the save failed.
    EXPECT_EQ(XSystemSetting::C_Singleton.lastBrowsedFolder, app.get());
}

namespace
{
// Adds nothing to its base, which supplies the simulated device that the test reads as "device";
// the class only gives the test a suite name of its own.
class XNVBrivantaDSPTileOnLoopback : public brivanta_test::BrivantaFamilyTest
{
};
} // namespace

TEST_F(XNVBrivantaDSPTileOnLoopback, MuteReachesTheDeviceOnlyAfterOk)
{
    // The real proxy is used here without the recording wrapper, so the mute command travels to
    // the simulated device and is counted there.
    XTileDevice<XBrivantaDSPDeviceProxy, XBrivantaDSPPhysicalDevice> dsp("DSP 1");
    const unsigned char loopback[4] = { 127, 0, 0, 1 };
    // The record has to carry the loopback address and the simulated device's own six MAC bytes
    // for the proxy and the peer to belong together.
    dsp.edit([&](XBrivantaDeviceID& r) {
        r.XsetDeviceIP(loopback);
        std::memcpy(r.mac, brivanta_test::C_deviceMac.data(), 6);
    });
    dsp.setOnline(true);
    dsp.definition->mute = true;
    XNVTileTestHost host;
    auto* tile = xdsp(host.add(*dsp.device));
    ASSERT_NE(tile, nullptr);
    {
        // The block ends the life of the Cancel presenter before the Ok presenter is made, so each
        // set of answers is kept apart.
        XRecordingMessageBoxPresenter cancel(false);
        tile->XperformPopupAction(8);
        tile->XperformPopupAction(9);
        // One question for mute (8) and one for unmute (9). The assertion must stop the test on a
        // smaller number, because both entries are indexed next.
        ASSERT_EQ(cancel.boxes.size(), 2u);
        EXPECT_EQ(cancel.boxes[0].message, "Will mute device: DSP 1\nDo you want to proceed?");
        EXPECT_EQ(cancel.boxes[1].message, "Will unmute device: DSP 1\nDo you want to proceed?");
    }
    XRecordingMessageBoxPresenter ok(true);
    tile->XperformPopupAction(8);
    // The command is sent from the pool and not within the menu action, so the test has to wait
    // for it to arrive.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return device.count(BRIVANTA_CPU_CMD_MUTE) >= 1; }, 10000));
    // The wait ends at the first mute command. The pool is taken down before the exact count is
    // read, and a command from the cancelled actions would raise that count above 1.
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_MUTE), 1u) << "Cancel sent nothing";
    // Other requests may reach the peer too, so only the mute request has its data compared: a
    // single byte, 1.
    for (const auto& request : device.peer.requests())
        if (request.command() == BRIVANTA_CPU_CMD_MUTE)
        {
            EXPECT_EQ(request.data(), brivanta_test::Bytes({ 1 })) << "muted";
        }
}

TEST(XNVBrivantaDSPTileWindowTest, TilesShowTheirStateAndAnswerClicksMenusAndDoubleClicks)
{
    DZ_RUN_AS_WINDOW_TEST();
    XTestLogCapture log;
    // This device is never set online, which is why its menu offers the removal chosen further
    // down.
    XTileDevice<XDeviceProxy, XPhysicalDevice, XDeviceID> amp("Amp 1", false);
    amp.edit([](XDeviceID& r) {
        // The bits add up to 0x445004, and the local word is 0x40. Both are part of what the
        // reference picture shows, so changing them means a new picture.
        r.statusFlags = (1u << 2) | (1u << 14) | (1u << 18) | (1u << 22) | (1u << 12);
        r.localStatusFlags = 1u << 6;
    });
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaPhysicalDevice> rack("Rack 1");
    rack.definition->checkClock = true;
    rack.edit([](XBrivantaDeviceID& r) {
        r.devicePassword = "ABC";
        // The clock bit 0x2 can show on the tile only because checkClock is switched on above.
        r.localStatusFlags = 0x2 | 0x4;
        r.statusFlags = 0x2;
    });
    rack.setOnline(true);
    DSPDevice dsp("DSP 1");
    dsp.setOnline(true);
    dsp.setReady(1);
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaMiniPhysicalDevice> mini("Mini 1");
    mini.edit([](XBrivantaDeviceID& r) { r.upgrading = true; });
    mini.setOnline(true);

    XNVTileTestHost host;
    // The order matters: index 0 is used below as the amplifier and index 2 as the DSP tile.
    XNVDeviceGUIComponent* tiles[] = { host.add(*amp.device), host.add(*rack.device), host.add(*dsp.device),
                                       host.add(*mini.device) };
    for (auto* tile : tiles)
        ASSERT_NE(tile, nullptr);
    // The state changes from 1 to 3 after the tile was made, so the picture shows a tile that has
    // followed a change. State 1 returns before the button is clicked.
    dsp.setReady(3);
    XsettleReports();
    ASSERT_TRUE(XshowTestWindow(host, 100, 600));

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return XwindowPicture(host); },
                                                  "tests/gui/network/XNVDeviceTiles.png", 300, message)) << message;

    // The ready DSP device opens its configuration with the tile's own position.
    dsp.setReady(1);
    XsettleReports();
    auto* dspTile = xdsp(tiles[2]);
    ASSERT_TRUE(dspTile->XgetConfigurationButton().isEnabled());
    ASSERT_TRUE(XclickWhenSeen(dspTile->XgetConfigurationButton()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return host.requests.calls.size() >= 1; }, 10000));
    EXPECT_EQ(host.requests.calls[0], "configure DSP 1 " + juce::String(dspTile->getX()) + " " + juce::String(dspTile->getY()));

    // The offline amplifier leaves the designer through its menu; a double click reaches the listeners.
    ASSERT_TRUE(XchooseTileMenuItem(*tiles[0], 15));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return host.requests.calls.contains("remove Amp 1"); }, 10000));
    // The pointer is placed on the tile first, because the xdotool click acts wherever the pointer
    // is. Two clicks 80 ms apart count as one double click.
    ASSERT_TRUE(XpointWhenSeen(*tiles[0], { 120, 60 }));
    ASSERT_TRUE(Xxdotool({ "click", "--repeat", "2", "--delay", "80", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return host.requests.calls.contains("double-click"); }, 10000));
    // The double click also asks for action 3, the set-up, which this plain tile does not know, so
    // it is logged once as invalid.
    EXPECT_EQ(log.count("XGUIComponent->XperformPopupAction : Invalid Popup menu action ID=3"), 1);
}
