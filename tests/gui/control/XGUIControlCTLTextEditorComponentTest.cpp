// The script editor: a script file with Windows line ends held in the model with "\r" escapes and
// shown with plain line breaks, online edits waiting for Submit (typed in a real window), offline
// edits stored at once, the button row and editor placed by the read-only and load-file settings,
// and a text with non-ASCII characters saved as its UTF-8 bytes.
#include <gtest/gtest.h>

#include "gui/control/XGUIControlCTLTextEditorComponent.h"
#include "model/control/XControlTextBoxComponent.h"
#include "object/XParameterDefinition.h"
#include "tests/gui/control/XControlViewTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
struct EditorFixture
{
    explicit EditorFixture(int dataMode, bool loadFile = true, bool readOnly = false)
    {
        control_view_test::initViewConstants();
        script.XobjectInitialize();
        script.loadFromFile = loadFile;
        script.nonControllable = readOnly;
        script.width = 420;
        script.height = 300;
        script.dataMode = dataMode;
        script.onlineState = true;
        script.cachedParameterDefinition = &definition;
        control_test::bind(script, control_view_test::kaltorParameterOn(0x0001000000000D01LL, 4));
        script.offlineModule = &module;
        view = std::make_unique<XGUIControlCTLTextEditorComponent>(&script);
        view->XobjectInitialize();
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
        view->XinstantiateGUIChildObject();
    }
    ~EditorFixture()
    {
        view.reset();
        script.offlineModule = nullptr;
    }

    XParameterDefinition definition;
    control_test::MapModule module;
    XControlCTLTextEditorComponent script;
    std::unique_ptr<XGUIControlCTLTextEditorComponent> view;
    juce::TemporaryFile scratch { ".lua" };
};
} // namespace

TEST(XGUIControlCTLTextEditorComponent, AScriptWithWindowsLineEndsIsHeldWithEscapesAndShownWithBreaks)
{
    EditorFixture f(DORMEK_DATA_OFFLINE);
    ASSERT_TRUE(f.scratch.getFile().replaceWithText("a = 1\r\nb = 2\r\n", false, false, nullptr));
    ASSERT_TRUE(f.view->xloadScriptFile(f.scratch.getFile()));
    // Offline the change is stored at once, each CR as backslash and "r".
    ASSERT_FALSE(f.module.stores.empty());
    EXPECT_EQ(f.module.stores.back().second.toString(), "a = 1\\r\nb = 2\\r\n");
    EXPECT_EQ(f.script.currentValue.toString(), "a = 1\\r\nb = 2\\r\n");

    // Shown again from the model: plain line breaks, two lines of text.
    f.view->XcontrolComponentValueChangedHandler(&f.script);
    EXPECT_EQ(f.view->XgetDocument().getAllContent(), "a = 1\r\nb = 2\r\n");
    EXPECT_EQ(f.view->XgetDocument().getLine(1), "b = 2\r\n");

    // An empty file or a folder leaves the document alone.
    juce::TemporaryFile empty(".lua");
    ASSERT_TRUE(empty.getFile().create());
    EXPECT_FALSE(f.view->xloadScriptFile(empty.getFile()));
    EXPECT_FALSE(f.view->xloadScriptFile(f.scratch.getFile().getParentDirectory()));
    EXPECT_EQ(f.view->XgetDocument().getAllContent(), "a = 1\r\nb = 2\r\n");
}

TEST(XGUIControlCTLTextEditorComponent, AnOfflineRefreshStoresTheNewScriptOnceAndNeverAnEmptyOne)
{
    // A model that sends every value, and one that sends only a value it does not hold.
    for (const bool alwaysSends : { true, false })
    {
        EditorFixture f(DORMEK_DATA_OFFLINE);
        f.script.forceSend = alwaysSends;
        f.script.currentValue = "x = 1\\r\n";
        f.module.stores.clear();
        f.view->XcontrolComponentValueChangedHandler(&f.script);
        EXPECT_EQ(f.view->XgetDocument().getAllContent(), "x = 1\r\n");
        ASSERT_EQ(f.module.stores.size(), alwaysSends ? 1u : 0u) << "always sends: " << alwaysSends;
        if (alwaysSends)
            EXPECT_EQ(f.module.stores.back().second.toString(), "x = 1\\r\n");
        EXPECT_EQ(f.script.currentValue.toString(), "x = 1\\r\n");
    }
}

TEST(XGUIControlCTLTextEditorComponent, OnlineEditsWaitForSubmitAndAModelValueCancelsThem)
{
    EditorFixture f(DORMEK_DATA_ONLINE);
    auto& submit = f.view->XgetSubmitButton();
    const juce::var held = f.script.currentValue;
    EXPECT_FALSE(submit.isEnabled());
    f.view->XgetDocument().insertText(0, "x");
    EXPECT_TRUE(f.view->XhasPendingChanges());
    EXPECT_TRUE(submit.isEnabled());
    EXPECT_EQ(submit.findColour(juce::TextButton::buttonColourId), XGUIControlCTLTextEditorComponent::C_pendingSubmitColour);
    EXPECT_TRUE(f.script.currentValue.equalsWithSameType(held)); // nothing sent yet

    f.script.currentValue = "from device";
    f.view->XcontrolComponentValueChangedHandler(&f.script);
    EXPECT_FALSE(f.view->XhasPendingChanges());
    EXPECT_FALSE(submit.isEnabled());
    EXPECT_EQ(f.view->XgetDocument().getAllContent(), "from device");
}

TEST(XGUIControlCTLTextEditorComponent, TheButtonRowAndEditorFollowTheSettings)
{
    struct Case { bool loadFile; bool readOnly; int editorY; bool loadShown; bool submitShown; };
    for (const Case& c : { Case { true, false, 37, true, true }, Case { false, false, 37, false, true },
                           Case { true, true, 2, false, false } })
    {
        EditorFixture f(DORMEK_DATA_ONLINE, c.loadFile, c.readOnly);
        f.view->resized();
        ASSERT_NE(f.view->XgetEditor(), nullptr);
        EXPECT_EQ(f.view->XgetEditor()->getY(), c.editorY) << c.loadFile << c.readOnly;
        EXPECT_EQ(f.view->XgetEditor()->isEnabled(), !c.readOnly);
        EXPECT_EQ(f.view->XgetLoadButton().isVisible(), c.loadShown);
        EXPECT_EQ(f.view->XgetSubmitButton().isVisible(), c.submitShown);
        EXPECT_EQ(f.view->XgetSaveButton().getWidth() > 0, c.loadFile);
    }
}

TEST(XGUIControlCTLTextEditorComponent, TextWithNonASCIICharactersIsSavedAsUTF8)
{
    EditorFixture f(DORMEK_DATA_ONLINE);
    const juce::String text = juce::String::fromUTF8("print(\"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac\")\r\n");
    f.view->XgetDocument().replaceAllContent(text);
    ASSERT_TRUE(f.scratch.getFile().replaceWithText("old", false, false, nullptr));
    ASSERT_TRUE(f.view->xsaveScriptFile(f.scratch.getFile()));
    juce::MemoryBlock written;
    ASSERT_TRUE(f.scratch.getFile().loadFileAsData(written));
    EXPECT_EQ(written, juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    EXPECT_EQ(written.getSize(), 21u); // ü and ß take 2 bytes, € 3
}

TEST(XGUIControlCTLTextEditorComponentWindowTest, OneTypedCharacterLightsSubmitWhichSendsOnce)
{
    DZ_RUN_AS_WINDOW_TEST();
    EditorFixture f(DORMEK_DATA_ONLINE);
    f.script.currentValue = "x = 1";
    f.view->XcontrolComponentValueChangedHandler(&f.script);
    ASSERT_TRUE(XshowTestWindow(*f.view, 300, 200));
    const juce::Point<int> origin(300, 200);
    const auto inEditor = origin + f.view->XgetEditor()->getBounds().getCentre();
    ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(inEditor.x), juce::String(inEditor.y), "sleep", "0.2", "click", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return f.view->XgetEditor()->hasKeyboardFocus(true); }));
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+End", "type", "2" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return f.view->XgetSubmitButton().isEnabled(); }));
    EXPECT_EQ(f.script.currentValue.toString(), "x = 1"); // nothing sent yet

    // The model takes the text once; a second press has nothing to send.
    const auto submit = origin + f.view->XgetSubmitButton().getBounds().getCentre();
    ASSERT_TRUE(Xxdotool({ "mousemove", juce::String(submit.x), juce::String(submit.y), "sleep", "0.2", "click", "1" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return f.script.currentValue.toString() == "x = 12"; }))
        << f.script.currentValue.toString();
    EXPECT_FALSE(f.view->XgetSubmitButton().isEnabled());
    EXPECT_FALSE(f.view->XhasPendingChanges());
    f.view->removeFromDesktop();
}
