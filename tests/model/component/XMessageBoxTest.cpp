#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "core/XLabelText.h"
#include "model/component/XMessageBox.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XAlertWindowCloser.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XBoxTyper.h"
#include "tests/support/XTestWindow.h"
#include "tests/support/XTestPaths.h"

#include <dlfcn.h>

TEST(XMessageBox, BoxesTakeTheirTextsFromTheLabelTableWithEnglishFallBack)
{
    XRecordingMessageBoxPresenter boxes(false);
    const int language = XLabelText::C_CurrentLanguage;
    XLabelText::C_CurrentLanguage = 3; // a language whose label texts are empty
    EXPECT_FALSE(XMessageBox::XshowWarningMessage("m"));
    EXPECT_FALSE(XMessageBox::XshowYesNoMessage("q"));
    XLabelText::C_CurrentLanguage = language;
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].title, "Warning Detected.");
    EXPECT_EQ(boxes.boxes[1].icon, XMessageBoxContent::C_questionIcon);
    EXPECT_EQ(boxes.boxes[1].title, "Please Select");
    EXPECT_EQ(boxes.boxes[1].firstButton, "Yes");
    EXPECT_EQ(boxes.boxes[1].secondButton, "No");
}

namespace
{
/** While it lives, X errors of the virtual display (which runs no window manager, so some window
    hints name atoms nobody made) are ignored, as the toolkit's own handler ignores them, instead of
    ending the process. */
class XIgnoredXErrors
{
public:
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);

    XIgnoredXErrors()
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library != nullptr)
            setHandler = reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler"));
        if (setHandler != nullptr)
            previous = setHandler([](void*, void*) { return 0; });
    }

    ~XIgnoredXErrors()
    {
        if (setHandler != nullptr)
            setHandler(previous);
        if (library != nullptr)
            dlclose(library);
    }

private:
    void* library = nullptr;
    SetHandler setHandler = nullptr;
    Handler previous = nullptr;
};
} // namespace

TEST(XMessageBox, TheRealWarningBoxShowsOnTheDisplayAndAnswersItsFirstButton)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    XTestAppFolder app;
    XIgnoredXErrors ignoredErrors;
    XAlertWindowCloser closer;
    EXPECT_TRUE(XMessageBox::XgetAlertWindowPresenter().XpresentModal(
        { XMessageBoxContent::C_warningIcon, "Warning Detected.", "Name already used.", "Ok", "Cancel" }));
    EXPECT_EQ(closer.title, "Warning Detected.");
    EXPECT_EQ(closer.buttons, juce::StringArray({ "Ok", "Cancel" }));

    // The picture of the box as the display shows it, against the reference kept beside this
    // test. After an intended change of the box, renew the reference with
    //     DZ_RENEW_PICTURES=1 DZ_TEST_BUILD_DIR=build bash scripts/test.sh -R XMessageBox
    ASSERT_TRUE(closer.picture.isValid());
    // A few pixels may differ (the edges of the text, as the font renderer has it); a character
    // changed in the message already changes some 25.
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(closer.picture, "tests/model/component/XMessageBoxTest.warning-box.png", 10,
                                         message))
        << message;
}

TEST(XMessageBox, InformationBoxIsTitledInTheCurrentLanguageWithEnglishForEmptyTexts)
{
    struct Case { int language; const char* title; };
    const Case cases[] = { { 0, "Application Information" }, { 3, "Information" }, { 4, "Application Information" } };
    XRecordingMessageBoxPresenter boxes;
    const int language = XLabelText::C_CurrentLanguage;
    for (const auto& c : cases)
    {
        XLabelText::C_CurrentLanguage = c.language;
        XMessageBox::XshowInfoMessage("Saved.");
    }
    XLabelText::C_CurrentLanguage = language;
    ASSERT_EQ(boxes.boxes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(boxes.boxes[i].title, cases[i].title) << cases[i].language;
        EXPECT_EQ(boxes.boxes[i].icon, XMessageBoxContent::C_infoIcon);
        EXPECT_EQ(boxes.boxes[i].firstButton, "Ok");
        EXPECT_EQ(boxes.boxes[i].message, "Saved.");
    }
}


TEST(XMessageBoxWindowTest, TextBoxConfirmsWithReturnCancelsWithEscapeAndMasksPasswords)
{
    DZ_RUN_AS_WINDOW_TEST();
    struct Case { bool password; const char* typed; const char* finalKey; bool confirmed; const char* text; };
    const Case cases[] = {
        { false, "Mixer 2", "Return", true, "Mixer 2" },
        { false, "lost", "Escape", false, "before" },
        { true, "s3cret", "Return", true, "s3cret" },
        { false, "", "Return", true, "" },
    };
    for (const auto& c : cases)
    {
        std::vector<juce::StringArray> keys { { "key", "ctrl+a", "BackSpace" } };
        if (*c.typed != 0)
            keys.push_back({ "type", c.typed });
        keys.push_back({ "key", c.finalKey });
        XBoxTyper typer(keys);
        juce::String text = "before";
        EXPECT_EQ(XMessageBox::XgetUserStringInput("Device Password", "Enter the password", text, c.password), c.confirmed)
            << c.typed << " " << c.finalKey;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(typer.title, "Device Password");
        EXPECT_EQ(typer.mask, c.password ? XMessageBox::C_passwordCharacter : 0);
        EXPECT_FALSE(typer.forced) << "the box did not close on its key";
        if (typer.typing != nullptr)
            typer.typing->waitForProcessToFinish(10000);
    }

    // The information box does not wait; its button closes it.
    const int language = XLabelText::C_CurrentLanguage;
    XLabelText::C_CurrentLanguage = 3;
    XMessageBox::XshowInfoMessage("Gespeichert.");
    XLabelText::C_CurrentLanguage = language;
    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE(XwaitForWindowMessages([&] {
        box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        return box != nullptr && box->isShowing() && box->getPeer() != nullptr;
    }));
    EXPECT_EQ(box->getName(), "Information");
    const juce::Component::SafePointer<juce::Component> watched(box);
    // Keys reach the box once it has seen the pointer (a busy display maps it late).
    EXPECT_TRUE(XpointWhenSeen(*box, { box->getWidth() / 2, 10 }));
    EXPECT_TRUE(Xxdotool({ "windowfocus", "--sync", juce::String((juce::pointer_sized_int) box->getPeer()->getNativeHandle()),
                           "key", "Return" }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return watched == nullptr || !watched->isShowing(); }));
}
