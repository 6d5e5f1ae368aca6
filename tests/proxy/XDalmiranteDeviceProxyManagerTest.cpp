// The Dalmirante device-proxy manager without a device: heartbeats of known and new devices, the
// record built from a new device's heartbeat, updates in place, the replacement of an offline
// proxy whose model changed, unknown models and duplicate names, and the upload guard shared by
// all Dalmirante DSP proxies.
#include <gtest/gtest.h>

#include <thread>

#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "ids/XDalmiranteDeviceID.h"
#include "proxy/XDalmiranteDeviceProxyManager.h"
#include "core/XUtility.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
// Both test models are registered under this one object number, so a change from DALM-T1 to
// DALM-T2 changes the model name but not the class of proxy behind it.
const int C_dalmiranteProxyID = 300016;

/** The online read of a proxy without a reachable device fails at once; its pause is shortened. */
struct ShortOnlinePause
{
    // exchange stores 1 and hands back the old pause in one step. The pause is static, so a test
    // declares this guard before its manager: locals are destroyed in reverse order, and the short
    // pause then lasts until the manager is gone.
    ShortOnlinePause() : previous(XDalmiranteDSPDeviceProxy::C_onlineRetryPauseMilliseconds.exchange(1)) {}
    ~ShortOnlinePause() { XDalmiranteDSPDeviceProxy::C_onlineRetryPauseMilliseconds = previous; }
    int previous;
};

// The caller keeps ownership: tests pass get() to the manager, and the unique_ptr frees the record
// when the test ends.
std::unique_ptr<XDalmiranteDeviceID> record(long long key, const juce::String& model, const juce::String& name)
{
    return familyRecord<XDalmiranteDeviceID>(key, model, name);
}

/** Waits until the proxy has no command queued or running. */
void settle(XBaseProxy* proxy)
{
    waitFor([&] { return proxy->XgetPendingCommandCount() == 0; }, 20000);
}
} // namespace

TEST(DalmiranteDeviceProxyManager, HeartbeatsOfNewDevicesBuildTheirRecordFromTheKeyAndAddresses)
{
    TestModels models;
    models.add("DALM-T1", C_dalmiranteProxyID);
    XDalmiranteDeviceProxyManager manager;
    const unsigned long long key = 0x112233445566ull;
    bool needsInformation = false;
    // The flag starts as false, so reading true afterwards proves that the call wrote it for an
    // unknown key.
    manager.XDeviceHeartBeatReceived(key, needsInformation);
    EXPECT_TRUE(needsInformation);

    // Without a model name no proxy is built, even though the addresses are complete.
    manager.XNewDeviceHeartBeatReceived(key, "", "192.168.1.20", "192.168.1.1", "255.255.255.0", true);
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 0);

    manager.XNewDeviceHeartBeatReceived(key, "DALM-T1", "192.168.1.20", "192.168.1.1", "255.255.255.0", false);
    auto* proxy = dynamic_cast<XDalmiranteDSPDeviceProxy*>(manager.XgetDeviceProxy((long long) key));
    ASSERT_NE(proxy, nullptr);
    EXPECT_FALSE(proxy->XisProxyOnline()); // a device first heard goes online with the service
    const auto id = proxy->XcopyDeviceID();
    EXPECT_NE(dynamic_cast<XDalmiranteDeviceID*>(id.get()), nullptr);
    // The key is read byte by byte from its high end: 0x112233445566 becomes 11-22-33-44-55-66.
    EXPECT_EQ(XUtility::XconvertMacAddressToString(id->mac), "11-22-33-44-55-66");
    EXPECT_EQ(id->ipText, "192.168.1.20");
    EXPECT_EQ(id->broadcastText, "192.168.1.255");
    EXPECT_EQ(XUtility::XconvertIpAddressToString(id->gateway), "192.168.1.1");
    EXPECT_EQ(id->dhcp, 0);
    EXPECT_EQ(id->modelName, "DALM-T1");

    // Once a proxy exists the same heartbeat asks for nothing more, although the proxy still has
    // no name.
    manager.XDeviceHeartBeatReceived(key, needsInformation);
    EXPECT_FALSE(needsInformation);
    juce::String target = "/device/name", value = "Hall";
    manager.XDeviceParameterUpdated(key, target, value);
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 1);
    EXPECT_EQ(proxy->XgetDeviceName(), "");
}

TEST(DalmiranteDeviceProxyManager, OnlineProxiesAreUpdatedAndOfflineOnesOfAnotherModelReplaced)
{
    XTestLogCapture log;
    ShortOnlinePause pause;
    TestModels models;
    models.add("DALM-T1", C_dalmiranteProxyID);
    models.add("DALM-T2", C_dalmiranteProxyID);
    XDalmiranteDeviceProxyManager manager;
    // The listener is declared after the manager and so destroyed before it. It has to be removed
    // at the end of the test, or the manager would be left with a dangling pointer.
    RecordingListener listener;
    manager.XaddProxyAddedListener(&listener);
    manager.XaddProxyRemovedListener(&listener);
    const long long key = 0x001dc1000c01;

    auto first = record(key, "DALM-T1", "Hall");
    manager.XDeviceInfoReceived((unsigned long long) key, first.get(), true);
    auto* proxy = manager.XgetDeviceProxy(key);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->XisProxyOnline());
    // Going online queues the read on another thread. Counting the log line before the queue is
    // empty could find 0 instead of 1.
    settle(proxy); // the online read fails without a device
    EXPECT_EQ(log.count("XDalmiranteDSPDeviceProxy->XperformRemoteCommand: Online Full Read action failed after all retry."), 1);

    // Online with another model: the proxy is updated in place.
    auto renamed = record(key, "DALM-T2", "Hall 2");
    manager.XDeviceInfoReceived((unsigned long long) key, renamed.get(), true);
    EXPECT_EQ(manager.XgetDeviceProxy(key), proxy);
    EXPECT_EQ(proxy->XgetDeviceName(), "Hall 2");

    // Offline, and a record of another model: replaced.
    proxy->XsetDeviceOnlineStatus(false);
    settle(proxy);
    auto other = record(key, "DALM-T1", "Hall 3");
    // The update above gave the proxy DALM-T2, so its first model, DALM-T1, now counts as a
    // different one. From here on the old pointer is compared as an address and not dereferenced.
    manager.XDeviceInfoReceived((unsigned long long) key, other.get(), false);
    auto* second = manager.XgetDeviceProxy(key);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, proxy);
    const auto events = listener.seen();
    // The size is asserted before indexing. Going offline adds no event of its own, and a
    // replacement reports the removal before the addition.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], std::make_pair(std::string("added"), (XBaseProxy*) proxy));
    EXPECT_EQ(events[1], std::make_pair(std::string("updated"), (XBaseProxy*) proxy));
    EXPECT_EQ(events[2], std::make_pair(std::string("removed"), (XBaseProxy*) proxy));
    EXPECT_EQ(events[3], std::make_pair(std::string("added"), (XBaseProxy*) second));
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 1);
    manager.XremoveProxyAddedListener(&listener);
    manager.XremoveProxyRemovedListener(&listener);
}

TEST(DalmiranteDeviceProxyManager, UnknownModelsMakeNothingAndDuplicateNamesAreLogged)
{
    XTestLogCapture log;
    TestModels models;
    models.add("DALM-T1", C_dalmiranteProxyID);
    XDalmiranteDeviceProxyManager manager;

    auto unknown = record(0x001dc1000d01, "DALM-NONE", "Foyer");
    manager.XDeviceInfoReceived(0x001dc1000d01ull, unknown.get(), false);
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 0);
    EXPECT_EQ(log.count("XDalmiranteDeviceProxyManager::XDeviceInfoReceived: Unknown device model proxy object NOT "
                       "created! Device Name=\"Foyer\" device Model \"DALM-NONE\""),
              1);
    manager.XDeviceInfoReceived(0x001dc1000d02ull, nullptr, false);
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 0);

    auto a = record(0x001dc1000d03, "DALM-T1", "Stage");
    // Two keys may share a name: both proxies are kept and the second one is logged. The log shows
    // its key in decimal, so 0x001dc1000d04 appears as 127792057604.
    auto b = record(0x001dc1000d04, "DALM-T1", "Stage");
    manager.XDeviceInfoReceived(0x001dc1000d03ull, a.get(), false);
    manager.XDeviceInfoReceived(0x001dc1000d04ull, b.get(), false);
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 2);
    EXPECT_EQ(log.count("XDalmiranteDeviceProxyManager::xaddDeviceProxy: try to add in duplicate device Name \""
                       + juce::String(0x001dc1000d04ll) + "\" device Name \"Stage\""),
              1);

    // Removing an absent key writes a log line and leaves the count at 2; the removal of a present
    // key then brings it to 1.
    manager.xremoveDeviceProxy(0x001dc1000d09);
    EXPECT_EQ(log.count("XDalmiranteDeviceProxyManager::xremoveDeviceProxy: Cannot find Brivanta Device Proxy to delete"), 1);
    manager.xremoveDeviceProxy(0x001dc1000d03);
    EXPECT_EQ(manager.XgetDeviceProxyCount(), 1);
}

TEST(DalmiranteDSPDeviceProxy, TheFiftyFirstUploadWaitsUntilOneOfTheFiftyEnds)
{
    const int previousPoll = XDalmiranteDSPDeviceProxy::C_concurrentPollMilliseconds.exchange(1);
    // The count is static and must be 0 on entry. With one slot still taken, the last start of
    // this loop would wait for a release that nobody makes.
    for (int i = 0; i < XDalmiranteDSPDeviceProxy::C_maxConcurrentUploads; ++i)
        XDalmiranteDSPDeviceProxy::XstartConcurrentProcessing();
    EXPECT_EQ(XDalmiranteDSPDeviceProxy::XgetConcurrentProcessing(), 50);

    const int waitsBefore = XDalmiranteDSPDeviceProxy::C_concurrentWaits.load();
    std::atomic<bool> started { false };
    std::thread fiftyFirst([&] {
        XDalmiranteDSPDeviceProxy::XstartConcurrentProcessing();
        started = true;
    });
    // It polls, and keeps polling while fifty run.
    ASSERT_TRUE(waitFor([&] { return XDalmiranteDSPDeviceProxy::C_concurrentWaits.load() >= waitsBefore + 5; }));
    EXPECT_FALSE(started.load());
    EXPECT_EQ(XDalmiranteDSPDeviceProxy::XgetConcurrentProcessing(), 50);

    // The count drops from 50 to 49, the waiting thread takes the free slot, and the count is back
    // at 50.
    XDalmiranteDSPDeviceProxy::XreleaseConcurrentProcessing();
    EXPECT_TRUE(waitFor([&] { return started.load(); }));
    fiftyFirst.join();
    EXPECT_EQ(XDalmiranteDSPDeviceProxy::XgetConcurrentProcessing(), 50);
    // If the extra release left -1, a later run could start 51 uploads before the count reached
    // 50.
    for (int i = 0; i < 51; ++i)
        XDalmiranteDSPDeviceProxy::XreleaseConcurrentProcessing(); // one more than run: stays at 0
    EXPECT_EQ(XDalmiranteDSPDeviceProxy::XgetConcurrentProcessing(), 0);
    XDalmiranteDSPDeviceProxy::C_concurrentPollMilliseconds = previousPoll;
}
