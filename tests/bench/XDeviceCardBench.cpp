// The project device cards against plain toolkit work in the same run: 300 control-design cards
// with both mapping lines and 100 wall-controller cards with their 112 x 112 logo, painted whole
// into an image through the project editor (against filling and outlining the same 400 rectangles,
// writing the same 600 lines of text and drawing a 112 x 112 image 100 times plainly).
// Run: build/tests/dozad_bench --benchmark_filter=DeviceCards
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "BinaryData.h"
#include "core/XUtility.h"
#include "gui/editor/XProjectEditor.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XPlavoDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"

namespace
{
// 400 cards in 20 columns fill 20 rows exactly.
constexpr int C_controlCards = 300, C_logoCards = 100, C_columns = 20;
constexpr DormekObjectID C_controlID = 700165, C_plavoID = 701021;
// The pitch exceeds the card size by 20 both ways, so neighbouring cards never overlap.
constexpr int C_cardWidth = 150, C_cardHeight = 160, C_pitchX = 170, C_pitchY = 180;

// Places card i row by row, for the fixture and the baseline alike, so both cover the same pixels.
// Card 21 is column 1, row 1, at (180, 190); the last, 399, is at (3240, 3430) with its bottom at
// 3590.
juce::Rectangle<int> xcardBox(int i)
{
    return { 10 + (i % C_columns) * C_pitchX, 10 + (i / C_columns) * C_pitchY, C_cardWidth, C_cardHeight };
}

/** A project of 300 control designs that support both mappings and 100 wall controllers with the
    default logo, in its editor. */
struct XBenchCards
{
    XBenchCards()
    {
        XGUIConstant::XinitializeConstant();
        auto& libraries = XDefinitionLibraryManager::C_Singleton;
        // The wall controller's definition stands for the whole embedded set: if it is found, the
        // libraries are taken as loaded. The singleton keeps them after the fixture is gone, so a
        // later fixture skips this.
        if (libraries.XgetDefinition((unsigned int) C_plavoID) == nullptr)
            libraries.XloadEmbeddedLibraries();
        // Asked after the embedded libraries are loaded, so a definition already present under
        // this id is kept and the bench one is added only when there is none.
        if (libraries.XgetDefinition((unsigned int) C_controlID) == nullptr)
        {
            auto* definition = new XKaltorDeviceDefinition();
            definition->definitionID = C_controlID;
            definition->name = "BENCH-PANEL";
            // Both flags are set so that the control cards support both mappings and paint both
            // lines.
            definition->confMap = definition->ctlMap = true;
            libraries.kaltorDeviceLibrary.xaddDefinition(definition);
        }
        int size = 0;
        const char* logo = BinaryData::getNamedResource("PLAVO_INIT_LOGO_png", size);
        juce::MemoryBlock bitmap;
        // The PNG is decoded once, before the loop, and the resulting 112 x 112 bitmap is assigned
        // to every wall controller.
        XUtility::XloadPNGImageDataToBitmap(logo, size, bitmap, 112, 112);

        project.reset(dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
        for (int i = 0; i < C_controlCards + C_logoCards; ++i)
        {
            // Indices 0 to 299 are control designs and 300 to 399 wall controllers, which
            // therefore fill rows 15 to 19.
            const bool plavo = i >= C_controlCards;
            auto* device = dynamic_cast<XSizableComponent*>(
                XBaseObject::XcreateObject(plavo ? C_plavoID : C_controlID, project.get(), nullptr));
            const auto box = xcardBox(i);
            // Position and size are set before the device joins the project and before the editor
            // makes its views.
            device->x = box.getX();
            device->y = box.getY();
            device->width = box.getWidth();
            device->height = box.getHeight();
            // The cast gives null for a control design, which is how those cards go without a
            // logo.
            if (auto* wall = dynamic_cast<XPlavoDevice*>(device))
                wall->logoData = bitmap;
            project->XaddChild(device);
        }
        const auto last = xcardBox(C_controlCards + C_logoCards - 1);
        // Container and editor get the same size, 10 + 20 x 170 = 3,410 by 3,590 + 10 = 3,600, so
        // the last column and row fit whole.
        project->XsetContainerSize(10 + C_columns * C_pitchX, last.getBottom() + 10);
        editor = std::make_unique<XProjectEditor>(project.get());
        editor->setSize(10 + C_columns * C_pitchX, last.getBottom() + 10);
        editor->XinstantiateContainerGUIComponent();
    }
    ~XBenchCards()
    {
        // The editor was built on a raw pointer to the project, so it has to go first.
        editor.reset();
        project.reset();
    }
    std::unique_ptr<XProjectContainer> project;
    std::unique_ptr<XProjectEditor> editor;
};
} // namespace

static void BM_DeviceCards_Paint300MappedAnd100LogoCards(benchmark::State& state)
{
    XBenchCards bench;
    // Taking the size from the editor means that no card is clipped away and the whole project is
    // painted.
    juce::Image image(juce::Image::ARGB, bench.editor->getWidth(), bench.editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        bench.editor->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
    state.counters["views"] = bench.editor->getNumChildComponents();
}
BENCHMARK(BM_DeviceCards_Paint300MappedAnd100LogoCards)->Unit(benchmark::kMillisecond);

static void BM_DeviceCards_BaselinePlainRectanglesTextAndImage(benchmark::State& state)
{
    const auto last = xcardBox(C_controlCards + C_logoCards - 1);
    juce::Image image(juce::Image::ARGB, 10 + C_columns * C_pitchX, last.getBottom() + 10, true);
    // The stand-alone logo is drawn once, outside the timed loop. Its 7-pixel stroke reaches from
    // 6.5 to 105.5, inside the 112-pixel image, and the inner block ends the drawing context
    // before the image is used as a source.
    juce::Image logo(juce::Image::ARGB, 112, 112, true);
    {
        juce::Graphics g(logo);
        g.setColour(juce::Colours::black);
        g.drawEllipse(10.0f, 10.0f, 92.0f, 92.0f, 7.0f);
    }
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        g.setFont(11.0f);
        for (int i = 0; i < C_controlCards + C_logoCards; ++i)
        {
            const auto box = xcardBox(i);
            // The alpha 0x99 is 153 of 255, or 60 percent, so each fill has to blend with the
            // white below instead of just overwriting it.
            g.setColour(juce::Colour(0x99A0A0A0u));
            g.fillRect(box);
            g.setColour(juce::Colours::black);
            g.drawRect(box);
            g.drawText("Card " + juce::String(i + 1), box.withHeight(20), juce::Justification::centred);
            g.setColour(juce::Colours::brown);
            g.drawText("Mac : Not Mapped", box.getX(), box.getBottom() - 15, box.getWidth(), 15,
                       juce::Justification::centred);
            // This box starts 10 pixels above the previous one and both are 15 high, so they
            // overlap by 5, but the centred text lines sit 10 pixels apart.
            g.drawText("Control IP : Not Defined", box.getX(), box.getBottom() - 25, box.getWidth(), 15,
                       juce::Justification::centred);
            // Centred across the card: (150 - 112) / 2 = 19 pixels from its left edge. From 18
            // down, the logo ends at 130, above the text box that starts at 135.
            if (i >= C_controlCards)
                g.drawImageAt(logo, box.getX() + (box.getWidth() - 112) / 2, box.getY() + 18);
        }
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
}
BENCHMARK(BM_DeviceCards_BaselinePlainRectanglesTextAndImage)->Unit(benchmark::kMillisecond);
