// 500 3rd-party device models read from their elements, each binding itself on load to one of 500
// Dante devices of the physical-device registry, against 500 look-ups of the same keys in a plain
// map. The registry is filled once, without the device list file. Run (no sockets):
//   build/tests/dozad_bench --benchmark_filter=DeviceModelBinding
#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <vector>

#include "ids/XDanteDeviceID.h"
#include "model/device/X3rdPartyDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XDanteDeviceProxy.h"

namespace
{
constexpr int C_devices = 500;

juce::int64 xkey(int i)
{
    return (juce::int64) (0x0200000000000000ULL + (juce::uint64) i);
}

std::vector<std::unique_ptr<XDanteDeviceProxy>> xmakeProxies()
{
    std::vector<std::unique_ptr<XDanteDeviceProxy>> proxies;
    for (int i = 0; i < C_devices; ++i)
    {
        auto* record = new XDanteDeviceID();
        record->deviceID = (juce::uint64) xkey(i);
        record->name = "Amp " + juce::String(i);
        proxies.push_back(std::make_unique<XDanteDeviceProxy>(record));
    }
    return proxies;
}

/** The elements of the models as a saved project holds them. */
juce::OwnedArray<juce::XmlElement> xmakeElements()
{
    juce::OwnedArray<juce::XmlElement> elements;
    for (int i = 0; i < C_devices; ++i)
    {
        auto* element = elements.add(new juce::XmlElement("THIRD_PARTY_DEVICE"));
        element->setAttribute("DEF_ID", 701005);
        element->setAttribute("COMP_ID", i + 1);
        element->setAttribute("NAME", "Amp " + juce::String(i));
        element->setAttribute("MAPPED_DEVICE_ID", juce::String(xkey(i)));
    }
    return elements;
}
} // namespace

static void DeviceModelBinding_LoadAndMap500Models(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto* registry = XPhysicalDeviceManager::XgetInstance();
    registry->writeDeviceList = false;
    auto proxies = xmakeProxies();
    for (auto& proxy : proxies)
        registry->XproxyAddedHandler(proxy.get());
    const auto elements = xmakeElements();
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<XBaseObject>> models;
        int bound = 0;
        for (auto* element : elements)
        {
            std::unique_ptr<XBaseObject> model(XBaseObject::XcreateObject(701005, nullptr, nullptr));
            model->XloadXML(element);
            bound += dynamic_cast<X3rdPartyDevice*>(model.get())->mappedPhysicalDevice != nullptr ? 1 : 0;
            models.push_back(std::move(model));
        }
        if (bound != C_devices)
            state.SkipWithError("not every model bound itself");
    }
    for (auto& proxy : proxies)
        registry->XproxyRemovedHandler(proxy.get());
    XPhysicalDeviceManager::XdeleteInstance();
}
BENCHMARK(DeviceModelBinding_LoadAndMap500Models)->Unit(benchmark::kMicrosecond);

static void DeviceModelBinding_PlainMapLookupBaseline(benchmark::State& state)
{
    auto proxies = xmakeProxies();
    std::map<juce::int64, XDanteDeviceProxy*> map;
    for (auto& proxy : proxies)
        map[(juce::int64) proxy->XgetDeviceKey()] = proxy.get();
    for (auto _ : state)
    {
        int found = 0;
        for (int i = 0; i < C_devices; ++i)
            found += map.find(xkey(i)) != map.end() ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(DeviceModelBinding_PlainMapLookupBaseline)->Unit(benchmark::kMicrosecond);
