// The CPU that 16 reads of one device cost while they wait behind a write of that device the device
// has not answered yet (framed exchanges of the client pool), while another device exchanges with
// the panel flat out, or every 2 ms (the argument: milliseconds between its exchanges), beside its
// baseline: the same traffic of the other device while 16 threads and one more are blocked on a
// condition variable for as long. Counters: "core", the process's share of one core over the wait
// (the other device's traffic and both peers included, as in the baseline); "exchanges", the other
// device's exchanges per second over it. Run inside a network namespace (scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/bench/XBenchFramePeer.h"
#include "tests/bench/XBenchProcessCPU.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XTCPClient.h"
#include "net/XTCPKaltorClient.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XLineFramedReplies.h"
#include "tests/support/XLoopbackPeer.h"

namespace
{
constexpr int C_waitingReads = 16;
/** How long the device works on the write in each round (the baseline's waiters are held as long). */
constexpr int C_writeMilliseconds = 300;

/** The other device: a Kaltor device exchanging with the panel through its pool, every pause
    milliseconds (0: flat out) while running. */
class XBusyDevice
{
public:
    /** Through a pool of its own, or through shared (which its owner starts and stops). */
    explicit XBusyDevice(int pauseMilliseconds, XTCPKaltorClient* shared = nullptr)
        : pause(pauseMilliseconds), pool(shared != nullptr ? *shared : ownPool), ownsPool(shared == nullptr)
    {
        const juce::ScopedLock sl(pool.poolLock);
        pool.running = true;
    }
    ~XBusyDevice()
    {
        stop();
        if (ownsPool)
            pool.XstopClient();
    }

    void start()
    {
        exchanges = 0;
        running = true;
        worker = std::thread([this] {
            const std::string set = "\x1bSet /D_1/Gain:-12\r";
            juce::MemoryBlock reply;
            unsigned int replyLength = 0;
            while (running.load())
            {
                if (pool.XsendMessageAndGetReply(2, "127.0.0.1", device.port, false, set.data(),
                                                 (unsigned int) set.size(), reply, replyLength)
                    > 0)
                    ++exchanges;
                if (pause > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pause)); // the other device's traffic rate, not a wait for an effect
            }
        });
    }
    void stop()
    {
        running = false;
        if (worker.joinable())
            worker.join();
    }

    std::atomic<long> exchanges { 0 };

private:
    const int pause;
    XBenchFramePeer device { "\x1bOk \r" };
    XTCPKaltorClient ownPool;
    XTCPKaltorClient& pool;
    const bool ownsPool;
    std::atomic<bool> running { false };
    std::thread worker;
};

void report(benchmark::State& state, double core, double exchangesPerSecond)
{
    state.counters["core"] = core / (double) state.iterations();
    state.counters["exchanges"] = exchangesPerSecond / (double) state.iterations();
}
} // namespace

static void XTCPClientWaiting_ReadsBehindAnUnansweredWrite(benchmark::State& state)
{
    std::promise<void>* writeWorked = nullptr; // the round's: set as the device ends its work on the write
    XKaltorDevicePeer device([&](const std::string& frame) -> std::string {
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            device.work(C_writeMilliseconds);
            writeWorked->set_value();
            return "\x1bSet \r";
        }
        return "\x1bGet /D_1/Gain:-12\r";
    });
    XTCPClient pool;
    {
        const juce::ScopedLock sl(pool.poolLock);
        pool.running = true;
    }
    auto other = std::make_unique<XBusyDevice>((int) state.range(0));
    const auto ask = [&](const std::string& request, XTCPClient::XExchangeKind kind) {
        char reply[64];
        pool.XexchangeFramed("127.0.0.1", device.port, false, request.data(), (unsigned int) request.size(), reply,
                             sizeof(reply), kind, C_lineFramedReplies);
    };
    double core = 0, rate = 0;
    for (auto _ : state)
    {
        const size_t sets = device.framesOf("Set").size();
        std::promise<void> worked;
        writeWorked = &worked;
        std::thread write([&] { ask("\x1bSet /D_1/Gain:-12\r", XTCPClient::XExchangeKind::write); });
        XwaitUntil([&] { return device.framesOf("Set").size() > sets; });
        std::vector<std::thread> reads;
        for (int i = 0; i < C_waitingReads; ++i)
            reads.emplace_back([&] { ask("\x1bGet /D_1/Gain:\r", XTCPClient::XExchangeKind::read); });
        double seconds = 0;
        core += XcpuWhileWaiting([&] { worked.get_future().wait(); }, [&] { other->start(); }, &seconds);
        other->stop();
        rate += (double) other->exchanges.load() / seconds;
        write.join();
        for (auto& read : reads)
            read.join();
    }
    report(state, core, rate);
    other.reset();
    pool.XstopClient();
    XNetworkThreadCleanupManager::XshutdownInstance();
}
BENCHMARK(XTCPClientWaiting_ReadsBehindAnUnansweredWrite)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();

// The same with Kaltor reads: 16 reads of one device wait behind a Set of that device it has not
// answered yet, while another device of the same pool takes Sets flat out or every 2 ms; each of
// that device's writes goes by without waking the waiting reads.
static void XTCPClientWaiting_KaltorReadsBehindAnUnansweredWrite(benchmark::State& state)
{
    std::promise<void>* writeWorked = nullptr; // the round's: set as the device ends its work on the write
    XKaltorDevicePeer device([&](const std::string& frame) -> std::string {
        if (frame.rfind("\x1bSet ", 0) == 0)
        {
            device.work(C_writeMilliseconds);
            writeWorked->set_value();
            return "\x1bOk \r";
        }
        return "\x1bOk /D_1/Gain:-12\r";
    });
    XTCPKaltorClient pool;
    auto other = std::make_unique<XBusyDevice>((int) state.range(0), &pool);
    const auto ask = [&](const std::string& request) {
        juce::MemoryBlock reply;
        unsigned int replyLength = 0;
        pool.XsendMessageAndGetReply(1, "127.0.0.1", device.port, false, request.data(), (unsigned int) request.size(),
                                     reply, replyLength);
    };
    double core = 0, rate = 0;
    for (auto _ : state)
    {
        const size_t sets = device.framesOf("Set").size();
        std::promise<void> worked;
        writeWorked = &worked;
        std::thread write([&] { ask("\x1bSet /D_1/Gain:-12\r"); });
        XwaitUntil([&] { return device.framesOf("Set").size() > sets; });
        std::vector<std::thread> reads;
        for (int i = 0; i < C_waitingReads; ++i)
            reads.emplace_back([&] { ask("\x1bGet /D_1/Gain:\r"); });
        double seconds = 0;
        core += XcpuWhileWaiting([&] { worked.get_future().wait(); }, [&] { other->start(); }, &seconds);
        other->stop();
        rate += (double) other->exchanges.load() / seconds;
        write.join();
        for (auto& read : reads)
            read.join();
    }
    report(state, core, rate);
    other.reset();
    pool.XstopClient();
    XNetworkThreadCleanupManager::XshutdownInstance();
}
BENCHMARK(XTCPClientWaiting_KaltorReadsBehindAnUnansweredWrite)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();

// The baseline: the other device's same traffic while 16 threads and one more are blocked on a
// condition variable for the same time.
static void XTCPClientWaiting_ThreadsBlockedOnAConditionBaseline(benchmark::State& state)
{
    auto other = std::make_unique<XBusyDevice>((int) state.range(0));
    double core = 0, rate = 0;
    for (auto _ : state)
    {
        double seconds = 0;
        core += XcpuWhileThreadsBlocked(C_waitingReads, C_writeMilliseconds, [&] { other->start(); }, &seconds);
        other->stop();
        rate += (double) other->exchanges.load() / seconds;
    }
    report(state, core, rate);
    other.reset();
    XNetworkThreadCleanupManager::XshutdownInstance();
}
BENCHMARK(XTCPClientWaiting_ThreadsBlockedOnAConditionBaseline)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();
