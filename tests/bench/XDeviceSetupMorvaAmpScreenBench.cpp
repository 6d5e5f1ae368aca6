// The amplifier screen's one-second poll against a simulated QVL I/O unit of model "MORVA-AMP" on
// loopback, side by side with a plain baseline in the same run:
// - the screen shown in a window and bound to the unit for 60 s: each tick queues the amplifier
//   read on a pooled proxy thread, the unit answers, the status-flag notification refreshes the
//   screen on the message thread;
// - the proxy's amplifier read alone, queued by a plain one-second timer for 60 s.
// Both report the process's CPU time over the interval (the simulated unit runs in the process in
// both) and the reads the unit answered. DZ_BENCH_POLL_SECONDS shortens the interval. Run inside
// a network namespace under a display:
//   bash scripts/bench.sh --benchmark_filter=MorvaAmp
#include <benchmark/benchmark.h>

#include <thread>
#include <time.h>

#include "gui/dialog/XDeviceSetupMorvaAmpScreen.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "net/XKaltorService.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XKaltorDSPDeviceModel.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
double xprocessCPUSeconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return (double) time.tv_sec + (double) time.tv_nsec * 1e-9;
}

int xpollSeconds()
{
    const int seconds = juce::SystemStats::getEnvironmentVariable("DZ_BENCH_POLL_SECONDS", "60").getIntValue();
    return seconds > 0 ? seconds : 60;
}

/** The simulated unit with its amplifier state, the service's client side, and a QVL proxy and
    physical device of the unit, online. */
struct XAmpBench
{
    XAmpBench()
    {
        XGUIConstant::XinitializeConstant();
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        service.deviceControlPort = model.device.port;
        service.XstartClient();
        {
            std::lock_guard<std::mutex> guard(model.lock);
            for (const char* key : { "InStatus", "Out1Status", "Out2Status", "Out3Status", "Out4Status", "Out1Config",
                                     "Out2Config", "Out3Config", "Out4Config", "TestTone", "TestVol", "StartTest",
                                     "InPower", "Standby", "MasterMute", "Ch1Mute", "Ch2Mute", "Ch3Mute", "Ch4Mute" })
                model.numeric[std::string("/CPU/MORVA-AMP/") + key] = "2";
            for (const char* key : { "MicName", "Ch1Name", "Ch2Name", "Ch3Name", "Ch4Name" })
                model.strings[std::string("/CPU/MORVA-AMP/") + key] = "Stage";
        }
        auto* id = new XKaltorDeviceID();
        id->deviceID = XKaltorService::C_noUpdateDeviceID;
        id->name = "Amp 1";
        id->modelName = "MORVA-AMP";
        id->ipText = "127.0.0.1";
        id->controlPort = (uint32_t) model.device.port;
        proxy = std::make_unique<XKaltorQVLIODeviceProxy>(id);
        proxy->XsetProxyOnlineStatus(true);
        device = std::make_unique<XKaltorQVLIOPhysicalDevice>(proxy.get());
        device->XobjectInitialize();
    }
    ~XAmpBench()
    {
        while (proxy->XgetPendingCommandCount() > 0)
            std::this_thread::yield();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        XProxyProcessorPool::XdeleteInstance();
        device.reset();
        proxy.reset();
        XPhysicalDeviceManager::XdeleteInstance();
        service.XstopClient();
        service.deviceControlPort = XKaltorService::C_controlPort;
    }
    int reads()
    {
        int n = 0;
        for (const auto& frame : model.frames())
            if (frame.find("/CPU/MORVA-AMP/InStatus") != std::string::npos && frame.rfind("\x1bGet", 0) == 0)
                ++n;
        return n;
    }
    /** Runs the message loop for the interval; the process's CPU seconds meanwhile. */
    double runFor(int seconds)
    {
        const double start = xprocessCPUSeconds();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) seconds * 1000u;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        return xprocessCPUSeconds() - start;
    }

    XTestAppFolder folder;
    XKaltorService& service = XKaltorService::C_Singleton;
    XKaltorDSPDeviceModel model;
    std::unique_ptr<XKaltorQVLIODeviceProxy> proxy;
    std::unique_ptr<XKaltorQVLIOPhysicalDevice> device;
};

/** Queues the proxy's amplifier read each tick, as the screen's poll does. */
struct XPlainPoll : juce::Timer
{
    explicit XPlainPoll(XKaltorQVLIODeviceProxy& p) : proxy(p) {}
    void timerCallback() override { proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_AMPLIFIER_INFO); }
    XKaltorQVLIODeviceProxy& proxy;
};

void MorvaAmpScreenPoll60s(benchmark::State& state)
{
    XAmpBench bench;
    auto screen = std::make_unique<XDeviceSetupMorvaAmpScreen>();
    screen->setBounds(0, 0, 588, 530);
    screen->addToDesktop(0);
    screen->setVisible(true);
    double cpu = 0.0;
    for (auto _ : state)
    {
        screen->XactivateScreen(bench.device.get());
        cpu = bench.runFor(xpollSeconds());
        screen->XdeActivateScreen();
    }
    if (screen->channelName[0] != "Stage")
        state.SkipWithError("the amplifier state did not reach the screen");
    screen.reset();
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["reads"] = bench.reads();
}

void MorvaAmp_ProxyReadAlone60s(benchmark::State& state)
{
    XAmpBench bench;
    XPlainPoll poll(*bench.proxy);
    double cpu = 0.0;
    for (auto _ : state)
    {
        // The screen asks once on activation, then every second.
        poll.timerCallback();
        poll.startTimer(XDeviceSetupMorvaAmpScreen::C_pollMilliseconds);
        cpu = bench.runFor(xpollSeconds());
        poll.stopTimer();
    }
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["reads"] = bench.reads();
}
} // namespace

BENCHMARK(MorvaAmp_ProxyReadAlone60s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MorvaAmpScreenPoll60s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
