// The Lua driver script editor in a real window, driven by xdotool: typing in edit mode stores the
// whole script; in control mode the console pane shows what the host wrote (compared with a
// picture), typing waits, and a click on "Apply Script" hands the text to the host's listener.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "tests/gui/editor/XLuaDriverEditorsTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
using XLuaDriverScriptEditorWindowTest = XLuaDriverEditorsFixture;

/** The host's side of the script editor: it keeps what was applied and empties the console. */
struct XHostScriptListener : XLuaDriverScriptEditorListener
{
    explicit XHostScriptListener(juce::CodeDocument& consoleDocument) : console(consoleDocument) {}
    void XscriptApplyRequest(juce::String& script) override { applied.add(script); }
    void XconsoleClearRequest() override { console.replaceAllContent({}); }
    juce::CodeDocument& console;
    juce::StringArray applied;
};

TEST_F(XLuaDriverScriptEditorWindowTest, TypingStoresOrWaitsForApplyAsTheModeSays)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* editor = open<XLuaDriverScriptEditor>();
    ASSERT_NE(editor, nullptr);
    XHostScriptListener listener(editor->XgetConsoleDocument());
    editor->XaddScriptEditorListener(&listener);
    ASSERT_TRUE(host->XshowAt(20, 20));

    // Edit mode: a line typed at the end is stored with the whole script.
    auto& code = editor->XgetScriptEditor();
    const auto typeAtEnd = [&](const juce::String& text) {
        return XclickWhenSeen(code, { 300, 200 }) && XwaitForWindowMessages([&] { return code.hasKeyboardFocus(true); })
               && Xxdotool({ "key", "ctrl+End", "type", text });
    };
    ASSERT_TRUE(typeAtEnd("print(1)"));
    const juce::String edited = "-- widget\nlocal level = 0\nprint(1)";
    ASSERT_TRUE(XwaitForWindowMessages([&] { return driver->driverDefinition.script == edited; }))
        << driver->driverDefinition.script;
    EXPECT_TRUE(driver->modified);

    // Control mode: the console shows the host's lines, typing waits for "Apply Script".
    editor->XsetGUIContainerMode(XGUI_CONTROL_MODE);
    editor->XgetConsoleDocument().replaceAllContent("driver started\nlevel = 0\n");
    ASSERT_TRUE(typeAtEnd("!"));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->XgetApplyButton().isEnabled(); }));
    EXPECT_EQ(driver->driverDefinition.script, edited);
    juce::String message;
    const auto area = host->getLocalArea(editor, juce::Rectangle<int>(0, 0, 600, 480));
    EXPECT_TRUE(XmatchesReferencePictureOnceShown(
        [&] { return host->XreadWindowPicture(area); },
        "tests/gui/editor/XLuaDriverScriptEditorControlMode.png", 500, message))
        << message;

    ASSERT_TRUE(XclickWhenSeen(editor->XgetApplyButton()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return listener.applied.size() == 1; }));
    EXPECT_EQ(listener.applied[0], edited + "!");
    EXPECT_EQ(driver->driverDefinition.script, edited) << "applying does not store";
    ASSERT_TRUE(XclickWhenSeen(editor->XgetClearButton()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return editor->XgetConsoleDocument().getNumCharacters() == 0; }));
    editor->XremoveScriptEditorListener(&listener);
    host->removeFromDesktop();
}
} // namespace
