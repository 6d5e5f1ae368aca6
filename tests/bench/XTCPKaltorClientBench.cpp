// Round trip of one Kaltor request and its reply through the client pool, against a device peer on
// loopback that answers every frame with "Ok", beside its baseline: the same frames in a minimal
// blocking send/recv ping-pong on a socket of its own to the same kind of peer. And the CPU that 16
// writes waiting behind a read cost, beside as many threads blocked on a condition. Run inside a
// network namespace, the two interleaved:
//   unshare -r --net -- sh -c 'ip link set lo up && build/tests/dozad_bench --benchmark_filter=XTCPKaltorClient
//       --benchmark_enable_random_interleaving=true'
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/bench/XBenchFramePeer.h"
#include "tests/bench/XBenchProcessCPU.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XTCPKaltorClient.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XLoopbackPeer.h"

static void XTCPKaltorClient_RequestReplyRoundTrip(benchmark::State& state)
{
    XBenchFramePeer device("\x1bOk \r");
    XTCPKaltorClient pool;
    {
        const juce::ScopedLock sl(pool.poolLock);
        pool.running = true;
    }
    const juce::String address("127.0.0.1");
    const std::string set = "\x1bSet /D_1/Gain:-12\r";
    juce::MemoryBlock reply;
    unsigned int replyLength = 0;

    for (auto _ : state)
    {
        const int result = pool.XsendMessageAndGetReply(1, address, device.port, false, set.data(), (unsigned int) set.size(),
                                                        reply, replyLength);
        if (result <= 0)
        {
            state.SkipWithError("no reply");
            break;
        }
    }
    pool.XstopClient();
    XNetworkThreadCleanupManager::XshutdownInstance();
}
BENCHMARK(XTCPKaltorClient_RequestReplyRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void XTCPKaltorClient_PlainPingPongBaseline(benchmark::State& state)
{
    XBenchFramePeer device("\x1bOk \r");
    const int handle = XconnectToLoopback(device.port);
    const std::string set = "\x1bSet /D_1/Gain:-12\r";
    for (auto _ : state)
        if (!XbenchExchange(handle, set))
        {
            state.SkipWithError("no reply");
            break;
        }
    ::close(handle);
}
BENCHMARK(XTCPKaltorClient_PlainPingPongBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- waiting writes

namespace
{
constexpr int C_waitingWrites = 16;
/** How long the device works on the read in each round (the baseline's waiters are held as long). */
constexpr int C_readMilliseconds = 300;
} // namespace

// 16 writes of one device waiting their turn behind a read the device is busy with, on its one
// Kaltor connection: the process's CPU while they wait (counter "core", a share of one core).
static void XTCPKaltorWaiting_WritesBehindARead(benchmark::State& state)
{
    const std::string keepAlive = "\x1bKeepAlive \r";
    std::promise<void>* readWorked = nullptr; // the round's: set as the device ends its work on the read
    XKaltorDevicePeer device([&](const std::string& frame) -> std::string {
        if (frame == keepAlive)
            return "\x1bKeepAlive /Sys/Status:0\r";
        if (frame.rfind("\x1bGet ", 0) == 0)
        {
            device.work(C_readMilliseconds); // the device works on the read
            readWorked->set_value();
            return "\x1bOk /D_1/Gain:-12\r";
        }
        return "\x1bOk \r";
    });
    XTCPKaltorClient pool;
    {
        const juce::ScopedLock sl(pool.poolLock);
        pool.keepAliveMessage = keepAlive.data();
        pool.keepAliveLength = (unsigned int) keepAlive.size();
        pool.running = true;
    }
    const juce::String address("127.0.0.1");
    const auto ask = [&](const std::string& request) {
        juce::MemoryBlock reply;
        unsigned int replyLength = 0;
        return pool.XsendMessageAndGetReply(1, address, device.port, false, request.data(), (unsigned int) request.size(),
                                            reply, replyLength);
    };
    double core = 0;
    for (auto _ : state)
    {
        const size_t gets = device.framesOf("Get").size();
        std::promise<void> worked;
        readWorked = &worked;
        std::thread read([&] { ask("\x1bGet /D_1/Gain:\r"); });
        XwaitUntil([&] { return device.framesOf("Get").size() > gets; });
        std::vector<std::thread> writes;
        for (int i = 0; i < C_waitingWrites; ++i)
            writes.emplace_back([&, i] { ask("\x1bSet /D_" + std::to_string(i + 2) + "/Gain:-12\r"); });
        core += XcpuWhileWaiting([&] { worked.get_future().wait(); });
        read.join();
        for (auto& write : writes)
            write.join();
    }
    state.counters["core"] = core / (double) state.iterations();
    pool.XstopClient();
    XNetworkThreadCleanupManager::XshutdownInstance();
}
BENCHMARK(XTCPKaltorWaiting_WritesBehindARead)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// The baseline: 16 threads and one more blocked on a condition variable for the same time.
static void XTCPKaltorWaiting_ThreadsBlockedOnAConditionBaseline(benchmark::State& state)
{
    double core = 0;
    for (auto _ : state)
        core += XcpuWhileThreadsBlocked(C_waitingWrites, C_readMilliseconds); // held as long as the device's read
    state.counters["core"] = core / (double) state.iterations();
}
BENCHMARK(XTCPKaltorWaiting_ThreadsBlockedOnAConditionBaseline)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
