// The Brivanta and Kaltor device-proxy managers driven as their services drive them: heartbeats,
// device information, model changes, the information-request schedules, duplicates and repairs.
#include <gtest/gtest.h>

#include <thread>

#include "ids/XBrivantaDeviceID.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorDeviceProxy.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
/** Counts the information requests instead of broadcasting them. */
struct CountingBrivantaManager : XBrivantaDeviceProxyManager
{
    // Stores the missed count at the moment of each request, so the vector shows on which
    // heartbeats the manager asked. The count has already been raised by then: the first request
    // is recorded as 1. The test must set key before the first heartbeat.
    void xrequestDeviceInfo() override { requests.push_back(XgetMissedInformationCount(key)); }
    long long key = 0;
    std::vector<int> requests;
};

/** A Kaltor manager on a clock the test sets. */
struct ClockedKaltorManager : XKaltorDeviceProxyManager
{
    // The clock is atomic because the threaded test advances it from four threads while the
    // manager reads it. Its start of 1000000 leaves room to step back by 60000 and stay positive.
    juce::int64 xnowMilliseconds() override { return now.load(); }
    std::atomic<juce::int64> now { 1000000 };
};

// The default name is part of the log text expected for records that make no proxy.
std::unique_ptr<XBrivantaDeviceID> brivantaRecord(long long key, const juce::String& model,
                                                  const juce::String& name = "Stage left")
{
    return familyRecord<XBrivantaDeviceID>(key, model, name);
}

// The default name is the one a proxy made by a heartbeat is expected to take over from its first
// record.
std::unique_ptr<XKaltorDeviceID> kaltorRecord(long long key, const juce::String& model,
                                              const juce::String& name = "Hall DSP")
{
    return familyRecord<XKaltorDeviceID>(key, model, name);
}

// Registers the models the managers look up and stops the processor pool after each test. Managers
// are locals of the test body, so they are already gone when TearDown waits for the actions their
// proxies started.
class DeviceProxyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process, so a second test must not initialise them
        // again.
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        models.add("TB-Panel", 300001);
        // Shares object 300001 with TB-Panel, so a model change can be tested without changing the
        // class of the proxy.
        models.add("TB-Other", 300001);
        models.add("TB-Plain", 300000);    // a device proxy, but not of the family
        models.add("TB-NoRecord", 0, false);
        models.add("TK-Pokana", 300011);
        models.add("TK-Plavo", 300012);
        models.add("TK-Dalmirante", 300016);
    }
    /** Waits for the online and offline actions the proxies started; the last one deletes its
        proxy, which the manager gave up. */
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }
    // As a member this outlives both the managers and TearDown, so the models stay registered
    // while the last proxy actions finish.
    TestModels models;
};
} // namespace

// The missed count triggers a request at 1, 2, 4 and so on up to 128, then at each multiple of
// 128: 256 and 384 within these 400 heartbeats, while the next, 512, lies beyond them. Ten
// requests go out but eight log lines are expected, so two requests are made without that line.
TEST_F(DeviceProxyManagerTest, BrivantaAsksForMissingInformationOnTheDoublingThenEvery128thHeartbeat)
{
    XTestLogCapture log;
    CountingBrivantaManager manager;
    manager.key = 0x0200000000AA;
    for (int i = 0; i < 400; ++i)
        manager.XDeviceHeartBeatReceived((juce::uint64) manager.key, 0);
    EXPECT_EQ(manager.requests, std::vector<int>({ 1, 2, 4, 8, 16, 32, 64, 128, 256, 384 }));
    EXPECT_EQ(log.count("XBrivantaDeviceProxyManager::XDeviceHeartBeatReceived: *** Sending missed device info request!"), 8);
    // Heartbeats alone make no Brivanta proxy; that takes a device information record.
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 0);
}

TEST_F(DeviceProxyManagerTest, BrivantaBitZeroKeepsAnOfflineDeviceOfflineUntilItClears)
{
    CountingBrivantaManager manager;
    manager.key = 0x0200000000AB;
    auto record = brivantaRecord(manager.key, "TB-Panel");
    manager.XDeviceInfoReceived((juce::uint64) manager.key, record.get(), false);
    auto* proxy = manager.XgetDeviceProxy(manager.key);
    ASSERT_NE(proxy, nullptr);
    EXPECT_FALSE(proxy->XisProxyOnline());
    EXPECT_EQ(proxy->XgetDeviceName(), "Stage left");

    // Bit 0 is set, so the offline proxy stays offline. The heartbeat counts as missed
    // information, and a count of 1 is on the request schedule.
    manager.XDeviceHeartBeatReceived((juce::uint64) manager.key, 0x0001);
    EXPECT_FALSE(proxy->XisProxyOnline());
    EXPECT_EQ(manager.XgetMissedInformationCount(manager.key), 1);
    EXPECT_EQ(manager.requests, std::vector<int>({ 1 }));

    // With bit 0 clear the same proxy goes online, and its missed count starts again from 0.
    manager.XDeviceHeartBeatReceived((juce::uint64) manager.key, 0x0000);
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_EQ(manager.XgetMissedInformationCount(manager.key), 0);

    // The flags are stored as received, bit 0 included, but a proxy that is online neither goes
    // offline nor causes another request.
    manager.XDeviceHeartBeatReceived((juce::uint64) manager.key, 0x0101); // online: bit 0 no longer matters
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_EQ(proxy->XgetStatusFlags(), 0x0101u);
    EXPECT_EQ(manager.requests.size(), 1u);
}

TEST_F(DeviceProxyManagerTest, AModelChangeReplacesAnOfflineProxyAndUpdatesAnOnlineOne)
{
    // Declared outside the loop, so it outlives the managers of both rounds and need not be
    // removed from them.
    RecordingListener listener;
    for (int family = 0; family < 2; ++family)
    {
        SCOPED_TRACE(family == 0 ? "Brivanta" : "Kaltor");
        std::unique_ptr<XDeviceProxyManager> manager;
        // Hides the difference between the two managers: the Kaltor call takes a fourth argument,
        // which is false throughout this test.
        std::function<void(long long, const juce::String&, bool)> inform;
        if (family == 0)
        {
            // The raw pointer captured by the lambda stays valid because manager owns the object
            // until the end of the round.
            auto* m = new XBrivantaDeviceProxyManager();
            manager.reset(m);
            inform = [m](long long key, const juce::String& model, bool online) {
                // The record dies when the lambda returns, so the model names checked later must
                // come from data the proxy holds itself.
                auto r = brivantaRecord(key, model);
                m->XDeviceInfoReceived((juce::uint64) key, r.get(), online);
            };
        }
        else
        {
            auto* m = new ClockedKaltorManager();
            manager.reset(m);
            inform = [m](long long key, const juce::String& model, bool online) {
                auto r = kaltorRecord(key, model);
                m->XDeviceInfoReceived((juce::uint64) key, r.get(), online, false);
            };
        }
        manager->XaddProxyAddedListener(&listener);
        manager->XaddProxyRemovedListener(&listener);
        // Drops the events of the previous round, so that the indices below start at 0 for each
        // family.
        listener.events.clear();

        const juce::String panel = family == 0 ? "TB-Panel" : "TK-Pokana";
        const juce::String other = family == 0 ? "TB-Other" : "TK-Plavo";
        const long long key = 0x0300000000C1;
        inform(key, panel, false);
        auto* first = manager->XgetDeviceProxy(key);
        ASSERT_NE(first, nullptr);
        bool firstDeleted = false;
        // After this call first is compared as an address and no longer dereferenced, because the
        // manager has given that proxy up.
        inform(key, other, false); // offline: replaced
        auto* second = manager->XgetDeviceProxy(key);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->XcopyDeviceID()->modelName, other);
        const auto events = listener.seen();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0], std::make_pair(std::string("added"), (XBaseProxy*) first));
        EXPECT_EQ(events[1], std::make_pair(std::string("removed"), (XBaseProxy*) first));
        EXPECT_EQ(events[2], std::make_pair(std::string("added"), (XBaseProxy*) second));
        (void) firstDeleted;

        // Goes online with an unchanged model first. The next call then differs in the model alone
        // and meets a proxy that is already online.
        inform(key, other, true);
        EXPECT_TRUE(second->XisProxyOnline());
        inform(key, panel, true); // online: updated in place
        EXPECT_EQ(manager->XgetDeviceProxy(key), second);
        EXPECT_EQ(second->XcopyDeviceID()->modelName, panel);
        EXPECT_EQ(manager->XgetDeviceProxyCount(), 1);
    }
}

TEST_F(DeviceProxyManagerTest, RecordsThatCanMakeNoProxyOfTheFamilyMakeNone)
{
    // Each case runs through both managers. The logged text leaves out the class name, which is
    // put in front for each manager; an empty text means that the log is not checked. The key -5
    // is cast to unsigned for the call, yet the log is expected to show it as signed again.
    struct Case
    {
        long long key;
        const char* model;
        const char* logged;
    };
    const Case cases[] = {
        { 0x0400000000D1, "TB-Unknown",
          "::XDeviceInfoReceived: Unknown device model proxy object NOT created! Device Name=\"Stage left\" device Model \"TB-Unknown\"" },
        { -5, "TB-Panel", "::XDeviceInfoReceived: Invalid device ID \"-5\"" },
        { 0x0400000000D2, "TB-Plain", "::XDeviceInfoReceived: Proxy object 300000 of device Model \"TB-Plain\" is not a device proxy of this family" },
        { 0x0400000000D3, "TB-NoRecord", "" },
        { 0x0400000000D4, "TK-Dalmirante", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        // A new capture for each case keeps lines of earlier cases out of the counts.
        XTestLogCapture log;
        XBrivantaDeviceProxyManager brivanta;
        ClockedKaltorManager kaltor;
        auto b = brivantaRecord(c.key, c.model);
        brivanta.XDeviceInfoReceived((juce::uint64) c.key, b.get(), true);
        // The name is given here so that one expected text, with "Stage left" in it, fits both
        // managers.
        auto k = kaltorRecord(c.key, c.model, "Stage left");
        kaltor.XDeviceInfoReceived((juce::uint64) c.key, k.get(), true, false);
        EXPECT_EQ(brivanta.XgetDeviceProxyCount(), 0);
        EXPECT_EQ(kaltor.XgetDeviceProxyCount(), 0);
        if (*c.logged != 0)
        {
            EXPECT_EQ(log.count(juce::String("XBrivantaDeviceProxyManager") + c.logged), 1);
            EXPECT_EQ(log.count(juce::String("XKaltorDeviceProxyManager") + c.logged), 1);
        }
    }
    // A Brivanta-family proxy is not kept by the Kaltor manager.
    XTestLogCapture log;
    // TB-Panel resolves to object 300001, which the Brivanta manager accepts. The Kaltor manager
    // has to look at the class of the created object, since the model itself is known.
    ClockedKaltorManager kaltor;
    auto record = kaltorRecord(0x0400000000D5, "TB-Panel");
    kaltor.XDeviceInfoReceived(0x0400000000D5, record.get(), true, false);
    EXPECT_EQ(kaltor.XgetDeviceProxyCount(), 0);
    EXPECT_EQ(log.count("XKaltorDeviceProxyManager::XDeviceInfoReceived: Proxy object 300001"), 1);
}

// A heartbeat is a duplicate when its gap to the previous one lies above -5000 and below 100
// milliseconds: 99 is dropped and 100 counts. A clock set back slightly, as by 4999, still gives a
// duplicate, while a step back of 5000 or more is taken as a new start, so the device is not
// ignored until the clock catches up.
TEST_F(DeviceProxyManagerTest, KaltorHeartbeatsCloserThan100MillisecondsAreDuplicates)
{
    struct Case
    {
        juce::int64 gap;
        bool duplicate;
    };
    const Case cases[] = { { 0, true }, { 60, true }, { 99, true }, { 100, false }, { 1000, false },
                           { -4999, true }, { -5000, false }, { -60000, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gap);
        // A new manager for each case, so the first heartbeat has no predecessor and the gap is
        // measured from it alone.
        ClockedKaltorManager manager;
        bool duplicate = true, isNew = false, requestInfo = false;
        manager.XDeviceHeartBeatReceived(7, duplicate, isNew, requestInfo);
        EXPECT_FALSE(duplicate);
        EXPECT_TRUE(isNew);
        EXPECT_TRUE(requestInfo);
        manager.now += c.gap;
        manager.XDeviceHeartBeatReceived(7, duplicate, isNew, requestInfo);
        EXPECT_EQ(duplicate, c.duplicate);
        // No proxy is made between the two heartbeats, so a second one that is not a duplicate
        // reports the device as new again and asks for its information.
        EXPECT_EQ(isNew, !c.duplicate);
        EXPECT_EQ(requestInfo, !c.duplicate);
    }
}

TEST_F(DeviceProxyManagerTest, AHeartbeatMadeKaltorProxyIsOfflineThenNamedAndAskedAboutEvery11Seconds)
{
    ClockedKaltorManager manager;
    const unsigned long long key = 0xABCD123456789AULL;
    bool duplicate, isNew, requestInfo;
    manager.XDeviceHeartBeatReceived(key, duplicate, isNew, requestInfo);
    EXPECT_TRUE(isNew);
    manager.XNewDeviceHeartBeatReceived(key, "TK-Pokana", "10.1.2.3", "10.1.2.254", "255.255.255.0", false);
    auto* proxy = manager.XgetDeviceProxy((long long) key);
    ASSERT_NE(proxy, nullptr);
    EXPECT_FALSE(proxy->XisProxyOnline());
    EXPECT_EQ(proxy->XgetDeviceName(), "");
    // The key has 56 bits here and the MAC is taken from the low 48: the leading 0xAB is dropped
    // and 0xCD becomes the first byte.
    EXPECT_EQ(proxy->XgetDeviceMacAddress(), (XMacAddress { 0xCD, 0x12, 0x34, 0x56, 0x78, 0x9A }));
    EXPECT_EQ(proxy->XgetDeviceIPAddressString(), "10.1.2.3");
    EXPECT_EQ(proxy->XgetDeviceGatewayAddress(), (XIPAddress { 10, 1, 2, 254 }));
    EXPECT_FALSE(proxy->XgetDeviceDHCPEnableFlag());
    auto copy = proxy->XcopyDeviceID();
    EXPECT_EQ(copy->broadcastText, "10.1.2.255");

    auto record = kaltorRecord((long long) key, "TK-Pokana");
    // The record finds the proxy made by the heartbeat, fills in its name and takes it online; no
    // second proxy is made.
    manager.XDeviceInfoReceived(key, record.get(), true, false);
    EXPECT_EQ(manager.XgetDeviceProxy((long long) key), proxy);
    EXPECT_EQ(proxy->XgetDeviceName(), "Hall DSP");
    EXPECT_TRUE(proxy->XisProxyOnline());

    // One heartbeat a second: asked on the first (request time 0), then about every 11 s.
    std::vector<int> askedAt;
    // After the request at second 1, second 11 is 10 s later and does not ask, while second 12
    // does. The pattern repeats at 23 and 34, and the next request would fall on 45, after the
    // loop. Steps of 1000 ms keep the heartbeats clear of the duplicate window.
    for (int second = 1; second <= 40; ++second)
    {
        manager.now += 1000;
        manager.XDeviceHeartBeatReceived(key, duplicate, isNew, requestInfo);
        EXPECT_FALSE(duplicate);
        EXPECT_FALSE(isNew);
        if (requestInfo)
            askedAt.push_back(second);
    }
    EXPECT_EQ(askedAt, std::vector<int>({ 1, 12, 23, 34 }));
}

// In this table a card type resolves to 1000 plus the type: 0 gives 1000, 5 gives 1005 and 22
// gives 1022. Types 23 and -1 lie outside it and give 9999999. Slot 5 is not set by the test and
// resolves as type 0.
TEST_F(DeviceProxyManagerTest, KaltorCardTypesResolveThroughTheModelsBoardTable)
{
    models.add("TK-Cards", 300011);
    ClockedKaltorManager manager;
    auto record = kaltorRecord(0x0500000000E1, "TK-Cards");
    const int types[] = { 0, 22, 23, -1, 5 };
    for (int i = 0; i < 5; ++i)
        record->cardTypes[i] = types[i];
    manager.XDeviceInfoReceived(0x0500000000E1, record.get(), false, false);
    auto* proxy = manager.XgetDeviceProxy(0x0500000000E1);
    ASSERT_NE(proxy, nullptr);
    // The copy has to stay in a variable, since the cast pointer below points into it.
    auto held = proxy->XcopyDeviceID();
    auto* kaltor = dynamic_cast<XKaltorDeviceID*>(held.get());
    ASSERT_NE(kaltor, nullptr);
    const int expected[] = { 1000, 1022, 9999999, 9999999, 1005, 1000 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kaltor->cardIDs[i], expected[i]) << "slot " << i;

    // Without a model there is no table, so even type 4, which would otherwise give 1004, becomes
    // 9999999, as does a slot left at its initial type.
    XKaltorDeviceID bare;
    bare.cardTypes[3] = 4;
    XKaltorDeviceProxy::XresolveCardDefinitions(bare, nullptr);
    EXPECT_EQ(bare.cardIDs[3], 9999999);
    EXPECT_EQ(bare.cardIDs[0], 9999999);
}

TEST_F(DeviceProxyManagerTest, KaltorAddressRepairChangesOnlyWhatDiffersAndAlwaysMarksTheDataOutOfStep)
{
    ClockedKaltorManager manager;
    const unsigned long long key = 0x0600000000F1;
    manager.XNewDeviceHeartBeatReceived(key, "TK-Pokana", "10.0.0.5", "10.0.0.1", "255.255.0.0", true);
    auto* proxy = manager.XgetDeviceProxy((long long) key);
    ASSERT_NE(proxy, nullptr);
    ActionRecorder actions;
    // Added after the proxy was made, so actions from its creation are not among those counted.
    proxy->addActionListener(&actions);

    // All values equal the stored ones, so no address change is announced; the data status still
    // becomes 2 and "b" is sent.
    manager.XUpdateDeviceIPConfigAfterFailed(key, "10.0.0.5", "10.0.0.1", "255.255.0.0", true);
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 2);
    EXPECT_EQ(actions.waitForCount(1), juce::StringArray({ "b" }));

    manager.XUpdateDeviceIPConfigAfterFailed(key, "10.0.9.9", "10.0.0.1", "255.255.255.0", false);
    EXPECT_EQ(actions.waitForCount(2), juce::StringArray({ "b", "a" }));
    EXPECT_EQ(proxy->XgetDeviceIPAddressString(), "10.0.9.9");
    EXPECT_EQ(proxy->XcopyDeviceID()->broadcastText, "10.0.9.255");
    EXPECT_FALSE(proxy->XgetDeviceDHCPEnableFlag());
    proxy->removeActionListener(&actions);
}

TEST_F(DeviceProxyManagerTest, AWideAreaRecordLengthensTheCountdown)
{
    XSystemSetting::C_Singleton.offlineTolerance = XSystemSetting::C_Singleton.offlineTolerance; // as configured
    ClockedKaltorManager manager;
    const unsigned long long key = 0x0700000000A1;
    manager.XNewDeviceHeartBeatReceived(key, "TK-Pokana", "10.0.0.5", "10.0.0.1", "255.255.0.0", true);
    auto* proxy = manager.XgetDeviceProxy((long long) key);
    ASSERT_NE(proxy, nullptr);
    auto record = kaltorRecord((long long) key, "TK-Pokana");
    // The last argument marks the record as wide-area. It is kept as remote in the identity and
    // adds 10 to the configured offline tolerance for the countdown.
    manager.XDeviceInfoReceived(key, record.get(), true, true);
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_EQ(proxy->XgetOfflineCountdown(), 10 + XSystemSetting::C_Singleton.offlineTolerance);
    EXPECT_TRUE(proxy->XcopyDeviceID() != nullptr);
    EXPECT_TRUE(dynamic_cast<XKaltorDeviceID*>(proxy->XcopyDeviceID().get())->remote);
}

// Four threads send 300 rounds each over the same 16 keys while a fifth ticks the proxies. Each
// worker passes through all keys and ends its rounds with a valid record, so 16 proxies must
// remain whatever the interleaving.
TEST_F(DeviceProxyManagerTest, EventsFromSeveralThreadsWhileTheTickRuns)
{
    ClockedKaltorManager manager;
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i)
            {
                // Adding t shifts the threads against each other, so they meet on the same keys in
                // different steps of their work.
                const unsigned long long key = 0x0800000000ULL + (unsigned long long) ((i + t) % 16);
                bool d, n, r;
                manager.now += 7;
                manager.XDeviceHeartBeatReceived(key, d, n, r);
                if (n)
                    manager.XNewDeviceHeartBeatReceived(key, (i % 2) ? "TK-Pokana" : "TK-Plavo", "10.0.0.5",
                                                        "10.0.0.1", "255.255.0.0", true);
                manager.XupdateDeviceOnlineCount(key, (unsigned int) i);
                // Models alternate by a different rhythm than in the heartbeat above, and every
                // fourth record is offline, which provokes replacements. Five names for 16 keys
                // also bring up the duplicate names.
                auto record = kaltorRecord((long long) key, (i % 3) ? "TK-Pokana" : "TK-Plavo",
                                           "Device " + juce::String(i % 5));
                manager.XDeviceInfoReceived(key, record.get(), (i % 4) != 0, (i % 7) == 0);
                manager.XDeviceLocalProgressUpdate(key, i % 2 == 0, true, "step", 0.5);
            }
        });
    std::thread ticker([&] {
        while (!stop)
        {
            for (int k = 0; k < 16; ++k)
                if (auto* proxy = manager.XholdDeviceProxy((long long) (0x0800000000ULL + (unsigned long long) k)))
                {
                    proxy->XtimerCallback();
                    (void) proxy->XgetDeviceName();
                    proxy->XreleaseAfterCommand();
                }
            std::this_thread::yield();
        }
    });
    // The workers are joined before stop is set, so the ticker runs alongside all of their events;
    // the final count is read when no thread is left.
    for (auto& thread : threads)
        thread.join();
    stop = true;
    ticker.join();
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 16);
}
