// The Lua driver script editor over a driver project: opening shows the script without marking the
// project, every edit in edit mode stores the whole text, control mode holds changes back until
// "Apply Script" hands them to the listeners (last registered first, once per change), "Clear" asks
// the listeners, and the panes and their places in each mode.
#include "tests/gui/editor/XLuaDriverEditorsTestSupport.h"

namespace
{
using XLuaDriverScriptEditorTest = XLuaDriverEditorsFixture;

/** Records the requests of a script editor under its own name into a shared log. */
struct XRecordingScriptListener : XLuaDriverScriptEditorListener
{
    XRecordingScriptListener(const juce::String& who, juce::StringArray& into) : name(who), log(into) {}
    void XscriptApplyRequest(juce::String& script) override { log.add(name + " apply " + script); }
    void XconsoleClearRequest() override { log.add(name + " clear"); }
    juce::String name;
    juce::StringArray& log;
};

TEST_F(XLuaDriverScriptEditorTest, EditModeStoresTheWholeScriptAtEveryChange)
{
    auto* editor = open<XLuaDriverScriptEditor>();
    ASSERT_NE(editor, nullptr);
    auto& document = editor->XgetScriptDocument();
    EXPECT_EQ(document.getAllContent(), "-- widget\nlocal level = 0\n");
    EXPECT_FALSE(driver->modified) << "opening is no change";
    EXPECT_FALSE(editor->XgetApplyButton().isVisible());
    EXPECT_FALSE(editor->XgetConsoleEditor().isVisible());

    document.insertText(0, "x");
    EXPECT_EQ(driver->driverDefinition.script, "x-- widget\nlocal level = 0\n");
    EXPECT_TRUE(driver->modified);
    document.newTransaction();
    document.deleteSection(0, 1);
    EXPECT_EQ(driver->driverDefinition.script, "-- widget\nlocal level = 0\n");
    EXPECT_TRUE(driver->modified);
    document.undo();
    EXPECT_EQ(driver->driverDefinition.script, "x-- widget\nlocal level = 0\n") << "an undone step is a change too";
}

TEST_F(XLuaDriverScriptEditorTest, ControlModeHandsAppliedScriptsToTheListeners)
{
    auto* editor = open<XLuaDriverScriptEditor>();
    ASSERT_NE(editor, nullptr);
    juce::StringArray log;
    XRecordingScriptListener first("first", log), second("second", log);
    editor->XaddScriptEditorListener(&first);
    editor->XaddScriptEditorListener(&second);
    editor->XaddScriptEditorListener(&second);
    editor->XsetGUIContainerMode(XGUI_CONTROL_MODE);
    EXPECT_TRUE(editor->XgetApplyButton().isVisible());
    EXPECT_FALSE(editor->XgetApplyButton().isEnabled());
    EXPECT_TRUE(editor->XgetClearButton().isVisible());
    EXPECT_TRUE(editor->XgetConsoleLabel().isVisible());

    auto& document = editor->XgetScriptDocument();
    document.insertText(document.getNumCharacters(), "print(1)\n");
    EXPECT_EQ(driver->driverDefinition.script, "-- widget\nlocal level = 0\n") << "held back";
    EXPECT_FALSE(driver->modified);
    EXPECT_TRUE(editor->XgetApplyButton().isEnabled());

    editor->buttonClicked(&editor->XgetApplyButton());
    const juce::String applied = "-- widget\nlocal level = 0\nprint(1)\n";
    EXPECT_EQ(log.joinIntoString("|"), "second apply " + applied + "|first apply " + applied);
    EXPECT_FALSE(editor->XgetApplyButton().isEnabled());
    editor->buttonClicked(&editor->XgetApplyButton());
    EXPECT_EQ(log.size(), 2) << "nothing until the next change";
    EXPECT_EQ(driver->driverDefinition.script, "-- widget\nlocal level = 0\n");

    editor->buttonClicked(&editor->XgetClearButton());
    EXPECT_EQ(log[2], "second clear");
    EXPECT_EQ(log[3], "first clear");

    // A change held back is stored with the next edit in edit mode.
    document.insertText(0, "-- pending\n");
    editor->XsetGUIContainerMode(XGUI_EDIT_MODE);
    EXPECT_TRUE(editor->XisApplyPending()) << "a mode switch keeps it";
    EXPECT_EQ(driver->driverDefinition.script, "-- widget\nlocal level = 0\n");
    document.insertText(document.getNumCharacters(), "end\n");
    EXPECT_EQ(driver->driverDefinition.script, "-- pending\n" + applied + "end\n");
    editor->XremoveScriptEditorListener(&first);
    editor->XremoveScriptEditorListener(&second);
}

TEST_F(XLuaDriverScriptEditorTest, TheScriptPaneStartsLowerInControlMode)
{
    auto* editor = open<XLuaDriverScriptEditor>();
    ASSERT_NE(editor, nullptr);
    const int editingTop = editor->XgetScriptEditor().getY();
    EXPECT_EQ(editor->XgetScriptEditor().getHeight(), 735);
    editor->XsetGUIContainerMode(XGUI_CONTROL_MODE);
    EXPECT_EQ(editor->XgetScriptEditor().getY() - editingTop, 340);
    EXPECT_EQ(editor->XgetScriptEditor().getHeight(), 395);
    EXPECT_EQ(editor->XgetConsoleEditor().getBounds(), juce::Rectangle<int>(10, 55, editor->getWidth() - 20, 300));
    EXPECT_FALSE(editor->XgetConsoleEditor().isEnabled());

    // Another kind of container: nothing loaded, nothing stored.
    XNamedContainer other;
    XLuaDriverScriptEditor inert(&other);
    inert.XgetScriptDocument().insertText(0, "x");
    EXPECT_FALSE(inert.XisApplyPending());
}
} // namespace
