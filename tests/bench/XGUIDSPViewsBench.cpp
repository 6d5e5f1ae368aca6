// The DSP schematic views against plain toolkit work in the same run: a schematic of 300 modules
// and 2,000 links painted whole into an image (against painting the same rectangles and
// three-segment wires plainly), and the menu of a module in a project of 200 named presets (against a plain menu of
// 200 items). Run: build/tests/dozad_bench --benchmark_filter=DSPSchematicViews
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIDSPModuleComponent.h"
#include "model/component/XConnectivityComponent.h"
#include "model/component/XIO.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
constexpr int C_modules = 300;
constexpr int C_pointsPerSide = 8;
constexpr int C_linkedModules = 250; // 250 x 8 = 2,000 links
constexpr int C_columns = 20;
constexpr int C_presets = 200;

/** A project of 200 named presets holding a schematic of 300 parametric equalisers of 8 inputs and
    outputs, output k of module i linked to input k of module i + 1 for the first 250, on a canvas. */
struct XBenchSchematic
{
    XBenchSchematic()
    {
        XGUIConstant::XinitializeConstant();
        if (XDefinitionLibraryManager::C_Singleton.dspLibrary.XgetDefinition(13) == nullptr)
            XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        for (int p = 0; p < C_presets; ++p)
            project->XgetPresetList()->XaddProjectPresetData((unsigned short) p, "Preset " + juce::String(p + 1), true);
        juce::String text = "<SCHEMATIC DEF_ID=\"130005\" DSP_TYPE=\"1\">";
        for (int i = 0; i < C_modules; ++i)
            text << "<COMPONENT DEF_ID=\"13\" DSP_TYPE=\"1\" COMP_ID=\"" << i + 1 << "\" NUM_IN=\"" << C_pointsPerSide
                 << "\" NUM_OUT=\"" << C_pointsPerSide << "\" X=\"" << 20 + (i % C_columns) * 180 << "\" Y=\""
                 << 20 + (i / C_columns) * 160 << "\" WIDTH=\"120\" HEIGHT=\"130\"/>";
        text << "</SCHEMATIC>";
        auto element = juce::parseXML(text);
        schematic.reset(dynamic_cast<XSchematicContainer*>(
            XBaseObject::XcreateObject(130005, project->XgetContainerObject(), nullptr)));
        schematic->XloadXML(element.get());
        for (int i = 0; i < C_linkedModules; ++i)
        {
            auto* source = dynamic_cast<XConnectivityComponent*>(schematic->XgetChildComponent((unsigned short) (i + 1)));
            for (int k = 0; k < C_pointsPerSide && source != nullptr; ++k)
                source->outputPoints[k]->XcreateNewOutputLink((unsigned short) (i + 1), k, (unsigned short) (i + 2), k);
        }
        editor = std::make_unique<XBaseEditor>(schematic.get());
        editor->setSize(20 + C_columns * 180, 20 + (C_modules / C_columns) * 160);
        editor->XinstantiateContainerGUIComponent();
    }
    ~XBenchSchematic()
    {
        editor.reset();
        schematic.reset();
        project.reset();
    }
    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XSchematicContainer> schematic;
    std::unique_ptr<XBaseEditor> editor;
};
} // namespace

static void BM_DSPSchematicViews_Paint300ModulesAnd2000Links(benchmark::State& state)
{
    XBenchSchematic bench;
    juce::Image image(juce::Image::ARGB, bench.editor->getWidth(), bench.editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        bench.editor->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
    state.counters["views"] = bench.editor->getNumChildComponents();
}
BENCHMARK(BM_DSPSchematicViews_Paint300ModulesAnd2000Links)->Unit(benchmark::kMillisecond);

static void BM_DSPSchematicViews_BaselinePlainRectanglesAndLines(benchmark::State& state)
{
    const int w = 20 + C_columns * 180, h = 20 + (C_modules / C_columns) * 160;
    juce::Image image(juce::Image::ARGB, w, h, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        for (int i = 0; i < C_modules; ++i)
        {
            const float x = (float) (20 + (i % C_columns) * 180), y = (float) (20 + (i / C_columns) * 160);
            g.setColour(juce::Colour(0xFF555555u));
            g.fillRoundedRectangle(x, y, 120.0f, 130.0f, 5.0f);
            g.setColour(juce::Colours::white);
            g.drawText("PEQ " + juce::String(i + 1), (int) x, (int) y, 120, 20, juce::Justification::centred);
        }
        g.setColour(juce::Colour(0xFF00008Bu));
        for (int i = 0; i < C_linkedModules; ++i)
            for (int k = 0; k < C_pointsPerSide; ++k)
            {
                const float x1 = (float) (20 + (i % C_columns) * 180 + 120), y1 = (float) (20 + (i / C_columns) * 160 + 35 + 10 * k);
                const float x2 = (float) (20 + ((i + 1) % C_columns) * 180), y2 = (float) (20 + ((i + 1) / C_columns) * 160 + 35 + 10 * k);
                // The wire as the canvas routes it: out to a channel, across, and in.
                const float xm = x1 + 20.0f + (float) k;
                g.drawLine(x1, y1, xm, y1, 1.0f);
                g.drawLine(xm, y1, xm, y2, 1.0f);
                g.drawLine(xm, y2, x2, y2, 1.0f);
            }
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
}
BENCHMARK(BM_DSPSchematicViews_BaselinePlainRectanglesAndLines)->Unit(benchmark::kMillisecond);

static void BM_DSPSchematicViews_ModuleMenuIn200PresetProject(benchmark::State& state)
{
    XBenchSchematic bench;
    auto* view = dynamic_cast<XGUIDSPModuleComponent*>(bench.editor->XgetChildComponent(1));
    for (auto _ : state)
    {
        juce::PopupMenu menu;
        view->XpreparePopup(&menu);
        benchmark::DoNotOptimize(menu.getNumItems());
    }
}
BENCHMARK(BM_DSPSchematicViews_ModuleMenuIn200PresetProject)->Unit(benchmark::kMicrosecond);

static void BM_DSPSchematicViews_BaselinePlain200ItemMenu(benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::PopupMenu menu, presets;
        for (int p = 0; p < C_presets; ++p)
            presets.addItem(200 + p, "(" + juce::String(p + 1) + ") - Preset " + juce::String(p + 1));
        menu.addSubMenu("Presets", presets);
        benchmark::DoNotOptimize(menu.getNumItems());
    }
}
BENCHMARK(BM_DSPSchematicViews_BaselinePlain200ItemMenu)->Unit(benchmark::kMicrosecond);
