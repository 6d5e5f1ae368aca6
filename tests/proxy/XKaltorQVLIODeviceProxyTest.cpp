// The QVL I/O, Bryna and wide-area device proxies: the model table with its default designs
// (through a test resource look-up), the online action with the default-design reload and the
// custom-design bit, the netlist-only upload, the Bluetooth, USB and amplifier reads, the network
// upgrade and the USB recovery, against the simulated Kaltor unit on loopback.
#include <gtest/gtest.h>

#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "ids/XKaltorRecoveryFirmware.h"
#include "proxy/XKaltorWanDeviceProxy.h"
#include "proxy/XQVLBrynaDeviceProxy.h"
#include "tests/proxy/XKaltorDSPTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"

using namespace proxy_test;

namespace
{
/** The default designs the test resource look-up hands out, by resource name. */
std::map<std::string, std::string>& testResources()
{
    static std::map<std::string, std::string> resources;
    return resources;
}

/** A QVL unit proxy of the model, talking to the simulated unit, with the test's resources. */
class QVLOnDevice : public KaltorDSPOnDevice
{
protected:
    void SetUp() override
    {
        KaltorDSPOnDevice::SetUp();
        previousLookup = XKaltorQVLIODeviceProxy::C_resourceLookup;
        XKaltorQVLIODeviceProxy::C_resourceLookup = [](const char* name, int& size) -> const char* {
            auto found = testResources().find(name != nullptr ? name : "");
            size = found != testResources().end() ? (int) found->second.size() : 0;
            return found != testResources().end() ? found->second.data() : nullptr;
        };
        defaultNetlist = dsp_test::makeNetlist(5);
        testResources()["LumetXLR_Netlist_dat"] = dsp_test::bytesOf(*defaultNetlist);
        testResources()["LumetXLR_Schematic_xml"] = "<?xml version=\"1.0\"?><DORMEK><SCHEMATIC NAME=\"xlr\"/></DORMEK>";
        testResources()["LumetBT_Netlist_dat"] = dsp_test::bytesOf(*dsp_test::makeNetlist(6));
        testResources()["LumetBT_Schematic_xml"] = "<DORMEK/>";
    }
    void TearDown() override
    {
        qvl.reset();
        XKaltorQVLIODeviceProxy::C_resourceLookup = previousLookup;
        testResources().clear();
        KaltorDSPOnDevice::TearDown();
    }
    XKaltorQVLIODeviceProxy& make(const juce::String& model)
    {
        auto* id = dsp_test::record(model);
        id->controlPort = (uint32_t) this->model.device.port;
        id->updatePort = (uint32_t) this->model.update.port;
        qvl = std::make_unique<XKaltorQVLIODeviceProxy>(id);
        qvl->XobjectInitialize();
        qvl->onlineRetryPauseMilliseconds = 1;
        qvl->onlineWaitPauseMilliseconds = 2;
        qvl->XsetDeviceDefinitionCache(definition.get());
        return *qvl;
    }
    static std::shared_ptr<XKaltorDeviceID> recordOf(XKaltorQVLIODeviceProxy& proxy)
    {
        auto copy = proxy.XcopyDeviceID();
        return std::shared_ptr<XKaltorDeviceID>(static_cast<XKaltorDeviceID*>(copy.release()));
    }

    std::function<const char*(const char*, int&)> previousLookup;
    XDSPKaltorNetlist::Ptr defaultNetlist;
    std::unique_ptr<XKaltorQVLIODeviceProxy> qvl;
};
} // namespace

TEST_F(QVLOnDevice, TheModelTableChoosesFeaturesAndDefaultDesigns)
{
    struct Row
    {
        const char* model;
        bool bluetooth, usb, amplifier, defaultDesign, hasNetlist;
    };
    const Row rows[] = {
        { "QVL-IO-XLR", false, false, false, true, true },  { "QVL-IO-USB", false, true, false, true, false },
        { "QVL-IO-BT", true, false, false, true, true },    { "MORVA-AMP", false, false, true, true, false },
        { "TORUN-SB", false, false, false, false, false },  { "ZMO-VELDA-S-A2", false, false, false, false, false },
        { "WENLO-PB", false, false, false, true, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.model);
        auto& proxy = make(row.model);
        EXPECT_EQ(proxy.XhasBluetooth(), row.bluetooth);
        EXPECT_EQ(proxy.XhasUSB(), row.usb);
        EXPECT_EQ(proxy.XhasAmplifier(), row.amplifier);
        EXPECT_EQ(proxy.XhasDefaultDesign(), row.defaultDesign);
        EXPECT_EQ(proxy.XgetDefaultSchematicSize() > 0, row.hasNetlist);
        if (row.hasNetlist)
            EXPECT_EQ(proxy.XgetDefaultNetlistSize(), (unsigned int) testResources()[row.bluetooth ? "LumetBT_Netlist_dat" : "LumetXLR_Netlist_dat"].size());
    }
    EXPECT_EQ(make("WENLO-PA").XgetDefaultNetlistHash(), defaultNetlist->XgetHash());
    // The resources without bytes: the netlist load is refused with the size line.
    EXPECT_GE(log.count("XDSPDormekNetlist->XloadFromMemoryBuffer: data less than netlist size or larger than buffer."), 1);

    auto& unknown = make("QVL-IO-XYZ");
    EXPECT_EQ(log.count("XKaltorQVLIODeviceProxy->XKaltorQVLIODeviceProxy: Unexpected model name : QVL-IO-XYZ"), 1);
    EXPECT_TRUE(unknown.XhasDefaultDesign());
    EXPECT_EQ(unknown.XgetDefaultNetlistHash(), "");
    EXPECT_EQ(unknown.XgetDefaultNetlistSize(), 0u);
}

TEST_F(QVLOnDevice, TheCustomDesignBitFollowsTheNetlistTheUnitRuns)
{
    auto& proxy = make("QVL-IO-XLR");
    model.setDesign(dsp_test::bytesOf(*defaultNetlist), defaultNetlist->XgetHash().toStdString(), "<DORMEK/>");
    proxy.XupdateDeviceIDLocalStatusFlag((DormekDeviceLocalStatusFlag) XKaltorDSPDeviceProxy::C_customDesignFlag, true);
    EXPECT_TRUE(proxy.xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_EQ(proxy.XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_customDesignFlag, 0u);
    EXPECT_EQ(model.count("Download /Dev/Netlist:"), 1);

    auto other = dsp_test::makeNetlist(8);
    model.setDesign(dsp_test::bytesOf(*other), other->XgetHash().toStdString(), "<DORMEK/>");
    EXPECT_TRUE(proxy.xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_NE(proxy.XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_customDesignFlag, 0u);
    // Forced, the netlist is read although the record knows its hash.
    EXPECT_TRUE(proxy.xcheckDSPDeviceOnlineAction(true, false, false));
    EXPECT_EQ(model.count("Download /Dev/Netlist:"), 3);
    EXPECT_EQ(model.count("Download /Dev/Schematic"), 0); // never read from a QVL unit
}

TEST_F(QVLOnDevice, AUnitWithoutNetlistGetsTheDefaultDesignAndIsReadAgain)
{
    auto& proxy = make("QVL-IO-XLR");
    EXPECT_TRUE(proxy.xcheckDSPDeviceOnlineAction(false, true, true));
    const auto steps = model.steps();
    auto at = [&](const std::string& step) { return (int) (std::find(steps.begin(), steps.end(), step) - steps.begin()); };
    EXPECT_LT(at("Run /Dev/NetlistInit"), at("Upload /Dev/Netlist"));
    EXPECT_LT(at("Upload /Dev/Netlist"), at("Run /Dev/NetlistRun"));
    EXPECT_EQ(model.count("GetStr /Dev/ProjectID"), 2); // the configuration read again after the reload
    {
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_TRUE(model.netlist == testResources()["LumetXLR_Netlist_dat"]);
        EXPECT_EQ(model.netlistHash, defaultNetlist->XgetHash().toStdString());
        EXPECT_EQ(model.schematic, ""); // only the schematic's hash and size are recorded
        EXPECT_EQ(model.numeric.count("/Dev/Schematic/Size"), 0u);
    }
    EXPECT_EQ(recordOf(proxy)->netlistHash, defaultNetlist->XgetHash());
    EXPECT_EQ(proxy.XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_customDesignFlag, 0u);
    EXPECT_FALSE(proxy.progressActive.load());

    // A unit that still has no netlist afterwards: presets cleared, status 3, false.
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.netlist.clear();
        model.netlistHash.clear();
        model.errorOn = "Upload /Dev/Netlist";
    }
    EXPECT_FALSE(proxy.xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 3);
    EXPECT_EQ(log.count("XKaltorQVLIODeviceProxy->xreloadDefaultNetlistSchematic: error updating device Netlist!"), 1);

    // An amplifier row never reloads and reads values although the unit has no netlist.
    auto& amplifier = make("TORUN-A");
    const auto uploads = model.count("Upload /Dev/Netlist");
    EXPECT_TRUE(amplifier.xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_EQ(model.count("Upload /Dev/Netlist"), uploads);
}

TEST_F(QVLOnDevice, FeatureRepliesAreParsedByTheirTableRules)
{
    auto& proxy = make("QVL-IO-BT");
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.numeric = { { "/CPU/BT/Enable", "2" }, { "/CPU/BT/Pairing", "1" }, { "/CPU/BT/ConnectionMode", "3x" },
                          { "/CPU/BT/LED", "" },     { "/CPU/MORVA-AMP/MasterMute", "2" }, { "/CPU/MORVA-AMP/Standby", "0" },
                          { "/CPU/MORVA-AMP/Out3Config", "17" }, { "/CPU/MORVA-AMP/PowerTest", "9" },
                          { "/CPU/USB/ID", "44" } };
        model.strings = { { "/CPU/BT/BroadcastName", "Lobby BT" }, { "/CPU/MORVA-AMP/Ch2Name", "Left" },
                          { "/CPU/USB/Name", "Stick" } };
    }
    ActionRecorder actions;
    proxy.addActionListener(&actions);
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_BLUETOOTH_INFO));
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_AMPLIFIER_INFO));
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_USB_INFO));
    auto recordCopy = recordOf(proxy);
    auto& record = *recordCopy;
    EXPECT_FALSE(record.bluetooth.enabled); // only "1" is true
    EXPECT_TRUE(record.bluetooth.pairing);
    EXPECT_FALSE(record.bluetooth.led);
    EXPECT_EQ(record.bluetooth.connectionMode, 3);
    EXPECT_EQ(record.bluetooth.broadcastName, "Lobby BT");
    EXPECT_TRUE(record.amplifier.masterMute); // any number but 0
    EXPECT_FALSE(record.amplifier.standby);
    EXPECT_EQ(record.amplifier.outputConfig[2], 17);
    EXPECT_EQ(record.amplifier.channelName[1], "Left");
    EXPECT_EQ(record.usb.id, 44);
    EXPECT_EQ(record.usb.name, "Stick");
    EXPECT_EQ(model.count("PowerTest"), 0); // never asked
    EXPECT_EQ(actions.waitForCount(3).joinIntoString(""), "eee");

    // A failed text exchange after a good numeric one stores nothing and sends no action.
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.numeric["/CPU/BT/Enable"] = "1";
        model.errorOn = "GetStr /CPU/BT";
    }
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_BLUETOOTH_INFO));
    EXPECT_FALSE(recordOf(proxy)->bluetooth.enabled);
    EXPECT_EQ(log.count("XKaltorService->XreadDeviceBluetoothInfo: Error writing TCP message to remote."), 1);
    EXPECT_EQ(log.count("XKaltorQVLIODeviceProxy->XperformRemoteCommand: Error reading device bluetooth info"), 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(actions.actions().size(), 3);
    proxy.removeActionListener(&actions);
}

TEST_F(QVLOnDevice, UploadsSendTheNetlistOnlyWhenItChangedAndAnEmptyTableAsTwoZeroBytes)
{
    auto& proxy = make("QVL-IO-XLR");
    proxy.XchangeDeviceID([](XDeviceID& record) {
        static_cast<XKaltorDeviceID&>(record).thirdPartyControl = true;
        return true;
    });
    model.setDesign(dsp_test::bytesOf(*defaultNetlist), defaultNetlist->XgetHash().toStdString(), "<DORMEK/>");
    dsp_test::Upload upload(2);
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN_FULL, upload.netlist(),
                                            upload.schematic(), upload.preset(), upload.config(), true, "QVL", "b"));
    EXPECT_EQ(proxy.XgetProgressTotal(), 3);
    EXPECT_EQ(model.count("GetStr /Dev/ProjectID"), 1); // only the verification's configuration read
    {
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_EQ(model.thirdParty, std::string(2, '\0'));
        EXPECT_EQ(model.schematicHash, upload.schematicImage->XgetHash().toStdString());
        EXPECT_TRUE(model.presets.empty());
    }
    EXPECT_EQ(model.count("Upload /Dev/Schematic"), 0);
    EXPECT_EQ(model.count("Upload /Dev/Preset"), 0);
    EXPECT_EQ(model.count("ProjectGroup"), 0);

    // The same netlist again, unforced: one step, no netlist, no init, no run; verified and named.
    const auto netlists = model.count("Upload /Dev/Netlist:");
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN, upload.netlist(),
                                            upload.schematic(), upload.preset(), upload.config(), false, "QVL 2", ""));
    EXPECT_EQ(proxy.XgetProgressTotal(), 1);
    EXPECT_EQ(model.count("Upload /Dev/Netlist:"), netlists);
    EXPECT_EQ(model.count("Run /Dev/NetlistRun"), 1);
    EXPECT_EQ(model.count("SetStr /Dev/Name:QVL 2"), 1);
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
}

// ---------------------------------------------------------------------- firmware

namespace
{
/** A QVL USB package (boot 0x6122): CPU archive, main board of the version, front panel when given. */
XKaltorFirmware::Ptr lumetPackage(const std::string& mainBoard, const std::string& frontPanel)
{
    std::vector<std::pair<std::string, std::string>> entries {
        { "lumet_v2.0.zip", dsp_test::zipOf({ { "cpu.bin", dsp_test::kaltorImage(0x6122, 2000) } }) },
        { "lumet_usb_mainboard_v" + mainBoard + ".xfw", std::string(600, 'm') },
    };
    if (!frontPanel.empty())
        entries.push_back({ "lumet_usb_lpc_v" + frontPanel + ".xfw", std::string(300, 'f') });
    const auto package = dsp_test::zipOf(entries);
    XKaltorFirmware::Ptr firmware(new XKaltorFirmware());
    juce::String error;
    if (!firmware->XisFirmwareIncludeCPUAndMainData(0x6122, package.data(), package.size(), error)
        || !firmware->XloadFirmwareIncludeCPUAndMainData(0x6122, KALTOR_FW_UPGRADE_CPU, package.data(), package.size()))
        return nullptr;
    return firmware;
}

/** A USB recovery file: CRC-32, boot ID, an image of size bytes. */
XKaltorRecoveryFirmware::Ptr recoveryOf(int type, size_t size)
{
    std::string rest { (char) 0x61, (char) 0x21 };
    rest += std::string(size, '\x5a');
    const auto file = dsp_test::bigEndian32(dsp_test::crc32(rest)) + rest;
    XKaltorRecoveryFirmware::Ptr recovery(new XKaltorRecoveryFirmware((DormekKaltorRecoveryType) type));
    recovery->XloadDataFromFirmwareData(DORMEK_FIRMWARE_KALTOR, file.data(), file.size());
    recovery->XsetSerialPortName("/dev/ttyUSB0");
    return recovery;
}
} // namespace

TEST_F(QVLOnDevice, NetworkUpgradesStageWhatDiffersAndNameTheRunType)
{
    auto& proxy = make("QVL-IO-USB");
    dsp_test::Definition usb(0x6122);
    proxy.XsetDeviceDefinitionCache(usb.get());
    proxy.XchangeDeviceID([](XDeviceID& record) {
        static_cast<XKaltorDeviceID&>(record).versions[0] = "1.5-0.9";
        return true;
    });
    struct Case
    {
        std::string mainBoard, frontPanel;
        int type, steps;
    };
    const Case cases[] = { { "1.5", "", 1, 2 }, { "1.6", "", 2, 4 }, { "1.5", "1.0", 4, 4 }, { "1.6", "1.0", 6, 6 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        auto firmware = lumetPackage(c.mainBoard, c.frontPanel);
        ASSERT_NE(firmware, nullptr);
        EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE, juce::var(firmware.get())));
        EXPECT_TRUE(waitFor([&] { return model.count("SetStr /Dev/FirmwareRun:" + std::to_string(c.type)) == 1; }));
        EXPECT_EQ(proxy.XgetProgressTotal(), c.steps);
    }
    {
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_EQ(model.files["/root/tmp/board/frontpanel.bin"], std::string(300, 'f'));
    }

    // A new front-panel version without its image is skipped with the log line.
    auto firmware = lumetPackage("1.5", "1.0");
    ASSERT_NE(firmware, nullptr);
    const_cast<juce::MemoryBlock&>(firmware->XgetFrontPanelImage()).reset();
    EXPECT_TRUE(proxy.xloadDeviceFirmware(firmware.get()));
    EXPECT_EQ(log.count("XKaltorQVLIODeviceProxy::xloadDeviceFirmware: Detected new version of FW but no FW file found! Skipping FP upgrade"), 1);
    // Another firmware kind returns false without a line.
    EXPECT_FALSE(proxy.xloadDeviceFirmware(nullptr));
}

TEST_F(QVLOnDevice, RecoveryType12WritesItsBootIDAndTypes9And14AreRefused)
{
    auto& proxy = make("QVL-IO-USB");
    ActionRecorder actions;
    proxy.addActionListener(&actions);
    for (int type : { 9, 14 })
    {
        auto recovery = recoveryOf(type, 0x42010);
        const auto before = dsp_test::bytesOf(recovery->XgetBlockA());
        EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, juce::var(recovery.get())));
        EXPECT_TRUE(dsp_test::bytesOf(recovery->XgetBlockA()) == before);
    }
    EXPECT_EQ(log.count("XKaltorQVLIODeviceProxy::xloadDeviceUSBFirmware: Invalid recovery type! Operation aborted"), 2);

    auto recovery = recoveryOf(12, 0x42010);
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, juce::var(recovery.get())));
    const auto* image = static_cast<const unsigned char*>(recovery->XgetBlockA().getData());
    EXPECT_EQ(image[0x42000], 0x23);
    EXPECT_EQ(image[0x42001], 0x61);
    EXPECT_TRUE(actions.waitForCount(1).contains("j"));
    EXPECT_FALSE(proxy.XisFirmwareUpgrading());
    EXPECT_FALSE(proxy.usbLoading.load());

    // A recovery while another is being prepared is turned away before the image is touched.
    auto second = recoveryOf(13, 0x42010);
    proxy.usbLoading = true;
    EXPECT_FALSE(proxy.xloadDeviceUSBFirmware(second.get()));
    EXPECT_EQ(static_cast<const unsigned char*>(second->XgetBlockA().getData())[0x42000], 0x5a);
    proxy.usbLoading = false;
    // An image too short for the boot ID.
    auto shortImage = recoveryOf(12, 100);
    EXPECT_FALSE(proxy.xloadDeviceUSBFirmware(shortImage.get()));
    EXPECT_EQ(log.count("XKaltorQVLIODeviceProxy::xloadDeviceUSBFirmware: Error replacing data to FW file!"), 1);
    proxy.removeActionListener(&actions);
}

// ---------------------------------------------------------------------- Bryna and wide-area proxies

TEST(QVLBrynaDeviceProxy, CommandsOfThePanelAndItsRecoveryBootID)
{
    XTestAppFolder folder;
    XTestLogCapture log;
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(300015, nullptr, dsp_test::record("QVL-BRYNA")));
    auto* bryna = dynamic_cast<XQVLBrynaDeviceProxy*>(object.get());
    ASSERT_NE(bryna, nullptr);
    EXPECT_EQ(bryna->firmwareStagingPath, "/root/tmp/Firmware.zip");
    ActionRecorder actions;
    bryna->addActionListener(&actions);
    EXPECT_TRUE(bryna->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_TRUE(bryna->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(bryna->XgetDeviceDataStatus(), 1);
    EXPECT_TRUE(bryna->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, juce::var("no firmware")));
    auto recovery = recoveryOf(12, 0x42002);
    EXPECT_TRUE(bryna->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, juce::var(recovery.get())));
    ASSERT_EQ(recovery->XgetBlockA().getSize(), (size_t) 0x42002);
    const auto* image = static_cast<const unsigned char*>(recovery->XgetBlockA().getData());
    EXPECT_EQ(image[0x42000], 0x20);
    EXPECT_EQ(image[0x42001], 0x61);
    EXPECT_EQ(actions.waitForCount(2), juce::StringArray({ "b", "j" })); // one "b": the second online changed nothing
    bryna->removeActionListener(&actions);

    // A main board the package names differently is staged; without its image the load fails first.
    dsp_test::Definition definition(0x6120);
    bryna->XsetDeviceDefinitionCache(definition.get());
    XKaltorFirmware::Ptr cpuOnly = dsp_test::combinedPackage(0x6120, "", KALTOR_FW_UPGRADE_CPU);
    ASSERT_NE(cpuOnly, nullptr);
    bryna->XchangeDeviceID([](XDeviceID& record) {
        static_cast<XKaltorDeviceID&>(record).versions[0] = "2.0";
        return true;
    });
    EXPECT_FALSE(bryna->xloadDeviceFirmware(cpuOnly.get()));
    EXPECT_EQ(log.count("XQVLBrynaDeviceProxy::xloadDeviceFirmware: Invalid main board firmware buffer size!"), 1);
}

TEST(KaltorWanDeviceProxy, AnswersAsAKaltorDeviceProxy)
{
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(300014, nullptr, dsp_test::record("TK-WAN")));
    auto* wan = dynamic_cast<XKaltorWanDeviceProxy*>(object.get());
    ASSERT_NE(wan, nullptr);
    EXPECT_EQ(wan->firmwareStagingPath, "/root/tmp/Firmware.zip");
    EXPECT_TRUE(wan->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_ACCEPTED_WITHOUT_EFFECT, 1, "x"));
    EXPECT_FALSE(wan->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_ACCEPTED_WITHOUT_EFFECT, 1, 2, 3));
    EXPECT_TRUE(wan->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(wan->XgetDeviceDataStatus(), 1);
    std::unique_ptr<XBaseObject> dsp(XBaseObject::XcreateObject(300007, nullptr, dsp_test::record()));
    EXPECT_NE(dynamic_cast<XKaltorDSPDeviceProxy*>(dsp.get()), nullptr);
    std::unique_ptr<XBaseObject> qvl(XBaseObject::XcreateObject(300013, nullptr, dsp_test::record("QVL-IO-XLR")));
    EXPECT_NE(dynamic_cast<XKaltorQVLIODeviceProxy*>(qvl.get()), nullptr);
}
