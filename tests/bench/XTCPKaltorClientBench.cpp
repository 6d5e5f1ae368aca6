// Round trip of one Kaltor request and its reply through the client pool, against a device peer on
// loopback that answers every frame with "Ok". Run inside a network namespace:
//   unshare -r --net -- bash -c 'ip link set lo up && build/tests/dozad_bench'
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

#include "XNetworkThreadCleanupManager.h"
#include "XTCPKaltorClient.h"

namespace
{
// Accepts connections on 127.0.0.1 (port of the system's choice) and answers each CR-terminated
// frame at once.
class OkPeer
{
public:
    OkPeer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(listener, 4);
        worker = std::thread([this] { serve(); });
    }

    ~OkPeer()
    {
        stopping = true;
        worker.join();
        ::close(listener);
    }

    int port = 0;

private:
    void serve()
    {
        int client = -1;
        std::string pending;
        const std::string ok = "\x1bOk \r";
        char buffer[4096];
        while (!stopping)
        {
            pollfd entry { client >= 0 ? client : listener, POLLIN, 0 };
            if (::poll(&entry, 1, 10) <= 0)
                continue;
            if (client < 0)
            {
                client = ::accept(listener, nullptr, nullptr);
                const int on = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                continue;
            }
            const auto n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
            {
                ::close(client);
                client = -1;
                continue;
            }
            pending.append(buffer, (size_t) n);
            for (size_t end; (end = pending.find('\r')) != std::string::npos;)
            {
                pending.erase(0, end + 1);
                ::send(client, ok.data(), ok.size(), MSG_NOSIGNAL);
            }
        }
        if (client >= 0)
            ::close(client);
    }

    int listener = -1;
    std::atomic<bool> stopping { false };
    std::thread worker;
};
} // namespace

static void XTCPKaltorClient_RequestReplyRoundTrip(benchmark::State& state)
{
    OkPeer device;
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
