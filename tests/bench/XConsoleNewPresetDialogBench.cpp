// The new preset dialog set up for a project whose 200 preset numbers are free, and set up and
// painted whole, beside filling a plain combo box with the same 200 items.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "object/XBaseObject.h"

namespace
{
// Both the limit handed to XsetupDialog and the item count of the plain combo box, so the two
// sides stay comparable.
constexpr unsigned int C_presetLimit = 200;

// Callers run this before they fetch the dialog, so the GUI constants are initialised by the time
// the dialog is first used. The caller owns the project.
std::unique_ptr<XProjectContainer> xmakeProject()
{
    XGUIConstant::XinitializeConstant();
    return std::unique_ptr<XProjectContainer>(
        dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
}
} // namespace

static void BM_NewPresetDialogSetupFor200Presets(benchmark::State& state)
{
    auto project = xmakeProject();
    auto* dialog = XConsoleNewPresetDialog::XgetInstance();
    // Project and dialog are made once outside the loop; each pass sets up the same dialog again.
    for (auto _ : state)
    {
        dialog->XsetupDialog(project->XgetPresetList(), C_presetLimit, "Create a New Preset for the Project");
        benchmark::DoNotOptimize(dialog->presetNumber.getNumItems());
    }
    // Runs while the project still exists, as that local is destroyed only on return.
    XConsoleNewPresetDialog::XdeleteInstance();
}
BENCHMARK(BM_NewPresetDialogSetupFor200Presets)->Unit(benchmark::kMicrosecond);

static void BM_NewPresetDialogSetupAndPaintedFor200Presets(benchmark::State& state)
{
    auto project = xmakeProject();
    auto* dialog = XConsoleNewPresetDialog::XgetInstance();
    for (auto _ : state)
    {
        dialog->XsetupDialog(project->XgetPresetList(), C_presetLimit, "Create a New Preset for the Project");
        // The snapshot renders the dialog with its children into a new image, so no window is
        // needed, but the image's allocation is timed too.
        const juce::Image picture = dialog->createComponentSnapshot(dialog->getLocalBounds());
        benchmark::DoNotOptimize(picture.getWidth());
    }
    XConsoleNewPresetDialog::XdeleteInstance();
}
BENCHMARK(BM_NewPresetDialogSetupAndPaintedFor200Presets)->Unit(benchmark::kMicrosecond);

static void BM_ComboBoxFilledWith200Items(benchmark::State& state)
{
    juce::ComboBox box;
    for (auto _ : state)
    {
        // Without the clear, the next pass would add IDs 1 to 200 a second time, and JUCE requires
        // them to be unique.
        box.clear(juce::dontSendNotification);
        // IDs start at 1 because JUCE keeps 0 for "nothing selected": n = 0 adds "1" with ID 1, n
        // = 199 adds "200" with ID 200.
        for (unsigned int n = 0; n < C_presetLimit; ++n)
            box.addItem(juce::String(n + 1), (int) n + 1);
        box.setSelectedId(1, juce::dontSendNotification);
        benchmark::DoNotOptimize(box.getNumItems());
    }
}
BENCHMARK(BM_ComboBoxFilledWith200Items)->Unit(benchmark::kMicrosecond);
