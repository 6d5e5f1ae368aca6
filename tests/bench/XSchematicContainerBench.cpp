// The DSP schematic against its baseline: loading a schematic file of 500 modules, each with its
// current values and 20 presets, and saving it through the schematic file, against the bare
// parse of the same file.
// Run: build/tests/dozad_bench --benchmark_filter=Schematic
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPCompilableComponent.h"

namespace
{
constexpr int C_modules = 500;
constexpr int C_presetsPerModule = 20;
constexpr int C_valuesPerSet = 10;
constexpr DormekObjectID C_schematicID = 130005;
constexpr DormekObjectID C_moduleID = 65;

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

/** A schematic of C_modules modules with current values and C_presetsPerModule presets each. */
std::unique_ptr<XSchematicContainer> xmakeFilledSchematic()
{
    auto schematic = xmakeSchematic();
    for (int m = 0; m < C_modules; ++m)
    {
        auto* module = dynamic_cast<XDSPCompilableComponent*>(
            XBaseObject::XcreateObject(C_moduleID, schematic->XgetContainerObject(), nullptr));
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

/** The schematic file of the filled schematic, written by the schematic itself. */
const std::string& xschematicFile()
{
    static const std::string text = [] {
        auto schematic = xmakeFilledSchematic();
        const juce::File file = xbenchFolder().getChildFile("schematic.xml");
        if (!schematic->XsaveSchematicXML(file, true))
            return std::string();
        return file.loadFileAsString().toStdString();
    }();
    return text;
}

void SchematicParseBaseline(benchmark::State& state)
{
    const std::string& file = xschematicFile();
    for (auto _ : state)
    {
        auto root = XXMLUtility::XparseXML(file.data(), file.size(), "bench");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * C_modules);
}

void SchematicLoad(benchmark::State& state)
{
    const std::string& file = xschematicFile();
    for (auto _ : state)
    {
        auto schematic = xmakeSchematic();
        if (!schematic->XloadContainerXMLFromDataBuffer((unsigned char*) file.data(), (unsigned int) file.size())
            || schematic->XgetChildren().size() != C_modules)
            state.SkipWithError("the schematic did not load");
        state.PauseTiming();
        schematic.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * C_modules);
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
} // namespace

BENCHMARK(SchematicParseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(SchematicLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(SchematicSave)->Unit(benchmark::kMillisecond);
