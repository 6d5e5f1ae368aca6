// A current-value document of 10,000 members applied by a Dalmirante DSP device proxy to the value
// proxies of its device (each member decoded into its identity, its proxy found and given the
// value) beside a plain baseline in the same run: parsing the same document alone.
#include <benchmark/benchmark.h>

#include "proxy/XDSPProxyManager.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "ids/XDalmiranteDeviceID.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"

namespace
{
constexpr int C_members = 10000;
constexpr unsigned long long C_deviceKey = 0x001dc1bebe01ull;

const juce::String& currentValueDocument()
{
    static const juce::String document = [] {
        juce::String members;
        for (int i = 0; i < C_members; ++i)
            members << (i == 0 ? "" : ",") << "\"/awdsp/Module" << i << "/gain/0\":" << (i % 97) - 48 << ".5";
        return "{\"/system/device.currentvalue\":{" + members + "}}";
    }();
    return document;
}

void BM_CurrentValueDocumentAppliedToValueProxies(benchmark::State& state)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    {
        auto* id = new XDalmiranteDeviceID();
        id->deviceID = C_deviceKey;
        XDalmiranteDSPDeviceProxy proxy(id);
        // The first pass creates the proxies; the loop measures the steady state of later reads.
        proxy.xapplyDeviceCurrentValueToDSPProxy(currentValueDocument());
        for (auto _ : state)
            benchmark::DoNotOptimize(proxy.xapplyDeviceCurrentValueToDSPProxy(currentValueDocument()));
        state.SetItemsProcessed(state.iterations() * C_members);
        state.counters["proxies"] = proxy.XgetValueProxyCount();
    }
    XDSPProxyManager::XdeleteInstance();
}
BENCHMARK(BM_CurrentValueDocumentAppliedToValueProxies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurrentValueDocumentParsedAlone(benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::var parsed;
        benchmark::DoNotOptimize(XUtility::XparseJSON(XUtility::XunescapeString(currentValueDocument()), parsed).wasOk());
    }
    state.SetItemsProcessed(state.iterations() * C_members);
}
BENCHMARK(BM_CurrentValueDocumentParsedAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
