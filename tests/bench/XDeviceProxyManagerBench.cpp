// Heartbeats of 1000 known Kaltor devices through the Kaltor device-proxy manager (duplicate and
// information decisions, then the online count) beside a plain baseline in the same run: a hash
// map look-up and store of the same keys.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "proxy/XKaltorDeviceProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"

namespace
{
constexpr int C_devices = 1000;

// Replaces the manager's clock with a plain field, so the loop decides how much time passes
// between heartbeats and the result does not hang on the machine's speed.
struct ClockedManager : XKaltorDeviceProxyManager
{
    juce::int64 xnowMilliseconds() override { return now; }
    juce::int64 now = 1000000;
};

void BM_KaltorHeartbeatsOfKnownDevices(benchmark::State& state)
{
    // The settings singleton is set up once per process; a repeated call of this function finds it
    // ready.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    proxy_test::TestModels models;
    models.add("TK-Bench", 300011);
    {
        // The inner block destroys the manager before the processor pool is deleted at the end.
        ClockedManager manager;
        for (int i = 0; i < C_devices; ++i)
            manager.XNewDeviceHeartBeatReceived(0x0900000000ULL + (unsigned long long) i, "TK-Bench", "10.0.0.5",
                                                "10.0.0.1", "255.255.0.0", true);
        // Every device online once (each queues its online action), so the loop measures heartbeats.
        for (int i = 0; i < C_devices; ++i)
            manager.XupdateDeviceOnlineCount(0x0900000000ULL + (unsigned long long) i, 32);
        // The pool's timer callback is called by hand until no processor is busy, so the queued
        // online actions do not run into the timed loop.
        while (XProxyProcessorPool::XgetInstance()->XgetBusyCount() > 0)
            XProxyProcessorPool::XgetInstance()->XtimerCallback();
        for (auto _ : state)
        {
            // One step per pass puts each device's heartbeats 1,000 ms apart on the manager's
            // clock.
            manager.now += 1000;
            for (int i = 0; i < C_devices; ++i)
            {
                const unsigned long long key = 0x0900000000ULL + (unsigned long long) i;
                bool duplicate, isNew, requestInfo;
                manager.XDeviceHeartBeatReceived(key, duplicate, isNew, requestInfo);
                if (!duplicate)
                    manager.XupdateDeviceOnlineCount(key, 32);
                benchmark::DoNotOptimize(requestInfo);
            }
        }
        // Counts single heartbeats, 1,000 per pass, so the two benchmarks' item rates compare
        // directly.
        state.SetItemsProcessed(state.iterations() * C_devices);
    }
    XProxyProcessorPool::XdeleteInstance();
}
BENCHMARK(BM_KaltorHeartbeatsOfKnownDevices)->UseRealTime();

void BM_PlainMapLookUpOfTheSameKeys(benchmark::State& state)
{
    std::unordered_map<long long, long long> last;
    std::unordered_map<long long, int> online;
    // Only the online map is filled beforehand; the first pass still inserts all 1,000 keys into
    // the other.
    for (int i = 0; i < C_devices; ++i)
        online[0x0900000000LL + i] = 0;
    long long now = 1000000;
    for (auto _ : state)
    {
        now += 1000;
        for (int i = 0; i < C_devices; ++i)
        {
            const long long key = 0x0900000000LL + i;
            // The count test comes first so that operator[] is not reached for an absent key.
            // Later passes find a gap of 1,000, which is not below 100, so the store below runs
            // every time.
            const bool duplicate = last.count(key) != 0 && now - last[key] < 100;
            last[key] = now;
            if (!duplicate)
                online[key] = 1;
            benchmark::DoNotOptimize(duplicate);
        }
    }
    state.SetItemsProcessed(state.iterations() * C_devices);
}
BENCHMARK(BM_PlainMapLookUpOfTheSameKeys)->UseRealTime();
} // namespace
