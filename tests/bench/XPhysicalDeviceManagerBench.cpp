// 1,000 device proxies added to the physical-device registry and removed again in one burst, the
// device list file written when the burst has passed, against inserting and erasing the same keys in
// a plain map and writing the list once. The file lives in a temporary application folder. Run (no sockets):
//   build/tests/dozad_bench --benchmark_filter=PhysicalDeviceRegistry
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <vector>

#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "ids/XDanteDeviceID.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XDanteDeviceProxy.h"

namespace
{
constexpr int C_proxies = 1000;

/** Points the settings at a temporary folder for the life of one benchmark. */
struct BenchFolder
{
    BenchFolder()
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        previous = XSystemSetting::C_Singleton.applicationFolder;
        folder.createDirectory();
        XSystemSetting::C_Singleton.applicationFolder = folder.getFullPathName();
    }
    ~BenchFolder()
    {
        XSystemSetting::C_Singleton.applicationFolder = previous;
        folder.deleteRecursively();
    }
    juce::File folder { juce::File::createTempFile("dozad-bench") };
    juce::String previous;
};

std::vector<std::unique_ptr<XDanteDeviceProxy>> xmakeProxies()
{
    std::vector<std::unique_ptr<XDanteDeviceProxy>> proxies;
    for (int i = 0; i < C_proxies; ++i)
    {
        auto* record = new XDanteDeviceID();
        record->deviceID = 0x0100000000000000ULL + (juce::uint64) i;
        record->name = "Stage box " + juce::String(i);
        record->modelName = "Box";
        proxies.push_back(std::make_unique<XDanteDeviceProxy>(record));
    }
    return proxies;
}
} // namespace

static void PhysicalDeviceRegistry_AddRemoveBurst(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchFolder folder;
    auto proxies = xmakeProxies();
    for (auto _ : state)
    {
        auto* registry = XPhysicalDeviceManager::XgetInstance();
        for (auto& proxy : proxies)
            registry->XproxyAddedHandler(proxy.get());
        if (registry->XgetDeviceCount() != C_proxies)
            state.SkipWithError("not every proxy became a device");
        for (auto& proxy : proxies)
            registry->XproxyRemovedHandler(proxy.get());
        XPhysicalDeviceManager::XdeleteInstance();
    }
}
BENCHMARK(PhysicalDeviceRegistry_AddRemoveBurst)->Unit(benchmark::kMillisecond)->Iterations(2);

static void PhysicalDeviceRegistry_PlainMapAndOneWriteBaseline(benchmark::State& state)
{
    BenchFolder folder;
    auto proxies = xmakeProxies();
    const juce::File target = folder.folder.getChildFile("Devices.xml");
    for (auto _ : state)
    {
        std::map<juce::int64, XDanteDeviceProxy*> map;
        for (auto& proxy : proxies)
            map[(juce::int64) proxy->XgetDeviceKey()] = proxy.get();
        const bool written = XXMLUtility::XsafeSave(
            target,
            [&map](juce::FileOutputStream* stream) {
                bool ok = XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_SETTINGS) && XXMLUtility::XappendText(stream, "\n<DEVICES>");
                for (auto& [key, proxy] : map)
                    ok = ok && proxy->XcopyDeviceID()->XupdateDeviceIDXML(stream);
                return ok && XXMLUtility::XappendText(stream, "\n</DEVICES>") && XXMLUtility::XwriteXMLFooter(stream);
            },
            true);
        if (!written)
            state.SkipWithError("the list was not written");
        for (auto& proxy : proxies)
            map.erase((juce::int64) proxy->XgetDeviceKey());
    }
}
BENCHMARK(PhysicalDeviceRegistry_PlainMapAndOneWriteBaseline)->Unit(benchmark::kMillisecond);
