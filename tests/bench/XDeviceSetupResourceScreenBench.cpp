// The resource screen against a simulated Kaltor DSP processor on loopback, side by side with a
// plain baseline in the same run:
// - 100 activations of the screen, each until the processor's figures have reached it (the read
//   queued on a pooled proxy thread, the processor's answer, the status-flag notification on the
//   message thread and the labels written);
// - 100 resource reads of the proxy alone, run on the calling thread.
// Run inside a network namespace:
//   bash scripts/bench.sh --benchmark_filter=ResourceScreen
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "net/XKaltorService.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XKaltorDSPDeviceModel.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
constexpr int C_activations = 100;

/** Counts the status-flag notifications a device sends its listeners. */
struct XStatusCounter : XPhysicalDeviceStatusListener
{
    void XdeviceStatusFlagChangedHandler(XComponent*) override { ++count; }
    int count = 0;
};

/** The simulated processor answering the resource read, the service's client side, and a Kaltor
    DSP proxy of the processor, online. */
struct XResourceBench
{
    XResourceBench()
    {
        service.deviceControlPort = model.device.port;
        service.XstartClient();
        {
            std::lock_guard<std::mutex> guard(model.lock);
            model.numeric = { { "/CPU/DMDA/Used/1", "11" },   { "/CPU/DMDA/Used/2", "12" },
                              { "/CPU/PMDA/Used/1", "21" },   { "/CPU/PMDA/Used/2", "22" },
                              { "/CPU/ExtMem/Used/1", "31" }, { "/CPU/ExtMem/Used/2", "32" },
                              { "/CPU/Temperature", "41" },   { "/CPU/DspErr/Write", "0" } };
        }
        auto* id = new XKaltorDeviceID();
        id->deviceID = XKaltorService::C_noUpdateDeviceID;
        id->name = "Rack 1";
        id->ipText = "127.0.0.1";
        id->controlPort = (uint32_t) model.device.port;
        proxy = std::make_unique<XKaltorDSPDeviceProxy>(id);
        proxy->XsetProxyOnlineStatus(true);
    }
    ~XResourceBench()
    {
        while (proxy->XgetPendingCommandCount() > 0)
            std::this_thread::yield();
        XProxyProcessorPool::XdeleteInstance();
        proxy.reset();
        service.XstopClient();
        service.deviceControlPort = XKaltorService::C_controlPort;
    }

    XTestAppFolder folder;
    XKaltorService& service = XKaltorService::C_Singleton;
    XKaltorDSPDeviceModel model;
    std::unique_ptr<XKaltorDSPDeviceProxy> proxy;
};

void ResourceScreenActivation100(benchmark::State& state)
{
    XResourceBench bench;
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    auto device = std::make_unique<XKaltorDSPPhysicalDevice>(bench.proxy.get());
    device->XobjectInitialize();
    XStatusCounter counter;
    device->XaddStatusListener(&counter);
    auto screen = std::make_unique<XDeviceSetupResourceScreen>();
    screen->setSize(588, 310);
    auto* messages = juce::MessageManager::getInstance();
    for (auto _ : state)
        for (int i = 0; i < C_activations; ++i)
        {
            const int before = counter.count;
            screen->XactivateScreen(device.get());
            // The read announces its figures before the proxy lets go of the command.
            while (bench.proxy->XgetPendingCommandCount() > 0)
                std::this_thread::yield();
            while (counter.count == before)
                messages->runDispatchLoopUntil(0);
        }
    if (screen->temperature.getText() != "41C")
        state.SkipWithError("the figures did not reach the screen");
    screen->XdeActivateScreen();
    device->XremoveStatusListener(&counter);
    screen.reset();
    device.reset();
    XPhysicalDeviceManager::XdeleteInstance();
    state.counters["activations"] = C_activations;
}

void ResourceScreen_ProxyReadAlone100(benchmark::State& state)
{
    XResourceBench bench;
    for (auto _ : state)
        for (int i = 0; i < C_activations; ++i)
            if (!bench.proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_RESOURCE_USAGE))
                state.SkipWithError("resource read failed");
    state.counters["reads"] = C_activations;
}
} // namespace

BENCHMARK(ResourceScreen_ProxyReadAlone100)->Unit(benchmark::kMillisecond);
BENCHMARK(ResourceScreenActivation100)->Unit(benchmark::kMillisecond);
