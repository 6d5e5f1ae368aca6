// Proxy commands and device proxies on the network tick. Each measurement runs beside a plain
// baseline in the same run:
//   - an empty command through the processor pool (queued, run, taken back on a tick), once with
//     the commands back to back and once each only after the thread that ran the last one sleeps
//     in the kernel, as a user's commands (at least 100 ms apart) meet the pool;
//     against a hand-over of the same empty handler to one waiting thread by a condition variable
//     (the least a pooled command can cost), which watches for its next command for as long as a
//     pool thread does before it sleeps (for the back-to-back pair also one that always sleeps),
//     and against a thread created and joined for it;
//   - 1000 Brivanta device proxies going online and offline on every tick (each transition queues
//     its online or offline command) against the same proxies kept online by heartbeats, with the
//     tick cost per proxy, the peak count of processors (commands handed out at once) and the peak
//     count of threads (held at the pool's ceiling).
#include <benchmark/benchmark.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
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
        runner.store((pid_t) ::syscall(SYS_gettid), std::memory_order_relaxed);
        done.store(true, std::memory_order_release);
        return true;
    }
    std::atomic<bool> done { false };
    /** The kernel's ID of the thread that ran the last command. */
    std::atomic<pid_t> runner { 0 };
};

void waitUntil(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_acquire))
        std::this_thread::yield();
}

/** One empty command started through the pool and waited for as its caller does, then the tick that
    takes its processor back for the next command; the seconds from its start until its handler
    had run. */
double commandThroughThePool(EmptyProxy& proxy, XProxyProcessorPool& pool)
{
    proxy.done = false;
    const auto begin = std::chrono::steady_clock::now();
    proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_TCP_TEST);
    waitUntil(proxy.done);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    while (proxy.XgetPendingCommandCount() != 0)
        std::this_thread::yield();
    pool.XtimerCallback();
    return seconds;
}

void BM_EmptyCommandThroughThePool(benchmark::State& state)
{
    EmptyProxy proxy;
    auto* pool = XProxyProcessorPool::XgetInstance();
    for (auto _ : state)
        commandThroughThePool(proxy, *pool);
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

/** The baselines' worker: one thread that runs the empty handler each time it is handed it by a
    condition variable. After each command it watches for the next one for lookAheadMicroseconds
    (yielding, as a pool thread does) before it sleeps; a command handed over meanwhile needs no
    notification. Handed commands by one caller thread at a time. */
class XHandOverThread
{
public:
    XHandOverThread(EmptyProxy& target, int lookAheadMicroseconds)
        : proxy(target), lookAhead(lookAheadMicroseconds), worker([this] { xrun(); })
    {
    }
    ~XHandOverThread()
    {
        {
            const std::lock_guard<std::mutex> guard(handOverLock);
            ending = true;
        }
        arrived.notify_one();
        worker.join();
    }

    /** Hands the handler over and waits until it has run, as the pool's caller does. */
    void XrunOnce()
    {
        proxy.done = false;
        bool wake;
        {
            const std::lock_guard<std::mutex> guard(handOverLock);
            handed = true;
            wake = !lookingAhead;
        }
        if (wake)
            arrived.notify_one();
        waitUntil(proxy.done);
    }

private:
    void xrun()
    {
        std::unique_lock<std::mutex> guard(handOverLock);
        for (;;)
        {
            if (lookAhead > 0 && !handed.load() && !ending)
            {
                lookingAhead = true;
                guard.unlock();
                const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(lookAhead);
                while (!handed.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < end)
                    std::this_thread::yield();
                guard.lock();
                lookingAhead = false;
            }
            arrived.wait(guard, [this] { return handed.load() || ending; });
            if (!handed.load())
                return;
            handed = false;
            guard.unlock();
            proxy.XperformRemoteCommand(PROXY_CMD_TCP_TEST);
            guard.lock();
        }
    }

    EmptyProxy& proxy;
    const int lookAhead;
    /** Guards the hand-over: handed (written only under it), ending and lookingAhead. */
    std::mutex handOverLock;
    std::condition_variable arrived;
    /** A command is waiting for the thread; also read without the lock by the look-ahead. */
    std::atomic<bool> handed { false };
    bool ending = false;
    bool lookingAhead = false;
    std::thread worker;
};

// The baseline: the caller hands the empty handler to a thread that sleeps on a condition variable
// after every command, and waits for it to have run.
void BM_EmptyCommandHandedToAWaitingThread(benchmark::State& state)
{
    EmptyProxy proxy;
    XHandOverThread worker(proxy, 0);
    for (auto _ : state)
        worker.XrunOnce();
}
BENCHMARK(BM_EmptyCommandHandedToAWaitingThread)->UseRealTime();

// The baseline of the back-to-back pair: the thread watches for its next command as long as a pool
// thread does, so it is still watching when the next one comes.
void BM_EmptyCommandHandedToAWatchingThread(benchmark::State& state)
{
    EmptyProxy proxy;
    XHandOverThread worker(proxy, XProxyProcessorPool::C_lookAheadMicroseconds);
    for (auto _ : state)
        worker.XrunOnce();
}
BENCHMARK(BM_EmptyCommandHandedToAWatchingThread)->UseRealTime();

// A user's commands: each only once the thread that ran the last one sleeps (a widget's writes are
// at least 100 ms apart, far beyond the look-ahead), so the command meets a sleeping thread. Only
// the command is timed, from its start until its handler has run; the wait for the sleep and the
// tick that takes the processor back are not.
constexpr int C_pausedCommands = 300;

/** True once the thread tid has slept in the kernel (state S in /proc) without a break for twice
    the pool's look-ahead, which a thread still watching for work (runnable while it yields) never
    does; false when it has not within a second. */
bool waitUntilAsleep(pid_t tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    const auto span = std::chrono::microseconds(2 * XProxyProcessorPool::C_lookAheadMicroseconds);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    auto asleepSince = std::chrono::steady_clock::time_point::max();
    for (;;)
    {
        std::ifstream stat(path);
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses and may hold any character.
        const auto close = line.rfind(')');
        const bool asleep = close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
        const auto now = std::chrono::steady_clock::now();
        if (!asleep)
            asleepSince = std::chrono::steady_clock::time_point::max();
        else if (asleepSince == std::chrono::steady_clock::time_point::max())
            asleepSince = now;
        else if (now - asleepSince >= span)
            return true;
        if (now >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(10));
    }
}

/** Times each command of the run and gives their median beside the mean (on a busy machine a few
    late wake-ups of the scheduler weigh heavily in the mean of 300 commands). */
class XCommandTimes
{
public:
    void Xadd(benchmark::State& state, double seconds)
    {
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    void Xreport(benchmark::State& state)
    {
        if (times.empty())
            return;
        std::nth_element(times.begin(), times.begin() + (long) times.size() / 2, times.end());
        state.counters["median_us"] = times[times.size() / 2] * 1e6;
    }

private:
    std::vector<double> times;
};

void BM_EmptyCommandAfterAPauseThroughThePool(benchmark::State& state)
{
    EmptyProxy proxy;
    auto* pool = XProxyProcessorPool::XgetInstance();
    commandThroughThePool(proxy, *pool); // the pool's thread exists before the first timed command
    XCommandTimes times;
    for (auto _ : state)
    {
        if (!waitUntilAsleep(proxy.runner.load()))
        {
            state.SkipWithError("the pool's thread did not go to sleep within a second");
            break;
        }
        times.Xadd(state, commandThroughThePool(proxy, *pool));
    }
    times.Xreport(state);
    state.counters["threads"] = pool->XgetThreadCount();
}
BENCHMARK(BM_EmptyCommandAfterAPauseThroughThePool)
    ->UseManualTime()
    ->Iterations(C_pausedCommands)
    ->Unit(benchmark::kMicrosecond);

// Its baseline: each hand-over to the watching thread only once it sleeps.
void BM_EmptyCommandAfterAPauseHandedToAWatchingThread(benchmark::State& state)
{
    EmptyProxy proxy;
    XHandOverThread worker(proxy, XProxyProcessorPool::C_lookAheadMicroseconds);
    worker.XrunOnce(); // the thread's ID is known before the first timed command
    XCommandTimes times;
    for (auto _ : state)
    {
        if (!waitUntilAsleep(proxy.runner.load()))
        {
            state.SkipWithError("the watching thread did not go to sleep within a second");
            break;
        }
        const auto begin = std::chrono::steady_clock::now();
        worker.XrunOnce();
        times.Xadd(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    times.Xreport(state);
}
BENCHMARK(BM_EmptyCommandAfterAPauseHandedToAWatchingThread)
    ->UseManualTime()
    ->Iterations(C_pausedCommands)
    ->Unit(benchmark::kMicrosecond);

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
