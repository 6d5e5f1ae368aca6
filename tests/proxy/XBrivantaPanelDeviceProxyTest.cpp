// The Brivanta panel proxies and the Kaltor control proxy against a simulated device on loopback:
// the mini panel's cached table at construction, its upload sent only when it differs, verified by
// reading back and cached; the PC and touch panel uploads with their images; the control panel's
// design upload.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"

#include "proxy/XBrivantaPanelDeviceProxy.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "ids/XKaltorDeviceID.h"

using namespace brivanta_test;

namespace
{
// Runs uploads synchronously and checks their effect in three places: the simulated device's state
// and command list, the proxy's record and status, and the cache files in the application folder.
// Test data comes from seeded generators, so an expected hash or content can be computed again
// instead of being stored. Within a test the device, the log and the cache carry over from step to
// step, so counts are running totals and the order of the steps matters. Refused uploads are
// judged mainly by the commands that did not go out.
const juce::String C_mismatch = "XBrivantaMiniDeviceProxy::XBrivantaMiniDeviceProxy: panel mini local cache and hash mismatch";

class BrivantaPanelProxyTest : public BrivantaFamilyTest
{
protected:
    /** A mini-panel table of size bytes of a repeatable pattern. */
    static XBrivantaMiniPanelConfig::Ptr table(unsigned int size)
    {
        // The bytes are copied straight into the table's buffer, so size must fit in it. What lies
        // beyond size keeps the value the constructor gave it, which matters when an upload rounds
        // the size up.
        XBrivantaMiniPanelConfig::Ptr config(new XBrivantaMiniPanelConfig());
        const Bytes bytes = randomBytes(size, 7);
        std::memcpy(config->dataArea, bytes.data(), size);
        // The copy above does not tell the object how much is valid; the size has to be set
        // separately.
        config->XsetDataSize(size);
        return config;
    }
    // Size and seed fully determine the content, so a test gets the expected hash from randomBytes
    // with the same two values.
    static XDSPDormekSchematic::Ptr schematic(unsigned int size, unsigned seed)
    {
        XDSPDormekSchematic::Ptr s(new XDSPDormekSchematic());
        const Bytes bytes = randomBytes(size, seed);
        s->XloadFromMemoryBuffer(bytes.data(), bytes.size());
        return s;
    }
    // The var holds a reference of its own, so the object is shared with the test's pointer and
    // not copied.
    static juce::var object(juce::ReferenceCountedObject* o) { return juce::var(o); }
};
} // namespace

TEST_F(BrivantaPanelProxyTest, MiniPanelCacheAtConstruction)
{
    // A cache file one byte too long: refused, the image stays empty and the mismatch is logged.
    const juce::File cache = cacheFile("_MiniPanel.dat");
    // 15361 is 15 times 1024 plus one.
    const Bytes tooLong = randomBytes(15361, 3);
    ASSERT_TRUE(cache.replaceWithData(tooLong.data(), tooLong.size()));
    {
        // The cache is read during construction, so the file has to be in place before this line.
        XBrivantaMiniDeviceProxy proxy(deviceRecord());
        EXPECT_EQ(proxy.XgetMiniPanelSize(), 0u);
    }
    EXPECT_EQ(log.count("XBrivantaMiniPanelConfig->XloadFromCacheFile: cache file size too large"), 1);
    EXPECT_EQ(log.count(C_mismatch), 1);

    // Device ID 0: not loaded, the three mismatch lines.
    {
        auto* record = deviceRecord();
        // Changed before the proxy is built, because the constructor already uses the ID to load
        // the cache.
        record->deviceID = 0;
        XBrivantaMiniDeviceProxy proxy(record);
    }
    EXPECT_EQ(log.count("XBrivantaMiniPanelConfig->XloadFromCacheFile: Cannot load, device ID 0"), 1);
    // One mismatch from the file that was too long and one from this record; the two lines below
    // add up in the same way.
    EXPECT_EQ(log.count(C_mismatch), 2);
    EXPECT_EQ(log.count("Cache File Hash:"), 2);
    EXPECT_EQ(log.count("DeviceID Hash:"), 2);

    // A cache file whose hash the record carries: loaded, nothing logged.
    const Bytes good = randomBytes(2048, 4);
    // Overwrites the file that was too long: the name depends only on the device key and the
    // suffix.
    ASSERT_TRUE(cache.replaceWithData(good.data(), good.size()));
    auto* record = deviceRecord();
    // The hash has to cover the whole cache file. Without it the constructor would report another
    // mismatch.
    record->netlistHash = md5Of(good);
    XBrivantaMiniDeviceProxy proxy(record);
    EXPECT_EQ(proxy.XgetMiniPanelSize(), 2048u);
    // Still the two earlier mismatches, so this construction added none.
    EXPECT_EQ(log.count(C_mismatch), 2);
}

TEST_F(BrivantaPanelProxyTest, MiniPanelUploadSendsRoundedTableVerifiesCachesAndResets)
{
    XBrivantaMiniDeviceProxy proxy(deviceRecord());
    proxy_test::ActionRecorder actions;
    proxy.addActionListener(&actions);
    auto config = table(1500);
    auto design = schematic(1024, 9);

    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG,
                                            object(config.get()), object(design.get()), "Lobby", false));
    auto st = device.snapshot();
    // 1500 bytes travel as 2048: two segments of 1024, the rest of the table 0xFF as it stands.
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_DATA), 2u);
    // ASSERT, because the comparison below reads as many bytes from the table as the device holds.
    ASSERT_EQ(st.miniPanel.size(), 2048u);
    // Compares all 2048 bytes, so it also covers the 548 that follow the 1500 the test filled in.
    EXPECT_TRUE(std::equal(st.miniPanel.begin(), st.miniPanel.end(), config->dataArea));
    EXPECT_EQ(st.netlistInfoSize, 2048u);
    // The reported hash covers the rounded 2048 bytes, not the 1500 of the table.
    EXPECT_EQ(st.netlistInfoHash, md5Of(st.miniPanel));
    EXPECT_EQ(st.schematicInfoSize, 1024u);
    EXPECT_EQ(st.schematicInfoHash, md5Of(randomBytes(1024, 9)));
    EXPECT_EQ(st.name, "Lobby");
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_PANEL_MINI_READ_DATA), 2u) << "read back before it counts";
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_REMOTE_RESET), 1u);

    auto record = proxy.XcopyDeviceID();
    auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(record.get());
    // For a mini panel the record's netlist fields carry the size and hash of the panel table.
    EXPECT_EQ(brivanta->netlistSize, 2048);
    EXPECT_EQ(brivanta->netlistHash.toStdString(), md5Of(st.miniPanel));
    EXPECT_EQ(brivanta->schematicSize, 1024);
    EXPECT_EQ(juce::String(md5Of(randomBytes(1024, 9))), brivanta->schematicHash);
    juce::MemoryBlock cached;
    // The cache must equal the device's copy including the padding: its hash is then the one in
    // the record, which is what the next construction compares.
    ASSERT_TRUE(cacheFile("_MiniPanel.dat").loadFileAsData(cached));
    EXPECT_EQ(Bytes((const unsigned char*) cached.getData(), (const unsigned char*) cached.getData() + cached.getSize()),
              st.miniPanel);
    EXPECT_TRUE(cacheFile("_Schematic.xml").existsAsFile());
    // Waited for, since the notification may arrive after the command has returned.
    EXPECT_TRUE(actions.waitForCount(1).contains("i"));
    EXPECT_FALSE(proxy.progressActive.load());
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 0) << "the mini upload leaves the data status alone";

    // The same design again: the two information requests and nothing else.
    const size_t before = device.commands().size();
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG,
                                            object(config.get()), object(design.get()), "Lobby", false));
    const auto after = device.commands();
    // An exact count: no data, name or reset command follows when size and hash already agree.
    ASSERT_EQ(after.size(), before + 2);
    EXPECT_EQ(after[before], (unsigned) BRIVANTA_CPU_CMD_READ_NETLIST_INFO);
    EXPECT_EQ(after[before + 1], (unsigned) BRIVANTA_CPU_CMD_READ_SCHEMATIC_INFO);
    // The recorder is declared after the proxy and so destroyed before it; it must be removed
    // while both exist.
    proxy.removeActionListener(&actions);
}

TEST_F(BrivantaPanelProxyTest, MiniPanelReadBackRefusesATableLargerThanTheBufferAndNoDesign)
{
    XBrivantaMiniDeviceProxy proxy(deviceRecord());
    auto config = table(1024);
    auto design = schematic(512, 5);
    // The device claims more than a table can hold whenever it is asked.
    device.setBeforeAnswer([this](const Request& r) {
        // The size is forced again before each such answer, so whatever the upload itself stored
        // cannot hide it. 16384 exceeds the 15360 bytes a table may have.
        if (r.command() == BRIVANTA_CPU_CMD_READ_NETLIST_INFO)
            device.edit([](SimulatedDevice::State& s) { s.netlistInfoSize = 16384; });
    });
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG,
                                             object(config.get()), object(design.get()), "Lobby", true));
    EXPECT_EQ(log.count("XBrivantaMiniDeviceProxy::xcheckMiniDeviceOnlineAction: error reading Config Data from "
                        "Device! Size:16384"),
              1);
    EXPECT_EQ(log.count("XBrivantaMiniDeviceProxy::xloadDeviceMiniPanelConfig: error reading device Panel Config!"), 1);
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_PANEL_MINI_READ_BEGIN), 0u) << "refused before any copy";
    EXPECT_FALSE(proxy.progressActive.load());
    // The cache is written only after a successful read-back, so a failed upload leaves no file.
    EXPECT_FALSE(cacheFile("_MiniPanel.dat").exists());

    // A device that has no design at the read-back: data status 3.
    device.setBeforeAnswer([this](const Request& r) {
        // This hook replaces the first one, so the table size is no longer forced; now the
        // schematic is reported as absent.
        if (r.command() == BRIVANTA_CPU_CMD_READ_SCHEMATIC_INFO)
            device.edit([](SimulatedDevice::State& s) { s.schematicInfoSize = SimulatedDevice::C_none; });
    });
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_MINI_PANEL_CONFIG,
                                             object(config.get()), object(design.get()), "Lobby", true));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 3);
    // One line from each of the two failed uploads.
    EXPECT_EQ(log.count("XBrivantaMiniDeviceProxy::xloadDeviceMiniPanelConfig: error reading device Panel Config!"), 2);
}

TEST_F(BrivantaPanelProxyTest, PCPanelSendsFileAndImagesSkippingEmptyOnes)
{
    XBrivantaPCDeviceProxy proxy(deviceRecord());
    XBrivantaPanelConfig::Ptr panel(new XBrivantaPanelConfig());
    panel->deviceID = deviceKey();
    const Bytes xml = randomBytes(3000, 1);
    // The call creates a buffer of the given size and returns it for the caller to fill, so the
    // copy must use the same length.
    std::memcpy(panel->XcreatePanelConfigBuffer(3000), xml.data(), 3000);
    juce::MemoryBlock first("one", 3), third("three", 5), empty;
    XBrivantaPanelImageConfig::Ptr images(new XBrivantaPanelImageConfig());
    images->XsetNextImage(&first);
    images->XsetNextImage(&empty);
    images->XsetNextImage(&third);

    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_PANEL_CONFIG,
                                            object(panel.get()), object(images.get()), "Hall"));
    auto st = device.snapshot();
    // Checked before the lookups below, because operator[] on a map would add an empty entry for a
    // missing name.
    ASSERT_EQ(st.pcUploads.size(), 3u);
    EXPECT_EQ(st.pcUploads["PCPanel.xml"], xml);
    EXPECT_EQ(st.pcUploads["PanelImage_1"], Bytes({ 'o', 'n', 'e' }));
    // The number is the position in the image list, starting at 1. The empty second entry is
    // skipped but keeps its number, so no PanelImage_2 exists and the third stays 3.
    EXPECT_EQ(st.pcUploads["PanelImage_3"], Bytes({ 't', 'h', 'r', 'e', 'e' }));
    EXPECT_EQ(st.name, "Hall");
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_REMOTE_RESET), 1u);
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    EXPECT_TRUE(cacheFile("_Panel.xml").existsAsFile());
    // The total was 4 (three entries and the file): one step is a quarter of it.
    proxy.XupdateDeviceIDLocalProgress(false, true, {}, 0.0);
    EXPECT_DOUBLE_EQ(proxy.XgetLocalProgressFraction(), 0.25);

    // A refused configuration: data status 2, progress flag cleared, nothing else sent.
    device.edit([](SimulatedDevice::State& s) { s.refused.insert(BRIVANTA_CPU_CMD_PC_PANEL_CONFIG); });
    // Taken after the successful upload, so only the refused attempt is counted below.
    const size_t before = device.commands().size();
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_PANEL_CONFIG,
                                             object(panel.get()), object(images.get()), "Hall"));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 2);
    EXPECT_FALSE(proxy.progressActive.load());
    // The one command is the refused configuration; images, name and reset were not sent.
    EXPECT_EQ(device.commands().size(), before + 1);
    EXPECT_EQ(log.count("XBrivantaPCDeviceProxy::xloadDevicePanelConfig: error updating device Panel Config!"), 1);
}

TEST_F(BrivantaPanelProxyTest, TouchPanelAndControlDeviceUploads)
{
    XBrivantaPanelConfig::Ptr panel(new XBrivantaPanelConfig());
    panel->deviceID = deviceKey();
    const Bytes xml = randomBytes(700, 2);
    std::memcpy(panel->XcreatePanelConfigBuffer(700), xml.data(), 700);
    // Filled so that the control upload further down can show that these five bytes do not travel
    // with the panel.
    std::memcpy(panel->XcreatePanelGenericProtocolBuffer(5), "proto", 5);
    XBrivantaPanelImageConfig::Ptr images(new XBrivantaPanelImageConfig());
    {
        XBrivantaDadazDeviceProxy touch(deviceRecord());
        EXPECT_TRUE(touch.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
        EXPECT_EQ(touch.XgetDeviceDataStatus(), 1);
        // Going online has already set the status to 1; without this reset the check after the
        // upload would prove nothing.
        touch.XsetDeviceDataStatus(0);
        EXPECT_TRUE(touch.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_PANEL_CONFIG,
                                                object(panel.get()), object(images.get()), "Touch"));
        EXPECT_EQ(touch.XgetDeviceDataStatus(), 1);
        EXPECT_EQ(device.snapshot().pcUploads["DadazPanel.xml"], xml);
        EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_REMOTE_RESET), 1u);
    }

    XKaltorControlDeviceProxy control(deviceRecord());
    EXPECT_TRUE(control.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                              object(panel.get()), "Control"));
    auto st = device.snapshot();
    EXPECT_EQ(st.pcUploads["ControlPanelConfig.xml"], xml) << "the panel bytes only";
    // The device is shared by both proxies, so the touch panel's DadazPanel.xml is still there
    // beside the new file.
    EXPECT_EQ(st.pcUploads.size(), 2u);
    EXPECT_EQ(st.name, "Control");
    // One reset from the touch panel and one from the control device.
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_REMOTE_RESET), 2u);
    EXPECT_EQ(control.XgetDeviceDataStatus(), 1);
    EXPECT_FALSE(control.progressActive.load());

    // Three arguments are not an upload here; a panel that is no panel configuration does nothing.
    const size_t before = device.commands().size();
    EXPECT_FALSE(control.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                               object(panel.get()), "Control", "x"));
    // The argument count is right here, but the first object is an image list and not a panel
    // configuration.
    EXPECT_FALSE(control.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                               object(images.get()), "Control"));
    EXPECT_EQ(device.commands().size(), before);
    // Still the 1 from the successful upload: these two calls do not touch the status, unlike the
    // refused record below.
    EXPECT_EQ(control.XgetDeviceDataStatus(), 1);

    // A Kaltor record: refused, status 2.
    auto* kaltor = new XKaltorDeviceID();
    kaltor->ipText = "127.0.0.1";
    XKaltorControlDeviceProxy foreign(kaltor);
    // The panel and the arguments are the ones accepted above, so only the type of the record can
    // cause the refusal.
    EXPECT_FALSE(foreign.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                               object(panel.get()), "Control"));
    EXPECT_EQ(foreign.XgetDeviceDataStatus(), 2);
    EXPECT_EQ(log.count("XKaltorControlDeviceProxy::xloadDevicePanelConfig: Invalid Device ID object"), 1);
    // The same starting count as above, so none of the three refused calls sent a command.
    EXPECT_EQ(device.commands().size(), before);
}
