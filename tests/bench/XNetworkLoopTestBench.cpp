// The network screen's loop test against a simulated device on the contained interface: every
// probe built by the device's proxy and broadcast by the Kaltor service on the chosen interface,
// answered by the device, read by the service's UDP server and counted into the proxy's reply
// histogram through the proxy manager, the next probe sent by the proxy's tick step once the
// answer is in; side by side with a plain sendto/recvfrom loop of the same frames between two
// sockets over the same interface. Run inside the test namespace (scripts/bench.sh does):
//   bash scripts/bench.sh --benchmark_filter=LoopTest
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XDatagramSocket.h"
#include "net/XKaltorService.h"
#include "proxy/XKaltorDeviceProxy.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "proxy/XProxyCommandType.h"
#include "tests/bench/XBenchPanelIdentity.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XKaltorWireFrames.h"

namespace
{
using kaltor_wire::stringFrame;

constexpr int C_packets = 1000;
const char* const C_interface = "198.51.100.2";
const std::string C_panelMac = "02-D0-7A-00-00-01";
const std::string C_deviceMac = "02-D0-7A-00-00-77";

bool haveContainedInterface() { return XDatagramSocket::XinterfaceBroadcastAddress(C_interface).isNotEmpty(); }

void installPanel()
{
    const unsigned char ip[4] = { 198, 51, 100, 2 };
    const unsigned char mask[4] = { 255, 255, 255, 0 };
    XinstallBenchPanel(C_panelMac, ip, mask);
    XSystemSetting::C_Singleton.networkInterfaces = { C_interface };
}

/** The device: answers every test probe that reaches its port with the test response. */
class XLoopDevice
{
public:
    explicit XLoopDevice(int answerPort) : socket(XKaltorService::C_udpPort)
    {
        const std::string answer = stringFrame("Run", { { "/Int/SrcMac", C_deviceMac },
                                                        { "/Int/DestMac", C_panelMac },
                                                        { "/Int/UdpTestResp", "1" } });
        thread = std::thread([this, answer, answerPort] {
            std::string probe;
            while (!stop.load())
                if (socket.receive(probe, 50) && probe.find("/Int/UdpTest:") != std::string::npos)
                    socket.sendTo(answer, answerPort, C_interface);
        });
    }
    ~XLoopDevice()
    {
        stop = true;
        thread.join();
    }
    bool bound() const { return socket.bound; }

private:
    XDatagramPeer socket;
    std::atomic<bool> stop { false };
    std::thread thread;
};

bool waitFor(const std::atomic<int>& counter, int atLeast)
{
    for (int spins = 0; spins < 2000000; ++spins)
    {
        if (counter.load() >= atLeast)
            return true;
        std::this_thread::yield();
    }
    return false;
}

void NetworkLoopTest(benchmark::State& state)
{
    if (!haveContainedInterface())
    {
        state.SkipWithError("no contained interface 198.51.100.2 (run inside the test namespace)");
        return;
    }
    installPanel();
    proxy_test::TestModels models;
    models.add("KLT-Loop-Bench", 300011);
    auto& service = XKaltorService::C_Singleton;
    auto* manager = XKaltorDeviceProxyManager::XgetInstance();
    service.controlServerPort = service.updateServerPort = service.groupServerPort = service.udpServerPort = 0;
    service.XaddDeviceServiceListener(manager);
    service.XstartClient();
    service.XstartService();

    unsigned char mac[6] = {};
    XUtility::XconvertStringToMacAddress(C_deviceMac, mac);
    const auto key = (long long) XDeviceID::XdeviceIDFromMac(mac);
    bool duplicate = false, isNew = false, requestInfo = false;
    manager->XDeviceHeartBeatReceived((unsigned long long) key, duplicate, isNew, requestInfo);
    manager->XNewDeviceHeartBeatReceived((unsigned long long) key, "KLT-Loop-Bench", "198.51.100.7", "198.51.100.1",
                                         "255.255.255.0", false);
    auto* proxy = manager->XgetDeviceProxy(key);
    XLoopDevice device(service.XgetUDPServerPort());
    if (proxy == nullptr)
        state.SkipWithError("no proxy for the device");
    else if (!device.bound())
        state.SkipWithError("the device's port is taken");
    else
        for (auto _ : state)
        {
            proxy->XperformRemoteCommand(PROXY_CMD_UDP_TEST_ON_INTERFACE, juce::var(C_interface));
            for (int i = 1; i <= C_packets; ++i)
            {
                if (!waitFor(proxy->repliesReceived, i))
                {
                    state.SkipWithError("a probe went unanswered");
                    break;
                }
                if (i < C_packets)
                    proxy->XtimerCallback(); // the tick's step: the next probe
            }
            proxy->XperformRemoteCommand(PROXY_CMD_END_UDP_TEST);
        }
    state.SetItemsProcessed(state.iterations() * C_packets);

    service.XremoveDeviceServiceListener(manager);
    service.XstopService();
    service.XstopClient();
    XKaltorDeviceProxyManager::XdeleteInstance();
    XSystemSetting::C_Singleton.systemDevice.reset();
    XSystemSetting::C_Singleton.networkInterfaces.clear();
}

/** The same frames between two plain sockets: a probe broadcast on the interface to the device's
    port, the answer sent back to the sender's port. */
void PlainLoopTest(benchmark::State& state)
{
    if (!haveContainedInterface())
    {
        state.SkipWithError("no contained interface 198.51.100.2 (run inside the test namespace)");
        return;
    }
    const std::string probe = stringFrame("Run", { { "/Int/SrcMac", C_panelMac }, { "/Int/DestMac", C_deviceMac },
                                                   { "/Int/UdpTest", "1" } });
    const std::string broadcast = XDatagramSocket::XinterfaceBroadcastAddress(C_interface).toStdString();
    XDatagramPeer panel;
    std::atomic<int> answered { 0 };
    {
        XLoopDevice device(panel.port);
        std::thread reader([&] {
            std::string answer;
            while (answered.load() >= 0)
                if (panel.receive(answer, 50))
                    ++answered;
        });
        for (auto _ : state)
        {
            answered = 0;
            for (int i = 1; i <= C_packets; ++i)
                if (!panel.sendTo(probe, XKaltorService::C_udpPort, broadcast.c_str()) || !waitFor(answered, i))
                {
                    state.SkipWithError("a probe went unanswered");
                    break;
                }
        }
        answered = -1000000;
        reader.join();
    }
    state.SetItemsProcessed(state.iterations() * C_packets);
}
} // namespace

BENCHMARK(NetworkLoopTest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainLoopTest)->Unit(benchmark::kMillisecond)->UseRealTime();
