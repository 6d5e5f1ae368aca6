// Proxy commands and device proxies on the network tick. Each measurement runs beside a plain
// baseline in the same run:
//   - an empty command through the processor pool (queued, run, taken back on a tick) against a
//     hand-over of the same empty handler to a waiting thread by a condition variable (the least
//     a pooled command can cost), and against a thread created and joined for it;
//   - 1000 Brivanta device proxies going online and offline on every tick (each transition queues
//     its online or offline command) against the same proxies kept online by heartbeats, with the
//     tick cost per proxy, the peak count of processors (commands handed out at once) and the peak
//     count of threads (held at the pool's ceiling).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ids/XBrivantaDeviceID.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"

namespace
{
struct EmptyProxy : XBaseProxy
{
    using XBaseProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType) override
    {
        done.store(true, std::memory_order_release);
        return true;
    }
    std::atomic<bool> done { false };
};

void waitUntil(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_acquire))
        std::this_thread::yield();
}

void BM_EmptyCommandThroughThePool(benchmark::State& state)
{
    EmptyProxy proxy;
    auto* pool = XProxyProcessorPool::XgetInstance();
    for (auto _ : state)
    {
        proxy.done = false;
        proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_TCP_TEST);
        waitUntil(proxy.done);
        while (proxy.XgetPendingCommandCount() != 0)
            std::this_thread::yield();
        pool->XtimerCallback(); // the finished processor goes back for the next command
    }
    state.counters["processors"] = pool->XgetPeakProcessorCount();
}
BENCHMARK(BM_EmptyCommandThroughThePool)->UseRealTime();

void BM_EmptyCommandOnAThreadOfItsOwn(benchmark::State& state)
{
    EmptyProxy proxy;
    for (auto _ : state)
    {
        proxy.done = false;
        std::thread worker([&] { proxy.XperformRemoteCommand(PROXY_CMD_TCP_TEST); });
        worker.join();
    }
}
BENCHMARK(BM_EmptyCommandOnAThreadOfItsOwn)->UseRealTime();

// The baseline: one thread waits on a condition variable, the caller hands it the empty handler
// and waits for it to have run, as the pool's caller does.
void BM_EmptyCommandHandedToAWaitingThread(benchmark::State& state)
{
    EmptyProxy proxy;
    std::mutex lock;
    std::condition_variable arrived;
    bool waiting = false;
    bool ending = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            arrived.wait(guard, [&] { return waiting || ending; });
            if (!waiting)
                return;
            waiting = false;
            guard.unlock();
            proxy.XperformRemoteCommand(PROXY_CMD_TCP_TEST);
            guard.lock();
        }
    });
    for (auto _ : state)
    {
        proxy.done = false;
        {
            const std::lock_guard<std::mutex> guard(lock);
            waiting = true;
        }
        arrived.notify_one();
        waitUntil(proxy.done);
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        ending = true;
    }
    arrived.notify_one();
    worker.join();
}
BENCHMARK(BM_EmptyCommandHandedToAWaitingThread)->UseRealTime();

/** A Brivanta proxy whose online and offline actions do nothing. */
struct QuietBrivantaProxy : XBrivantaDeviceProxy
{
    QuietBrivantaProxy() : XBrivantaDeviceProxy(new XBrivantaDeviceID()) { XobjectInitialize(); }
    using XBrivantaDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override
    {
        if (command == PROXY_CMD_DEVICE_ONLINE || command == PROXY_CMD_DEVICE_OFFLINE)
            return true;
        return XBrivantaDeviceProxy::XperformRemoteCommand(command);
    }
};

constexpr int C_proxyCount = 1000;

struct Fleet
{
    explicit Fleet(int tolerance)
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        XSystemSetting::C_Singleton.offlineTolerance = tolerance;
        for (int i = 0; i < C_proxyCount; ++i)
            proxies.push_back(std::make_unique<QuietBrivantaProxy>());
    }
    ~Fleet()
    {
        for (auto& p : proxies)
            p->XsetDeviceOnlineStatus(false);
        settle();
        XSystemSetting::C_Singleton.offlineTolerance = 3;
    }
    void settle()
    {
        for (auto& p : proxies)
            while (p->XgetPendingCommandCount() != 0)
                std::this_thread::yield();
        XProxyProcessorPool::XgetInstance()->XtimerCallback();
    }
    std::vector<std::unique_ptr<QuietBrivantaProxy>> proxies;
};

// Every tick: a heartbeat brings each proxy online (command 6), the tick takes it offline again
// (tolerance 0: command 7). Time per proxy per tick, commands included.
void BM_ThousandProxiesFlappingOnEveryTick(benchmark::State& state)
{
    Fleet fleet(0);
    for (auto _ : state)
    {
        for (auto& p : fleet.proxies)
            p->XsetDeviceOnlineStatus(true);
        for (auto& p : fleet.proxies)
            p->XtimerCallback();
        fleet.settle();
    }
    state.SetItemsProcessed(state.iterations() * C_proxyCount);
    auto* pool = XProxyProcessorPool::XgetInstance();
    state.counters["peak_processors"] = pool->XgetPeakProcessorCount();
    state.counters["peak_threads"] = pool->XgetPeakThreadCount();
}
BENCHMARK(BM_ThousandProxiesFlappingOnEveryTick)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: the same heartbeats and ticks with the proxies staying online (no transitions,
// no commands).
void BM_ThousandProxiesSteadyOnEveryTick(benchmark::State& state)
{
    Fleet fleet(3);
    for (auto& p : fleet.proxies)
        p->XsetDeviceOnlineStatus(true);
    fleet.settle();
    for (auto _ : state)
    {
        for (auto& p : fleet.proxies)
            p->XsetDeviceOnlineStatus(true);
        for (auto& p : fleet.proxies)
            p->XtimerCallback();
    }
    state.SetItemsProcessed(state.iterations() * C_proxyCount);
}
BENCHMARK(BM_ThousandProxiesSteadyOnEveryTick)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
