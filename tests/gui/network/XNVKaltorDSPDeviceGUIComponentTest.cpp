// The Kaltor DSP and QVL I/O tiles: the configuration button's rules and the QVL reload, the
// recovery and export items, the file each firmware item asks for and what an upgrade shows, a
// package with an entry outside itself refused, and the reload reaching a QVL unit simulated on
// loopback only after "Ok".
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XTooltips.h"
#include "gui/network/XNVKaltorDSPDeviceGUIComponent.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XKaltorWireFrames.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
using KaltorDSP = XTileDevice<Recording<XKaltorDSPDeviceProxy>, XKaltorDSPPhysicalDevice, XKaltorDeviceID>;
using QVLUnit = XTileDevice<Recording<XKaltorQVLIODeviceProxy>, XKaltorQVLIOPhysicalDevice, XKaltorDeviceID>;

// Google Test runs TearDown after the locals of the test body are gone but before the fixture's
// members are destroyed, so the proxy pool is deleted while the folder still exists.
class XNVKaltorTile : public ::testing::Test
{
protected:
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }

    /** The application folder of the test's own, where a log-in writes the device list. */
    XTestAppFolder ownFolder;
};

// Gives null both for a missing tile and for a tile of another class, so one ASSERT_NE after
// host.add covers the two failures.
template <class T>
T* xas(XNVDeviceGUIComponent* tile)
{
    return dynamic_cast<T*>(tile);
}

/** A zip archive of the entries (name, text) written to the file. */
void xwriteZip(const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> entries)
{
    juce::ZipFile::Builder builder;
    // The stream copies the text (last argument true) and then belongs to the builder, which reads
    // it in writeToStream. strlen leaves the closing zero out of the entry.
    for (const auto& entry : entries)
        builder.addEntry(new juce::MemoryInputStream(entry.second, strlen(entry.second), true), 9, entry.first,
                         juce::Time::getCurrentTime());
    // A juce::FileOutputStream opens an existing file at its end, so without the delete a second
    // archive would be appended to the first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    builder.writeToStream(out, nullptr);
}
} // namespace

// The devices are declared before the host, so the host and its tiles are destroyed first and no
// tile outlives the device it shows.
TEST_F(XNVKaltorTile, ConfigurationButtonFollowsTheRulesAndTheQVLButtonReloads)
{
    KaltorDSP dsp("DSP 1");
    QVLUnit qvl("QVL 1");
    // A physical device without a proxy, which has to read as offline rather than fail.
    // XTileDevice is bypassed here, so the initialisation it normally does is called by hand.
    XKaltorDSPPhysicalDevice orphan(nullptr);
    orphan.XobjectInitialize();
    XNVTileTestHost host;
    auto* dspTile = xas<XNVKaltorDSPDeviceGUIComponent>(host.add(*dsp.device));
    auto* qvlTile = xas<XNVKaltorQVLIODeviceGUIComponent>(host.add(*qvl.device));
    auto* orphanTile = xas<XNVKaltorDSPDeviceGUIComponent>(host.add(orphan));
    ASSERT_NE(dspTile, nullptr);
    ASSERT_NE(qvlTile, nullptr);
    ASSERT_NE(orphanTile, nullptr);
    orphanTile->XsetSelectState(true);
    EXPECT_EQ(orphanTile->XgetConfigurationButton().getTooltip(), "Device not Online.");

    auto& button = dspTile->XgetConfigurationButton();
    struct Step { std::function<void()> change; const char* tooltip; };
    // The steps build on one another and cannot be reordered: the first brings the device online
    // and stores the password "PW", the second logs in with that password, and the third changes
    // the local status of the device that is now logged in.
    const Step steps[] = {
        { [&] { dsp.setOnline(true); dsp.setReady(1); dsp.edit([](XKaltorDeviceID& r) { r.password = "PW"; }); }, "Device not login." },
        { [&] { dsp.device->XloginToDevice("PW", false); dspTile->XsetSelectState(true); }, "Open device to control the DSP modules" },
        { [&] { dsp.setLocalStatus(0x8); dspTile->XsetSelectState(false); }, "Does not support this firmware version." },
    };
    for (const auto& s : steps)
    {
        s.change();
        // The proxy announces its changes through posted messages, so the button is read after
        // these have been delivered.
        XsettleReports();
        EXPECT_EQ(button.getTooltip(), s.tooltip);
        // The tooltip also gives the expected state: "Open device to control the DSP modules"
        // starts with "Open" and expects an enabled button, while "Device not login." expects a
        // disabled one.
        EXPECT_EQ(button.isEnabled(), juce::String(s.tooltip).startsWith("Open"));
    }

    // QVL: local bit 0x80 while online turns the button into the reload; offline it is the plain one.
    auto& reload = qvlTile->XgetConfigurationButton();
    qvl.setOnline(true);
    qvl.setReady(1);
    qvl.setLocalStatus(0x80);
    XsettleReports();
    EXPECT_EQ(reload.getButtonText(), "Reload Device Settings");
    EXPECT_EQ(reload.getTooltip(), XTooltips::XgetTooltip(225));
    EXPECT_TRUE(reload.isEnabled());
    // Local bit 0x80 stays set here, so the change back to the plain button comes from the online
    // state alone.
    qvl.setOnline(false);
    XsettleReports();
    EXPECT_EQ(reload.getButtonText(), "Open Device Configuration");
    EXPECT_EQ(reload.getTooltip(), "Device not Online.");
    EXPECT_FALSE(reload.isEnabled());
}

TEST_F(XNVKaltorTile, RecoveryIsTheOnlyItemInRecoveryAndExportNeedsAReadyDevice)
{
    KaltorDSP dsp("DSP 1");
    dsp.definition->firmwareUpgrade = true;
    XNVTileTestHost host;
    auto* tile = host.add(*dsp.device);
    ASSERT_NE(tile, nullptr);
    // edit changes the record without announcing it, which is enough here because XmenuOf has the
    // tile prepare a new menu at each call. Comparing the whole list also proves that no other
    // item is present.
    dsp.edit([](XKaltorDeviceID& r) { r.statusFlags = 0x800; });
    EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "18 Firmware Recovery (off)" }));
    dsp.setOnline(true);
    EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "18 Firmware Recovery" }));

    dsp.edit([](XKaltorDeviceID& r) { r.statusFlags = 0; });
    // Data status 2 leaves the export item in first place but disabled, and status 1 enables it.
    dsp.setReady(2);
    EXPECT_EQ(XmenuOf(*tile)[0], "12 Export Device Design to File ... (off)");
    dsp.setReady(1);
    EXPECT_EQ(XmenuOf(*tile)[0], "12 Export Device Design to File ...");
    EXPECT_TRUE(XmenuOf(*tile).contains("4 Firmware update"));

    // Recovery asks first; on "Ok" the chosen file goes to the network recovery, whose refusal shows.
    XTestAppFolder app;
    const juce::File file = app.file("recovery.xfw");
    // Plain text stands in for an image, so the recovery refuses the file after the question has
    // been answered with "Ok".
    file.replaceWithText("not a recovery image");
    XRecordingMessageBoxPresenter boxes(true);
    XScriptedChooser chooser(file);
    tile->XperformPopupAction(18);
    EXPECT_EQ(chooser.patterns, "*.xfw");
    // An assertion, because the second box is indexed below: the first is the question, the second
    // the warning about the refused file.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(328));
    EXPECT_EQ(boxes.boxes[1].title, "Warning Detected.");
    // The refused recovery has queued no request on the device's proxy.
    EXPECT_EQ(dsp.proxy->count(), 0u);
}

TEST_F(XNVKaltorTile, EachFirmwareItemAsksForItsFileAndTheUpgradeShowsItsResult)
{
    XTestAppFolder app;
    KaltorDSP dsp("DSP 1");
    dsp.definition->firmwareType = 4;
    dsp.definition->bootID = 0x1234;
    dsp.setOnline(true);
    XNVTileTestHost host;
    auto* tile = xas<XNVKaltorDSPDeviceGUIComponent>(host.add(*dsp.device));
    ASSERT_NE(tile, nullptr);
    XRecordingMessageBoxPresenter boxes(true);
    struct Case { int item; const char* pattern; int questions; DormekKaltorFWUpgradeType upgrade; };
    // Item 4 has to stay last: it is the one case that asks a question, and the check after the
    // loop expects that question to be the latest box.
    const Case cases[] = {
        { 5, "*.zip", 0, KALTOR_FW_UPGRADE_ALL_IO_CARDS },
        { 6, "*.xfw", 0, KALTOR_FW_UPGRADE_FRONT_PANEL },
        { 7, "*.xfw", 0, KALTOR_FW_UPGRADE_FRONT_PANEL },
        { 4, "*.zip", 1, KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD },
    };
    for (const auto& c : cases)
    {
        // The presenter records boxes for the whole test, so each case compares the count with the
        // one at its own start.
        const size_t before = boxes.boxes.size();
        XScriptedChooser chooser; // cancelled
        tile->XperformPopupAction(c.item);
        EXPECT_EQ(chooser.calls, 1) << c.item;
        EXPECT_EQ(chooser.patterns, c.pattern) << c.item;
        EXPECT_EQ((int) (boxes.boxes.size() - before), c.questions) << c.item;
        // The chooser was cancelled, so this also shows that the upgrade type is set without a
        // file having been chosen.
        EXPECT_EQ(tile->XgetPendingUpgradeType(), c.upgrade) << c.item;
    }
    EXPECT_EQ(boxes.boxes.back().message, XLiteral::XgetText(207));

    // All I/O cards from a plain archive: queued, and no box for a Kaltor file.
    const juce::File cards = app.file("cards.zip");
    xwriteZip(cards, { { "card1.bin", "first card image" }, { "card2.bin", "second card image" } });
    {
        // The block limits the chooser's life. Its destructor clears the presenter, so the next
        // chooser has to be made after this one is gone.
        const size_t before = boxes.boxes.size();
        XScriptedChooser chooser(cards);
        tile->XperformPopupAction(5);
        EXPECT_EQ(dsp.proxy->next().number, 23);
        EXPECT_EQ(boxes.boxes.size(), before);
    }
    // An entry that would land outside the package: refused, nothing queued, nothing written.
    const juce::File escaping = app.file("escape/cards.zip");
    // The output stream in xwriteZip does not create missing folders. The extra level matters too:
    // seen from "escape", the entry "../x" names "x" directly in the application folder, which is
    // the path checked below.
    escaping.getParentDirectory().createDirectory();
    xwriteZip(escaping, { { "../x", "outside" } });
    {
        XScriptedChooser chooser(escaping);
        tile->XperformPopupAction(5);
        EXPECT_EQ(boxes.boxes.back().title, "Warning Detected.");
        EXPECT_EQ(boxes.boxes.back().message, "Cannot read fimware file!");
    }
    // The one request is that of the plain archive above, so the refused package has added none.
    EXPECT_EQ(dsp.proxy->count(), 1u);
    EXPECT_FALSE(app.file("x").exists());

    // On a device whose own upgrade takes touch-panel packages, success shows the instruction.
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaPhysicalDevice> panel("Panel 1");
    panel.definition->firmwareType = 3;
    panel.setOnline(true);
    // The tile is constructed directly because host.add lets the factory choose the class from the
    // device's own view ID. It is declared after the panel and therefore destroyed before it.
    XNVKaltorDSPDeviceGUIComponent onPanel(panel.device.get());
    const juce::File package = app.file("panel.zip");
    xwriteZip(package, { { "AndroidApp.apk", "an application package of some length" } });
    XScriptedChooser chooser(package);
    onPanel.XperformPopupAction(6); // no Kaltor device needed for the card and front-panel items
    EXPECT_EQ(panel.proxy->next().number, 23);
    EXPECT_EQ(boxes.boxes.back().message, XLiteral::XgetText(209));
}

namespace
{
/** A QVL unit on loopback that answers "Ok" to everything. */
class XNVQVLTileOnLoopback : public XNVKaltorTile
{
protected:
    void SetUp() override
    {
        // The port is set before the client starts, so that the client finds the loopback peer's
        // port and not the default one.
        service.deviceControlPort = control.port;
        service.XstartClient();
        // Keep-alive frames get an answer of their own that carries a status value; any other
        // frame gets a bare "Ok".
        control.setResponder([](const std::string& frame) {
            return kaltor_wire::isKeepAlive(frame) ? kaltor_wire::numericFrame("KeepAlive", { { "/Sys/Status", "32" } })
                                                   : kaltor_wire::numericFrame("Ok");
        });
    }
    // This replaces the base fixture's TearDown, so the pool deletion is repeated here. The
    // service is a singleton that outlives the test, so its default port is put back for the tests
    // that follow.
    void TearDown() override
    {
        XProxyProcessorPool::XdeleteInstance();
        service.XstopClient();
        service.deviceControlPort = XKaltorService::C_controlPort;
    }
    // Counts frames, not occurrences: a frame that names the path twice still adds one.
    int clearRequests()
    {
        int count = 0;
        for (const auto& frame : control.frames())
            count += frame.find("/Dev/ClearData") != std::string::npos ? 1 : 0;
        return count;
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    XKaltorDevicePeer control;
};
} // namespace

TEST_F(XNVQVLTileOnLoopback, ReloadAsksBeforeTheDeviceClearsItsSettings)
{
    // The proxy is the plain one, not the Recording wrapper, so that a request really travels to
    // the loopback peer.
    XTileDevice<XKaltorQVLIODeviceProxy, XKaltorQVLIOPhysicalDevice, XKaltorDeviceID> qvl("QVL 1");
    qvl.edit([this](XKaltorDeviceID& r) {
        r.deviceID = XKaltorService::C_noUpdateDeviceID;
        r.ipText = "127.0.0.1";
        r.controlPort = (uint32_t) control.port;
        // The bit is in the record before the tile is made, so the button is expected to be the
        // reload from the start, without reports to settle.
        r.localStatusFlags = 0x80;
    });
    qvl.setOnline(true);
    XNVTileTestHost host;
    auto* tile = xas<XNVKaltorQVLIODeviceGUIComponent>(host.add(*qvl.device));
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->XgetConfigurationButton().getButtonText(), "Reload Device Settings");
    {
        // The block ends the "Cancel" presenter before the "Ok" presenter is installed.
        XRecordingMessageBoxPresenter cancel(false);
        tile->buttonClicked(&tile->XgetConfigurationButton());
        ASSERT_EQ(cancel.boxes.size(), 1u);
        EXPECT_EQ(cancel.boxes[0].message, "Are you sure you want to reload setting to device?");
    }
    XRecordingMessageBoxPresenter ok(true);
    tile->buttonClicked(&tile->XgetConfigurationButton());
    ASSERT_TRUE(XwaitForWindowMessages([&] { return clearRequests() >= 1; }, 10000));
    // The wait returns at the first clear request. The pool is deleted before the exact count, so
    // that work it still held cannot add a frame afterwards.
    XProxyProcessorPool::XdeleteInstance();
    // The count covers both clicks: had the cancelled one sent a request as well, it would be 2.
    EXPECT_EQ(clearRequests(), 1) << "Cancel sent nothing";
    // The tile handles the reload itself and does not ask its owner to open a configuration.
    EXPECT_TRUE(host.requests.calls.isEmpty());
}
