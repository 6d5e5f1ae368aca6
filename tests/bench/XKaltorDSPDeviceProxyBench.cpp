// The Kaltor DSP device proxy against a simulated Kaltor DSP device on loopback, each side by side
// with a plain baseline in the same run:
// - a 1 MiB current-value block applied to 10,000 value proxies (download, walk, one value per
//   proxy through the value-proxy manager) against the raw download of the same bytes;
// - 8 MiB of firmware staged (uploaded in chunks, read back, compared) against a plain socket copy
//   of the same bytes there and back.
// Run inside a network namespace:
//   /work/shared/tools/isolated build/tests/dozad_bench --benchmark_filter=KaltorDSP
#include <benchmark/benchmark.h>

#include <poll.h>
#include <thread>

#include "tests/support/XKaltorDSPDeviceModel.h"
#include "tests/support/XLoopbackSockets.h"
#include "tests/support/XTestAppFolder.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorFirmwareStaging.h"
#include "net/XKaltorService.h"
#include "proxy/XProxyProcessorPool.h"

namespace
{
constexpr unsigned long long C_deviceID = 0x001A2B3C4D77ULL;
constexpr int C_valueProxies = 10000;
constexpr size_t C_blockSize = 1048576 - 64;
constexpr size_t C_firmwareSize = 8u << 20;

/** The simulated device, the service's client side and a Kaltor DSP proxy of the device. */
struct Bench
{
    Bench()
    {
        service.deviceControlPort = model.device.port;
        service.XstartClient();
        auto* id = new XKaltorDeviceID();
        id->deviceID = C_deviceID;
        id->ipText = "127.0.0.1";
        id->controlPort = (uint32_t) model.device.port;
        id->updatePort = (uint32_t) model.update.port;
        proxy = std::make_unique<XKaltorDSPDeviceProxy>(id);
        address = proxy->XcopyDeviceID();
    }
    ~Bench()
    {
        XProxyProcessorPool::XdeleteInstance();
        proxy.reset();
        XDSPProxyManager::XdeleteInstance();
        service.XstopClient();
        service.deviceControlPort = XKaltorService::C_controlPort;
    }

    XTestAppFolder folder;
    XKaltorService& service = XKaltorService::C_Singleton;
    XKaltorDSPDeviceModel model;
    std::unique_ptr<XKaltorDSPDeviceProxy> proxy;
    std::unique_ptr<XDeviceID> address;
};

/** 10,000 value proxies held, and the device's current-value block of one value each, padded with
    leading zeros to C_blockSize bytes. */
void fillValues(Bench& bench)
{
    std::string block;
    for (int i = 0; i < C_valueProxies; ++i)
    {
        juce::String target = XDSPDormekParameterID::XgenerateProtocolTargetString(
            KALTOR_PROCESS_DSP, "GAIN", (unsigned short) (i / 16 + 1), 2, (unsigned char) (i % 16), 0, 1);
        XDSPDormekParameterID id;
        id.dspType = DORMEK_DSP_TYPE_KALTOR;
        id.XsetDevicePhysicalID(C_deviceID);
        id.XdecodeParameterFromControlString(target);
        id.XregenerateProxyKey();
        XDSPProxyManager::XgetInstance()->XholdDSPProxyObject((long long) C_deviceID, &id);
        const size_t room = C_blockSize / C_valueProxies - (size_t) target.length() - 2;
        const std::string value = std::to_string(i);
        block += (block.empty() ? "" : ";") + target.toStdString() + ":" + std::string(room - value.size(), '0') + value;
    }
    block.resize(C_blockSize - 1, '0'); // the last value takes the rest
    block += "\r";
    std::lock_guard<std::mutex> guard(bench.model.lock);
    bench.model.currentValues = block;
}

void KaltorDSPRawCurrentValueDownload(benchmark::State& state)
{
    Bench bench;
    fillValues(bench);
    juce::HeapBlock<unsigned char> buffer(XKaltorDSPDeviceProxy::C_valueBufferSize);
    for (auto _ : state)
    {
        unsigned int length = XKaltorDSPDeviceProxy::C_valueBufferSize;
        if (!XKaltorService::XreadDeviceCurrentDSPValue(bench.address.get(), buffer.get(), length))
            state.SkipWithError("download failed");
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) C_blockSize);
}

void KaltorDSPCurrentValueBlockApplied(benchmark::State& state)
{
    Bench bench;
    fillValues(bench);
    const int behaviour = XKaltorDSPDeviceProxy::C_proxyBehaviour.exchange(0);
    for (auto _ : state)
        if (!bench.proxy->XupdateAllDSPValueFromNetwork())
            state.SkipWithError("value read failed");
    XKaltorDSPDeviceProxy::C_proxyBehaviour = behaviour;
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) C_blockSize);
    state.counters["valueProxies"] = C_valueProxies;
}

/** Sends the bytes to a loopback echo and reads them back: the same bytes there and back. */
void KaltorDSPPlainSocketCopy(benchmark::State& state)
{
    std::string firmware(C_firmwareSize, '\0');
    for (size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = (char) (i * 7);
    int port = 0;
    const int listener = XlistenOnLoopback(port, 1);
    const int client = XconnectToLoopback(port);
    const int server = ::accept(listener, nullptr, nullptr);
    std::atomic<bool> stop { false };
    std::thread echo([&] {
        std::vector<char> chunk(1 << 16);
        while (!stop)
        {
            pollfd entry { server, POLLIN, 0 };
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            const auto n = ::recv(server, chunk.data(), chunk.size(), 0);
            if (n <= 0)
                return;
            for (ssize_t sent = 0; sent < n;)
            {
                const auto m = ::send(server, chunk.data() + sent, (size_t) (n - sent), MSG_NOSIGNAL);
                if (m <= 0)
                    return;
                sent += m;
            }
        }
    });
    std::string back(C_firmwareSize, '\0');
    for (auto _ : state)
    {
        std::thread writer([&] {
            for (size_t sent = 0; sent < firmware.size();)
            {
                const auto n = ::send(client, firmware.data() + sent, firmware.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                sent += (size_t) n;
            }
        });
        for (size_t got = 0; got < back.size();)
        {
            const auto n = ::recv(client, &back[got], back.size() - got, 0);
            if (n <= 0)
                break;
            got += (size_t) n;
        }
        writer.join();
        benchmark::DoNotOptimize(back == firmware);
    }
    stop = true;
    echo.join();
    ::close(client);
    ::close(server);
    ::close(listener);
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) C_firmwareSize);
}

void KaltorDSPFirmwareStagedAndReadBack(benchmark::State& state)
{
    Bench bench;
    juce::MemoryBlock firmware(C_firmwareSize);
    for (size_t i = 0; i < firmware.getSize(); ++i)
        static_cast<char*>(firmware.getData())[i] = (char) (i * 7);
    for (auto _ : state)
    {
        std::vector<XKaltorFirmwareStaging::XImage> images;
        images.push_back({ "/root/tmp/Firmware.zip", &firmware, "CPU FW Validation error at positoin :", {} });
        if (!XKaltorFirmwareStaging::XstageAndCompare(bench.address.get(), images, "bench: "))
            state.SkipWithError("staging failed");
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) C_firmwareSize);
}
} // namespace

BENCHMARK(KaltorDSPRawCurrentValueDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KaltorDSPCurrentValueBlockApplied)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KaltorDSPPlainSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KaltorDSPFirmwareStagedAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
