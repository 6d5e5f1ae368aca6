// Value reads of the Brivanta DSP device proxy from a simulated device on loopback, each beside a
// plain baseline in the same run: the full read (the 20992-byte current-value block in 512-byte
// segments, applied to 4094 value proxies) against the raw transfer of the same block, and the
// partial read of 1000 parameters (15 multi-reads, values handed to the value proxies) against the
// same 15 exchanges with nobody listening to the values.
#include <benchmark/benchmark.h>

#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "net/XBrivantaService.h"
#include "proxy/XDSPProxyManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/proxy/XBrivantaDSPTestSupport.h"
#include "tests/proxy/XBrivantaDeviceRecord.h"
#include "tests/support/XTestAppFolder.h"

using namespace brivanta_test;

namespace
{
/** The service's clients aimed at a simulated device holding a design of the given size. */
struct BenchDevice
{
    explicit BenchDevice(int parameters)
    {
        auto& s = XBrivantaService::C_Singleton;
        previousPort = s.deviceTCPPort;
        s.XstartClient();
        s.deviceTCPPort = device.peer.listener.port;
        installDesign(device, parameters, {}, randomBytes(1024, 3));
    }
    ~BenchDevice()
    {
        auto& s = XBrivantaService::C_Singleton;
        s.XstopClient();
        s.deviceTCPPort = previousPort;
    }
    XTestAppFolder folder;
    SimulatedDevice device;
    int previousPort = 0;
};

/** A proxy in step with the device (netlist read), its value proxies made by a first read. */
std::unique_ptr<XBrivantaDSPDeviceProxy> proxyInStep(XKaltorDeviceDefinition& definition)
{
    auto proxy = std::make_unique<XBrivantaDSPDeviceProxy>(deviceRecord());
    proxy->XsetDeviceDefinitionCache(&definition);
    proxy->XperformRemoteCommand(PROXY_CMD_DEVICE_ONLINE);
    return proxy;
}

void finish(std::unique_ptr<XBrivantaDSPDeviceProxy>& proxy)
{
    XProxyProcessorPool::XdeleteInstance();
    proxy.reset();
    XBrivantaService::C_Singleton.XremoveDSPServiceListener(XDSPProxyManager::XgetInstance());
    XDSPProxyManager::XdeleteInstance();
}

void BM_FullValueReadAppliedTo4094ValueProxies(benchmark::State& state)
{
    BenchDevice bench(4094);
    XKaltorDeviceDefinition definition;
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = 0;
    auto proxy = proxyInStep(definition);
    if (proxy->XgetHeldValueProxyCount() != 4094)
        state.SkipWithError("the design did not reach the value proxies");
    for (auto _ : state)
        benchmark::DoNotOptimize(proxy->XupdateAllDSPValueFromNetwork());
    state.SetItemsProcessed(state.iterations() * 4094);
    finish(proxy);
}
BENCHMARK(BM_FullValueReadAppliedTo4094ValueProxies)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RawTransferOfTheValueBlock(benchmark::State& state)
{
    BenchDevice bench(4094);
    auto device = std::unique_ptr<XBrivantaDeviceID>(deviceRecord());
    std::vector<unsigned char> block(XBrivantaDSPDeviceProxy::C_valueBlockSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(XBrivantaService::XreadPresetDataFromDevice(
            device.get(), XBrivantaDSPDeviceProxy::C_currentValuePreset, block.data(), (juce::uint32) block.size()));
    state.SetItemsProcessed(state.iterations() * 4094);
}
BENCHMARK(BM_RawTransferOfTheValueBlock)->UseRealTime()->Unit(benchmark::kMillisecond);

/** 1000 value proxies of the device held as widgets would hold them. */
void holdParameters(int count)
{
    const Bytes netlist = netlistBytes(count);
    auto* manager = XDSPProxyManager::XgetInstance();
    for (int i = 0; i < count; ++i)
    {
        auto id = parameterAt(netlist, deviceKey(), (unsigned int) i);
        manager->XholdDSPProxyObject((long long) deviceKey(), &id);
    }
}

void BM_PartialReadOf1000Parameters(benchmark::State& state)
{
    BenchDevice bench(1000);
    XKaltorDeviceDefinition definition;
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = 1;
    XBrivantaService::C_Singleton.XaddDSPServiceListener(XDSPProxyManager::XgetInstance());
    holdParameters(1000);
    auto proxy = std::make_unique<XBrivantaDSPDeviceProxy>(deviceRecord());
    proxy->XsetDeviceDefinitionCache(&definition);
    for (auto _ : state)
        benchmark::DoNotOptimize(proxy->XupdateAllDSPValueFromNetwork());
    state.SetItemsProcessed(state.iterations() * 1000);
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = 0;
    finish(proxy);
}
BENCHMARK(BM_PartialReadOf1000Parameters)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RawMultiReadsOf1000Parameters(benchmark::State& state)
{
    BenchDevice bench(1000);
    const Bytes netlist = netlistBytes(1000);
    std::vector<XDSPDormekParameterID> ids;
    for (int i = 0; i < 1000; ++i)
        ids.push_back(parameterAt(netlist, deviceKey(), (unsigned int) i));
    std::vector<XDSPDormekParameterID*> pointers;
    for (auto& id : ids)
        pointers.push_back(&id);
    auto device = std::unique_ptr<XBrivantaDeviceID>(deviceRecord());
    for (auto _ : state)
        for (size_t first = 0; first < pointers.size(); first += 70)
            benchmark::DoNotOptimize(XBrivantaService::XsendDSPReadCommand(
                device.get(), pointers.data() + first, (int) std::min<size_t>(70, pointers.size() - first)));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RawMultiReadsOf1000Parameters)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
