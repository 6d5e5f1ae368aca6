// The control-panel editor against plain work in the same run: 200 dials dropped one by one from
// the widget library onto a page, each placed and recorded for undo with its view made and selected
// (against adding 200 dial models to the page model alone), and a page of 200 dials over a
// 1920 x 1080 background picture painted whole (against drawing the picture alone).
// Run: build/tests/dozad_bench --benchmark_filter=ControlPanelEditor
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "gui/editor/XControlPanelEditor.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "model/component/XMessageBox.h"
#include "model/component/XSizableComponent.h"
#include "model/container/XControlPanelContainer.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/bench/XBenchEditorSupport.h"

namespace
{
constexpr int C_controls = 200;
// The dial's number serves both as the key of its library definition for the drop and as the
// factory ID in the cases that create the model directly.
constexpr DormekObjectID C_dial = 112000, C_page = 130003;

/** Where control i goes: 20 columns of 90 pixels, rows of 100. */
juce::Point<int> xspot(int i)
{
    // Control 0 lands at (10, 10), 19 at (1720, 10), 20 starts the next row at (10, 110), and the
    // last, 199, lands at (1720, 910), so every position lies within the page.
    return { 10 + (i % 20) * 90, 10 + (i / 20) * 100 };
}

/** A 1920 x 1080 page with its editor, silent message boxes. */
struct XPanelPage
{
    // The quiet presenter goes in before anything that might raise a message box is built. The
    // page gets its size before the editor, which takes a plain pointer to it.
    XPanelPage()
    {
        previous = XMessageBox::XsetPresenter(&quiet);
        page.reset(dynamic_cast<XControlPanelContainer*>(XBaseObject::XcreateObject(C_page, nullptr, nullptr)));
        page->XsetContainerSize(1920, 1080);
        editor = std::make_unique<XControlPanelEditor>(page.get());
        editor->setSize(1920, 1080);
        editor->XinstantiateContainerGUIComponent();
    }
    // Teardown order matters: the editor goes before the page it points to, and the old presenter
    // returns last, so a box raised during teardown still reaches the quiet one. That object is a
    // member, hence still alive while this body runs.
    ~XPanelPage()
    {
        editor.reset();
        page.reset();
        XMessageBox::XsetPresenter(previous);
    }

    XBenchQuietBoxes quiet;
    XMessageBoxPresenter* previous = nullptr;
    std::unique_ptr<XControlPanelContainer> page;
    std::unique_ptr<XControlPanelEditor> editor;
};

void BM_ControlPanelEditorDrop200Dials(benchmark::State& state)
{
    if (!XloadBenchLibraries())
    {
        state.SkipWithError("no libraries");
        return;
    }
    void* dial = XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) C_dial);
    // Built once, before timing, and shared by every drop.
    const juce::var description = XDragAndDropData::XmakeItemDescription(XDRAG_CONTROL_DEFINITION, dial);
    for (auto _ : state)
    {
        state.PauseTiming();
        // Each pass starts with an empty page, so the drops always take it from 0 to 200 controls
        // and never pile up on earlier ones.
        auto panel = std::make_unique<XPanelPage>();
        state.ResumeTiming();
        // The braces fill JUCE's drag details: the description, no source component, and the drop
        // position.
        for (int i = 0; i < C_controls; ++i)
            panel->editor->itemDropped({ description, nullptr, xspot(i) });
        state.PauseTiming();
        if (panel->page->XgetChildren().size() != C_controls)
            state.SkipWithError("a drop was not placed");
        // Destroyed explicitly while the clock is stopped; left to the end of the scope, the
        // teardown would be timed.
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ControlPanelEditorDrop200Dials)->Unit(benchmark::kMillisecond);

void BM_ControlPanelEditorBaselineAdd200DialsToThePageModel(benchmark::State& state)
{
    XloadBenchLibraries();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<XControlPanelContainer> page(
            dynamic_cast<XControlPanelContainer*>(XBaseObject::XcreateObject(C_page, nullptr, nullptr)));
        page->XsetContainerSize(1920, 1080);
        state.ResumeTiming();
        // Same dial type, count and coordinates as in the drop case, but no editor is attached, so
        // the gap between the two results is what the editor adds.
        for (int i = 0; i < C_controls; ++i)
        {
            auto* made = dynamic_cast<XSizableComponent*>(XBaseObject::XcreateObject(C_dial, page.get(), nullptr));
            made->x = xspot(i).x;
            made->y = xspot(i).y;
            page->XaddChild(made);
        }
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ControlPanelEditorBaselineAdd200DialsToThePageModel)->Unit(benchmark::kMillisecond);

/** A 1920 x 1080 picture as PNG bytes: a gradient, so that it does not compress to nothing. */
juce::MemoryBlock xbackgroundPicture()
{
    // The image needs no clearing, since the opaque gradient covers every pixel.
    juce::Image picture(juce::Image::RGB, 1920, 1080, false);
    juce::Graphics g(picture);
    g.setGradientFill(juce::ColourGradient(juce::Colours::navy, 0, 0, juce::Colours::orange, 1920, 1080, false));
    g.fillAll();
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(picture, png);
    // Returns a copy of the bytes written, so the result outlives the local stream.
    return png.getMemoryBlock();
}

void BM_ControlPanelEditorPaint200DialsOverAPicture(benchmark::State& state)
{
    if (!XloadBenchLibraries())
    {
        state.SkipWithError("no libraries");
        return;
    }
    XPanelPage panel;
    // The dials are added through the model rather than dropped, as only painting is measured
    // here; all of this setup comes before the loop.
    for (int i = 0; i < C_controls; ++i)
    {
        auto* made = dynamic_cast<XSizableComponent*>(XBaseObject::XcreateObject(C_dial, panel.page.get(), nullptr));
        made->x = xspot(i).x;
        made->y = xspot(i).y;
        panel.page->XaddChild(made);
    }
    // Name and bytes are stored before the notification, so whatever reacts to it finds the new
    // picture in place.
    panel.page->backgroundImageName = "bench.png";
    panel.page->backgroundImageData = xbackgroundPicture();
    panel.page->imageReload = false;
    panel.page->XnotifyBackgroundChanged();
    // Without this check a picture that failed to decode would go unnoticed, and the loop would
    // time a page without its background.
    if (!panel.editor->XgetBackgroundImage().isValid())
    {
        state.SkipWithError("no background picture");
        return;
    }
    juce::Image target(juce::Image::ARGB, 1920, 1080, true);
    for (auto _ : state)
    {
        juce::Graphics g(target);
        // Unlike a plain paint call, this draws the child components as well; false keeps the
        // component's own alpha in effect.
        panel.editor->paintEntireComponent(g, false);
    }
}
BENCHMARK(BM_ControlPanelEditorPaint200DialsOverAPicture)->Unit(benchmark::kMillisecond);

void BM_ControlPanelEditorBaselineDrawThePictureAlone(benchmark::State& state)
{
    const juce::MemoryBlock bytes = xbackgroundPicture();
    // Decoded once, ahead of the loop, so the baseline holds drawing time and no PNG decoding.
    const juce::Image picture = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    juce::Image target(juce::Image::ARGB, 1920, 1080, true);
    for (auto _ : state)
    {
        juce::Graphics g(target);
        // Source and destination are both 1920 x 1080, so the picture is drawn without scaling.
        g.drawImage(picture, 0, 0, 1920, 1080, 0, 0, picture.getWidth(), picture.getHeight());
    }
}
BENCHMARK(BM_ControlPanelEditorBaselineDrawThePictureAlone)->Unit(benchmark::kMillisecond);
} // namespace
