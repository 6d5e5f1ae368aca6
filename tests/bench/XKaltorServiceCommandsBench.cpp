// The Kaltor service as the client of a simulated device on loopback, each side by side with a
// plain socket exchange of the same frames (one blocking socket, send and recv, no pool):
//   - one parameter write ("Set" and its "Ok"), against the plain exchange with a bare peer and
//     with the same simulated device;
//   - a multi-read of 1,000 parameters (50 "Get" requests of 20 targets; the service pauses 20 ms
//     after each batch, the plain exchange does not);
//   - an upload of 8 MiB in chunks of 1 MiB ("UploadFile" with the range, stuffed data, "Ok" per
//     chunk) against a plain copy of the same bytes with one reply per MiB.
// Run inside a network namespace:
//   unshare -r --net -- bash -c 'ip link set lo up && build/tests/dozad_bench --benchmark_filter=KaltorClient'
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/XKaltorDevicePeer.h"
#include "tests/bench/XBenchFramePeer.h"
#include "tests/support/XLoopbackSockets.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"

namespace
{
const std::string ESC = "\x1b";
const std::string okFrame = ESC + "Ok \r";
constexpr int C_parameters = 1000;
constexpr unsigned int C_uploadBytes = 8u * 1048576u;

/** Answers requests "Ok" (a "Get" with one value per target) and keep-alives with status 32. */
std::string answer(const std::string& frame)
{
    if (frame.rfind(ESC + "KeepAlive ", 0) == 0)
        return ESC + "KeepAlive /Sys/Status:32\r";
    if (frame.rfind(ESC + "Get ", 0) != 0)
        return okFrame;
    std::string reply = ESC + "Ok ";
    const std::string body = frame.substr(5, frame.size() - 6);
    size_t position = 0;
    while (position < body.size())
    {
        auto end = body.find(';', position);
        if (end == std::string::npos)
            end = body.size();
        reply += (position > 0 ? ";" : "") + body.substr(position, end - position) + "0";
        position = end + 1;
    }
    return reply + "\r";
}

void pointAt(XKaltorDeviceID& device, int port)
{
    device.deviceID = 0x001A2B3C4D5EULL;
    device.ipText = "127.0.0.1";
    device.controlPort = (uint32_t) port;
    device.updatePort = (uint32_t) port;
}


/** The "Get" request frames of the multi-read, as the service builds them. */
std::vector<std::string> multiReadFrames()
{
    std::vector<std::string> frames;
    for (int first = 0; first < C_parameters; first += XKaltorService::C_multiReadBatch)
    {
        std::string frame = ESC + "Get ";
        for (int i = first; i < first + XKaltorService::C_multiReadBatch; ++i)
            frame += (i > first ? ";" : "") + std::string("/DSP/Mixer/1/0/0/") + std::to_string(i) + ":";
        frames.push_back(frame + "\r");
    }
    return frames;
}

/** Counts the values handed on. */
class CountingListener : public XKaltorDSPServiceListener
{
public:
    void XDSPKaltorDataUpdated(long long, long long, juce::String&) override { ++values; }
    void XObtainStartupSubscriptionList(long long, juce::Array<juce::String*>& targets) override { targets.clearQuick(); }
    int values = 0;
};
} // namespace

static void KaltorClient_ParameterWrite(benchmark::State& state)
{
    XKaltorDevicePeer device(answer);
    auto& service = XKaltorService::C_Singleton;
    service.XstartClient();
    XKaltorDeviceID id;
    pointAt(id, device.port);
    juce::String target = "/DSP/Gain/1/0/0/3";
    int value = 0;
    for (auto _ : state)
        if (!XKaltorService::XsendDSPWrite(&id, target, ++value % 100))
        {
            state.SkipWithError("write failed");
            break;
        }
    service.XstopClient();
}
BENCHMARK(KaltorClient_ParameterWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

namespace
{
/** The Set frame of the parameter write on one plain blocking socket to the peer, to its "Ok". */
template <class Peer>
void plainParameterWrites(benchmark::State& state, Peer& peer)
{
    const int handle = XconnectToLoopback(peer.port);
    int value = 0;
    for (auto _ : state)
        if (!XbenchExchange(handle, ESC + "Set /DSP/Gain/1/0/0/3:" + std::to_string(++value % 100) + "\r"))
        {
            state.SkipWithError("no reply");
            break;
        }
    ::close(handle);
}
} // namespace

static void KaltorClient_PlainParameterWrite(benchmark::State& state)
{
    XBenchFramePeer peer(okFrame);
    plainParameterWrites(state, peer);
}
BENCHMARK(KaltorClient_PlainParameterWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/** The same plain exchange with the simulated device the service writes to, so that the two differ
    only in the client's side. */
static void KaltorClient_PlainParameterWriteToTheSameDevice(benchmark::State& state)
{
    XKaltorDevicePeer device(answer);
    plainParameterWrites(state, device);
}
BENCHMARK(KaltorClient_PlainParameterWriteToTheSameDevice)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void KaltorClient_MultiRead1000(benchmark::State& state)
{
    XKaltorDevicePeer device(answer);
    auto& service = XKaltorService::C_Singleton;
    CountingListener listener;
    service.XaddDSPServiceListener(&listener);
    service.XstartClient();
    XKaltorDeviceID id;
    pointAt(id, device.port);
    juce::OwnedArray<XDSPDormekParameterID> owned;
    juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> parameters;
    for (int i = 0; i < C_parameters; ++i)
    {
        auto* parameter = owned.add(new XDSPDormekParameterID());
        parameter->dspType = DORMEK_DSP_TYPE_KALTOR;
        parameter->controlString = "/DSP/Mixer/1/0/0/" + juce::String(i);
        parameters.add(parameter);
    }
    for (auto _ : state)
        if (!XKaltorService::XsendDeviceDSPMultipleRead(&id, parameters))
        {
            state.SkipWithError("read failed");
            break;
        }
    state.counters["values"] = (double) listener.values / (double) state.iterations();
    service.XstopClient();
    service.XremoveDSPServiceListener(&listener);
}
BENCHMARK(KaltorClient_MultiRead1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void KaltorClient_PlainMultiRead1000(benchmark::State& state)
{
    // One fixed reply of the size of a 20-value answer.
    const auto frames = multiReadFrames();
    XBenchFramePeer peer(answer(frames.front()));
    const int handle = XconnectToLoopback(peer.port);
    for (auto _ : state)
        for (const auto& frame : frames)
            if (!XbenchExchange(handle, frame))
            {
                state.SkipWithError("no reply");
                break;
            }
    ::close(handle);
}
BENCHMARK(KaltorClient_PlainMultiRead1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void KaltorClient_Upload8MiB(benchmark::State& state)
{
    XKaltorDevicePeer device(answer);
    auto& service = XKaltorService::C_Singleton;
    service.XstartClient();
    XKaltorDeviceID id;
    pointAt(id, device.port);
    std::string bytes(C_uploadBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (char) ((i * 131) >> 3);
    juce::String name = "/root/tmp/Firmware.zip";
    for (auto _ : state)
        if (!XKaltorService::XloadDeviceFile(&id, name, reinterpret_cast<unsigned char*>(&bytes[0]), C_uploadBytes))
        {
            state.SkipWithError("upload failed");
            break;
        }
    state.SetBytesProcessed((int64_t) state.iterations() * C_uploadBytes);
    service.XstopClient();
}
BENCHMARK(KaltorClient_Upload8MiB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

static void KaltorClient_PlainCopy8MiB(benchmark::State& state)
{
    XBenchFramePeer peer(okFrame);
    const int handle = XconnectToLoopback(peer.port);
    // The same bytes in 1 MiB pieces, each closed by a CR that the peer answers.
    const std::string chunk(1048576, 'a');
    const std::string piece = chunk + "\r";
    for (auto _ : state)
        for (unsigned int sent = 0; sent < C_uploadBytes; sent += 1048576)
            if (!XbenchExchange(handle, piece))
            {
                state.SkipWithError("no reply");
                break;
            }
    state.SetBytesProcessed((int64_t) state.iterations() * C_uploadBytes);
    ::close(handle);
}
BENCHMARK(KaltorClient_PlainCopy8MiB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
