// The Brivanta DSP device proxy against a simulated device on loopback: the online read against
// the caches, value reads (full block and partial multi-reads) into real value proxies, the
// periodic read on the tick, preset recall, the design upload with its read-back, and commands of
// one proxy running together.
#include "tests/proxy/XBrivantaFamilyTestSupport.h"

#include <algorithm>
#include <typeinfo>

#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/proxy/XBrivantaDSPTestSupport.h"

using namespace brivanta_test;

namespace
{
// The text has to match the log line exactly, because the tests count its occurrences; the three
// failed tries of one online command are expected to leave it once.
const juce::String C_onlineFailed =
    "XBrivantaDSPDeviceProxy->XperformRemoteCommand: Online Full Read action failed after all retry.";

/** Forwards the service's transfer progress to a proxy, as the device-proxy manager does, and keeps
    the fraction the proxy shows after each counted step. */
struct ProgressForwarder : XBrivantaDeviceServiceListener
{
    // Registers with the service for the whole lifetime of the object, so a test creates the
    // forwarder only once the transfers it does not want to count are over.
    explicit ProgressForwarder(XDeviceProxy& target) : proxy(target)
    {
        XBrivantaService::C_Singleton.XaddDeviceServiceListener(this);
    }
    // Leaves the service before the members are destroyed, so no later progress report reaches a
    // dead listener.
    ~ProgressForwarder() override { XBrivantaService::C_Singleton.XremoveDeviceServiceListener(this); }
    // The device key is ignored, so every progress report of the service ends up at the one proxy;
    // that fits tests with a single device.
    void XDeviceLocalProgressUpdate(juce::uint64, bool start, bool step, const juce::String& text,
                                    double fraction) override
    {
        // Forwarding comes before the fraction is read below, so the recorded number already
        // includes the step just reported.
        proxy.XupdateDeviceIDLocalProgress(start, step, text, fraction);
        if (step)
        {
            std::lock_guard<std::mutex> guard(lock);
            stepFractions.push_back(proxy.XgetLocalProgressFraction());
        }
    }
    void XDeviceHeartBeatReceived(juce::uint64, juce::uint16) override {}
    void XDeviceInfoReceived(juce::uint64, XDeviceID*, bool) override {}
    void XDevicePresetRecalled(juce::uint64) override {}
    void XDeviceNetlistRenewed(juce::uint64) override {}
    void XConfigReLoadReceived() override {}
    void XAndroidFirmwareLoadReceived() override {}
    void XDeviceFlashActionReceived(bool) override {}
    void XDeviceUDPTestResultReceived(juce::uint64) override {}

    // Held by reference: the proxy must outlive the forwarder, as it does when the fixture owns
    // the proxy and the forwarder is a local of the test.
    XDeviceProxy& proxy;
    // Guards stepFractions between the service's callback and the test body that reads the list.
    std::mutex lock;
    std::vector<double> stepFractions;
};

// Fixture that joins the simulated device of the base class with real proxies, the value proxy
// manager and the service singleton. Much of that state is static and outlives a test, so SetUp
// puts it into a known condition and TearDown restores it.
class BrivantaDSPProxyTest : public BrivantaFamilyTest
{
protected:
    void SetUp() override
    {
        BrivantaFamilyTest::SetUp();
        // Behaviour 0 is the full online read. The member is static, so a value set by one test
        // would otherwise carry over into the next.
        XBrivantaDSPDeviceProxy::C_proxyBehaviour = 0;
        // Values of partial reads reach the value proxies through the service's DSP listeners.
        XBrivantaService::C_Singleton.XaddDSPServiceListener(XDSPProxyManager::XgetInstance());
        // The setting is global to the process; it is kept here so that TearDown can put it back.
        previousPeriod = XSystemSetting::C_Singleton.dspPeriodicRead;
        // A period of 0 switches the periodic read off, so requests counted at the device come
        // from the commands the test sent.
        XSystemSetting::C_Singleton.dspPeriodicRead = 0;
    }
    void TearDown() override
    {
        // The pool goes first because its queued commands work on the proxies cleared next. The
        // value proxy manager follows after them, since a device proxy gives back its uses of
        // value proxies when it is destroyed, and it leaves the service's listeners before it is
        // deleted.
        XProxyProcessorPool::XdeleteInstance(); // every queued command has returned
        proxies.clear();
        XBrivantaService::C_Singleton.XremoveDSPServiceListener(XDSPProxyManager::XgetInstance());
        XDSPProxyManager::XdeleteInstance();
        XBrivantaDSPDeviceProxy::C_proxyBehaviour = 0;
        XSystemSetting::C_Singleton.dspPeriodicRead = previousPeriod;
        BrivantaFamilyTest::TearDown();
    }

    // Makes a proxy owned by the fixture. A record passed in is given away: callers create it with
    // new and do not delete it. Without one the proxy gets a fresh deviceRecord(). The returned
    // reference stays valid when more proxies are made, because the vector moves the unique_ptrs
    // and not the objects.
    XBrivantaDSPDeviceProxy& makeProxy(XBrivantaDeviceID* record = nullptr)
    {
        proxies.push_back(std::make_unique<XBrivantaDSPDeviceProxy>(record != nullptr ? record : deviceRecord()));
        auto& proxy = *proxies.back();
        // Shortens the pause between online tries, so a test that runs through three failing tries
        // stays quick.
        proxy.onlineRetryPauseMilliseconds = 10;
        // This call already compares the record's hashes with the cache files and may empty a
        // hash, so cache files must be in the wanted state before makeProxy is called.
        proxy.XsetDeviceDefinitionCache(&definition);
        return proxy;
    }
    // Returns a copy owned by the caller, so a test can look at the record or seed another proxy
    // with it while the proxy goes on changing its own.
    static std::unique_ptr<XBrivantaDeviceID> recordOf(XBrivantaDSPDeviceProxy& proxy)
    {
        auto copy = proxy.XcopyDeviceID();
        return std::unique_ptr<XBrivantaDeviceID>(dynamic_cast<XBrivantaDeviceID*>(copy.release()));
    }
    // Puts a design on the device with presets in slots 0 and 5 and a schematic of 1024 bytes. The
    // fixed seeds make the contents repeatable, and the copies kept in the fixture serve for later
    // hash comparisons.
    void installStandardDesign(int parameters = 40)
    {
        schematic = randomBytes(1024, 21);
        presets = { { 0, presetRecord(1) }, { 5, presetRecord(2) } };
        installDesign(device, parameters, presets, schematic);
    }
    /** The value proxy of parameter index i, or null. */
    XDSPProxy* valueProxy(int i)
    {
        // The parameter's identity is taken from the netlist the device holds now, so index i
        // follows the installed design.
        auto id = parameterAt(device.snapshot().netlist, deviceKey(), (unsigned int) i);
        auto* manager = XDSPProxyManager::XgetInstance();
        // Asking XhasDSPProxy first makes a parameter without a value proxy come back as null,
        // which the tests check before they use the result.
        return manager->XhasDSPProxy((long long) deviceKey(), &id) ? manager->XgetDSPProxyObject((long long) deviceKey(), &id)
                                                                    : nullptr;
    }
    /** The upload's inputs made from what the device holds. */
    struct Inputs
    {
        XDSPBrivantaNetlist::Ptr netlist { new XDSPBrivantaNetlist() };
        XDSPDormekSchematic::Ptr schematic { new XDSPDormekSchematic() };
        XDSPBrivantaPreset::Ptr preset { new XDSPBrivantaPreset() };
        // The pointer has the base type, while the object is the Brivanta kind of configuration
        // that the upload takes.
        XDSPDormek3rdPartyControlConfig::Ptr config { new XDSPBrivanta3rdPartyControlConfig() };
    };
    // Builds an upload equal to the device's present content. A test then alters one part, or
    // none, and sees from the requests which parts the upload finds different.
    Inputs inputsFromDevice()
    {
        Inputs in;
        auto st = device.snapshot();
        // The header is set up first and then overwritten by the device's bytes; the cache and the
        // hash follow last because both are derived from the buffer's final content.
        in.netlist->XinitializeNetlistHeader(deviceKey(), 1);
        std::memcpy(in.netlist->XgetBuffer(), st.netlist.data(), st.netlist.size());
        in.netlist->XUpdateCacheFromBuffer((unsigned int) st.netlist.size());
        in.netlist->XgenerateHash();
        in.schematic->XloadFromMemoryBuffer(st.schematic.data(), st.schematic.size());
        in.schematic->XgenerateHash();
        // Slots the device does not hold keep what this call puts there. The upload later reports
        // them as not enabled, so the loop below copies just the existing presets.
        in.preset->XinitializePresetHeader(deviceKey());
        for (auto& [n, record] : st.presets)
            std::memcpy(in.preset->XgetEntirePresetBuffer((unsigned short) n, nullptr), record.data(), record.size());
        in.config->XinitializeBuffer();
        return in;
    }
    // Sends an upload command with its arguments in the fixed order netlist, schematic, preset,
    // configuration, device name. Each juce::var keeps a reference to its counted object, so an
    // asynchronous command can still use the inputs after this method has returned.
    bool send(XBrivantaDSPDeviceProxy& proxy, Inputs& in, XProxyCommandType command,
              XProxyProcessingMode mode = PROXY_MODE_SYNCHRONOUS)
    {
        return proxy.XprocessRemoteCommand(mode, command, juce::var(in.netlist.get()), juce::var(in.schematic.get()),
                                           juce::var(in.preset.get()), juce::var(in.config.get()), "Main DSP");
    }
    /** The commands the device received after the first skip requests. */
    std::vector<unsigned> commandsAfter(size_t skip)
    {
        const auto all = device.commands();
        // The min keeps the start inside the list when skip is larger than the number of requests,
        // which then gives an empty result.
        return std::vector<unsigned>(all.begin() + (long) std::min(skip, all.size()), all.end());
    }
    static size_t countOf(const std::vector<unsigned>& commands, unsigned command)
    {
        return (size_t) std::count(commands.begin(), commands.end(), command);
    }

    // Declared before the proxies, which hold a pointer to it: members are destroyed in reverse
    // order, so the definition lasts longer than they do.
    XKaltorDeviceDefinition definition;
    std::vector<std::unique_ptr<XBrivantaDSPDeviceProxy>> proxies;
    Bytes schematic;
    std::map<int, Bytes> presets;
    int previousPeriod = 0;
};
} // namespace

TEST_F(BrivantaDSPProxyTest, OnlineReadsWhatDiffersCachesItAndThenOnlyValues)
{
    installStandardDesign();
    auto& first = makeProxy();
    proxy_test::ActionRecorder firstActions;
    first.addActionListener(&firstActions);
    ASSERT_TRUE(first.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(first.XgetDeviceDataStatus(), 1);
    // An emptied netlist hash: the netlist is read and cached, size 4096, "i".
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_NETLIST_READ_DATA), 64u);
    // A schematic of 1024 bytes in 512-byte segments takes two data reads.
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_SCHEMATIC_READ_DATA), 2u);
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_PRESET_READ_BEGIN), 3u) << "presets 0 and 5, then the values";
    auto record = recordOf(first);
    EXPECT_EQ(record->netlistSize, 4096);
    EXPECT_EQ(record->netlistHash.toStdString(), netlistHash(device.snapshot().netlist));
    EXPECT_EQ(record->schematicSize, 1024);
    // The hash is worked out from the bytes installed on the device, not from what the proxy read,
    // so a damaged transfer would show here.
    EXPECT_EQ(record->presetHashes[5].toStdString(), SimulatedDevice::presetHash(presets[5]));
    EXPECT_TRUE(cacheFile("_Netlist.dat").existsAsFile());
    EXPECT_TRUE(cacheFile("_Schematic.xml").existsAsFile());
    EXPECT_TRUE(cacheFile("_Preset.dat").existsAsFile());
    EXPECT_TRUE(firstActions.waitForCount(2).contains("i"));
    // The recorder is a local and the proxy lives until TearDown, so the recorder must be taken
    // off before the test body ends.
    first.removeActionListener(&firstActions);

    // The values reached value proxies that this proxy holds.
    ASSERT_EQ(first.XgetHeldValueProxyCount(), 40);
    for (int i : { 0, 17, 39 })
    {
        auto* value = valueProxy(i);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ((int) value->XgetCachedValue(), valueOf(i)) << i;
        EXPECT_TRUE(value->XhasValue());
        EXPECT_TRUE(value->XisProxyOnline());
    }

    // A second proxy with the same record finds its caches equal: only the values are read.
    const size_t before = device.commands().size();
    // A separate record is needed because the proxy takes it over; the copy carries the hashes of
    // the first read, which match both the cache files and the device.
    auto* same = new XBrivantaDeviceID();
    same->XcopyFromIDObject(record.get(), false);
    auto& second = makeProxy(same);
    proxy_test::ActionRecorder secondActions;
    second.addActionListener(&secondActions);
    ASSERT_TRUE(second.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    const auto added = commandsAfter(before);
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_NETLIST_READ_BEGIN), 0u);
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_SCHEMATIC_READ_BEGIN), 0u);
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_PRESET_READ_BEGIN), 1u) << "the current values only";
    EXPECT_EQ(second.XgetDeviceDataStatus(), 1);
    // The action "i" accompanied the first proxy's newly cached data; this read brought nothing
    // new to cache, so it must be absent.
    EXPECT_FALSE(secondActions.waitForCount(1).contains("i"));
    second.removeActionListener(&secondActions);
    EXPECT_EQ(log.count("netlist local cache and hash mismatch"), 1) << "only the first proxy had no cache";

    // The netlist cache gone: the third proxy empties the hash and reads the netlist alone again.
    ASSERT_TRUE(cacheFile("_Netlist.dat").deleteFile());
    auto* third = new XBrivantaDeviceID();
    third->XcopyFromIDObject(record.get(), false);
    const size_t beforeThird = device.commands().size();
    auto& proxy3 = makeProxy(third);
    // Checked before the online command, as the hash is emptied while the proxy is being set up.
    // The two entries are from the first proxy, which had no cache at all, and from this one; the
    // second proxy added none.
    EXPECT_EQ(log.count("XBrivantaDSPDeviceProxy::XsetDeviceDefinitionCache: clearing device ID hash value"), 2);
    ASSERT_TRUE(proxy3.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    const auto thirdAdded = commandsAfter(beforeThird);
    EXPECT_EQ(countOf(thirdAdded, BRIVANTA_CPU_CMD_NETLIST_READ_BEGIN), 1u);
    // A missing netlist file must not drag the schematic along: its cache and hash still agree.
    EXPECT_EQ(countOf(thirdAdded, BRIVANTA_CPU_CMD_SCHEMATIC_READ_BEGIN), 0u);
    EXPECT_TRUE(cacheFile("_Netlist.dat").existsAsFile());
}

TEST_F(BrivantaDSPProxyTest, PresetsClearedWhenTheDeviceHasNoneOrAnEmptyHash)
{
    installStandardDesign();
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    ASSERT_TRUE(proxy.XhasPreset(0));
    ASSERT_TRUE(proxy.XhasPreset(5));
    const auto cachedBefore = cacheFile("_Preset.dat").getLastModificationTime();

    // Two different ways to have no preset: slot 5 is gone from the device, while slot 0 still has
    // its data but reports an empty hash. The proxy has to drop both.
    device.edit([](SimulatedDevice::State& s) {
        s.presets.erase(5);
        s.presetHashOverride[0] = "";
    });
    // The renewal command runs the same comparison with the device as going online, now against a
    // proxy that already holds both presets.
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_NETLIST_RENEWED));
    EXPECT_FALSE(proxy.XhasPreset(0));
    EXPECT_FALSE(proxy.XhasPreset(5));
    EXPECT_TRUE(proxy.XgetPresetHash(0).isEmpty());
    EXPECT_EQ(recordOf(proxy)->presetHashes.size(), 0);
    // The cache was rewritten: both slots empty in it.
    juce::MemoryBlock cached;
    ASSERT_TRUE(cacheFile("_Preset.dat").loadFileAsData(cached));
    // The cache file has a fixed size of 70 slots with 20992 bytes each, whether the slots are
    // used or not, so slot n starts at n * 20992.
    ASSERT_EQ(cached.getSize(), 70u * 20992u);
    // A first byte of 0xFF marks an empty slot, 0x00 an enabled one.
    EXPECT_EQ(((const unsigned char*) cached.getData())[0], 0xFF);
    EXPECT_EQ(((const unsigned char*) cached.getData())[5 * 20992], 0xFF);
    // Equal times are accepted because both writes can fall within the resolution of the file
    // time; the bytes checked above are what proves the rewrite.
    EXPECT_GE(cacheFile("_Preset.dat").getLastModificationTime(), cachedBefore);
}

TEST_F(BrivantaDSPProxyTest, NoDesignGivesStatusThreeAfterThreeTries)
{
    auto& proxy = makeProxy(); // the device reports 0xFFFFFFFF
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 3);
    // One information request per try; without a design the read stops there and asks for nothing
    // else.
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_READ_NETLIST_INFO), 3u);
    EXPECT_EQ(log.count(C_onlineFailed), 1);

    // An unknown behaviour refuses at once.
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = 2;
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(log.count("XBrivantaDSPDeviceProxy->XperformRemoteCommand: Unknown proxy behaviour"), 1);
    // Still the three requests from before: the refusal happened without contacting the device.
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_READ_NETLIST_INFO), 3u);
}

TEST_F(BrivantaDSPProxyTest, FullReadAppliesIndexesUpToFourThousandNinetyThreeOnly)
{
    installStandardDesign(4096);
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    // Indexes 0 to 4093 make 4094 value proxies; the last two of the 4096 parameters, 4094 and
    // 4095, get none.
    EXPECT_EQ(XDSPProxyManager::XgetInstance()->XgetDSPProxyCount((long long) deviceKey()), 4094);
    EXPECT_EQ(proxy.XgetHeldValueProxyCount(), 4094);
    ASSERT_NE(valueProxy(4093), nullptr);
    EXPECT_EQ((int) valueProxy(4093)->XgetCachedValue(), valueOf(4093));
    EXPECT_EQ(log.count("XobtainParamIDFromIndex: Index out of range"), 0) << "the walk stops before index 4094";

    // A block not starting with 0x00: nothing applied, the progress reset.
    device.edit([](SimulatedDevice::State& s) {
        // A first byte of 0x01 marks the block as not enabled. The values start at 4608, since
        // 4608 + 4096 * 4 = 20992, and the loop alters the last byte of each one. If the block
        // were applied in spite of its marker, the cached value checked below would change.
        s.currentValues = valueBlock(4096);
        s.currentValues[0] = 0x01;
        for (size_t i = 4608; i + 4 <= s.currentValues.size(); i += 4)
            s.currentValues[i + 3] ^= 0x55;
    });
    // Set by hand so that the failing read has something to reset; otherwise the check for false
    // at the end would hold without any reset.
    proxy.progressActive = true;
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES));
    EXPECT_EQ(log.count("XBrivantaDSPDeviceProxy->xapplyDeviceCurrentValueToDSPProxy: Current Preset Value not enabled"),
              1);
    EXPECT_EQ((int) valueProxy(4093)->XgetCachedValue(), valueOf(4093));
    EXPECT_FALSE(proxy.progressActive.load());

    // Letting go of the proxy that held the last use asks for the cleanup.
    XDSPProxy::C_needDSPProxyCleanup = false;
    XProxyProcessorPool::XdeleteInstance();
    proxies.clear();
    EXPECT_TRUE(XDSPProxy::C_needDSPProxyCleanup.load());
}

TEST_F(BrivantaDSPProxyTest, AProxyDeletedAfterTheValueProxyManagerAtQuitLeavesItsValueProxiesAlone)
{
    installStandardDesign();
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    ASSERT_EQ(proxy.XgetHeldValueProxyCount(), 40);

    // The application's quit order: the pool, then the manager with its value proxies, then the
    // device proxies.
    XProxyProcessorPool::XdeleteInstance();
    XBrivantaService::C_Singleton.XremoveDSPServiceListener(XDSPProxyManager::XgetInstance());
    XDSPProxyManager::XdeleteInstance();
    // Cleared after the manager is gone, so a true value further down could come only from
    // destroying the device proxy.
    XDSPProxy::C_needDSPProxyCleanup = false;
    proxies.clear();
    EXPECT_FALSE(XDSPProxy::C_needDSPProxyCleanup.load()) << "no use given back to a manager that is gone";
}

TEST_F(BrivantaDSPProxyTest, PartialReadSendsSeventyParametersPerMessage)
{
    installStandardDesign(200);
    // Behaviour 1 is the partial read: it asks for the parameters that have a value proxy instead
    // of the whole block.
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = 1;
    auto& proxy = makeProxy();
    const Bytes netlist = device.snapshot().netlist;
    auto* manager = XDSPProxyManager::XgetInstance();
    // Holding creates the value proxies before the online read. The design has 200 parameters but
    // 150 are held, so the counts show that the other 50 are not requested: 150 = 70 + 70 + 10.
    for (unsigned int i = 0; i < 150; ++i)
    {
        auto id = parameterAt(netlist, deviceKey(), i);
        ASSERT_NE(manager->XholdDSPProxyObject((long long) deviceKey(), &id), nullptr);
    }
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(device.snapshot().multiReadCounts, std::vector<int>({ 70, 70, 10 }));
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_READ_NETLIST_INFO), 0u) << "the partial online read reads values only";
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    // Index 20: module 2, parameter 20 % 7.
    auto* value = valueProxy(20);
    ASSERT_NE(value, nullptr);
    // Worked out for index 20: 2 * 100 + 6 - 5000 = -4794. A negative result also shows that the
    // sign survives the transfer.
    EXPECT_EQ((int) value->XgetCachedValue(), 2 * 100 + 20 % 7 - 5000);
}

TEST_F(BrivantaDSPProxyTest, PeriodicReadEveryTwelveTicksWithAPeriodOfTen)
{
    struct TickProxy : XBrivantaDSPDeviceProxy
    {
        using XBrivantaDSPDeviceProxy::XBrivantaDSPDeviceProxy;
        using XBrivantaDSPDeviceProxy::XperformRemoteCommand;
        // Counts value reads instead of running them, so the test depends on the tick logic alone
        // and needs no answers from the device.
        bool XperformRemoteCommand(XProxyCommandType command) override
        {
            if (command == PROXY_CMD_READ_ALL_VALUES)
                ++reads;
            return true;
        }
        /** As a heartbeat would: a countdown that does not run out during the test. */
        void keepOnline() { offlineCountdown = 1000; }
        std::atomic<int> reads { 0 };
    };
    for (int period : { 0, 10 })
    {
        XSystemSetting::C_Singleton.dspPeriodicRead = period;
        TickProxy proxy(deviceRecord());
        // The starting phase lies above minus the period and at most at 0: from -9 to 0 for a
        // period of 10. For a period of 0 jmax gives 1, which leaves 0 as the one possible phase.
        EXPECT_LE(proxy.syncPhase.load(), 0);
        EXPECT_GT(proxy.syncPhase.load(), -juce::jmax(1, period));
        // Replaces the varying starting phase by a fixed one, without which the tick numbers
        // expected below could not be foretold.
        proxy.syncPhase = 0;
        proxy.keepOnline();
        std::vector<int> readTicks;
        for (int tick = 1; tick <= 40; ++tick)
        {
            const int before = proxy.syncPhase.load();
            proxy.XtimerCallback();
            // A read tick shows as the phase falling back to 0 from another value. With a period
            // of 10 that happens at ticks 12, 24 and 36; the next would be 48, beyond the 40 ticks
            // run here.
            if (before != 0 && proxy.syncPhase.load() == 0)
                readTicks.push_back(tick);
        }
        // The reads run on pool threads, so the pool is emptied before they are counted and before
        // the local proxy goes out of scope. The next round starts with a new pool.
        XProxyProcessorPool::XdeleteInstance(); // every queued read has run
        EXPECT_EQ(proxy.reads.load(), (int) readTicks.size());
        if (period == 0)
            EXPECT_EQ(proxy.reads.load(), 0);
        else
            EXPECT_EQ(readTicks, std::vector<int>({ 12, 24, 36 }));
    }
}

TEST_F(BrivantaDSPProxyTest, UploadOfTheSameDesignSendsMaskNameAndInitialisationOnly)
{
    installStandardDesign();
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    auto in = inputsFromDevice();
    // The online read left the status at 1; setting it to 0 makes sure that the 1 checked later
    // was set by the upload.
    proxy.XsetDeviceDataStatus(0);

    const size_t before = device.commands().size();
    ASSERT_TRUE(send(proxy, in, PROXY_CMD_SEND_DESIGN));
    const auto added = commandsAfter(before);
    // The two information requests compare the design and find it equal, so neither netlist nor
    // schematic is sent. Mask, name and initialisation go out regardless, and the values are read
    // at the end.
    const std::vector<unsigned> expectedStart { BRIVANTA_CPU_CMD_READ_NETLIST_INFO, BRIVANTA_CPU_CMD_READ_SCHEMATIC_INFO,
                                                BRIVANTA_CPU_CMD_PRESET_ENABLE_MASK, BRIVANTA_CPU_CMD_SET_DEVICE_NAME,
                                                BRIVANTA_CPU_CMD_INITIALISE_DEVICE, BRIVANTA_CPU_CMD_PRESET_READ_BEGIN };
    // Stops the test if there are fewer requests, since the next line takes the first six by
    // iterator.
    ASSERT_GE(added.size(), expectedStart.size());
    EXPECT_EQ(std::vector<unsigned>(added.begin(), added.begin() + 6), expectedStart);
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_RUN_NETLIST), 0u);
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
    // Presets 0 and 5 enabled, the other 68 not.
    const Bytes mask = device.snapshot().presetMask;
    // The size is asserted first because the loop indexes all 70 bytes.
    ASSERT_EQ(mask.size(), 70u);
    for (int n = 0; n < 70; ++n)
        EXPECT_EQ(mask[n], n == 0 || n == 5 ? 0x00 : 0xFF) << n;
    EXPECT_EQ(device.snapshot().name, "Main DSP");

    // Forced: the design goes again, is read back, and the run request follows.
    const size_t beforeForced = device.commands().size();
    // The inputs are unchanged, so the transfers counted below come from the command alone and not
    // from a difference.
    ASSERT_TRUE(send(proxy, in, PROXY_CMD_SEND_DESIGN_FULL));
    const auto forced = commandsAfter(beforeForced);
    EXPECT_EQ(countOf(forced, BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN), 1u);
    EXPECT_EQ(countOf(forced, BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_BEGIN), 1u);
    EXPECT_EQ(countOf(forced, BRIVANTA_CPU_CMD_NETLIST_READ_BEGIN), 1u) << "read back";
    EXPECT_EQ(countOf(forced, BRIVANTA_CPU_CMD_RUN_NETLIST), 1u);
    EXPECT_EQ(log.count("verification error"), 0);
}

TEST_F(BrivantaDSPProxyTest, OneChangedPresetIsTheOnlyTransferWithATotalOfThree)
{
    installStandardDesign();
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    auto in = inputsFromDevice();
    const Bytes changed = presetRecord(77);
    // Changes slot 5 in the upload's inputs only; the device keeps the old preset, which makes
    // this slot the single difference.
    std::memcpy(in.preset->XgetEntirePresetBuffer(5, nullptr), changed.data(), changed.size());

    // Created after the online read, whose steps would otherwise be in the list as well.
    ProgressForwarder progress(proxy);
    const size_t before = device.commands().size();
    ASSERT_TRUE(send(proxy, in, PROXY_CMD_SEND_DESIGN));
    const auto added = commandsAfter(before);
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_PRESET_LOAD_BEGIN), 1u);
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN), 0u);
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_RUN_NETLIST), 0u);
    // Steps of a total of 3: the preset sent, read back, then the values (which end the progress).
    {
        std::lock_guard<std::mutex> guard(progress.lock);
        ASSERT_EQ(progress.stepFractions.size(), 3u);
        EXPECT_NEAR(progress.stepFractions[0], 1.0 / 3.0, 1e-9);
        EXPECT_NEAR(progress.stepFractions[1], 2.0 / 3.0, 1e-9);
        // The third step completes the total and ends the progress, so the fraction read after it
        // is 0 and not 3/3.
        EXPECT_EQ(progress.stepFractions[2], 0.0);
    }
    EXPECT_EQ(proxy.XgetPresetHash(5), in.preset->XgetHash(5));
    EXPECT_EQ(SimulatedDevice::presetHash(device.snapshot().presets[5]), in.preset->XgetHash(5).toStdString());
}

TEST_F(BrivantaDSPProxyTest, PresetRecallAndTwoOnlineCommandsAtOnce)
{
    installStandardDesign();
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_RECALL_PRESET, 5, "unused"));
    // The recall is the latest request at the device, so nothing else was sent after it.
    const auto recall = device.peer.requests().back();
    EXPECT_EQ(recall.command(), (unsigned) BRIVANTA_CPU_CMD_RECALL_PRESET);
    EXPECT_EQ(recall.preset(), 5u);

    // The first online read waits at the device; the second returns at once.
    proxy_test::Gate gate;
    std::atomic<bool> entered { false };
    // The exchange lets just the first information request wait at the gate; any later one would
    // pass and raise the count checked below.
    device.setBeforeAnswer([&](const Request& r) {
        if (r.command() == BRIVANTA_CPU_CMD_READ_NETLIST_INFO && !entered.exchange(true))
            gate.pass();
    });
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    // Waiting until the first read has really reached the device is what makes the second command
    // overlap with it.
    ASSERT_TRUE(proxy_test::waitFor([&] { return entered.load(); }));
    // The second command reports success without a request of its own, as the count of 1 shows
    // while the first is still held.
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_READ_NETLIST_INFO), 1u);
    gate.open();
    // The lambda refers to gate and entered, both locals, so the running command has to finish
    // before the test body ends.
    EXPECT_TRUE(proxy_test::waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }, 20000));
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_READ_NETLIST_INFO), 1u);
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
}

TEST_F(BrivantaDSPProxyTest, OnlineReadPeriodicReadAndUploadTogether)
{
    installStandardDesign(300);
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    auto in = inputsFromDevice();
    const Bytes changed = presetRecord(91);
    std::memcpy(in.preset->XgetEntirePresetBuffer(5, nullptr), changed.data(), changed.size());
    device.edit([](SimulatedDevice::State& s) { s.netlistInfoHash = "renewed"; }); // the online read reads again

    // Three commands are started in each round without waiting between them, and the next round
    // begins when none is pending. Repeating gives the threads different chances to interleave.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
        ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES));
        ASSERT_TRUE(send(proxy, in, PROXY_CMD_SEND_DESIGN, PROXY_MODE_ASYNCHRONOUS));
        ASSERT_TRUE(proxy_test::waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }, 60000));
    }
    // The verification waited for the online reads and read back: never a false difference. (The
    // online reads themselves may meet the upload's cleared information and try again.)
    EXPECT_EQ(log.count("verification error"), 0);
    EXPECT_EQ(proxy.XgetPresetHash(5), in.preset->XgetHash(5));
    // The last of the 300 parameters stands for a value read that ran through to its end.
    EXPECT_EQ((int) valueProxy(299)->XgetCachedValue(), valueOf(299));
}

TEST_F(BrivantaDSPProxyTest, ManagerMakesTheFamilyProxiesAndQueuesValueReadsOnPresetRecall)
{
    installStandardDesign();
    proxy_test::TestModels models;
    const std::pair<const char*, int> kinds[] = { { "TB-DSP", 300002 },    { "TB-Mini", 300003 },
                                                  { "TB-Touch", 300004 },  { "TB-PC", 300005 },
                                                  { "TB-Site", 300008 },   { "TB-Control", 300009 } };
    for (auto& [model, proxyID] : kinds)
        models.add(model, proxyID);
    XBrivantaDeviceProxyManager manager;
    long long key = 0x020000000100;
    for (auto& [model, proxyID] : kinds)
    {
        // Unlike in makeProxy the test keeps the record, which is destroyed at the end of each
        // pass, while the manager's proxy goes on existing.
        auto record = std::unique_ptr<XBrivantaDeviceID>(deviceRecord());
        record->deviceID = (uint64_t) ++key;
        record->modelName = model;
        manager.XDeviceInfoReceived((juce::uint64) key, record.get(), false);
        auto* proxy = manager.XgetDeviceProxy(key);
        ASSERT_NE(proxy, nullptr) << model;
        const char* expected = proxyID == 300002   ? "XBrivantaDSPDeviceProxy"
                               : proxyID == 300003 ? "XBrivantaMiniDeviceProxy"
                               : proxyID == 300004 ? "XBrivantaDadazDeviceProxy"
                               : proxyID == 300005 ? "XBrivantaPCDeviceProxy"
                               : proxyID == 300008 ? "XBrivantaSMDeviceProxy"
                                                   : "XKaltorControlDeviceProxy";
        // The text of typeid names depends on the compiler and may carry prefixes, so the class
        // name is searched for and not compared as a whole.
        EXPECT_TRUE(juce::String(typeid(*proxy).name()).contains(expected)) << model;
    }

    // The simulated device under the DSP's key: a preset-recall report only queues the value read,
    // so the service thread goes on at once while the device still holds the request.
    auto record = std::unique_ptr<XBrivantaDeviceID>(deviceRecord());
    record->modelName = "TB-DSP";
    manager.XDeviceInfoReceived(deviceKey(), record.get(), false);
    proxy_test::Gate gate;
    std::atomic<bool> held { false };
    device.setBeforeAnswer([&](const Request& r) {
        // The stored presets occupy the numbers 0 to 69; number 70 addresses the current values.
        // Only the first such request is held.
        if (r.command() == BRIVANTA_CPU_CMD_PRESET_READ_BEGIN && r.preset() == 70 && !held.exchange(true))
            gate.pass();
    });
    manager.XDevicePresetRecalled(deviceKey());
    // Reached although the gate is still closed: the call above has returned while its read is
    // stuck, so the read does not run on the caller's thread.
    ASSERT_TRUE(proxy_test::waitFor([&] { return held.load(); }));
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_PRESET_READ_DATA), 0u) << "the read waits at the device, not the caller";
    gate.open();
    auto* dsp = manager.XgetDeviceProxy((long long) deviceKey());
    EXPECT_TRUE(proxy_test::waitFor([&] { return dsp->XgetPendingCommandCount() == 0; }, 20000));
    // One value block of 20992 bytes in 512-byte segments gives 41 data reads.
    EXPECT_EQ(device.count(BRIVANTA_CPU_CMD_PRESET_READ_DATA), 41u);

    // A renewed netlist queues one synchronisation.
    const size_t before = device.count(BRIVANTA_CPU_CMD_READ_NETLIST_INFO);
    manager.XDeviceNetlistRenewed(deviceKey());
    EXPECT_TRUE(proxy_test::waitFor([&] { return device.count(BRIVANTA_CPU_CMD_READ_NETLIST_INFO) == before + 1; }));
    EXPECT_TRUE(proxy_test::waitFor([&] { return dsp->XgetPendingCommandCount() == 0; }, 20000));
    // The manager is a local and is destroyed before TearDown runs, so the pool must finish with
    // the manager's proxies here.
    XProxyProcessorPool::XdeleteInstance();
}

TEST_F(BrivantaDSPProxyTest, OnlyBrivantaDevicesWithValueProxiesReadTheirValuesAgain)
{
    // After a resume the panel asks the devices its value proxies address; a key the Brivanta
    // manager does not know (a Kaltor device) is passed over.
    installStandardDesign();
    proxy_test::TestModels models;
    models.add("TB-DSP", 300002);
    XBrivantaDeviceProxyManager manager;
    auto record = std::unique_ptr<XBrivantaDeviceID>(deviceRecord());
    record->modelName = "TB-DSP";
    manager.XDeviceInfoReceived(deviceKey(), record.get(), false);
    const long long kaltorKey = 0x0700000000AALL;
    auto id = parameterAt(device.snapshot().netlist, deviceKey(), 3);
    auto* values = XDSPProxyManager::XgetInstance();
    ASSERT_NE(values->XholdDSPProxyObject((long long) deviceKey(), &id), nullptr);
    auto other = parameterAt(device.snapshot().netlist, (juce::uint64) kaltorKey, 3);
    // A value proxy under a foreign key makes the value proxy manager report two devices, of which
    // the device manager knows one.
    ASSERT_NE(values->XholdDSPProxyObject(kaltorKey, &other), nullptr);
    auto keys = values->XgetDeviceKeys();
    // Sorted because the comparison below should not depend on the order in which the keys are
    // returned.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, std::vector<long long>({ (long long) deviceKey(), kaltorKey }));

    manager.XreadAllValuesOfDevices(keys);
    auto* dsp = manager.XgetDeviceProxy((long long) deviceKey());
    ASSERT_NE(dsp, nullptr);
    // Exactly one block of 41 segments: the known device is read once and the foreign key adds no
    // request.
    EXPECT_TRUE(proxy_test::waitFor([&] { return device.count(BRIVANTA_CPU_CMD_PRESET_READ_DATA) == 41u; }, 20000));
    EXPECT_TRUE(proxy_test::waitFor([&] { return dsp->XgetPendingCommandCount() == 0; }, 20000));
    XProxyProcessorPool::XdeleteInstance();
}

TEST_F(BrivantaDSPProxyTest, ThirdPartyConfigurationIsSentAndReadBackAndNoDesignFailsTheVerification)
{
    installStandardDesign();
    auto& proxy = makeProxy();
    ASSERT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    auto in = inputsFromDevice();
    const Bytes table = randomBytes(640, 12);
    // The first byte of the buffer is the number of records and the table starts behind it: ten
    // records of 64 bytes are the 640 bytes copied.
    std::memcpy(in.config->XgetBuffer() + 1, table.data(), table.size());
    in.config->XgetBuffer()[0] = 10; // ten records
    ASSERT_EQ(in.config->XgetNumOfConfig(), 10);

    const size_t before = device.commands().size();
    ASSERT_TRUE(send(proxy, in, PROXY_CMD_SEND_DESIGN));
    const auto added = commandsAfter(before);
    // The whole fixed buffer travels, not just the ten used records: 8192 / 512 = 16 segments.
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_3RD_PARTY_LOAD_DATA), 16u) << "8192 bytes in 512-byte segments";
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_3RD_PARTY_READ_DATA), 16u) << "read back";
    EXPECT_EQ(countOf(added, BRIVANTA_CPU_CMD_NETLIST_LOAD_BEGIN), 0u);
    const Bytes held = device.snapshot().thirdParty;
    EXPECT_TRUE(std::equal(held.begin(), held.end(), in.config->XgetBuffer()));
    juce::MemoryBlock cached;
    ASSERT_TRUE(cacheFile("_3rdParty.dat").loadFileAsData(cached));
    EXPECT_EQ(cached.getSize(), 8192u);

    // The device loses its design at the read-back of a forced upload: the verification fails.
    device.setBeforeAnswer([this](const Request& r) {
        if (r.command() == BRIVANTA_CPU_CMD_READ_NETLIST_INFO)
            device.edit([](SimulatedDevice::State& s) { s.netlistInfoSize = SimulatedDevice::C_none; });
    });
    EXPECT_FALSE(send(proxy, in, PROXY_CMD_SEND_DESIGN_FULL));
    EXPECT_EQ(log.count("XBrivantaDSPDeviceProxy->xloadDeviceNetlistPresetSchematic: Netlist verification error"), 1);
    // The same status as for a device that never had a design.
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 3);
    // The progress has to end on the failing path too, or the proxy would go on showing an upload.
    EXPECT_FALSE(proxy.progressActive.load());
}
