// The first message without a reply on a new pooled connection: the plain pool's write to a
// device on loopback, each on a connection of its own (the pool made anew, outside the time),
// beside its baseline: a plain socket connected to the same device, Nagle's delay off, and the
// same bytes written once. The connect is in both. Run inside a network namespace, the two
// interleaved:
//   bash scripts/bench.sh --benchmark_filter='FirstMessage_' --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "net/XTCPClient.h"
#include "tests/support/XPoolTestSupport.h"
#include "tests/support/XReturningDevice.h"

namespace
{
const std::string C_message = "set gain -12\n";

/** A device that takes every message and answers none. */
std::unique_ptr<XReturningDevice> quietDevice()
{
    return std::make_unique<XReturningDevice>('\n', [](const std::string&) { return std::string(); });
}
} // namespace

static void FirstMessage_PooledConnection(benchmark::State& state)
{
    auto device = quietDevice();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pool = std::make_unique<XTCPClient>();
        XstartPool(*pool, pool->poolLock);
        state.ResumeTiming();
        std::string bytes = C_message;
        if (!pool->XsendMessage("127.0.0.1", device->port, true, &bytes[0], (unsigned int) bytes.size()))
        {
            state.SkipWithError("the message was not written");
            break;
        }
        state.PauseTiming();
        pool->XstopClient();
        pool.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstMessage_PooledConnection)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

static void FirstMessage_PlainSocket(benchmark::State& state)
{
    auto device = quietDevice();
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t) device->port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (auto _ : state)
    {
        const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        if (::connect(handle, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0
            || ::send(handle, C_message.data(), C_message.size(), MSG_NOSIGNAL) != (ssize_t) C_message.size())
        {
            ::close(handle);
            state.SkipWithError("the message was not written");
            break;
        }
        state.PauseTiming();
        ::close(handle);
        state.ResumeTiming();
    }
}
BENCHMARK(FirstMessage_PlainSocket)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);
