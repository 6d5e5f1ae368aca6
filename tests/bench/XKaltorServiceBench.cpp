// The device-information exchange of the Kaltor service over loopback (a "DevInfo" request frame
// in, the reply frame out, through the control server, its processor thread and the service),
// side by side with a plain TCP echo of frames of the same sizes (one thread, poll and recv, one
// send per frame); and the CPU time the service thread spends per second while it broadcasts
// its heartbeat, side by side with a thread that only sleeps in the same way. Run inside a
// network namespace:
//   unshare -r --net -- bash -c 'ip link set lo up && build/tests/dozad_bench --benchmark_filter=KaltorService'
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "tests/bench/XBenchFramePeer.h"
#include "tests/bench/XBenchPanelIdentity.h"
#include "tests/support/XLoopbackSockets.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XNetworkTimerManager.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"

namespace
{
const std::string request = std::string("\x1b") + "DevInfo /Int/SrcMac:00-1A-2B-3C-4D-5E" + '\0'
                            + ";/Int/DestMac:00-00-00-00-00-00" + '\0' + "\r";

/** A service with its device role on ports of the system's choice, for the device installed. */
void startService(XKaltorService& service)
{
    service.controlServerPort = service.updateServerPort = service.groupServerPort = service.udpServerPort = 0;
    service.XstartClient();
    service.XstartService();
}

void installOwnDevice()
{
    const unsigned char ip[4] = { 127, 0, 0, 1 };
    const unsigned char mask[4] = { 255, 0, 0, 0 };
    auto* device = XinstallBenchPanel("02-D0-7A-00-00-01", ip, mask);
    device->cardIDs[1] = 3;
    device->versions[1] = "1.0";
}

/** Sends the request and reads until the reply's CR; the reply's length, or -1. */
long roundTrip(int handle)
{
    if (::send(handle, request.data(), request.size(), MSG_NOSIGNAL) != (ssize_t) request.size())
        return -1;
    long total = 0;
    char buffer[4096];
    for (;;)
    {
        const auto n = ::recv(handle, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return -1;
        total += n;
        if (buffer[n - 1] == '\r')
            return total;
    }
}

/** CPU time of a thread so far, in nanoseconds. */
long long threadCPUNanoseconds(pthread_t thread)
{
    clockid_t clock;
    timespec time {};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &time) != 0)
        return -1;
    return (long long) time.tv_sec * 1000000000LL + time.tv_nsec;
}

/** A thread that only waits 1 s at a time, as the service thread does between its passes. */
class IdleThread : public XNetworkThread
{
public:
    IdleThread() : XNetworkThread("Bench Idle Thread", "Bench idle") {}
    ~IdleThread() override { XstopThread(-1); }

protected:
    void xrun() override
    {
        while (xpause(XKaltorService::C_heartbeatMilliseconds))
        {
        }
    }
};

/** Runs the thread for the seconds of one iteration and reports its CPU time per second. */
template <class Thread>
void measureThreadCPU(benchmark::State& state, Thread& thread)
{
    while (thread.getThreadId() == nullptr)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The thread's start-up is not part of its cost per second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    long long used = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        const auto before = threadCPUNanoseconds((pthread_t) thread.getThreadId());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const auto after = threadCPUNanoseconds((pthread_t) thread.getThreadId());
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        used += after - before;
    }
    state.counters["cpu_us_per_s"] = seconds > 0 ? (double) used / 1000.0 / seconds : 0.0;
}
} // namespace

static void XKaltorService_DeviceInfoExchange(benchmark::State& state)
{
    installOwnDevice();
    XKaltorService service;
    startService(service);
    const int handle = XconnectToLoopback(service.XgetControlServerPort());
    long replyBytes = 0;
    for (auto _ : state)
    {
        replyBytes = roundTrip(handle);
        if (replyBytes <= 0)
        {
            state.SkipWithError("no reply");
            break;
        }
    }
    state.counters["reply_bytes"] = (double) replyBytes;
    ::close(handle);
    service.XstopService();
    service.XstopClient();
}
BENCHMARK(XKaltorService_DeviceInfoExchange)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void XKaltorService_PlainEchoOfTheSameSizes(benchmark::State& state)
{
    installOwnDevice();
    // A reply of the size the service sends for the same device.
    XKaltorService sizing;
    sizing.XstartService();
    const auto frame = sizing.XgetDeviceInfoReplyFrame();
    sizing.XstopService();
    XBenchFramePeer peer(std::string(static_cast<const char*>(frame.getData()), frame.getSize()));
    const int handle = XconnectToLoopback(peer.port);
    for (auto _ : state)
        if (roundTrip(handle) <= 0)
        {
            state.SkipWithError("no reply");
            break;
        }
    state.counters["reply_bytes"] = (double) frame.getSize();
    ::close(handle);
}
BENCHMARK(XKaltorService_PlainEchoOfTheSameSizes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void XKaltorService_HeartbeatThreadCPU(benchmark::State& state)
{
    installOwnDevice();
    XKaltorService service;
    startService(service);
    service.startThread();
    measureThreadCPU(state, service);
    service.XstopService();
    service.XstopThread(10000);
    service.XstopClient();
}
BENCHMARK(XKaltorService_HeartbeatThreadCPU)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void XKaltorService_IdleThreadCPU(benchmark::State& state)
{
    IdleThread idle;
    idle.startThread();
    measureThreadCPU(state, idle);
    idle.XstopThread(10000);
}
BENCHMARK(XKaltorService_IdleThreadCPU)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
