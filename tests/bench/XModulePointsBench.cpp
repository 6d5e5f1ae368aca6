// Module points: rebuilding a 256-input module after its input-group count changed (127 to 128
// and back, two points trimmed or added at the end, the other 254 kept in place) against
// building the same module fresh (construction, initialisation and a first rebuild of 256
// points). The module's definition repeats two audio inputs per input group, 128 groups.
// Run: build/tests/dozad_bench --benchmark_filter=ModulePoints
#include <benchmark/benchmark.h>
#include <memory>
#include "core/XXMLUtility.h"
#include "model/component/XModuleConnectivityComponent.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
constexpr DormekObjectID C_moduleID = 76090;

/** Puts the bench module's definition into the manager once. */
void xdefineModule()
{
    static const bool defined = [] {
        juce::String text("<DEFINITION ID=\"76090\" NAME=\"BenchMatrix\"><IO G_1_T_4_IN=\"2\" G_1_T_4_IN_0=\"L\" "
                          "G_1_T_4_IN_1=\"R\"");
        for (int k = 1; k <= 128; ++k)
            text << " IN_" << k << "=\"TRUE\"";
        text << "/></DEFINITION>";
        auto element = XXMLUtility::XparseXML(text.toRawUTF8(), text.getNumBytesAsUTF8(), "bench");
        return element != nullptr
               && XDefinitionLibraryManager::C_Singleton.systemComponentLibrary.xloadComponentDefinition(element.get());
    }();
    if (!defined)
        std::abort();
}

std::unique_ptr<XModuleConnectivityComponent> xmakeModule(int groups)
{
    auto module = std::make_unique<XModuleConnectivityComponent>();
    module->objectID = C_moduleID;
    module->XobjectInitialize();
    module->numInGroup = groups;
    module->XreConstructIOPointsFromDefinition();
    return module;
}
} // namespace

static void BM_ModulePointsRebuildAfterGroupChange(benchmark::State& state)
{
    xdefineModule();
    auto module = xmakeModule(128);
    bool lower = true;
    for (auto _ : state)
    {
        module->numInGroup = lower ? 127 : 128;
        lower = !lower;
        benchmark::DoNotOptimize(module->XreConstructIOPointsFromDefinition());
    }
    state.counters["points"] = (double) module->numInputPoints;
}
BENCHMARK(BM_ModulePointsRebuildAfterGroupChange);

static void BM_ModulePointsBuildFresh(benchmark::State& state)
{
    xdefineModule();
    for (auto _ : state)
    {
        auto module = xmakeModule(128);
        benchmark::DoNotOptimize(module->numInputPoints);
    }
}
BENCHMARK(BM_ModulePointsBuildFresh);
