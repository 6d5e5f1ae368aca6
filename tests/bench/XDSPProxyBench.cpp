// Value proxies, each side by side with a plain baseline in the same run:
//   - a user change through XupdateNetwork until the device has answered its "Set" (pooled worker,
//     Kaltor control pool, simulated device on loopback) against a plain blocking socket sending
//     the same frame and reading its "Ok";
//   - 10,000 value proxies created through the manager and each given a device value against
//     10,000 values entered and updated in a plain hash map under the same keys;
//   - a cleanup pass deleting 10,000 unheld proxies against clearing a plain map of 10,000 records.
// Run inside a network namespace:
//   unshare -r --net -- bash -c 'ip link set lo up && build/tests/dozad_bench --benchmark_filter=ValueProxy'
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/bench/XBenchFramePeer.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "net/XKaltorService.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"

namespace
{
// Shared by the parameter ids, the announced device record and the manager calls; the proxies find
// their device only while these agree.
constexpr long long C_deviceKey = 0x0001000000000D01LL;
constexpr int C_proxyCount = 10000;
// A hex escape in a C++ string runs on through every hex digit, so "\x1b" ends here only because O
// is not one. A command word starting with A to F would need its literal split after the escape.
const std::string C_ok = "\x1bOk \r";

// The simulated device's reply to one frame. rfind with position 0 tests the start of the frame
// only, and every frame that is not a KeepAlive gets C_ok.
std::string answer(const std::string& frame)
{
    if (frame.rfind("\x1bKeepAlive ", 0) == 0)
        return "\x1bKeepAlive /Sys/Status:32\r";
    return C_ok;
}

// Gives a distinct id for each index by splitting it over module and channel, since the channel is
// a single byte. Index 9999 becomes module 39 and channel 15 (39 * 256 + 15), index 255 is module
// 0, channel 255, and index 256 is module 1, channel 0.
std::unique_ptr<XDSPDormekParameterID> parameter(int index)
{
    auto id = std::make_unique<XDSPDormekParameterID>();
    id->dspType = DORMEK_DSP_TYPE_KALTOR;
    id->processType = KALTOR_PROCESS_DSP;
    id->XsetDevicePhysicalID((unsigned long long) C_deviceKey);
    id->XsetModuleDefinitionName("Mixer");
    id->XsetModulePermID((unsigned short) (index / 256));
    id->XsetDSPModType(0);
    id->XsetDSPChannelID((unsigned char) (index % 256));
    id->XsetDSPAuxID(0);
    id->XsetDSPParamID(1);
    // The control string and the key are renewed last, after every field they may draw on has been
    // set.
    id->XupdateDormekControlString();
    id->XregenerateProxyKey();
    return id;
}

/** A Dormek proxy whose spacing is cleared before each write, so that the road is measured and
    not the 100 ms spacing of one parameter. */
struct UnspacedProxy : XDSPDormekProxy
{
    void XclearSpacing() { lastWriteTime = 0; }
};

// Makes the manager create a device proxy for the simulated device. The record is freed on return,
// while the definition and its static model stay behind for the library.
void announceDevice(int port)
{
    auto record = std::make_unique<XKaltorDeviceID>();
    record->deviceID = (uint64_t) C_deviceKey;
    record->modelName = "TK-Bench";
    record->ipText = "127.0.0.1";
    // Control and update connections both go to the one port on which the simulated device
    // listens.
    record->controlPort = (uint32_t) port;
    record->updatePort = (uint32_t) port;
    // A model the library knows, with a Pokana proxy (a Kaltor-family device proxy).
    static XDeviceModelDefinition model;
    // The model is static because the definition stores its address and outlives this call.
    model.proxyID = 300011;
    auto* definition = new XKaltorDeviceDefinition();
    definition->definitionID = 990999;
    // The same text as the record's modelName above; the two have to change together.
    definition->name = "TK-Bench";
    definition->deviceModelDefinition = &model;
    // The definition goes in before the device is announced, so that the model is known by the
    // time the manager handles the record.
    XDefinitionLibraryManager::C_Singleton.kaltorDeviceLibrary.xaddDefinition(definition);
    auto* manager = XKaltorDeviceProxyManager::XgetInstance();
    manager->XDeviceInfoReceived((unsigned long long) C_deviceKey, record.get(), false, false);
}

} // namespace

static void ValueProxy_UpdateNetworkToTheSetAtTheDevice(benchmark::State& state)
{
    // Google Benchmark may call a benchmark function several times, and others here need the
    // settings too, so the flag keeps the initialisation to one run.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    XKaltorDevicePeer device(answer);
    auto& service = XKaltorService::C_Singleton;
    service.XstartClient();
    auto* kaltor = XKaltorDeviceProxyManager::XgetInstance();
    // The result is not used; the call is made so that the instance exists before the device is
    // announced.
    XBrivantaDeviceProxyManager::XgetInstance();
    announceDevice(device.port);
    // Without a device proxy the writes would have nowhere to go, so the run is reported as failed
    // and the service is stopped as on the normal way out.
    if (kaltor->XgetDeviceProxy(C_deviceKey) == nullptr)
    {
        state.SkipWithError("no device proxy for the simulated device");
        service.XstopClient();
        return;
    }
    auto id = parameter(1);
    UnspacedProxy proxy;
    proxy.XobjectInitialize();
    proxy.XinitializeDSPProxyObject(id.get());
    // Takes out the pause after a write, which would otherwise be counted in the measured time.
    proxy.afterWritePauseMilliseconds = 0;
    auto* pool = XProxyProcessorPool::XgetInstance();
    int value = 0;
    for (auto _ : state)
    {
        proxy.XclearSpacing();
        // The value rises with each round (1, 2, 3, ...), so no write repeats the one before it.
        juce::var next(++value);
        proxy.XupdateNetwork(next, false);
        // The write is carried on by other threads, so this thread waits first for the proxy to be
        // idle and then for its pending commands to reach zero. Both waits are part of the
        // measured time.
        while (proxy.XgetWriteState() != XDSPProxy::C_stateIdle)
            std::this_thread::yield();
        while (proxy.XgetPendingCommandCount() != 0)
            std::this_thread::yield();
        pool->XtimerCallback(); // the processor goes back for the next write
    }
    // The pool is taken down before the service is stopped, and the device proxy is removed last.
    XProxyProcessorPool::XdeleteInstance();
    service.XstopClient();
    kaltor->xremoveDeviceProxy(C_deviceKey);
}
// Real time is needed, since much of the work and waiting happens off this thread, and its CPU
// time alone would not show it.
BENCHMARK(ValueProxy_UpdateNetworkToTheSetAtTheDevice)->UseRealTime();

static void ValueProxy_PlainSocketSetBaseline(benchmark::State& state)
{
    XKaltorDevicePeer device(answer);
    // Connected once before the loop, so only the exchanges are timed.
    const int handle = XconnectToLoopback(device.port);
    // The same parameter as in the proxy benchmark, so both address the same control string.
    const std::string target = parameter(1)->controlString.toStdString();
    int value = 0;
    for (auto _ : state)
        if (!XbenchExchange(handle, "\x1bSet " + target + ":" + std::to_string(++value) + "\r"))
        {
            state.SkipWithError("exchange failed");
            break;
        }
    ::close(handle);
}
BENCHMARK(ValueProxy_PlainSocketSetBaseline)->UseRealTime();

static void ValueProxy_Create10000AndUpdateEach(benchmark::State& state)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    // The ids are built ahead of the loop, so the timing covers the proxies and not the making of
    // their ids.
    for (int i = 0; i < C_proxyCount; ++i)
        ids.push_back(parameter(i));
    juce::String value = "7";
    for (auto _ : state)
    {
        // Fetched again in each round, because the instance is deleted at the end of the round and
        // the next must start without proxies.
        auto* manager = XDSPProxyManager::XgetInstance();
        // The use count marks each proxy as held, unlike in the cleanup benchmark, where the
        // proxies are left unheld so that the pass can delete them.
        for (auto& id : ids)
            manager->XgetDSPProxyObject(C_deviceKey, id.get())->XincreaseUseCount();
        for (auto& id : ids)
            manager->XDSPKaltorDataUpdated(C_deviceKey, id->XgenerateProxyKey(), value);
        // Deleting the 10,000 proxies is kept out of the timing.
        state.PauseTiming();
        XDSPProxyManager::XdeleteInstance();
        state.ResumeTiming();
    }
    state.counters["proxies"] = C_proxyCount;
}
BENCHMARK(ValueProxy_Create10000AndUpdateEach)->Unit(benchmark::kMillisecond)->UseRealTime();

static void ValueProxy_PlainMap10000Baseline(benchmark::State& state)
{
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    for (int i = 0; i < C_proxyCount; ++i)
        ids.push_back(parameter(i));
    for (auto _ : state)
    {
        std::unordered_map<juce::int64, juce::var> values;
        // Generates each key twice, once to enter and once to update, and the second loop finds
        // the entries of the first, so the map stays at one entry per id.
        for (auto& id : ids)
            values.emplace(id->XgenerateProxyKey(), juce::var(0));
        // The text is parsed anew for every entry, as a device value arrives as text.
        for (auto& id : ids)
            values[id->XgenerateProxyKey()] = juce::String("7").getIntValue();
        benchmark::DoNotOptimize(values.size());
    }
}
BENCHMARK(ValueProxy_PlainMap10000Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

static void ValueProxy_CleanupPassOver10000(benchmark::State& state)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    std::vector<std::unique_ptr<XDSPDormekParameterID>> ids;
    for (int i = 0; i < C_proxyCount; ++i)
        ids.push_back(parameter(i));
    for (auto _ : state)
    {
        // Filling the manager is setup; only the cleanup pass itself is timed.
        state.PauseTiming();
        auto* manager = XDSPProxyManager::XgetInstance();
        for (auto& id : ids)
            manager->XgetDSPProxyObject(C_deviceKey, id.get());
        // Asks for a cleanup; the timer callback is then called directly, so the pass runs on this
        // thread and at a known moment.
        XDSPProxy::C_needDSPProxyCleanup = true;
        state.ResumeTiming();
        manager->XtimerCallback();
        state.PauseTiming();
        // A proxy that survived would mean that the time covers less than the full 10,000
        // deletions.
        if (manager->XgetDSPProxyCount() != 0)
            state.SkipWithError("proxies left after the pass");
        XDSPProxyManager::XdeleteInstance();
        state.ResumeTiming();
    }
    state.counters["proxies"] = C_proxyCount;
}
BENCHMARK(ValueProxy_CleanupPassOver10000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void ValueProxy_PlainMapClear10000Baseline(benchmark::State& state)
{
    // Holds a value and a text in its own allocation, so that clearing the map has to free more
    // than bare numbers.
    struct Record
    {
        juce::var value;
        juce::String text;
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unordered_map<juce::int64, std::unique_ptr<Record>> records;
        for (int i = 0; i < C_proxyCount; ++i)
            records.emplace(i, std::make_unique<Record>(Record { juce::var(i), "/DSP/Mixer/" + juce::String(i) }));
        // The clock runs again only once the map is full, so its filling is not measured.
        state.ResumeTiming();
        records.clear();
    }
}
BENCHMARK(ValueProxy_PlainMapClear10000Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
