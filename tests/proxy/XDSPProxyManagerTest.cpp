// The value-proxy manager: one proxy per parameter and device (also when threads ask at once),
// values reported by services and drivers, the next-tick cleanup with one unsubscription message
// per device, periodic reads every fifth tick, the control-logic value types, and threads creating,
// writing and releasing proxies while the tick runs.
#include <gtest/gtest.h>

#include <thread>

#include "core/XSettingTime.h"
#include "proxy/XDSPDormekProxy.h"
#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPGenericProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/proxy/XValueProxyNetworkSupport.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
// The two device keys are passed separately from the parameter identity, so one identity can be
// asked for under both devices.
constexpr long long C_deviceA = 0x0001000000000C01LL;
constexpr long long C_deviceB = 0x0001000000000C02LL;

// Each test gets a fresh fixture, so the log counts and proxy counts start anew. Members are
// destroyed in reverse order: the network with its manager goes first, while the log capture and
// the folder still exist.
class DSPProxyManagerTest : public ::testing::Test
{
protected:
    // The proxy comes back held once, so a single XdecreaseUseCount makes it ready for cleanup.
    // The tests that use it check for null before going on.
    XDSPDormekProxy* holdProxy(long long key, XDSPDormekParameterID& id)
    {
        return holdValueProxy<XDSPDormekProxy>(*network.manager, key, id);
    }
    static std::unique_ptr<XDSPGenericParameterID> genericParameter(const juce::String& ip, const juce::String& key)
    {
        auto id = std::make_unique<XDSPGenericParameterID>();
        id->deviceIP = ip;
        id->protocol = 2000123;
        id->XaddKeyAttr(key);
        // The key is regenerated last, once the device IP, protocol and attribute are in place.
        id->XregenerateProxyKey();
        return id;
    }

    XTestAppFolder folder;
    XTestLogCapture log;
    KaltorValueNetwork network;
};
} // namespace

TEST_F(DSPProxyManagerTest, OneProxyPerParameterAndDeviceAndNoneForAnUnknownKind)
{
    auto id = kaltorParameter(C_deviceA, 2);
    auto* first = network.manager->XgetDSPProxyObject(C_deviceA, id.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(network.manager->XgetDSPProxyObject(C_deviceA, id.get()), first);
    // The identity was built for device A, but the key argument decides the device. The same
    // identity under B therefore yields a second proxy, and the count becomes 2.
    auto* other = network.manager->XgetDSPProxyObject(C_deviceB, id.get());
    EXPECT_NE(other, first);
    EXPECT_EQ(network.manager->XgetDSPProxyCount(), 2);
    EXPECT_TRUE(network.manager->XhasDSPProxy(C_deviceA, id.get()));
    EXPECT_EQ(first->objectID, XDSPProxyManager::C_dormekProxyObjectID);
    // The proxy keeps its own copy of the identity.
    EXPECT_NE(first->XgetParameterID(), id.get());

    // A parameter kind derived straight from the base class, for which the manager has no proxy to
    // build: the request gives null and one log line.
    struct Other : XDSPParameterID
    {
        bool XvalidateDataValueRange(juce::var&) override { return true; }
    } unknown;
    EXPECT_EQ(network.manager->XgetDSPProxyObject(C_deviceA, &unknown), nullptr);
    EXPECT_EQ(log.count("XDSPProxyManager->XgetDSPProxyObject: Unexpected parameter ID type"), 1);
    EXPECT_EQ(network.manager->XgetDSPProxyObject(C_deviceA, nullptr), nullptr);
}

TEST_F(DSPProxyManagerTest, TwoThreadsAskingAtOnceGetTheSameProxy)
{
    // Each round uses a new parameter number, 100 to 119, so the four threads race to create a
    // proxy rather than to find an existing one.
    for (int round = 0; round < 20; ++round)
    {
        auto id = kaltorParameter(C_deviceA, 100 + round);
        XDSPProxy* got[4] = {};
        std::atomic<int> ready { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                // Each thread asks with its own identity object, so the shared proxy must be found
                // by the content of the identity, not by its address.
                auto copy = kaltorParameter(C_deviceA, 100 + round);
                ++ready;
                // A simple barrier: no thread goes on to the manager until the four have arrived,
                // which makes the calls overlap as closely as possible.
                while (ready.load() < 4)
                    std::this_thread::yield();
                // Each thread writes its own array element and the array is read after the joins,
                // so no lock is needed.
                got[t] = network.manager->XholdDSPProxyObject(C_deviceA, copy.get());
            });
        for (auto& thread : threads)
            thread.join();
        for (auto* proxy : got)
            EXPECT_EQ(proxy, got[0]) << round;
        // Four successful holds give a use count of 4. A lost increment would let the proxy be
        // deleted while a thread still used it.
        EXPECT_EQ(got[0]->XgetUseCount(), 4);
    }
    EXPECT_EQ(network.manager->XgetDSPProxyCount(C_deviceA), 20);
}

TEST_F(DSPProxyManagerTest, TheNextTickDeletesUnheldProxiesWithOneUnsubscriptionPerDevice)
{
    KaltorValueDevice a(C_deviceA), b(C_deviceB);
    a.announce();
    b.announce();
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    std::vector<XDSPDormekProxy*> proxies;
    // The proxies are stored in the order A1, A2, B1, B2; the segment checks further down rely on
    // 1 coming before 2 for each device.
    for (long long key : { C_deviceA, C_deviceB })
        for (int p : { 1, 2 })
        {
            ids.push_back(kaltorParameter(key, p, KALTOR_PROCESS_DSP, 9));
            proxies.push_back(holdProxy(key, *ids.back()));
            ASSERT_NE(proxies.back(), nullptr);
            // The raised subscription count gives the cleanup something to unsubscribe when the
            // proxy is deleted.
            proxies.back()->XincreaseSubscriptionCount();
        }
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    EXPECT_EQ(network.manager->XgetSubscriptionList(C_deviceA).size(), 2);
    // One more proxy on A that stays held.
    auto kept = kaltorParameter(C_deviceA, 3);
    ASSERT_NE(holdProxy(C_deviceA, *kept), nullptr);

    // A detached and re-attached proxy survives the pass.
    proxies[0]->XdecreaseUseCount();
    // The use count drops to 0 and returns to 1 before the tick. Cleanup must go by the count it
    // finds during the pass, so the four proxies and the kept one remain: 5.
    proxies[0]->XincreaseUseCount();
    network.manager->XtimerCallback();
    EXPECT_EQ(network.manager->XgetDSPProxyCount(), 5);

    // Releasing just raises the cleanup flag; deletion waits for the tick. After that tick the
    // pointers in this list dangle, so the later checks go through the manager and the recorded
    // frames.
    for (auto* proxy : proxies)
        proxy->XdecreaseUseCount();
    EXPECT_TRUE(XDSPProxy::C_needDSPProxyCleanup.load());
    network.manager->XtimerCallback();
    EXPECT_FALSE(XDSPProxy::C_needDSPProxyCleanup.load());
    EXPECT_EQ(network.manager->XgetDSPProxyCount(C_deviceA), 1);
    // B has lost its last proxy, so its device entry goes too, while A stays because of the kept
    // proxy.
    EXPECT_FALSE(network.manager->XhasDevice(C_deviceB));
    EXPECT_TRUE(network.manager->XgetSubscriptionList(C_deviceA).isEmpty());
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));

    for (auto* device : { &a, &b })
    {
        ASSERT_TRUE(waitFor([&] { return device->framesOf(device->update, "Unsubscribe").size() == 1; }));
        XKaltorWireSegments segments;
        const auto frame = device->framesOf(device->update, "Unsubscribe")[0];
        // This cuts 13 characters from the front, two more than the 11 of "Unsubscribe", and one
        // from the end. A frame of 40 characters would leave 26, positions 13 to 38.
        XsplitKaltorSegments(frame.substr(13, frame.size() - 14), segments);
        ASSERT_EQ(segments.size(), 2u);
        const long long key = device == &a ? C_deviceA : C_deviceB;
        EXPECT_EQ(segments[0].first, kaltorParameter(key, 1, KALTOR_PROCESS_DSP, 9)->controlString.toStdString());
        EXPECT_EQ(segments[1].first, kaltorParameter(key, 2, KALTOR_PROCESS_DSP, 9)->controlString.toStdString());
    }
    // An idle tick does nothing.
    network.manager->XtimerCallback();
    EXPECT_EQ(network.manager->XgetDSPProxyCount(), 1);
}

TEST_F(DSPProxyManagerTest, PeriodicReadsRunEveryFifthTickWhenSwitchedOn)
{
    KaltorValueDevice a(C_deviceA);
    a.announce();
    auto id = kaltorParameter(C_deviceA, 4);
    auto* proxy = holdProxy(C_deviceA, *id);
    ASSERT_NE(proxy, nullptr);
    a.setValue(id->controlString.toStdString(), "17");
    // Each tick takes 1000 ms off the countdown, so 5 seconds means a read on every fifth tick.
    XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = 5;

    network.manager->XtimerCallback(); // switched off: nothing
    EXPECT_TRUE(a.framesOf(a.control, "Get").empty());
    // Building the cache switches periodic reads off and restarts the countdown, so it has to come
    // before they are enabled.
    network.manager->XconstructParamDataTypeCache();
    network.manager->XsetPeriodicReadEnabled(true);
    std::vector<int> readAt;
    // The countdown runs 5000, 4000 and so on to 0 at tick 5, then starts again and reaches 0 at
    // tick 10.
    for (int tick = 1; tick <= 10; ++tick)
    {
        const auto before = a.framesOf(a.control, "Get").size();
        network.manager->XtimerCallback();
        ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(1000));
        // Without this wait a read could be recorded during the next tick and be credited to the
        // wrong one. The read at tick 10 shows that the pool can be used again after deletion.
        XProxyProcessorPool::XdeleteInstance(); // waits for the reads the tick started
        if (a.framesOf(a.control, "Get").size() > before)
            readAt.push_back(tick);
    }
    EXPECT_EQ(readAt, (std::vector<int> { 5, 10 }));
    EXPECT_EQ((int) proxy->XgetCachedValue(), 17);
}

TEST_F(DSPProxyManagerTest, APeriodicReadSettingBeyondWhatMillisecondsHoldIsClampedAndLoggedOnce)
{
    // The limit is 2147483 s, which is 2147483000 ms and fits an int. One second more would be
    // 2147484000 ms, above the int maximum of 2147483647.
    const int longest = XSettingTime::C_longestTimeSeconds * 1000;
    network.manager->XsetPeriodicReadEnabled(true);
    // The first value is one second past the limit, the second the largest an int can hold.
    for (int seconds : { 2147484, std::numeric_limits<int>::max() })
    {
        SCOPED_TRACE(seconds);
        XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = seconds;
        network.manager->XconstructParamDataTypeCache(); // switches the reads off and starts the count
        EXPECT_EQ(network.manager->XgetPeriodicReadCountdown(), longest);
        network.manager->XsetPeriodicReadEnabled(true);
        network.manager->XtimerCallback();
        EXPECT_EQ(network.manager->XgetPeriodicReadCountdown(), longest - 1000);
    }
    EXPECT_EQ(log.count("XDSPProxyManager::XperiodicReadSeconds: DSP_3RD_PARTY_PERIODIC_READ of 2147484 s is out "
                        "of range; 2147483 s is used"),
              1);
    // A setting of 0 falls back to 5 seconds.
    XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = 0;
    network.manager->XconstructParamDataTypeCache();
    EXPECT_EQ(network.manager->XgetPeriodicReadCountdown(), 5000);
}

TEST_F(DSPProxyManagerTest, ReportedValuesReachTheirProxies)
{
    auto id = kaltorParameter(C_deviceA, 5);
    auto* proxy = holdProxy(C_deviceA, *id);
    ASSERT_NE(proxy, nullptr);
    // A Kaltor update for a key without proxy does nothing; one for the proxy's key applies.
    juce::String value = "12";
    // No proxy has the key 12345, so this report must pass without effect before the matching key
    // is tried.
    network.manager->XDSPKaltorDataUpdated(C_deviceA, 12345, value);
    network.manager->XDSPKaltorDataUpdated(C_deviceA, id->XgenerateProxyKey(), value);
    EXPECT_EQ((int) proxy->XgetCachedValue(), 12);
    EXPECT_TRUE(proxy->XhasValue());
    EXPECT_TRUE(proxy->XisProxyOnline());
    // By target text: the key is the hash of the text.
    juce::String target = id->controlString, next = "14";
    network.manager->XupdateDSPProxyValueFromNetwork(C_deviceA, target, next);
    EXPECT_EQ((int) proxy->XgetCachedValue(), 14);
    // By identity: found (or created) under the identity's device.
    juce::String third = "15";
    network.manager->XupdateDSPProxyValueFromNetwork(id.get(), third);
    EXPECT_EQ((int) proxy->XgetCachedValue(), 15);
    // Only held proxies that need periodic queries are listed.
    juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> listed;
    auto unheld = kaltorParameter(C_deviceA, 6);
    network.manager->XgetDSPProxyObject(C_deviceA, unheld.get());
    network.manager->XgetAllDSPProxyParametersForDevice(C_deviceA, listed);
    // The unheld proxy must not appear, so the size is at most 1, and the held one is listed if
    // its identity asks for periodic queries.
    ASSERT_EQ(listed.size(), id->XneedPeriodicQueryFromNetwork() ? 1 : 0);

    // Going offline also withdraws the value: XhasValue turns false until a new report arrives.
    network.manager->XupdateDSPProxyOnlineStatus(C_deviceA, false);
    EXPECT_FALSE(proxy->XisProxyOnline());
    EXPECT_FALSE(proxy->XhasValue());
    // The text is converted to the proxy's own value type, here whole numbers, so "12.5" loses its
    // fraction.
    EXPECT_EQ(XDSPProxyManager::XconvertReportedText(*proxy, "12.5").toString(), "12");
}

TEST_F(DSPProxyManagerTest, GenericAndDriverValuesCreateProxiesOnlyWhenAsked)
{
    auto id = genericParameter("10.0.0.5", "volume");
    juce::var value(30);
    network.manager->XDSPGenericDataUpdated(id.get(), value, false);
    EXPECT_EQ(network.manager->XgetDSPProxyCount(), 0);
    // Starting from "x" shows that the call overwrites the state with an empty value when there is
    // no proxy, rather than leaving it alone.
    juce::var state("x");
    network.manager->XLuaDeviceDriverDataGetState(id.get(), state);
    EXPECT_EQ(state.toString(), "");

    network.manager->XDSPGenericDataUpdated(id.get(), value, true);
    ASSERT_EQ(network.manager->XgetDSPProxyCount(), 1);
    // The device key is taken from the identity itself, the same one under which the report
    // created the proxy.
    auto* proxy = network.manager->XgetDSPProxyObject((long long) id->XgetDevicePhysicalID(), id.get());
    ASSERT_NE(dynamic_cast<XDSPGenericProxy*>(proxy), nullptr);
    EXPECT_TRUE(proxy->XisProxyOnline());
    EXPECT_TRUE(proxy->XhasValue());
    EXPECT_EQ((int) proxy->XgetCachedValue(), 30);
    network.manager->XLuaDeviceDriverDataGetState(id.get(), state);
    EXPECT_EQ((int) state, 30);

    // A driver's report hands the proxy out held once.
    auto other = genericParameter("10.0.0.5", "mute");
    XDSPProxy* driverProxy = nullptr;
    juce::var on(1);
    network.manager->XLuaDeviceDriverDataUpdated(other.get(), on, true, driverProxy);
    ASSERT_NE(driverProxy, nullptr);
    EXPECT_EQ(driverProxy->XgetUseCount(), 1);
    // With a null identity the output pointer is reset to null, so a caller can't go on with the
    // proxy from an earlier call.
    network.manager->XLuaDeviceDriverDataUpdated(nullptr, on, true, driverProxy);
    EXPECT_EQ(driverProxy, nullptr);
    EXPECT_EQ(log.count("XDSPProxyManager->XLuaDeviceDriverDataUpdated: Generic Parameter Parameter ID not valid"), 1);
}

TEST_F(DSPProxyManagerTest, TheControlLogicValueTypesComeFromTheLibraries)
{
    auto& libraries = XDefinitionLibraryManager::C_Singleton;
    // The libraries must be loaded first, because the type cache is built from their definitions.
    ASSERT_TRUE(libraries.XloadEmbeddedLibraries());
    // Switched on beforehand, so that finding it off afterwards proves that building the cache did
    // it.
    network.manager->XsetPeriodicReadEnabled(true);
    network.manager->XconstructParamDataTypeCache();
    EXPECT_FALSE(network.manager->XisPeriodicReadEnabled());
    EXPECT_EQ(network.manager->XgetPeriodicReadCountdown(), XDSPProxyManager::XperiodicReadSeconds() * 1000);
    // Every parameter of every control-logic and DSP module definition is entered by its type.
    int checked = 0;
    for (auto* library : { (XObjectDefinitionLibrary*) &libraries.ctlLibrary, (XObjectDefinitionLibrary*) &libraries.dspLibrary })
        for (auto definitionID : library->XgetDefinitionIDList())
            if (auto* module = dynamic_cast<XDSPModuleDefinition*>(library->XgetDefinition(definitionID)))
                for (juce::HashMap<int, XParameterDefinition*>::Iterator p(module->parameters); p.next() && checked < 500;)
                {
                    // Integer parameters are left out because an unknown name also yields the
                    // integer type, so a match would not show that the entry exists.
                    if (p.getValue()->valueType != X_VALUE_TYPE_INT)
                        EXPECT_EQ(network.manager->XgetParamDataType(module->name, p.getKey()), p.getValue()->valueType);
                    ++checked;
                }
    // Guards against passing with nothing compared, for example if no module definition were
    // found.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(network.manager->XgetParamDataType("NoSuchModule", 1), X_VALUE_TYPE_INT);
}

TEST_F(DSPProxyManagerTest, ThreadsCreatingWritingAndReleasingProxiesWhileTheTickRuns)
{
    KaltorValueDevice a(C_deviceA);
    a.announce();
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i)
            {
                // The threads start at parameters 0, 7, 2 and 9 and walk the same 12 numbers, so
                // they keep meeting on the same proxies. Number 7 comes with 1 from thread 0 (i =
                // 7) and with 0 from thread 1 (i = 0).
                auto id = kaltorParameter(C_deviceA, (t * 7 + i) % 12, KALTOR_PROCESS_DSP, (i % 2) ? 1 : 0);
                auto* proxy = network.manager->XholdDSPProxyObject(C_deviceA, id.get());
                if (proxy == nullptr)
                    continue;
                proxy->afterWritePauseMilliseconds = 0;
                juce::var value(i);
                proxy->XupdateNetwork(value, false);
                juce::String reported = juce::String(i + 1);
                network.manager->XDSPKaltorDataUpdated(C_deviceA, id->XgenerateProxyKey(), reported);
                // From here on the tick may delete the proxy, so the thread doesn't touch it
                // again.
                proxy->XdecreaseUseCount();
            }
        });
    // The tick, on this (the message) thread, meanwhile.
    std::thread watchdog([&] {
        for (auto& thread : threads)
            thread.join();
        stop = true;
    });
    while (!stop.load())
    {
        network.manager->XtimerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    watchdog.join();
    // Work still in the pool is finished first. The last tick then deletes what was released after
    // the loop's final pass, and a count of 0 shows that no hold was leaked.
    XProxyProcessorPool::XdeleteInstance();
    network.manager->XtimerCallback();
    EXPECT_EQ(network.manager->XgetDSPProxyCount(), 0);
    EXPECT_FALSE(network.manager->XhasDevice(C_deviceA));
}

TEST_F(DSPProxyManagerTest, AttachingToTheNetworkSetsPeriodicReadsOffAndHearsTheKaltorService)
{
    KaltorValueDevice a(C_deviceA);
    a.announce();
    XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead = 0;
    network.manager->XsetPeriodicReadEnabled(true);
    // The fixture has already registered the manager as a listener. Removing it first means that
    // the update below can arrive only through XattachToNetwork.
    network.service.XremoveDSPServiceListener(network.manager);
    network.manager->XattachToNetwork();
    EXPECT_FALSE(network.manager->XisPeriodicReadEnabled());
    EXPECT_EQ(network.manager->XgetPeriodicReadCountdown(), 5000);

    // A device value pushed on the update connection reaches the proxy through the service.
    auto id = kaltorParameter(C_deviceA, 1, KALTOR_PROCESS_DSP, 1);
    auto* proxy = holdProxy(C_deviceA, *id);
    ASSERT_NE(proxy, nullptr);
    // The push needs an open update connection, so the subscription is sent and the connection
    // awaited before the device pushes 64.
    network.manager->XqueueSubscriptionMessage(proxy->XholdDeviceIDCache(), juce::StringArray(id->controlString), true);
    ASSERT_TRUE(network.manager->XwaitForUnsubscriptions(10000));
    ASSERT_TRUE(waitFor([&] { return a.update.connections() >= 1; }));
    a.update.push(kaltor_wire::numericFrame("Update", { { id->controlString.toStdString(), "64" } }));
    EXPECT_TRUE(waitFor([&] { return (int) proxy->XgetCachedValue() == 64; }));

    network.manager->XdetachFromNetwork();
    // A different value is pushed after detaching, so that a delivery would show as 65 instead of
    // the 64 already cached.
    a.update.push(kaltor_wire::numericFrame("Update", { { id->controlString.toStdString(), "65" } }));
    juce::Thread::sleep(100); // nothing is to arrive; a short look
    EXPECT_EQ((int) proxy->XgetCachedValue(), 64);
    network.service.XaddDSPServiceListener(network.manager); // as the fixture leaves it
}
