// The Kaltor DSP device proxy against a simulated Kaltor DSP processor on loopback: periodic
// synchronisation on the tick, the status-bit reactions, the full online read, design uploads and
// firmware staging. Pauses of the proxy are shortened through its members.
#include <gtest/gtest.h>

#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorDeviceID.h"
#include "ids/XKaltorFirmware.h"
#include "net/XKaltorService.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/proxy/XKaltorDSPTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace proxy_test;

namespace
{
/** Counts its value reads and the threads they ran on instead of reading. */
struct CountingProxy : XKaltorDSPDeviceProxy
{
    using XKaltorDSPDeviceProxy::XKaltorDSPDeviceProxy;
    bool XupdateAllDSPValueFromNetwork() override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            threads.push_back(std::this_thread::get_id());
        }
        ++reads;
        return true;
    }
    void setCountdown(int ticks) { offlineCountdown = ticks; }
    std::atomic<int> reads { 0 };
    std::mutex lock;
    std::vector<std::thread::id> threads;
};

class KaltorDSPTick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        previousPeriod = XSystemSetting::C_Singleton.dspPeriodicRead;
    }
    void TearDown() override
    {
        XSystemSetting::C_Singleton.dspPeriodicRead = previousPeriod;
        XProxyProcessorPool::XdeleteInstance();
    }
    int previousPeriod = 0;
};
} // namespace

TEST_F(KaltorDSPTick, APeriodOfFiveReadsOnTheSeventhTickAndEverySeventhAfter)
{
    XSystemSetting::C_Singleton.dspPeriodicRead = 5;
    CountingProxy proxy(dsp_test::record());
    proxy.XobjectInitialize();
    EXPECT_LE(proxy.XgetSyncPhase(), 0); // drawn: −(R mod 5)
    EXPECT_GT(proxy.XgetSyncPhase(), -5);
    proxy.XsetSyncPhase(0);
    proxy.setCountdown(1000);
    std::vector<int> readTicks;
    for (int tick = 1; tick <= 21; ++tick)
    {
        const int before = proxy.reads.load();
        proxy.XtimerCallback();
        if (waitFor([&] { return proxy.reads.load() > before; }, tick % 7 == 0 ? 5000 : 30))
            readTicks.push_back(tick);
    }
    EXPECT_EQ(readTicks, (std::vector<int> { 7, 14, 21 }));

    // Offline with a positive phase: a new phase in −4..0; a phase at or below 0 stays.
    proxy.XsetSyncPhase(3);
    proxy.setCountdown(-5);
    proxy.XtimerCallback();
    EXPECT_LE(proxy.XgetSyncPhase(), 0);
    EXPECT_GT(proxy.XgetSyncPhase(), -5);
    proxy.XsetSyncPhase(-2);
    proxy.XtimerCallback();
    EXPECT_EQ(proxy.XgetSyncPhase(), -2);

    // Switched off: a positive phase becomes −(R mod 60), nothing is read.
    XSystemSetting::C_Singleton.dspPeriodicRead = 0;
    proxy.setCountdown(1000);
    proxy.XsetSyncPhase(9);
    const int reads = proxy.reads.load();
    proxy.XtimerCallback();
    EXPECT_LE(proxy.XgetSyncPhase(), 0);
    EXPECT_GT(proxy.XgetSyncPhase(), -60);
    EXPECT_EQ(proxy.reads.load(), reads);
    XProxyProcessorPool::XdeleteInstance(); // no processor touches the proxy after this
}

TEST_F(KaltorDSPTick, Bit0x20FallingReadsOnceOnAWorkerAndUnchangedFlagsReadNothing)
{
    XTestAppFolder folder;
    CountingProxy proxy(dsp_test::record());
    proxy.XobjectInitialize();
    EXPECT_TRUE(proxy.XsetDeviceIDStatusFlag(0x20));
    EXPECT_FALSE(proxy.XsetDeviceIDStatusFlag(0x20));
    EXPECT_TRUE(proxy.XsetDeviceIDStatusFlag(0x00));
    ASSERT_TRUE(waitFor([&] { return proxy.reads.load() == 1; }));
    {
        std::lock_guard<std::mutex> guard(proxy.lock);
        EXPECT_NE(proxy.threads[0], std::this_thread::get_id());
    }
    EXPECT_FALSE(proxy.XsetDeviceIDStatusFlag(0x00));
    EXPECT_TRUE(proxy.XsetDeviceIDStatusFlag(0x04));
    XProxyProcessorPool::XdeleteInstance(); // every queued command has run
    EXPECT_EQ(proxy.reads.load(), 1);
}

// ---------------------------------------------------------------------- on the simulated device

TEST_F(KaltorDSPOnDevice, AnOnlineReadFetchesWhatDiffersAndASecondOneNothing)
{
    dsp_test::Design design(model, 3);
    ActionRecorder actions;
    proxy->addActionListener(&actions);

    ASSERT_TRUE(proxy->xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_EQ(model.count("Download /Dev/Netlist:"), 1);
    EXPECT_EQ(model.count("Download /Dev/Schematic:"), 1);
    EXPECT_EQ(model.count("Download /Dev/Preset/"), 3);
    EXPECT_EQ(proxy->XgetNetlistImage().XgetHash().toStdString(), model.netlistHash);
    EXPECT_EQ(proxy->XgetSchematicImage().XgetHash().toStdString(), XKaltorDSPDeviceModel::md5(model.schematic));
    // The caches hold what the device runs, byte for byte (md5sum of the files).
    const auto id = juce::String((juce::int64) dsp_test::C_deviceID);
    EXPECT_EQ(dsp_test::md5sum(appFile(id + "_Schematic.xml")), XKaltorDSPDeviceModel::md5(model.schematic));
    EXPECT_TRUE(appFile(id + "_Netlist.dat").existsAsFile());
    EXPECT_TRUE(appFile(id + "_Preset.dat").existsAsFile());
    auto record = proxy->XcopyDeviceID();
    auto* kaltor = static_cast<XKaltorDeviceID*>(record.get());
    EXPECT_EQ(kaltor->netlistHash.toStdString(), model.netlistHash);
    EXPECT_EQ(kaltor->schematicSize, (uint32_t) model.schematic.size());
    EXPECT_EQ(kaltor->presetHashes.size(), 3);
    EXPECT_TRUE(actions.waitForCount(1).contains("i"));

    ASSERT_TRUE(proxy->xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_EQ(model.count("Download /Dev/Netlist:"), 1);
    EXPECT_EQ(model.count("Download /Dev/Schematic:"), 1);
    EXPECT_EQ(model.count("Download /Dev/Preset/"), 3);

    // A preset the device dropped is cleared from the cache, and the record forgets its hash.
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.presets.erase(1);
    }
    ASSERT_TRUE(proxy->xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_EQ(proxy->XgetPresetImage().XgetFillSize(1), 0);
    record = proxy->XcopyDeviceID();
    EXPECT_EQ(static_cast<XKaltorDeviceID*>(record.get())->presetHashes.size(), 2);
    EXPECT_FALSE(static_cast<XKaltorDeviceID*>(record.get())->presetHashes.contains(1));
    proxy->removeActionListener(&actions);
}

TEST_F(KaltorDSPOnDevice, ADeviceWithoutDesignIsTriedThreeTimesAndEndsInStatus3)
{
    XKaltorDSPDeviceProxy::C_proxyBehaviour = 0;
    proxy->onlineRetryPauseMilliseconds = 10;
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 3);
    EXPECT_EQ(model.count("GetStr /Dev/ProjectID"), 3); // three configuration reads
    EXPECT_EQ(model.count("Download /Dev/Netlist:"), 0);
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy->XperformRemoteCommand: Online Full Read action failed after all retry."), 1);

    // A size the device reports as −1 is an unreadable configuration: status 2.
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.schematicSizeText = "-1";
    }
    EXPECT_FALSE(proxy->xcheckDSPDeviceOnlineAction(false, true, true));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 2);
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy->xcheckDSPDeviceOnlineAction: error reading device config!"), 1);
}

TEST_F(KaltorDSPOnDevice, AForcedUploadWithThreeChangedPresetsAnnouncesThirteenStepsAndVerifies)
{
    XKaltorDSPDeviceProxy::C_proxyBehaviour = 0;
    dsp_test::Design design(model, 0);
    dsp_test::Upload upload(3);
    // A preset the device has that the design drops.
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.presets[7] = XKaltorDSPDeviceModel::presetRecord(7, "/DSP/1:1\r", std::string(32, 'a'));
    }
    ASSERT_TRUE(proxy->xcheckDSPDeviceOnlineAction(false, false, true));
    const auto before = model.steps().size();

    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN_FULL, upload.netlist(),
                                             upload.schematic(), upload.preset(), upload.config(), false, "Hall A",
                                             ""));
    EXPECT_EQ(proxy->XgetProgressTotal(), 0); // given back by the closing value read
    EXPECT_EQ(proxy->announcedSteps.load(), 13);
    const auto all = model.steps();
    const std::vector<std::string> sent(all.begin() + (long) before, all.end());
    auto at = [&](const std::string& step) {
        return (int) (std::find(sent.begin(), sent.end(), step) - sent.begin());
    };
    EXPECT_LT(at("Run /Dev/NetlistInit"), at("Upload /Dev/Netlist"));
    EXPECT_LT(at("Upload /Dev/Netlist"), at("Upload /Dev/Schematic"));
    EXPECT_LT(at("Upload /Dev/Preset/3"), at("Set /Dev/PresetDelete"));
    EXPECT_LT(at("Set /Dev/PresetDelete"), at("Upload /Dev/3rdPartyConfig"));
    EXPECT_LT(at("ProjectGroup /Dev/GroupID"), at("Run /Dev/NetlistRun"));
    EXPECT_LT(at("Download /Dev/Netlist"), at("Run /Dev/NetlistRun")); // read back before the run
    EXPECT_EQ(at("DeleteFile /root/data/PokanaConfig.xml"), (int) sent.size()); // none was reported
    {
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_EQ(model.thirdParty, std::string(2, '\0')); // an empty table: two zero bytes
        EXPECT_EQ(model.presets.count(7), 0u);
        EXPECT_EQ(model.name, "Hall A");
        EXPECT_EQ(model.groupIDs, std::string("\x00\x00\x00\x00\x00\x00\x30\x39", 8));
        EXPECT_EQ(model.netlistHash, upload.netlistImage->XgetHash().toStdString());
    }
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 1);
    EXPECT_EQ(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
    EXPECT_FALSE(proxy->progressActive.load());
}

TEST_F(KaltorDSPOnDevice, GroupListsEmptyOrOverlongFailBeforeAnyFileAndMarkTheUpload)
{
    dsp_test::Design design(model, 0);
    for (int ids : { 0, 257 })
    {
        SCOPED_TRACE(ids);
        dsp_test::Upload upload(1, ids);
        const auto before = model.count("UploadFile ");
        EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN, upload.netlist(),
                                                  upload.schematic(), upload.preset(), upload.config(), false, "n",
                                                  ""));
        EXPECT_EQ(model.count("UploadFile "), before);
        EXPECT_EQ(model.count("ProjectGroup "), 0);
        EXPECT_NE(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
        EXPECT_FALSE(proxy->progressActive.load());
    }
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy->xloadDeviceNetlistPresetSchematic: error updating empty device group ID!"), 1);

    // A missing image touches neither the gate nor the status bit.
    dsp_test::Upload upload(1);
    proxy->XupdateDeviceIDLocalStatusFlag((DormekDeviceLocalStatusFlag) 0x40, false);
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN, upload.netlist(), juce::var(),
                                              upload.preset(), upload.config(), false, "n", ""));
    EXPECT_EQ(proxy->XgetLocalStatusFlags() & XKaltorDSPDeviceProxy::C_uploadFailedFlag, 0u);
    EXPECT_EQ(XKaltorDSPDeviceProxy::C_concurrentProcessing, 0);
    // Three to six arguments name no command of this proxy.
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN, 1, 2, 3));
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN, 1, 2, 3, 4, 5, 6));
}

TEST_F(KaltorDSPOnDevice, AnUnforcedUploadOfTheDesignTheDeviceRunsSendsNoNetlist)
{
    dsp_test::Upload upload(0);
    model.setDesign(dsp_test::bytesOf(*upload.netlistImage), upload.netlistImage->XgenerateHash().toStdString(),
                    dsp_test::bytesOf(*upload.schematicImage));
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN, upload.netlist(),
                                             upload.schematic(), upload.preset(), upload.config(), false, "Same",
                                             ""));
    EXPECT_EQ(proxy->announcedSteps.load(), 3);
    EXPECT_EQ(model.count("Upload /Dev/Netlist:"), 0);
    EXPECT_EQ(model.count("Run /Dev/NetlistInit"), 0);
    EXPECT_EQ(model.count("Run /Dev/NetlistRun"), 0);
    EXPECT_EQ(model.count("Upload /Dev/3rdPartyConfig"), 1);
    EXPECT_EQ(model.count("SetStr /Dev/Name:Same"), 1);
    // The device keeps its project ID.
    EXPECT_EQ(upload.schematicImage->XgetDeviceName(), "P1");
}

TEST_F(KaltorDSPOnDevice, Type2OnBoot5020WithAnEqualMainBoardStagesTheCPUOnlyAndAnnouncesType1)
{
    dsp_test::Definition definition(0x5020);
    proxy->XsetDeviceDefinitionCache(definition.get());
    proxy->XchangeDeviceID([](XDeviceID& record) {
        record.version = "4.2.1";
        static_cast<XKaltorDeviceID&>(record).versions[0] = "6.0";
        return true;
    });
    auto firmware = dsp_test::combinedPackage(0x5020, "6.0", KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD);
    ASSERT_NE(firmware, nullptr);
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE, juce::var(firmware.get())));
    ASSERT_TRUE(waitFor([&] { return model.count("SetStr /Dev/FirmwareRun:1") == 1; }));
    {
        std::lock_guard<std::mutex> guard(model.lock);
        EXPECT_EQ(model.files.count("/root/tmp/Firmware.zip"), 1u);
        EXPECT_EQ(model.files.count("/root/tmp/board/mainboard.xfw"), 0u);
        EXPECT_TRUE(model.files["/root/tmp/Firmware.zip"] == dsp_test::bytesOf(firmware->XgetData()));
    }
    EXPECT_EQ(proxy->XgetProgressTotal(), 2);

    // A newer main board in the package is staged as well and type 2 announced.
    auto newer = dsp_test::combinedPackage(0x5020, "6.1", KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD);
    EXPECT_TRUE(proxy->xloadDeviceFirmware(newer.get()));
    ASSERT_TRUE(waitFor([&] { return model.count("SetStr /Dev/FirmwareRun:2") == 1; }));
    EXPECT_EQ(proxy->XgetProgressTotal(), 4);

    // One differing byte read back fails the load, names the position and announces nothing.
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.flipDownloadAt = 0;
    }
    EXPECT_FALSE(proxy->xloadDeviceFirmware(newer.get()));
    const auto first = (int) static_cast<const unsigned char*>(newer->XgetData().getData())[0];
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy::xloadDeviceFirmware: CPU FW Validation error at positoin :0 value:"
                        + juce::String(first) + " device value:" + juce::String(first ^ 0x5A)),
              1);
    EXPECT_FALSE(proxy->progressActive.load());

    // A package made for another boot ID is refused before anything is staged.
    auto foreign = dsp_test::combinedPackage(0x6124, "", KALTOR_FW_UPGRADE_CPU);
    const auto uploads = model.count("UploadFile ");
    if (foreign != nullptr)
    {
        EXPECT_FALSE(proxy->xloadDeviceFirmware(foreign.get()));
        EXPECT_EQ(model.count("UploadFile "), uploads);
    }

    // Boot ID 0 refuses every Kaltor package.
    dsp_test::Definition none(0);
    proxy->XsetDeviceDefinitionCache(none.get());
    EXPECT_FALSE(proxy->xloadDeviceFirmware(newer.get()));
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy::xloadDeviceFirmware: Invalid Device ID object"), 1);
}

// Two firmware loads of one processor at once, each a CPU image with a main-board image, from two
// threads: both are told done, and when each announces its upgrade the device holds one package's
// pair whole, each package's pair once.
TEST_F(KaltorDSPOnDevice, TwoFirmwareLoadsAtOnceEachAnnounceTheirOwnPair)
{
    proxy->XchangeDeviceID([](XDeviceID& record) {
        record.version = "4.2.1";
        static_cast<XKaltorDeviceID&>(record).versions[0] = "6.0";
        return true;
    });
    std::mutex runLock;
    std::vector<std::pair<std::string, std::string>> pairsAtRun;
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.beforeAnswer = [&](const std::string& frame) {
            if (frame.find("/Dev/FirmwareRun") == std::string::npos)
                return;
            std::lock_guard<std::mutex> device(model.lock);
            std::lock_guard<std::mutex> runs(runLock);
            pairsAtRun.emplace_back(model.files["/root/tmp/Firmware.zip"], model.files["/root/tmp/board/mainboard.xfw"]);
        };
    }
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        XKaltorFirmware::Ptr packages[2] = {
            dsp_test::combinedPackage(0x5020, "6." + std::to_string(1 + round % 8), KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD,
                                      30000 + (size_t) round),
            dsp_test::combinedPackage(0x5020, "6.9", KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, 40000 + (size_t) round)
        };
        ASSERT_TRUE(packages[0] != nullptr && packages[1] != nullptr);
        const std::pair<std::string, std::string> pairs[2] = {
            { dsp_test::bytesOf(packages[0]->XgetData()), dsp_test::bytesOf(packages[0]->XgetMainBoardImage()) },
            { dsp_test::bytesOf(packages[1]->XgetData()), dsp_test::bytesOf(packages[1]->XgetMainBoardImage()) }
        };
        const auto runsBefore = (size_t) model.count("SetStr /Dev/FirmwareRun:2");
        bool loaded[2] = { false, false };
        std::vector<std::thread> loads;
        for (int i = 0; i < 2; ++i)
            loads.emplace_back([&, i] {
                loaded[i] = proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE,
                                                         juce::var(packages[i].get()));
            });
        for (auto& load : loads)
            load.join();
        EXPECT_TRUE(loaded[0] && loaded[1]) << log.lines().joinIntoString("\n");
        ASSERT_TRUE(waitFor([&] { return (size_t) model.count("SetStr /Dev/FirmwareRun:2") == runsBefore + 2; }));
        std::lock_guard<std::mutex> runs(runLock);
        ASSERT_EQ(pairsAtRun.size(), 2u * (size_t) (round + 1));
        const auto& first = pairsAtRun[pairsAtRun.size() - 2];
        const auto& second = pairsAtRun.back();
        EXPECT_TRUE((first == pairs[0] && second == pairs[1]) || (first == pairs[1] && second == pairs[0]))
            << "an announced pair of images of two packages";
    }
    std::lock_guard<std::mutex> guard(model.lock);
    model.beforeAnswer = nullptr;
}

// ---------------------------------------------------------------------- values

namespace
{
juce::String controlString(XKaltorProcessType kind, int permID, int parameter)
{
    return XDSPDormekParameterID::XgenerateProtocolTargetString(kind, "GAIN", (unsigned short) permID, 2, 0, 0,
                                                                (unsigned char) parameter);
}

/** The value proxy of the control string on the test device, with one use held by the test. */
XDSPProxy* holdValueProxy(const juce::String& text)
{
    XDSPDormekParameterID id;
    id.dspType = DORMEK_DSP_TYPE_KALTOR;
    id.XsetDevicePhysicalID(dsp_test::C_deviceID);
    juce::String copy = text;
    if (!id.XdecodeParameterFromControlString(copy))
        return nullptr;
    id.XregenerateProxyKey();
    return XDSPProxyManager::XgetInstance()->XholdDSPProxyObject((long long) dsp_test::C_deviceID, &id);
}

/** A current-value block: (control string, value) segments, as the device sends it. */
std::string valueBlock(const std::vector<std::pair<juce::String, juce::String>>& pairs)
{
    std::string block;
    for (auto& pair : pairs)
        block += (block.empty() ? "" : ";") + pair.first.toStdString() + ":" + pair.second.toStdString();
    return block + "\r";
}
} // namespace

TEST_F(KaltorDSPOnDevice, ABlockReadUpdatesValueProxiesAndHoldsTheOnesItCreates)
{
    XKaltorDSPDeviceProxy::C_proxyBehaviour = 0;
    // Without value proxies nothing is asked of the device.
    EXPECT_TRUE(proxy->XupdateAllDSPValueFromNetwork());
    EXPECT_EQ(model.count("Download /Dev/CurrentValue"), 0);

    const auto known = controlString(KALTOR_PROCESS_DSP, 5, 1);
    const auto unknown = controlString(KALTOR_PROCESS_DSP, 6, 2);
    auto* existing = holdValueProxy(known);
    ASSERT_NE(existing, nullptr);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.currentValues = valueBlock({ { known, "42" }, { "/NotAParameter/1", "3" }, { unknown, "7" } });
    }
    EXPECT_TRUE(proxy->XupdateAllDSPValueFromNetwork());
    EXPECT_EQ(model.count("Download /Dev/CurrentValue"), 1);
    EXPECT_EQ((int) existing->XgetCachedValue(), 42);
    EXPECT_EQ(proxy->XgetHeldValueProxyCount(), 1);
    auto* created = holdValueProxy(unknown);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ((int) created->XgetCachedValue(), 7);
    EXPECT_EQ(created->XgetUseCount(), 2); // the device proxy's and this test's
    EXPECT_EQ(proxy->XgetProgressTotal(), 0);

    // A second read holds nothing more; the device proxy's end gives its use back.
    EXPECT_TRUE(proxy->XupdateAllDSPValueFromNetwork());
    EXPECT_EQ(proxy->XgetHeldValueProxyCount(), 1);
    proxy.reset();
    EXPECT_EQ(created->XgetUseCount(), 1);
    EXPECT_EQ(existing->XgetUseCount(), 1);
    created->XdecreaseUseCount();
    existing->XdecreaseUseCount();
}

namespace
{
/** A Kaltor manager that files a proxy made elsewhere (the fixture's) under the test device's key
    and from then on owns it. Keep-alive replies leave the proxy offline: no online action runs
    beside the test's own read. */
struct AdoptingKaltorManager : XKaltorDeviceProxyManager
{
    void adopt(XBrivantaDeviceProxy* proxy)
    {
        std::vector<XBrivantaDeviceProxy*> replaced;
        const juce::ScopedLock guard(managerLock);
        xinsertLocked((long long) dsp_test::C_deviceID, proxy, replaced);
    }
    void XupdateDeviceOnlineCount(unsigned long long, unsigned int) override {}
};
} // namespace

TEST_F(KaltorDSPOnDevice, AnUpdateArrivingDuringABlockReadIsAppliedAfterItOrOnceItHasWaitedAWhile)
{
    XKaltorDSPDeviceProxy::C_proxyBehaviour = 0;
    const auto gain = controlString(KALTOR_PROCESS_DSP, 5, 1);
    auto* value = holdValueProxy(gain);
    ASSERT_NE(value, nullptr);
    // The device's block holds the old value; its answer waits until the test lets it go.
    std::atomic<bool> asked { false };
    juce::WaitableEvent answerBlock;
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.currentValues = valueBlock({ { gain, "42" } });
        model.beforeAnswer = [&](const std::string& frame) {
            if (frame.find("/Dev/CurrentValue") == std::string::npos)
                return;
            asked = true;
            answerBlock.wait(10000);
        };
    }
    AdoptingKaltorManager manager;
    auto* device = proxy.release();
    manager.adopt(device);
    auto* values = XDSPProxyManager::XgetInstance();
    service.XaddDeviceServiceListener(&manager);
    service.XaddDSPServiceListener(values);

    std::thread read([&] { EXPECT_TRUE(device->XupdateAllDSPValueFromNetwork()); });
    EXPECT_TRUE(waitFor([&] { return asked.load(); }));
    // The new value comes in an update frame, handed to the service as the update connection does.
    std::atomic<bool> applied { false };
    const auto sendUpdate = [&](const std::string& text) {
        const auto bytes = kaltor_wire::numericFrame("Update", { { gain.toStdString(), text } });
        juce::MemoryBlock frame(bytes.data(), bytes.size());
        service.XkaltorMessageHandler(dsp_test::C_deviceID, "127.0.0.1", model.update.port, frame,
                                      (unsigned int) frame.getSize());
        applied = true;
    };
    std::thread update([&] { sendUpdate("43"); });
    EXPECT_FALSE(waitFor([&] { return applied.load(); }, 300)) << "the update waits while the read runs";
    answerBlock.signal();
    read.join();
    update.join();
    EXPECT_EQ((int) value->XgetCachedValue(), 43);

    // A read the device leaves unanswered holds the next update for a while, not for its whole
    // reply wait: the screen follows the device's updates meanwhile.
    asked = false;
    answerBlock.reset();
    std::thread unanswered([&] { device->XupdateAllDSPValueFromNetwork(); });
    EXPECT_TRUE(waitFor([&] { return asked.load(); }));
    const auto sent = juce::Time::getMillisecondCounter();
    applied = false;
    std::thread later([&] { sendUpdate("44"); });
    EXPECT_TRUE(waitFor([&] { return applied.load(); }, XKaltorDSPDeviceProxy::C_updateWaitMilliseconds + 3000));
    EXPECT_GE(juce::Time::getMillisecondCounter() - sent, (juce::uint32) XKaltorDSPDeviceProxy::C_updateWaitMilliseconds - 100);
    EXPECT_EQ((int) value->XgetCachedValue(), 44);
    later.join();
    // The updates after it do not wait for that read again.
    applied = false;
    std::thread next([&] { sendUpdate("45"); });
    EXPECT_TRUE(waitFor([&] { return applied.load(); }, 1000));
    EXPECT_EQ((int) value->XgetCachedValue(), 45);
    answerBlock.signal();
    unanswered.join();
    next.join();

    service.XremoveDeviceServiceListener(&manager);
    service.XremoveDSPServiceListener(values);
    // A keep-alive reply that took the listener list before the removal may still be calling the
    // manager: the client's threads end before the manager does.
    service.XstopClient();
    value->XdecreaseUseCount();
    std::lock_guard<std::mutex> guard(model.lock);
    model.beforeAnswer = nullptr;
}

TEST_F(KaltorDSPOnDevice, APerParameterReadAsksControlLogicValuesApart)
{
    auto* manager = XDSPProxyManager::XgetInstance();
    service.XaddDSPServiceListener(manager);
    const auto gain = controlString(KALTOR_PROCESS_DSP, 5, 1);
    const auto logic = controlString(KALTOR_PROCESS_CTL, 9, 3);
    auto* dsp = holdValueProxy(gain);
    ASSERT_NE(dsp, nullptr);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.numeric[gain.toStdString()] = "11";
        model.strings[logic.toStdString()] = "12";
    }
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES));
    EXPECT_EQ(model.framesOf("GetStr").size(), 0u); // no control-logic parameter, no GetStr
    EXPECT_EQ((int) dsp->XgetCachedValue(), 11);

    auto* ctl = holdValueProxy(logic);
    ASSERT_NE(ctl, nullptr);
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES));
    EXPECT_EQ(model.framesOf("GetStr").size(), 1u);
    EXPECT_EQ(ctl->XgetCachedValue().toString(), "12");
    service.XremoveDSPServiceListener(manager);
    dsp->XdecreaseUseCount();
    ctl->XdecreaseUseCount();
}

TEST_F(KaltorDSPOnDevice, AnUploadDuringAnOnlineActionWaitsAndReadsTheDesignBack)
{
    XKaltorDSPDeviceProxy::C_proxyBehaviour = 0;
    proxy->onlineRetryPauseMilliseconds = 10;
    dsp_test::Design design(model, 2);
    dsp_test::Upload upload(2);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.clockLatencyMilliseconds = 300; // keeps the online action running while the upload starts
    }
    std::atomic<bool> online { false }, uploaded { false };
    std::thread onlineAction([&] { online = proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE); });
    ASSERT_TRUE(waitFor([&] { return model.count("/Sys/Clock") >= 1; }));
    std::thread designUpload([&] {
        uploaded = proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SEND_DESIGN_FULL, upload.netlist(),
                                                upload.schematic(), upload.preset(), upload.config(), false, "Both", "");
    });
    onlineAction.join();
    designUpload.join();
    EXPECT_TRUE(online.load());
    EXPECT_TRUE(uploaded.load());
    // The verification read the netlist back after it was sent.
    const auto steps = model.steps();
    const auto sentAt = std::find(steps.rbegin(), steps.rend(), "Upload /Dev/Netlist");
    ASSERT_NE(sentAt, steps.rend());
    EXPECT_NE(std::find(steps.rbegin(), sentAt, "Download /Dev/Netlist"), sentAt);
    EXPECT_EQ(proxy->XgetNetlistImage().XgetHash(), upload.netlistImage->XgetHash());
}

TEST_F(KaltorDSPOnDevice, ResourceUsageAndTheSamplingRateAfterClearingTheUserData)
{
    // A reply with the temperature alone zeroes the other seven values.
    proxy->XchangeDeviceID([](XDeviceID& record) {
        std::fill(std::begin(static_cast<XKaltorDeviceID&>(record).resources),
                  std::end(static_cast<XKaltorDeviceID&>(record).resources), 9);
        return true;
    });
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.numeric["/CPU/Temperature"] = "41";
    }
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_RESOURCE_USAGE));
    auto record = proxy->XcopyDeviceID();
    const auto* resources = static_cast<XKaltorDeviceID*>(record.get())->resources;
    EXPECT_EQ(std::vector<int32_t>(resources, resources + 8), (std::vector<int32_t> { 0, 0, 0, 0, 0, 0, 41, 0 }));
    EXPECT_EQ(model.count("Get /CPU/PMDA/Used/1:0;/CPU/PMDA/Used/2:0;/CPU/DMDA/Used/1:0"), 1);

    // A clear the device refuses never sets the rate; data status 3 either way.
    proxy->samplingRatePauseMilliseconds = 1;
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.errorOn = "/Dev/ClearData";
    }
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SET_SAMPLING_RATE, 96000));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 3);
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.errorOn.clear();
    }
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SET_SAMPLING_RATE, 48000));
    EXPECT_TRUE(waitFor([&] { return model.count("Set /Dev/SamplingRate:48000") == 1; }));
    EXPECT_EQ(model.count("/Dev/SamplingRate:96000"), 0);
}

// The sampling-rate change as the device takes it: refused with Error (told a failure), answered
// Ok, or left unanswered as the device restarts into the rate (both told done). Either way the
// answer, which the device sends after a while, is never the reply of the resource read that
// follows: the read gets the device's own values.
TEST_F(KaltorDSPOnDevice, ARateChangeIsToldAsTheDeviceTakesItAndTheReadAfterItGetsItsOwnValues)
{
    proxy->samplingRatePauseMilliseconds = 1;
    struct Case
    {
        const char* answer;
        bool told;
        int rate;
        const char* temperature;
    };
    const Case cases[] = { { "Error", false, 96000, "41" }, { "Ok", true, 48000, "43" }, { "", true, 44100, "47" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("answered '") + c.answer + "'");
        {
            std::lock_guard<std::mutex> guard(model.lock);
            model.samplingRateAnswer = c.answer;
            model.samplingRateAnswerMilliseconds = 200;
            model.numeric["/CPU/Temperature"] = c.temperature;
        }
        EXPECT_EQ(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SET_SAMPLING_RATE, c.rate), c.told);
        EXPECT_EQ(model.count("Set /Dev/SamplingRate:" + std::to_string(c.rate)), 1);
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_RESOURCE_USAGE));
        auto record = proxy->XcopyDeviceID();
        EXPECT_EQ(static_cast<XKaltorDeviceID*>(record.get())->resources[6], std::stoi(c.temperature));
    }
    EXPECT_EQ(log.count("XKaltorService->xtcpSendControlCommandNoReply: 127.0.0.1 refused the command with Error"), 1);
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy->XperformRemoteCommand: Error reading device usage info"), 0);
}

// A busy answer to the sampling-rate change (as right after the clear that goes before it) is
// waited out for the pool's busy pause and the Set sent again, as a request's is; the answer to
// that Set stands: taken (the device restarts into the rate and is waited for) the change is told
// done, a second busy answer is a refusal. No third Set goes out. The read after it gets the
// device's own values.
TEST_F(KaltorDSPOnDevice, ABusyAnswerToTheRateChangeIsWaitedOutAndSentAgain)
{
    proxy->samplingRatePauseMilliseconds = 1;
    const XControlPoolTicks ticks(service);
    struct Case
    {
        int busyAnswers;
        bool told;
        int rate;
    };
    const Case cases[] = { { 1, true, 48000 }, { 2, false, 96000 }, { 1, true, 44100 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.busyAnswers) + " busy answers, rate " + std::to_string(c.rate));
        {
            std::lock_guard<std::mutex> guard(model.lock);
            model.samplingRateBusyAnswers = c.busyAnswers;
            model.restartMilliseconds = 1;
        }
        const int busyBefore = log.count("is busy and not accepting the command now");
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SET_SAMPLING_RATE, c.rate), c.told);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(service.busyPauseMilliseconds));
        EXPECT_EQ(model.count("Set /Dev/SamplingRate:" + std::to_string(c.rate)), 2);
        EXPECT_EQ(log.count("is busy and not accepting the command now"), busyBefore + 1);
        {
            std::lock_guard<std::mutex> guard(model.lock);
            EXPECT_EQ(model.samplingRateBusyAnswers, 0);
            model.samplingRateBusyAnswers = 0;
            model.numeric["/CPU/Temperature"] = std::to_string(c.rate % 97);
        }
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_RESOURCE_USAGE));
        auto record = proxy->XcopyDeviceID();
        EXPECT_EQ(static_cast<XKaltorDeviceID*>(record.get())->resources[6], c.rate % 97);
    }
    EXPECT_EQ(log.count("XKaltorService->xtcpSendControlCommandNoReply: 127.0.0.1 refused the command with Error"), 1);
    std::lock_guard<std::mutex> guard(model.lock);
    EXPECT_EQ(model.restarts, 2);
}

TEST_F(KaltorDSPOnDevice, ASchematicSizeTheReplyDoesNotFillOrNoBufferHoldsIsRefused)
{
    dsp_test::Design design(model, 0);
    const auto actual = model.schematic.size();
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.schematicSizeText = std::to_string(actual + 5);
    }
    EXPECT_FALSE(proxy->xcheckDSPDeviceOnlineAction(false, false, true));
    EXPECT_EQ(log.count("XKaltorService->XreadDeviceSchematic: Schematic size " + juce::String((int) actual)
                        + " differs from the reported size " + juce::String((int) actual + 5)),
              1);
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy->xcheckDSPDeviceOnlineAction: error reading Schematic Data from Device!"), 1);

    // Far beyond any schematic: refused before a buffer is made or anything is asked.
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.schematicSizeText = "4000000000";
    }
    const auto downloads = model.count("Download /Dev/Schematic");
    EXPECT_FALSE(proxy->xcheckDSPDeviceOnlineAction(false, false, true));
    EXPECT_EQ(model.count("Download /Dev/Schematic"), downloads);
    EXPECT_EQ(log.count("XKaltorDSPDeviceProxy->xcheckDSPDeviceOnlineAction: error reading Schematic Data from Device!"), 2);
}

// The copy is written beside its name and moved over it, so that no temporary file stays behind.
TEST_F(KaltorDSPOnDevice, AFetchedDeviceFileReplacesTheLocalCopyWholeAndAFailedOneKeepsIt)
{
    const auto local = appFile("77PokanaConfig.xml");
    ASSERT_TRUE(local.replaceWithText("old copy"));
    const std::string design(200000, 'd');
    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.files[XKaltorDSPDeviceProxy::C_pokanaConfigFileName.toStdString()] = design;
    }
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_PANEL_CONFIG, local.getFullPathName()));
    EXPECT_EQ(local.loadFileAsString().toStdString(), design);
    EXPECT_FALSE(local.getSiblingFile("temp_" + local.getFileName()).exists());

    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.files.clear();
    }
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_PANEL_CONFIG, local.getFullPathName()));
    EXPECT_EQ(local.loadFileAsString().toStdString(), design);
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_PANEL_CONFIG, juce::var("relative.xml")));
}

// Two fetches of the device's file to its one local copy at once, as two loads of the network
// dialog make them, over several rounds of a changed file: both are told true and the copy is the
// device's file whole, with nothing left beside it.
TEST_F(KaltorDSPOnDevice, TwoFetchesOfTheFileAtOnceLeaveTheLocalCopyWhole)
{
    const auto local = appFile("77PokanaConfig.xml");
    int wrong = 0;
    std::string example;
    for (int round = 0; round < 16; ++round)
    {
        const std::string design((size_t) (120000 + 40000 * (round % 3)), (char) ('a' + round));
        {
            std::lock_guard<std::mutex> guard(model.lock);
            model.files[XKaltorDSPDeviceProxy::C_pokanaConfigFileName.toStdString()] = design;
        }
        std::atomic<int> ready { 0 }, told { 0 };
        auto fetch = [&] {
            for (++ready; ready.load() < 2;)
                std::this_thread::yield();
            if (proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_PANEL_CONFIG, local.getFullPathName()))
                ++told;
        };
        std::thread first(fetch), second(fetch);
        first.join();
        second.join();
        juce::MemoryBlock copy;
        local.loadFileAsData(copy);
        const bool whole = copy.getSize() == design.size() && std::memcmp(copy.getData(), design.data(), design.size()) == 0;
        const bool leftBeside = local.getSiblingFile("temp_" + local.getFileName()).exists();
        if ((!whole || told != 2 || leftBeside) && ++wrong == 1)
            example = "round " + std::to_string(round) + ": told true " + std::to_string(told.load()) + " of 2, copy of "
                      + std::to_string(copy.getSize()) + " bytes for " + std::to_string(design.size())
                      + (whole ? " (whole)" : " (not the file)") + (leftBeside ? ", a temporary file beside it" : "");
    }
    EXPECT_EQ(wrong, 0) << "first: " << example;
}

// ---------------------------------------------------------------- a device that restarts, or falls silent

namespace
{
/** The fixture's proxy filed with a Kaltor manager that the service tells of its devices, online
    (without an online action of its own), with one value proxy held; the device's identity is
    known to the application's Kaltor manager too, where the value proxies look for it. */
struct DeviceOnTheService
{
    DeviceOnTheService(XKaltorService& kaltor, std::unique_ptr<RecordingDSPProxy>& fixtureProxy, XKaltorDSPDeviceModel& device,
                       const juce::String& target)
        : service(kaltor), model(device)
    {
        {
            std::lock_guard<std::mutex> guard(model.lock);
            model.numeric[target.toStdString()] = "42";
        }
        value = holdValueProxy(target);
        proxy = fixtureProxy.release();
        manager.adopt(proxy);
        values = XDSPProxyManager::XgetInstance();
        service.XaddDeviceServiceListener(&manager);
        service.XaddDSPServiceListener(values);
        proxy->XsetProxyOnlineStatus(true);
        values->XupdateDSPProxyOnlineStatus((long long) dsp_test::C_deviceID, true);
        address.reset(dsp_test::record());
        address->controlPort = (uint32_t) model.device.port;
        address->updatePort = (uint32_t) model.update.port;
        models.add("TK-Pokana", 300011);
        XKaltorDeviceID known;
        known.XcopyFromIDObject(address.get(), false);
        known.deviceID = dsp_test::C_deviceID;
        known.modelName = "TK-Pokana";
        known.ipText = "127.0.0.1";
        known.controlPort = address->controlPort;
        known.updatePort = address->updatePort;
        XKaltorDeviceProxyManager::XgetInstance()->XDeviceInfoReceived(dsp_test::C_deviceID, &known, false, false);
    }
    ~DeviceOnTheService()
    {
        service.XremoveDeviceServiceListener(&manager);
        service.XremoveDSPServiceListener(values);
        // A keep-alive reply that took the listener lists before the removal may still be calling
        // the managers: the client's threads end before they do.
        XProxyProcessorPool::XdeleteInstance();
        service.XstopClient();
        if (value != nullptr)
            value->XdecreaseUseCount();
        XKaltorDeviceProxyManager::XdeleteInstance();
    }

    XKaltorService& service;
    XKaltorDSPDeviceModel& model;
    TestModels models;
    AdoptingKaltorManager manager;
    XDSPProxyManager* values = nullptr;
    XDSPProxy* value = nullptr;
    RecordingDSPProxy* proxy = nullptr;
    std::unique_ptr<XKaltorDeviceID> address;
};

int setsOf(XKaltorDSPDeviceModel& model, const juce::String& target, const std::string& data)
{
    return model.count("Set " + target.toStdString() + ":" + data + "\r");
}
} // namespace

// The device restarts within a second, its values back to their defaults, and comes back on the
// same ports. Its update connection is made again, which tells the proxy to read its values
// again: the value proxy shows the device's value within 3 s of its return, and the user's next
// Set reaches it.
TEST_F(KaltorDSPOnDevice, ADeviceThatRestartsInASecondIsReadAgainAndTheNextSetReachesIt)
{
    const auto gain = controlString(KALTOR_PROCESS_DSP, 5, 1);
    DeviceOnTheService on(service, proxy, model, gain);
    ASSERT_NE(on.value, nullptr);
    ASSERT_TRUE(on.proxy->XupdateAllDSPValueFromNetwork());
    EXPECT_EQ((int) on.value->XgetCachedValue(), 42);
    XKaltorService::XreconnectRemoteDeviceUpdateConnection(on.address.get());
    ASSERT_TRUE(waitFor([&] { return model.update.connections() == 1; }));

    {
        std::lock_guard<std::mutex> guard(model.lock);
        model.numeric[gain.toStdString()] = "0"; // its default
    }
    model.device.goAway(1000);
    model.update.goAway(1000);
    ASSERT_TRUE(waitFor([&] { return model.device.timesBack() == 1 && model.update.timesBack() == 1; }));
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return (int) on.value->XgetCachedValue() == 0; }));
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - back).count(), 3000);

    // The user's next step: a Set to the value the screen showed before goes to the device.
    juce::var drag(42);
    on.value->XupdateNetwork(drag, false);
    EXPECT_TRUE(waitFor([&] { return setsOf(model, gain, "42") == 1; }));
    EXPECT_TRUE(waitFor([&] { return on.value->XgetWriteState() == XDSPProxy::C_stateIdle; }));
    EXPECT_EQ((int) on.value->XgetCachedValue(), 42);
}

// The device went offline (its heartbeats stopped) and comes online again: the online action
// makes the update connection at once, so that the meters it pushes follow within 3 s, not at
// the first keep-alive of the control connection, 5 s after its first request.
TEST_F(KaltorDSPOnDevice, AfterASilenceTheMetersFollowWithinThreeSecondsOfComingOnline)
{
    const auto gain = controlString(KALTOR_PROCESS_DSP, 5, 1);
    DeviceOnTheService on(service, proxy, model, gain);
    ASSERT_NE(on.value, nullptr);
    ASSERT_TRUE(on.proxy->XperformRemoteCommand(PROXY_CMD_DEVICE_OFFLINE));
    const int before = model.update.connections();

    const auto online = std::chrono::steady_clock::now();
    std::thread command([&] { on.proxy->XperformRemoteCommand(PROXY_CMD_DEVICE_ONLINE); });
    ASSERT_TRUE(waitFor([&] { return model.update.connections() > before; }));
    const auto pushed = kaltor_wire::numericFrame("Update", { { gain.toStdString(), "-12" } });
    ASSERT_TRUE(waitFor([&] {
        model.update.push(pushed);
        return (int) on.value->XgetCachedValue() == -12;
    }));
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - online).count(), 3000);
    command.join();
}
