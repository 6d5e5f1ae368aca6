// The Lua driver form in a real window, driven by xdotool: the form as the designer sees it
// (compared with a picture), a taken name typed and the suggestion taken, Escape discarding typed
// text, a parameter added with the button, and every input refusing the pointer in control mode.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "tests/gui/editor/XLuaDriverEditorsTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
using XLuaDriverEditorWindowTest = XLuaDriverEditorsFixture;

TEST_F(XLuaDriverEditorWindowTest, TheDesignerTypesNamesAddsParametersAndControlModeLocksTheForm)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* form = open<XLuaDriverEditor>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(host->XshowAt(20, 20));
    juce::String message;
    const auto area = host->getLocalArea(form, juce::Rectangle<int>(0, 0, 600, 540));
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return host->XreadWindowPicture(area); },
                                                  "tests/gui/editor/XLuaDriverEditorForm.png", 400, message))
        << message;

    // "amp" typed over the name and confirmed: "amp-2" is offered and taken.
    const auto typeInto = [&](juce::TextEditor& field, const juce::String& text, const char* key) {
        return XclickWhenSeen(field) && XwaitForWindowMessages([&] { return field.hasKeyboardFocus(true); })
               && Xxdotool({ "key", "ctrl+a", "type", text }) && Xxdotool({ "key", key });
    };
    ASSERT_TRUE(typeInto(form->XgetNameField(), "amp", "Return"));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return driver->driverDefinition.name == "amp-2"; }))
        << driver->driverDefinition.name;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].message.endsWith("\n\n    - amp-2"));
    EXPECT_EQ(form->XgetNameField().getText(), "amp-2");

    // Typed text left with Escape is discarded.
    ASSERT_TRUE(typeInto(form->XgetAuthorField(), "Someone Else", "Escape"));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return form->XgetAuthorField().getText() == "Test Author"; }));
    EXPECT_EQ(driver->driverDefinition.author, "Test Author");

    // The add button appends a parameter row.
    ASSERT_TRUE(XclickWhenSeen(form->XgetAddButton()));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return form->XgetRowCount() == 3; }));
    EXPECT_EQ(form->XgetRowNameField(2)->getText(), "New Parameter");

    // In control mode a click on the add button adds nothing.
    form->XsetGUIContainerMode(XGUI_CONTROL_MODE);
    ASSERT_TRUE(XclickWhenSeen(form->XgetAddButton()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_EQ(driver->driverDefinition.deviceParamList.size(), 3);
    host->removeFromDesktop();
}
} // namespace
