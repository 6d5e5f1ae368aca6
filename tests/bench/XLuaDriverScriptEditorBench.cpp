// The Lua driver script editor against plain work in the same run: one character typed into a
// 200 KiB script in edit mode (the whole script stored into the driver at each change), against
// setting the 200 KiB text of a plain code document.
// Run: build/tests/dozad_bench --benchmark_filter=LuaDriverScriptEditor
#include <benchmark/benchmark.h>
#include <memory>
#include "gui/editor/XLuaDriverScriptEditor.h"
#include "model/container/XLuaDriverContainer.h"

namespace
{
/** About 200 KiB of Lua: the same short function, numbered, over and over. */
juce::String xlongScript()
{
    juce::String script;
    for (int i = 0; script.length() < 200 * 1024; ++i)
        script << "function handler_" << i << "(value)\n  local level = value * 2 -- scaled\n  return level\nend\n";
    return script;
}

void BM_LuaDriverScriptEditorType1CharacterInto200KiB(benchmark::State& state)
{
    XLuaDriverContainer driver;
    driver.driverDefinition.script = xlongScript();
    driver.XsetContainerSize(600, 800);
    XLuaDriverScriptEditor editor(&driver);
    editor.setSize(600, 800);
    auto& document = editor.XgetScriptDocument();
    for (auto _ : state)
    {
        document.insertText(document.getNumCharacters() / 2, "x");
        state.PauseTiming();
        document.deleteSection(document.getNumCharacters() / 2, document.getNumCharacters() / 2 + 1);
        state.ResumeTiming();
    }
    if (driver.driverDefinition.script.length() < 200 * 1024)
        state.SkipWithError("the script was not stored");
}
BENCHMARK(BM_LuaDriverScriptEditorType1CharacterInto200KiB)->Unit(benchmark::kMicrosecond);

void BM_LuaDriverScriptEditorBaselineSetTheDocumentText(benchmark::State& state)
{
    const juce::String script = xlongScript();
    juce::CodeDocument document;
    for (auto _ : state)
        document.replaceAllContent(script);
}
BENCHMARK(BM_LuaDriverScriptEditorBaselineSetTheDocumentText)->Unit(benchmark::kMicrosecond);
} // namespace
