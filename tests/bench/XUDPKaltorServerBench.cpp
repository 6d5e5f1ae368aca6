// A burst of heartbeat-sized Kaltor datagrams received, framed and delivered to a listener by the
// Kaltor UDP server, side by side with a plain poll-and-recvfrom loop on a socket of the same kind.
// Each iteration sends one burst from a raw socket and waits until every datagram has reached the
// receiver; "lost" counts datagrams that never arrived (kernel or server), "dropped" those the
// server dropped at its processor bound. Run inside a network namespace:
//   unshare -r --net -- sh -c 'ip link set lo up && build/tests/dozad_bench --benchmark_filter=UDP'
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "net/XNetworkThreadCleanupManager.h"
#include "net/XNetworkTimerManager.h"
#include "net/XUDPServer.h"

namespace
{
// A heartbeat as the Kaltor service builds it (about 190 bytes).
std::string heartbeat(int sequence)
{
    return "\x1bHeartBeat /Int/SrcMac:00-1A-2B-3C-4D-" + std::to_string(10 + sequence % 90)
           + ";/Int/DestMac:00-00-00-00-00-00;/Sys/CtrlPort:19150;/Sys/Status:1;/Sys/Ip:10.0.0.17"
             ";/Dev/Model:Pokana;/Sys/Gateway:10.0.0.1;/Sys/Subnet:255.255.255.0;/Sys/Dhcp:0\r";
}

// Sends the bursts from a socket of its own.
class BurstSender
{
public:
    explicit BurstSender(int toPort)
    {
        handle = ::socket(AF_INET, SOCK_DGRAM, 0);
        destination.sin_family = AF_INET;
        destination.sin_port = htons((uint16_t) toPort);
        destination.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 64; ++i)
            datagrams.push_back(heartbeat(i));
    }
    ~BurstSender() { ::close(handle); }

    void send(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto& bytes = datagrams[(size_t) i % datagrams.size()];
            ::sendto(handle, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&destination),
                     sizeof(destination));
        }
    }

private:
    int handle = -1;
    sockaddr_in destination {};
    std::vector<std::string> datagrams;
};

// Counts arrivals and wakes the benchmark when a burst is complete.
struct ArrivalCounter
{
    void arrived()
    {
        if (++count >= target.load())
            complete.signal();
    }
    /** Waits for the burst; returns how many of it did not arrive in time. */
    long waitForBurst(long burst)
    {
        if (!complete.wait(1000))
            return burst - (count.load() - (target.load() - burst));
        return 0;
    }
    void expect(long burst)
    {
        complete.reset();
        target = count.load() + burst;
    }

    std::atomic<long> count { 0 };
    std::atomic<long> target { 1L << 62 };
    juce::WaitableEvent complete;
};

class CountingListener : public XServerListener
{
public:
    explicit CountingListener(ArrivalCounter& counter) : arrivals(counter) {}
    void XtcpConnectionCreatedHandler(XTCPProcessor*, int) override {}
    void XtcpConnectionRemovedHandler(XTCPProcessor*, int) override {}
    void XtcpMessageHandler(int, juce::MemoryBlock&, unsigned int, juce::MemoryBlock&, unsigned int* replyLength,
                            unsigned char*) override
    {
        *replyLength = 0;
    }
    void XudpMessageHandler(juce::MemoryBlock& message, unsigned int length, unsigned char*) override
    {
        if (length > 0 && static_cast<const unsigned char*>(message.getData())[length - 1] == '\r')
            arrivals.arrived();
    }

private:
    ArrivalCounter& arrivals;
};

// The baseline: one thread that waits with poll (20 ms, as the server) and reads with recvfrom.
class PlainReceiver
{
public:
    explicit PlainReceiver(ArrivalCounter& counter) : arrivals(counter)
    {
        handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { receive(); });
    }
    ~PlainReceiver()
    {
        stopping = true;
        worker.join();
        ::close(handle);
    }

    int port = 0;

private:
    void receive()
    {
        unsigned char buffer[2048];
        while (!stopping)
        {
            pollfd entry { handle, POLLIN, 0 };
            if (::poll(&entry, 1, 20) != 1)
                continue;
            sockaddr_in sender {};
            socklen_t senderLength = sizeof(sender);
            const auto count = ::recvfrom(handle, buffer, sizeof(buffer), MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&sender), &senderLength);
            if (count > 0 && buffer[count - 1] == '\r')
                arrivals.arrived();
        }
    }

    ArrivalCounter& arrivals;
    int handle = -1;
    std::atomic<bool> stopping { false };
    std::thread worker;
};

void runBursts(benchmark::State& state, ArrivalCounter& arrivals, int port)
{
    const int burst = (int) state.range(0);
    BurstSender sender(port);
    long lost = 0;
    for (auto _ : state)
    {
        arrivals.expect(burst);
        sender.send(burst);
        lost += arrivals.waitForBurst(burst);
    }
    state.SetItemsProcessed(state.iterations() * burst);
    state.counters["lost"] = (double) lost;
}
} // namespace

static void XUDPKaltorServer_BurstDelivered(benchmark::State& state)
{
    // No tick in a benchmark: processors are not retired meanwhile.
    XNetworkTimerManager::XgetInstance();
    XNetworkTimerManager::XshutdownInstance();

    ArrivalCounter arrivals;
    CountingListener listener(arrivals);
    bool ok = false;
    XUDPKaltorServer server(0, ok);
    if (!ok)
    {
        state.SkipWithError("cannot bind");
        return;
    }
    server.serverListeners.add(&listener);
    server.startThread();
    runBursts(state, arrivals, server.port);
    state.counters["dropped"] = (double) server.droppedFrames.load();
    {
        const juce::ScopedLock guard(server.serverLock);
        state.counters["processors"] = server.processors.size();
    }
    server.XstopServer();
    server.XstopThread(-1);
    XNetworkThreadCleanupManager::XshutdownInstance();
}
BENCHMARK(XUDPKaltorServer_BurstDelivered)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void XUDPPlainRecvfrom_Burst(benchmark::State& state)
{
    ArrivalCounter arrivals;
    PlainReceiver receiver(arrivals);
    runBursts(state, arrivals, receiver.port);
}
BENCHMARK(XUDPPlainRecvfrom_Burst)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
