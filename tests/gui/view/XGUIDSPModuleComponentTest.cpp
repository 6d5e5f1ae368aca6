// The DSP module views on the editing canvas of a schematic read from a file: the preset items of
// the menu against the project's presets, the 3rd-party item, what selection and the copy buffer
// enable, the empty menu of control mode, the FIR coefficient and echo-canceller loads through the
// file chooser, the parameter file exported and imported (with the module's editor closed first),
// and the new preset's number handed to the canvas.
#include <gtest/gtest.h>
#include "model/component/XModulePreset.h"
#include "model/container/XProjectPresetContainer.h"
#include "tests/gui/view/XGUIDSPViewTestSupport.h"
#include "tests/support/XReadOnlyFolder.h"

namespace
{
constexpr int C_peq = 13, C_meter = 1, C_customFIR = 66;

/** The preset items of a menu: those of the preset submenu and the remove item. */
juce::StringArray xpresetLines(const juce::StringArray& menu)
{
    juce::StringArray lines;
    for (const auto& line : menu)
        if (line.startsWith("  ") || line.startsWith("Save Module Values") || line.startsWith("Remove from Current"))
            lines.add(line);
    return lines;
}

/** A project file text with presets 0 to count - 1 named. */
juce::String xprojectNamed(int count)
{
    juce::String text = "<PROJECT><PROJECT_PRESET_LIST>";
    for (int i = 0; i < count; ++i)
        text << "<PROJECT_PRESET DEF_ID=\"78101\" ID=\"" << i << "\" NAME=\"P" << i << "\"/>";
    return text + "</PROJECT_PRESET_LIST></PROJECT>";
}
} // namespace

using XGUIDSPModuleComponentTest = XDSPViewFixture;

TEST_F(XGUIDSPModuleComponentTest, PresetItemsFollowTheProjectsNamedPresets)
{
    // No named preset: only the new preset item.
    ASSERT_TRUE(XloadProject({}));
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 7, 1, 100, 100)));
    EXPECT_EQ(xpresetLines(menuOf(*viewOf(7))),
              juce::StringArray({ "Save Module Values to Preset ...|0|on", "  Create New Preset ...|401|on",
                                  "Remove from Current Preset|80|off" }));

    // Named presets, the current one held by the module: ticked and removable.
    ASSERT_TRUE(XloadProject({ { 0, "Day" }, { 3, "Night" } }, 3));
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 7, 1, 100, 100)));
    ASSERT_TRUE(moduleOf(7)->XsetCurrentValueToPreset(3));
    EXPECT_EQ(xpresetLines(menuOf(*viewOf(7))),
              juce::StringArray({ "Save Module Values to Preset ...|0|on", "  (1) - Day|200|on", "  (4) - Night|203|on|ticked",
                                  "  Create New Preset ...|401|on", "Remove from Current Preset|80|on" }));
    XRecordingDisplayListener canvas;
    viewOf(7)->listeners.add(&canvas);
    viewOf(7)->XperformPopupAction(80);
    viewOf(7)->XperformPopupAction(203);
    viewOf(7)->listeners.remove(&canvas);
    EXPECT_EQ(canvas.calls, juce::StringArray({ "remove preset 3", "copy to preset 3" }));

    // The current preset not held, none, or beyond the presets: not removable.
    for (int current : { 0, 1000, 200 })
    {
        project->XgetPresetList()->lastOffline = (unsigned short) current;
        EXPECT_TRUE(menuOf(*viewOf(7)).contains("Remove from Current Preset|80|off")) << current;
    }
}

TEST_F(XGUIDSPModuleComponentTest, EveryNumberNamedLeavesNoNewPresetAndSomeModulesHaveNoPresets)
{
    // 70 named presets fill a Brivanta module's numbers, not a Kaltor module's 200.
    project = XreadTestProject(app.file("project.xml"), xprojectNamed(70));
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 7, 0, 100, 100), 0));
    EXPECT_FALSE(menuOf(*viewOf(7)).contains("  Create New Preset ...|401|on"));
    EXPECT_TRUE(menuOf(*viewOf(7)).contains("  (70) - P69|269|on"));
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 8, 1, 300, 100) + XdspComponent(C_meter, 9, 1, 500, 100)));
    EXPECT_TRUE(menuOf(*viewOf(8)).contains("  Create New Preset ...|401|on"));
    for (int p = 70; p < 200; ++p)
        ASSERT_TRUE(project->XgetPresetList()->XaddProjectPresetData((unsigned short) p, "Q" + juce::String(p), true));
    EXPECT_FALSE(menuOf(*viewOf(8)).contains("  Create New Preset ...|401|on"));

    // A module that takes no presets, and a module outside any project: no preset items at all.
    EXPECT_TRUE(xpresetLines(menuOf(*viewOf(9))).isEmpty());
    editor.reset();
    schematic.reset();
    project.reset();
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 7, 1, 100, 100)));
    EXPECT_TRUE(xpresetLines(menuOf(*viewOf(7))).isEmpty());
}

TEST_F(XGUIDSPModuleComponentTest, ThirdPartyItemOnlyOnBrivantaModulesWithItsCount)
{
    const juce::String list = "<DSP_3RDPARTY_LIST DEF_ID=\"230003\">"
                              "<DSP_3RD_PARTY MT=\"0\" C=\"0\" A=\"0\" P=\"1\" N=\"A\"/>"
                              "<DSP_3RD_PARTY MT=\"0\" C=\"0\" A=\"0\" P=\"2\" N=\"B\"/>"
                              "<DSP_3RD_PARTY MT=\"0\" C=\"0\" A=\"0\" P=\"3\" N=\"C\"/></DSP_3RDPARTY_LIST>";
    auto withList = [&](int id, int dspType) { return XdspComponent(C_peq, id, dspType, 200 * id, 100, {}, list); };
    ASSERT_TRUE(XloadSchematic(withList(1, 0) + XdspComponent(C_peq, 2, 0, 300, 100), 0));
    ASSERT_EQ(moduleOf(1)->XgetNum3rdPartyConfig(), 3);
    EXPECT_TRUE(menuOf(*viewOf(1)).contains("Remove All 3rd Party Control Configuration - (3 Items)|81|on"));
    EXPECT_TRUE(menuOf(*viewOf(2)).contains("Remove All 3rd Party Control Configuration|81|off"));
    ASSERT_TRUE(XloadSchematic(withList(3, 1)));
    EXPECT_FALSE(menuOf(*viewOf(3)).joinIntoString("\n").contains("3rd Party"));
}

TEST_F(XGUIDSPModuleComponentTest, SelectionAndTheCopyBufferEnableTheParameterItems)
{
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 1, 1, 100, 100, "NUM_IN=\"2\" NUM_OUT=\"2\"")
                               + XdspComponent(C_peq, 2, 1, 300, 100, "NUM_IN=\"2\" NUM_OUT=\"2\"")
                               + XdspComponent(C_peq, 3, 1, 500, 100, "NUM_IN=\"4\" NUM_OUT=\"2\"")));
    XModuleParamCopyBuffer::XgetGlobal().definitionName.clear();
    const juce::StringArray items { "Copy Parameters to Similar Module|82|", "Paste Parameters from Similar Module|83|",
                                    "Reset Parameters to Default|84|", "Export module config parameters to file ...|85|",
                                    "Import module config parameters from file ...|86|" };
    auto states = [&](int id) {
        juce::String s;
        const auto menu = menuOf(*viewOf(id));
        for (const auto& item : items)
            s << (menu.contains(item + "on") ? "1" : menu.contains(item + "off") ? "0" : "-");
        return s;
    };
    select({ 1, 2 });
    EXPECT_EQ(states(1), "00000");
    select({ 1 });
    EXPECT_EQ(states(1), "10111"); // nothing copied yet
    viewOf(1)->XperformPopupAction(82);
    EXPECT_EQ(states(1), "11111");
    select({ 2 });
    EXPECT_EQ(states(2), "11111");
    select({ 3 });
    EXPECT_EQ(states(3), "10111"); // another input count
    select({ 2 });
    viewOf(2)->XperformPopupAction(83);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(XGUIDSPModuleComponentTest, ControlModeOffersNothingAndDrawsNoMarker)
{
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 1, 0, 100, 100)));
    auto& view = *viewOf(1);
    view.Xset3rdPartyControlHighlightState(true);
    auto marker = [&] { return view.createComponentSnapshot({ 0, 0, 12, 12 }).getPixelAt(6, 6); };
    EXPECT_EQ(marker(), juce::Colour(0xFFFF0000u));
    view.XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    EXPECT_NE(marker(), juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(menuOf(view).isEmpty());
}

TEST_F(XGUIDSPModuleComponentTest, FIRCoefficientsLoadFromTheChosenFile)
{
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_customFIR, 1, 1, 100, 100, "NUM_FRQ=\"7\"")));
    auto& view = *viewOf(1);
    auto* module = moduleOf(1);
    ASSERT_EQ(module->numFrequencyBands, 7);
    auto numbers = [](int count) {
        juce::String text;
        for (int i = 0; i < count; ++i)
            text << "0." << i % 10 << (i % 8 == 7 ? "\n" : ",");
        return text;
    };
    app.file("1024.txt").replaceWithText(numbers(1024));
    app.file("1025.txt").replaceWithText(numbers(1025));
    juce::var row;

    // Cancelled at the question: no chooser.
    boxes.answer = false;
    EXPECT_TRUE(view.XupdatePropertyAttributes(181, row));
    EXPECT_TRUE(chooserCalls.isEmpty());
    boxes.answer = true;

    chooserAnswer = app.file("1025.txt");
    EXPECT_TRUE(view.XupdatePropertyAttributes(181, row));
    chooserAnswer = app.file("1024.txt");
    EXPECT_TRUE(view.XupdatePropertyAttributes(181, row));
    ASSERT_EQ(boxes.boxes.size(), 5u);
    EXPECT_EQ(boxes.boxes[0].message, "To reload the coefficient for the FIR filter with max 1024\nPlease select the comma "
                                      "separated coefficient file with matching max coefficient.\n\nDo you want to proceed?");
    EXPECT_EQ(boxes.boxes[0].title, "Please Select");
    EXPECT_EQ(boxes.boxes[2].title, "Warning Detected.");
    EXPECT_TRUE(boxes.boxes[2].message.startsWith("Number of coefficient data is : 1025"));
    EXPECT_EQ(boxes.boxes[4].message, "Imported coefficient data to FIR Filter. Number of Taps imported : 1024");
    EXPECT_EQ(chooserCalls[0], "Select the coefficient file|*||open");
    EXPECT_EQ(XFileChooser::C_lastUsedFolder, app.get());
    EXPECT_EQ(module->XgetNumCoefficients(), 1024);

    // A module that keeps no current values refuses the value.
    module->currentValueSet.reset();
    EXPECT_TRUE(view.XupdatePropertyAttributes(181, row));
    EXPECT_EQ(boxes.boxes.back().message, "Cannot save parameter");
    EXPECT_FALSE(view.XupdatePropertyAttributes(9999, row));
}

TEST_F(XGUIDSPModuleComponentTest, ParametersExportAndImportWithTheEditorClosedFirst)
{
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 1, 1, 100, 100) + XdspComponent(C_peq, 2, 1, 300, 100)
                               + XdspComponent(C_meter + 1, 3, 1, 500, 100)));
    auto* source = moduleOf(1);
    auto* target = moduleOf(2);
    // A value changed within its parameter's range, as the import takes only values it accepts.
    juce::var value, changed;
    unsigned int key = 0;
    for (const unsigned int k : source->currentValueSet->XgetKeys())
    {
        const auto* parameter = source->XgetDSPModuleDefinition()->XgetParameter((int) (k & 0xff));
        if (parameter != nullptr && source->XgetCurrentValue(k, value) && value.isInt()
            && (int) value + 3 <= parameter->maximum)
        {
            key = k;
            changed = (int) value + 3;
            break;
        }
    }
    ASSERT_FALSE(changed.isVoid());
    ASSERT_TRUE(source->XsetCurrentValue(key, changed));

    chooserAnswer = app.file("peq.dspxml");
    viewOf(1)->XperformPopupAction(85);
    ASSERT_TRUE(chooserAnswer.existsAsFile());
    EXPECT_EQ(boxes.boxes.back().message, "Successfully exported DSP module parameters to peq.dspxml");
    EXPECT_TRUE(chooserCalls[0].endsWith("|save"));

    // An editor of the target is open and reads the value set it was given when the canvas closes
    // it; the import replaces the set only afterwards.
    XRecordingDisplayListener canvas;
    const XModulePreset* shownSet = target->currentValueSet.get();
    canvas.onCloseEditor = [&] { EXPECT_GT(shownSet->XgetNumValues(), 0); };
    viewOf(2)->listeners.add(&canvas);
    viewOf(2)->XperformPopupAction(86);
    viewOf(2)->listeners.remove(&canvas);
    EXPECT_EQ(canvas.calls, juce::StringArray({ "close editor" }));
    EXPECT_EQ(boxes.boxes.back().message, "Successfully imported DSP module parameters from file.");
    juce::var imported;
    ASSERT_TRUE(target->XgetCurrentValue(key, imported));
    EXPECT_EQ(imported, changed);

    // A file of another definition is refused with the module's text; nothing changes.
    viewOf(3)->XperformPopupAction(86);
    EXPECT_EQ(boxes.boxes.back().title, "Warning Detected.");
    EXPECT_FALSE(boxes.boxes.back().message.isEmpty());

    // An export that cannot be written leaves the file that was there.
    const juce::File kept = app.file("locked").getChildFile("kept.dspxml");
    ASSERT_TRUE(app.file("locked").createDirectory());
    ASSERT_TRUE(kept.replaceWithText("old"));
    chooserAnswer = kept;
    {
        XReadOnlyFolder locked(app.file("locked"));
        viewOf(1)->XperformPopupAction(85);
    }
    EXPECT_EQ(boxes.boxes.back().title, "Warning Detected.");
    EXPECT_EQ(kept.loadFileAsString(), "old");
}

TEST_F(XGUIDSPModuleComponentTest, TheNewPresetsNumberGoesToTheCanvasOnce)
{
    ASSERT_TRUE(XloadProject({}));
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 1, 1, 100, 100)));
    auto& view = *viewOf(1);
    XRecordingDisplayListener canvas;
    view.listeners.add(&canvas);
    for (const auto& [dialogID, result] : { std::pair<int, int>(1, 5), { 1, -1 }, { 1, 200 }, { 2, 5 } })
    {
        XModalDialog::XaddDialogResultListener(&view);
        XModalDialog::XdialogExitCallback(result, dialogID);
        EXPECT_FALSE(XModalDialog::C_callbackListener.contains(&view));
    }
    view.listeners.remove(&canvas);
    EXPECT_EQ(canvas.calls, juce::StringArray({ "copy to preset 5" }));
}

TEST_F(XGUIDSPModuleComponentTest, ANewShapeReopensAnOpenEditorAndIOModulesAreNeitherCopiedNorDeleted)
{
    ASSERT_TRUE(XloadSchematic(XdspComponent(C_peq, 1, 1, 100, 100) + XdspComponent(3, 2, 1, 300, 100)));
    XRecordingDisplayListener canvas;
    viewOf(1)->listeners.add(&canvas);
    juce::var four = 4;
    EXPECT_TRUE(viewOf(1)->XupdatePropertyAttributes(10, four)); // no editor open: nothing reopened
    canvas.editorOpen = true;
    EXPECT_TRUE(viewOf(1)->XupdatePropertyAttributes(11, four));
    viewOf(1)->listeners.remove(&canvas);
    EXPECT_EQ(canvas.calls, juce::StringArray({ "open editor" }));
    EXPECT_EQ(moduleOf(1)->numInGroup, 4);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100); // the view follows the model's change message
    EXPECT_EQ(viewOf(1)->XgetInputPoints().size(), 4);

    auto* io = viewOf<XGUIDSPIOModuleComponent>(2);
    ASSERT_NE(io, nullptr);
    const auto menu = menuOf(*io);
    EXPECT_TRUE(menu.contains("Copy|41|off"));
    EXPECT_TRUE(menu.contains("Delete|40|off"));
    EXPECT_TRUE(menuOf(*viewOf(1)).contains("Delete|40|on"));
}
