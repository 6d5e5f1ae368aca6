// The new preset dialog outside a window: the free numbers it offers from a project read from a
// file, the preset Ok creates (and the project then saves), every refusal with its warning, Return
// acting as Ok, and Cancel.
#include <gtest/gtest.h>
#include "core/XLabelText.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
struct XConsoleNewPresetDialogTest : ::testing::Test
{
    void SetUp() override
    {
        dialog.XaddDialogButtonListener(&results);
    }
    void TearDown() override { dialog.XremoveDialogButtonListener(&results); }

    /** Sets the dialog up for a project read from a file with the given presets. */
    XProjectPresetContainer& Xsetup(std::initializer_list<std::pair<int, const char*>> presets, unsigned int limit)
    {
        project = XreadTestProject(app.file("project.xml"), XprojectWithPresets(presets));
        EXPECT_NE(project, nullptr);
        dialog.XsetupDialog(project->XgetPresetList(), limit, XLabelText::XgetText(309));
        return *project->XgetPresetList();
    }
    juce::StringArray XofferedNumbers()
    {
        juce::StringArray texts;
        for (int i = 0; i < dialog.presetNumber.getNumItems(); ++i)
            texts.add(dialog.presetNumber.getItemText(i));
        return texts;
    }
    void Xok() { dialog.buttonClicked(&dialog.buttons.okButton); }
    void Xcancel() { dialog.buttonClicked(&dialog.buttons.cancelButton); }
    juce::StringArray Xwarnings() const
    {
        juce::StringArray texts;
        for (const auto& box : boxes.boxes)
            texts.add(box.message);
        return texts;
    }

    XTestAppFolder app;
    XRecordingMessageBoxPresenter boxes;
    XConsoleNewPresetDialog& dialog = XdialogInstance<XConsoleNewPresetDialog>();
    XDialogResults results;
    std::unique_ptr<XProjectContainer> project;
};
} // namespace

TEST_F(XConsoleNewPresetDialogTest, OffersTheFreeNumbersAndOkCreatesTheFirstOne)
{
    XProjectPresetContainer& list = Xsetup({ { 0, "Day" }, { 1, "Night" }, { 5, "Party" }, { 100, "High" } }, 70);
    juce::StringArray expected { "3", "4", "5" };
    for (int n = 7; n <= 70; ++n)
        expected.add(juce::String(n));
    EXPECT_EQ(XofferedNumbers(), expected);
    EXPECT_EQ(dialog.presetNumber.getSelectedId(), 3);
    EXPECT_EQ(dialog.nameField.getText(), "Preset 3");
    EXPECT_EQ(dialog.heading.getText(), "Create a New Preset for the Project");

    dialog.muteOption.setToggleState(true, juce::dontSendNotification);
    Xok();
    EXPECT_EQ(results.results, juce::Array<int>({ 2 }));
    ASSERT_NE(list.XgetProjectPreset(2), nullptr);
    EXPECT_EQ(list.XgetProjectPreset(2)->name, "Preset 3");
    // A ticked mute option makes a preset during which the device mutes.
    EXPECT_FALSE(list.XgetProjectPreset(2)->noMute);
    EXPECT_TRUE(boxes.boxes.empty());

    // The project saves the new preset and reads it back.
    const juce::File saved = app.file("saved.xml");
    {
        juce::FileOutputStream stream(saved);
        ASSERT_TRUE(project->XupdateXML(&stream, true, false, false));
    }
    auto back = XreadTestProject(app.file("back.xml"), saved.loadFileAsString());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->XgetPresetList()->XgetProjectPreset(2), nullptr);
    EXPECT_EQ(back->XgetPresetList()->XgetProjectPreset(2)->name, "Preset 3");

    // The next showing offers the number no more; the mute option keeps its state.
    dialog.XsetupDialog(&list, 70, "again");
    EXPECT_EQ(dialog.presetNumber.getSelectedId(), 4);
    EXPECT_TRUE(dialog.muteOption.getToggleState());
    dialog.muteOption.setToggleState(false, juce::dontSendNotification);
}

TEST_F(XConsoleNewPresetDialogTest, APresetWithAnEmptyNameLeavesItsNumberFree)
{
    Xsetup({ { 0, "" }, { 1, "Night" } }, 3);
    EXPECT_EQ(XofferedNumbers(), juce::StringArray({ "1", "3" }));
    EXPECT_EQ(dialog.nameField.getText(), "Preset 1");
}

TEST_F(XConsoleNewPresetDialogTest, RefusalsWarnAndKeepTheDialogOpen)
{
    // Every number used: an empty box, "Preset 0", and Ok refused.
    Xsetup({ { 0, "A" }, { 1, "B" } }, 2);
    EXPECT_TRUE(XofferedNumbers().isEmpty());
    EXPECT_EQ(dialog.nameField.getText(), "Preset 0");
    Xok();

    // A name used above the limit, then an empty name; Return acts as Ok.
    Xsetup({ { 150, "Show" } }, 70);
    dialog.nameField.setText("Show", false);
    dialog.textEditorReturnKeyPressed(dialog.nameField);
    EXPECT_EQ(dialog.nameField.getText(), ""); // a duplicate name empties the field
    dialog.textEditorReturnKeyPressed(dialog.nameField);
    Xok();

    EXPECT_EQ(Xwarnings(), juce::StringArray({ "Invalid Preset Number. Please retry.",
                                               "Detected duplicate preset names. Please retry.",
                                               "Preset name cannot be empty. Please retry.",
                                               "Preset name cannot be empty. Please retry." }));
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.title, "Warning Detected.");
    EXPECT_TRUE(results.results.isEmpty());
    EXPECT_EQ(project->XgetPresetList()->XgetProjectPreset(0), nullptr);
}

TEST_F(XConsoleNewPresetDialogTest, CancelAndAMissingListEndWithMinusOne)
{
    Xsetup({}, 70);
    Xcancel();
    dialog.XsetupDialog(nullptr, 70, "none");
    Xok();
    // A number whose preset has an empty name is offered, but the list refuses a second entry of
    // it: the dialog says so and ends with -1.
    Xsetup({ { 0, "" } }, 70);
    Xok();
    EXPECT_EQ(results.results, juce::Array<int>({ -1, -1, -1 }));
    EXPECT_EQ(Xwarnings(), juce::StringArray({ "Error setting new Preset for the project." }));
    EXPECT_EQ(project->XgetPresetList()->XgetProjectPreset(0)->name, "");
}
