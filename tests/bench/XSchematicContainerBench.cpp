// The DSP schematic against its baseline: loading a schematic file of 125, 500 and 2,000 FIR
// modules, each with its current values and 10 presets, and saving the one of 500 through the schematic
// file, against the bare parse of the same file. The load's cost per module ("per module" counter,
// the time per item) stays the same from 125 to 2,000 modules when the load grows linearly.
// Deleting a schematic whose chain of n linked modules is still on its undo stack (one add entry per
// module), n from 500 to 8,000, against freeing a plain chain of the same number of nodes and links:
// the cost per module stays the same when the deletion grows linearly.
// Run: build/tests/dozad_bench --benchmark_filter=Schematic
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPCompilableComponent.h"
#include "tests/bench/XBenchDSPDefinitions.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"

namespace
{
constexpr int C_modules = 500;
// With 20 presets the file of 2,000 modules would hold more than the 2,000,000 elements and
// attributes the XML reader takes.
constexpr int C_presetsPerModule = 10;
constexpr int C_valuesPerSet = 10;
constexpr DormekObjectID C_schematicID = 130005;

std::unique_ptr<XSchematicContainer> xmakeSchematic()
{
    return std::unique_ptr<XSchematicContainer>(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(C_schematicID, nullptr, nullptr)));
}

/** The application folder the saves write their temporary file into, made once. */
const juce::File& xbenchFolder()
{
    static const juce::File folder = [] {
        juce::File made = juce::File::createTempFile("dozad-schematic-bench");
        made.createDirectory();
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        XSystemSetting::C_Singleton.applicationFolder = made.getFullPathName();
        return made;
    }();
    return folder;
}

/** A schematic of modules modules with current values and C_presetsPerModule presets each. */
std::unique_ptr<XSchematicContainer> xmakeFilledSchematic(int modules = C_modules)
{
    // The module's definition is what writes its presets: installed here, not left to whichever
    // benchmark ran before.
    XinstallBenchDSPDefinitions();
    auto schematic = xmakeSchematic();
    for (int m = 0; m < modules; ++m)
    {
        auto* module = dynamic_cast<XDSPCompilableComponent*>(
            XBaseObject::XcreateObject(C_benchFIRModuleID, schematic->XgetContainerObject(), nullptr));
        schematic->XaddChild(module);
        module->currentValueSet = std::make_unique<XModulePreset>();
        module->currentValueSet->presetID = XCompilableComponent::C_currentValuePresetID;
        for (int v = 0; v < C_valuesPerSet; ++v)
        {
            juce::var value(m + v);
            module->currentValueSet->XsetValue(0, (unsigned char) v, 0, 1, value);
        }
        for (int p = 0; p < C_presetsPerModule; ++p)
            module->XsetCurrentValueToPreset((unsigned short) p);
    }
    return schematic;
}

/** The schematic file of the filled schematic of modules modules, written by the schematic itself. */
const std::string& xschematicFile(int modules)
{
    static std::map<int, std::string> texts;
    auto& text = texts[modules];
    if (text.empty())
    {
        auto schematic = xmakeFilledSchematic(modules);
        const juce::File file = xbenchFolder().getChildFile("schematic-" + juce::String(modules) + ".xml");
        if (schematic->XsaveSchematicXML(file, true))
            text = file.loadFileAsString().toStdString();
        // Every module's current values and presets are in the file, or it is no measure.
        size_t sets = 0;
        for (size_t at = text.find("<PRESET "); at != std::string::npos; at = text.find("<PRESET ", at + 1))
            ++sets;
        if (sets != (size_t) modules * (C_presetsPerModule + 1))
            text.clear();
    }
    return text;
}

/** The time per module as a counter of its own, in microseconds. */
void xreportPerModule(benchmark::State& state, int modules)
{
    state.SetItemsProcessed(state.iterations() * modules);
    state.counters["per module"] = benchmark::Counter((double) state.iterations() * modules,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SchematicParseBaseline(benchmark::State& state)
{
    const int modules = (int) state.range(0);
    const std::string& file = xschematicFile(modules);
    if (file.empty())
    {
        state.SkipWithError("the schematic file was not written with every preset");
        return;
    }
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        if (root == nullptr)
        {
            state.SkipWithError("the schematic file did not parse");
            break; // nothing may be timed after an error
        }
        benchmark::DoNotOptimize(root.get());
    }
    xreportPerModule(state, modules);
}

void SchematicLoad(benchmark::State& state)
{
    const int modules = (int) state.range(0);
    const std::string& file = xschematicFile(modules);
    if (file.empty())
    {
        state.SkipWithError("the schematic file was not written with every preset");
        return;
    }
    for (auto _ : state)
    {
        auto schematic = xmakeSchematic();
        if (!schematic->XloadContainerXMLFromDataBuffer((unsigned char*) file.data(), (unsigned int) file.size())
            || (int) schematic->XgetChildren().size() != modules)
        {
            state.SkipWithError("the schematic did not load");
            break; // nothing may be timed after an error
        }
        state.PauseTiming();
        schematic.reset();
        state.ResumeTiming();
    }
    xreportPerModule(state, modules);
}

void SchematicSave(benchmark::State& state)
{
    auto schematic = xmakeFilledSchematic();
    const juce::File target = xbenchFolder().getChildFile("saved.xml");
    for (auto _ : state)
        if (!schematic->XsaveSchematicXML(target, true))
            state.SkipWithError("the schematic was not saved");
    state.SetItemsProcessed(state.iterations() * C_modules);
}

/** A schematic holding a chain of modules modules, each feeding the next, added as an editor adds
    them: every add is on the undo stack. */
struct XBenchLinkedChain
{
    explicit XBenchLinkedChain(int modules)
    {
        for (int i = 0; i < modules; ++i)
            schematic.add(i == 0 ? kinds.source : kinds.plain, i == 0 ? 0 : 1, 1);
        for (int i = 1; i < modules; ++i)
            if (XTestDSPModulesOn<XSchematicContainer>::link(*schematic.modules[i - 1], 0, *schematic.modules[i], 0) == nullptr)
                std::abort();
    }

    XTestDSPDefinitions kinds;
    XTestDSPModulesOn<XSchematicContainer> schematic;
};

void SchematicDeleteLinkedChain(benchmark::State& state)
{
    const int modules = (int) state.range(0);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto chain = std::make_unique<XBenchLinkedChain>(modules);
        if ((int) chain->schematic.page.XgetUndoStack().size() < modules)
        {
            state.SkipWithError("the adds are not on the undo stack");
            break; // nothing may be timed after an error
        }
        state.ResumeTiming();
        chain.reset();
    }
    xreportPerModule(state, modules);
}

/** A plain node with its one outgoing link, as a module and its output link. */
struct XPlainNode
{
    struct Link
    {
        XPlainNode* from = nullptr;
        XPlainNode* to = nullptr;
    };
    std::unique_ptr<Link> output;
};

void SchematicPlainChainDeleteBaseline(benchmark::State& state)
{
    const int modules = (int) state.range(0);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::unique_ptr<XPlainNode>> chain;
        for (int i = 0; i < modules; ++i)
            chain.push_back(std::make_unique<XPlainNode>());
        for (int i = 1; i < modules; ++i)
            chain[(size_t) i - 1]->output.reset(new XPlainNode::Link { chain[(size_t) i - 1].get(), chain[(size_t) i].get() });
        state.ResumeTiming();
        chain.clear();
        benchmark::ClobberMemory();
    }
    xreportPerModule(state, modules);
}
} // namespace

BENCHMARK(SchematicParseBaseline)->ArgName("modules")->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(SchematicLoad)->ArgName("modules")->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(SchematicSave)->Unit(benchmark::kMillisecond);
BENCHMARK(SchematicPlainChainDeleteBaseline)->ArgName("modules")->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(SchematicDeleteLinkedChain)->ArgName("modules")->Arg(500)->Arg(2000)->Arg(8000)->Iterations(5)->Unit(benchmark::kMillisecond);
