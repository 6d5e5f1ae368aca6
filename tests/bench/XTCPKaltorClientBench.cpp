// Round trip of one Kaltor request and its reply through the client pool, against a device peer on
// loopback that answers every frame with "Ok", beside its baseline: the same frames in a minimal
// blocking send/recv ping-pong on a socket of its own to the same kind of peer. Run inside a
// network namespace, the two interleaved:
//   unshare -r --net -- sh -c 'ip link set lo up && build/tests/dozad_bench --benchmark_filter=XTCPKaltorClient
//       --benchmark_enable_random_interleaving=true'
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/bench/XBenchFramePeer.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XTCPKaltorClient.h"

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
