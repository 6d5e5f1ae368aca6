// The object library tree against plain work in the same run: the whole display built from the
// ten embedded libraries (every tree; most of it the design-project trees), against walking the
// same definitions of the same libraries and reading their categories without building any item;
// and "amplifier" typed letter by letter into the design-project search, against a plain
// case-blind substring scan of the same search texts for every prefix.
// Run: build/tests/dozad_bench --benchmark_filter=LibraryTree
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "gui/editor/XComponentSelectionDisplay.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
/** The libraries the display reads, in its order of reading (with repeats as it repeats them). */
const DormekDefintionLibraryType C_readKinds[] = {
    DORMEK_LIBRARY_KALTOR_DEVICE,  DORMEK_LIBRARY_SYSTEM_COMPONENT, DORMEK_LIBRARY_KALTOR_DEVICE,
    DORMEK_LIBRARY_SYSTEM_COMPONENT, DORMEK_LIBRARY_DSP,           DORMEK_LIBRARY_SYSTEM_COMPONENT,
    DORMEK_LIBRARY_CTL,            DORMEK_LIBRARY_SYSTEM_COMPONENT, DORMEK_LIBRARY_CONTROL,
    DORMEK_LIBRARY_THIRD_PARTY_CONTROL, DORMEK_LIBRARY_CONTROL,    DORMEK_LIBRARY_GENERIC_CONTROL,
    DORMEK_LIBRARY_CONTROL,        DORMEK_LIBRARY_GENERIC_CONTROL,
};

const char* const C_typed = "amplifier";

/** The embedded libraries, loaded once, with the settings the display reads. */
void xprepare()
{
    static bool loaded = false;
    if (loaded)
        return;
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    XOem::C_CurrentOEM = XOem::C_buildOEM;
    XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
    loaded = XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
}

void BM_LibraryTree_BuildFromEmbeddedLibraries(benchmark::State& state)
{
    xprepare();
    int leaves = 0;
    for (auto _ : state)
    {
        XComponentSelectionDisplay display;
        leaves = display.XgetRoot(XComponentSelectionDisplay::XROOT_PROJECT_BY_MANUFACTURER)->getNumSubItems();
        benchmark::DoNotOptimize(leaves);
    }
}
BENCHMARK(BM_LibraryTree_BuildFromEmbeddedLibraries)->Unit(benchmark::kMillisecond);

void BM_LibraryTree_Baseline_WalkDefinitions(benchmark::State& state)
{
    xprepare();
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    for (auto _ : state)
    {
        int length = 0;
        for (auto kind : C_readKinds)
            for (auto id : manager.XgetDefinitionIDList(kind))
                if (auto* definition = manager.XgetDefinition(id))
                    length += definition->category1.length() + definition->category2.length()
                              + definition->description.length();
        benchmark::DoNotOptimize(length);
    }
    state.counters["definitions"] = 0;
    for (auto kind : C_readKinds)
        state.counters["definitions"] += manager.XgetDefinitionIDList(kind).size();
}
BENCHMARK(BM_LibraryTree_Baseline_WalkDefinitions)->Unit(benchmark::kMillisecond);

void BM_LibraryTree_SearchTypedLetterByLetter(benchmark::State& state)
{
    xprepare();
    XComponentSelectionDisplay display;
    display.XsetSelectionTree(1);
    auto& field = display.XgetSearchEditor();
    const juce::String typed(C_typed);
    int found = 0;
    for (auto _ : state)
    {
        for (int n = 1; n <= typed.length(); ++n)
        {
            field.setText(typed.substring(0, n), juce::dontSendNotification);
            display.textEditorTextChanged(field);
            found += display.XgetSearchResultBranch()->getNumSubItems();
        }
        state.PauseTiming();
        display.xrestoreSelectionTree();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(found);
    state.counters["searched"] = display.XgetCurrentSearchList()->size();
}
BENCHMARK(BM_LibraryTree_SearchTypedLetterByLetter)->Unit(benchmark::kMicrosecond);

void BM_LibraryTree_Baseline_PlainSubstringScan(benchmark::State& state)
{
    xprepare();
    // The same texts the search compares.
    juce::StringArray texts;
    {
        XComponentSelectionDisplay display;
        display.XsetSelectionTree(1);
        for (auto* leaf : *display.XgetCurrentSearchList())
            texts.add(leaf->name);
    }
    const juce::String typed(C_typed);
    int found = 0;
    for (auto _ : state)
        for (int n = 1; n <= typed.length(); ++n)
        {
            const juce::String prefix = typed.substring(0, n);
            for (auto& text : texts)
                found += text.containsIgnoreCase(prefix) ? 1 : 0;
        }
    benchmark::DoNotOptimize(found);
    state.counters["searched"] = texts.size();
}
BENCHMARK(BM_LibraryTree_Baseline_PlainSubstringScan)->Unit(benchmark::kMicrosecond);
} // namespace
