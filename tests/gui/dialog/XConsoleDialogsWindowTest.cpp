// The design-tool dialogs as their callers show them: in a modal dialog window of their own under
// the virtual display, typed into and clicked with xdotool, their results reaching the registered
// listeners, and pictures of each dialog compared with the references beside this test. Renew the
// pictures after an intended change with
//     DZ_RENEW_PICTURES=1 DZ_TEST_BUILD_DIR=build bash scripts/test.sh -R XConsoleDialogsWindowTest
#include <gtest/gtest.h>
#include "core/XLabelText.h"
#include "gui/dialog/XConsoleDeviceIPMappingDialog.h"
#include "gui/dialog/XConsoleDocumentDataDialog.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "gui/toolkit/XModalDialog.h"
#include "ids/XGenericParameterIDDescription.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/support/XAlertWindowCloser.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"

namespace
{
/** A caller of a dialog: records what it hears, and leaves the list in its call when asked. */
struct XCaller : XModalDialogResultListener
{
    // The log is shared by reference, so with several callers it also shows the order in which
    // they were called. It must outlive them.
    XCaller(juce::StringArray& sharedLog, juce::String callerName) : log(sharedLog), name(std::move(callerName)) {}
    void XmodalDialogResultCallback(int dialogID, int result) override
    {
        // An entry reads name:dialogID=result, so "card:100=1" means the caller "card" heard
        // dialog 100 end with 1.
        log.add(name + ":" + juce::String(dialogID) + "=" + juce::String(result));
        // Leaving here means the list of listeners changes while it is being notified. A caller
        // that has left must register again to hear the next dialog.
        if (leaves)
            XModalDialog::C_callbackListener.remove(this);
    }
    juce::StringArray& log;
    juce::String name;
    bool leaves = true;
};

/** Shows the dialog as its callers do and waits until it shows with its content at the size. */
juce::DialogWindow* XshowDialog(juce::Component& dialog, const juce::String& title, int dialogID, int w, int h)
{
    XModalDialog::XdisplayModalDialog(&dialog, title, true, false, dialogID);
    if (!XwaitForWindowMessages([&] { return dialog.isShowing() && dialog.getPeer() != nullptr; }))
        return nullptr;
    auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>();
    if (window != nullptr)
        window->setContentComponentSize(w, h);
    // The outcome is not checked here: if the size is not reached within 3000 ms the window is
    // returned all the same, and the picture comparison has to reveal it.
    XwaitForWindowMessages([&] { return dialog.getWidth() == w && dialog.getHeight() == h; }, 3000);
    return window;
}

/** Clicks into the field, selects what it holds and types text over it. */
bool XtypeInto(juce::TextEditor& field, const juce::String& text)
{
    // The steps stop at the first failure. Selecting everything makes the typed text replace the
    // old one, and the "--" keeps a text starting with a dash from being read as an option. Keys
    // arrive through the message loop, hence the wait until the field holds exactly this text.
    return XclickToFocus(field) && Xxdotool({ "key", "ctrl+a" }) && Xxdotool({ "type", "--delay", "40", "--", text })
           && XwaitForWindowMessages([&] { return field.getText() == text; }, 5000);
}

// The dialog is painted into an image of its own instead of being captured from the display, so
// the window's frame and whatever overlaps it are not in the picture. A mismatch lets the test go
// on.
void XexpectPicture(juce::Component& dialog, const juce::String& name)
{
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(dialog.createComponentSnapshot(dialog.getLocalBounds()),
                                         "tests/gui/dialog/" + name + ".png", 60, message))
        << message;
}
} // namespace

TEST(XConsoleDialogsWindowTest, NewPresetShownTwiceTakesTypedNamesAndReachesBothCallersLaterFirst)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    XTestAppFolder app;
    // Indices 0, 1 and 5 are taken, so the first free one is 2, which is where "Evening" is
    // expected below.
    auto first = XreadTestProject(app.file("first.xml"), XprojectWithPresets({ { 0, "Day" }, { 1, "Night" }, { 5, "Party" } }));
    auto second = XreadTestProject(app.file("second.xml"), XprojectWithPresets({ { 0, "Morning" } }));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    juce::StringArray log;
    XCaller earlier(log, "earlier"), later(log, "later");

    auto* dialog = XConsoleNewPresetDialog::XgetInstance();
    // The order matters: the caller registered last is notified first, which the log has to show.
    XModalDialog::XaddDialogResultListener(&earlier);
    XModalDialog::XaddDialogResultListener(&later);
    dialog->XsetupDialog(first->XgetPresetList(), 70, XLabelText::XgetText(309));
    ASSERT_NE(XshowDialog(*dialog, XLabelText::XgetText(307), 1, 480, 260), nullptr);
    XexpectPicture(*dialog, "XConsoleNewPresetDialog");
    ASSERT_TRUE(XtypeInto(dialog->nameField, "Evening"));
    // Waiting for both entries, not just the first, keeps the comparison below from running
    // between the two callbacks.
    ASSERT_TRUE(XclickAndWait(dialog->buttons.okButton, [&] { return log.size() == 2; }));
    EXPECT_EQ(log, juce::StringArray({ "later:1=2", "earlier:1=2" }));
    ASSERT_NE(first->XgetPresetList()->XgetProjectPreset(2), nullptr);
    EXPECT_EQ(first->XgetPresetList()->XgetProjectPreset(2)->name, "Evening");

    // The second showing is the same dialog with only what its setup loaded; Return acts as Ok.
    // Shown with ID 0 it reaches no listener, even a registered one.
    log.clear();
    // This caller left the list in its first callback. It is added again so that the empty log at
    // the end is due to the ID 0 and not to nobody listening.
    XModalDialog::XaddDialogResultListener(&earlier);
    EXPECT_EQ(XConsoleNewPresetDialog::XgetInstance(), dialog);
    dialog->XsetupDialog(second->XgetPresetList(), 200, "Second");
    // Of 200 possible presets the second project holds one, "Morning", which leaves 199 to choose
    // from.
    EXPECT_EQ(dialog->presetNumber.getNumItems(), 199);
    // The suggested name counts from 1 while the index counts from 0: the first free index is 1,
    // so the name is "Preset 2".
    EXPECT_EQ(dialog->nameField.getText(), "Preset 2");
    ASSERT_NE(XshowDialog(*dialog, "Second", 0, 480, 260), nullptr);
    EXPECT_EQ(dialog->heading.getText(), "Second");
    ASSERT_TRUE(XtypeInto(dialog->nameField, "Noon"));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    // No callback is expected, so the log cannot tell when the dialog has ended; its disappearance
    // is the signal instead.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !dialog->isShowing(); }));
    EXPECT_EQ(second->XgetPresetList()->XgetProjectPreset(1)->name, "Noon");
    // Runs the message loop a little longer, so that a callback still under way would land in the
    // log before it is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_TRUE(log.isEmpty());
    // No callback came, so the caller did not take itself off the list. It is a local object and
    // must be removed before it goes out of scope.
    XModalDialog::C_callbackListener.remove(&earlier);
    XConsoleNewPresetDialog::XdeleteInstance();
}

TEST(XConsoleDialogsWindowTest, IPMappingRefusesAnAddressInTheRealWarningBoxAndStaysOpen)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    juce::StringArray log;
    XCaller card(log, "card");
    juce::OwnedArray<XGenericParameterIDDescription> descriptions;
    juce::Array<XGenericParameterIDDescription*> list;
    // The first entry spells out the pair type so that the braced ones after it can take it over.
    for (const auto& [type, name] : { std::pair<int, const char*>(2, "Unit"), { 12, "Password" }, { 1, "Prefix" } })
    {
        auto* d = descriptions.add(new XGenericParameterIDDescription());
        d->dataType = type;
        d->name = name;
        list.add(d);
    }
    XDeviceGenericParameterID parameters;
    parameters.XaddDeviceAttr((unsigned char) 3);
    parameters.XaddDeviceAttr(juce::String("secret"));
    const unsigned char prefix[] = { 0xa5, 0x01 };
    parameters.XaddDeviceAttr(prefix, 2);
    juce::String address = "192.168.1.20";

    // The instance comes first, since C_genericScreen on the next line is set only while a dialog
    // exists.
    auto* dialog = XConsoleDeviceIPMappingDialog::XgetInstance();
    auto* screen = XConsoleDeviceIPMappingDialog::C_genericScreen;
    XModalDialog::XaddDialogResultListener(&card);
    dialog->XsetupDialog(address, &parameters, &list);
    ASSERT_NE(XshowDialog(*dialog, XLabelText::XgetText(640), 100, 640, XConsoleDeviceIPMappingDialog::XgetDialogHeight(3)),
              nullptr);
    // The address editor has the focus when the dialog opens.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->addressEditor.hasKeyboardFocus(true); }, 5000));
    XexpectPicture(*dialog, "XConsoleDeviceIPMappingDialog");

    // Typed without Return. Clicking into the address editor on the next line takes the focus away
    // and thereby commits it, so the order of these two lines matters.
    ASSERT_TRUE(XtypeInto(screen->rows.XgetValueEditor(0), "300"));
    ASSERT_TRUE(XtypeInto(screen->addressEditor, "0.0.0.0"));
    {
        // Set up before Return is pressed, so that it is in place when the modal warning opens. It
        // notes the title and the buttons, which are compared below.
        XAlertWindowCloser closer;
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return closer.title.isNotEmpty(); }));
        EXPECT_EQ(closer.title, "Warning Detected.");
        EXPECT_EQ(closer.buttons, juce::StringArray({ "Ok", "Cancel" }));
    }
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->addressEditor.getText() == "192.168.1.20"; }, 5000));
    EXPECT_EQ(screen->rows.XgetValueEditor(0).getText(), "44"); // committed when the focus left it
    // Closing the warning must not count as closing the dialog, so the caller has heard nothing
    // yet.
    EXPECT_TRUE(log.isEmpty());

    ASSERT_TRUE(XclickAndWait(dialog->buttons.cancelButton, [&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, juce::StringArray({ "card:100=1" }));
    // The 44 reached the working copy only. Cancel drops it, and the caller's value is still 3.
    EXPECT_EQ(parameters.deviceAttr.XgetValueText(0), "3");
    XConsoleDeviceIPMappingDialog::XdeleteInstance();
}

TEST(XConsoleDialogsWindowTest, DocumentDataScrollsInANarrowWindowAndWidensInAWideOne)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    XTestAppFolder app;
    auto project = XreadTestProject(app.file("project.xml"),
                                    "<PROJECT COMPANY_NAME=\"Acme\" AUTHOR=\"Ann\" DOC_TITLE=\"Plan\" DOC_NUMBER=\"7\"/>");
    ASSERT_NE(project, nullptr);
    juce::StringArray log;
    XCaller editor(log, "editor");
    // This dialog is built by its callers. The screen and scroll pointers are read afterwards
    // because they belong to the dialog just built.
    if (XConsoleDocumentDataDialog::C_Singleton == nullptr)
        XConsoleDocumentDataDialog::C_Singleton = new XConsoleDocumentDataDialog();
    auto* dialog = XConsoleDocumentDataDialog::C_Singleton;
    auto* screen = XConsoleDocumentDataDialog::C_documentScreen;
    auto* scroll = XConsoleDocumentDataDialog::C_documentScroll;
    XModalDialog::XaddDialogResultListener(&editor);
    // The project stands in for the document too, so both groups are filled from the same object.
    dialog->XsetupDialog(project.get(), project.get());
    auto* window = XshowDialog(*dialog, XLabelText::XgetText(105), 1, 630, 490);
    ASSERT_NE(window, nullptr);
    XexpectPicture(*dialog, "XConsoleDocumentDataDialog");

    // The screen does not shrink below 480. The scroll area gets 450 - 4 = 446, which is less, so
    // the horizontal bar has to show.
    window->setContentComponentSize(450, 300);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->getWidth() == 450; }, 5000));
    EXPECT_EQ(screen->getWidth(), 480);
    EXPECT_EQ(scroll->getWidth(), 446);
    EXPECT_TRUE(scroll->getHorizontalScrollBar().isVisible());
    // Above its smallest width the screen follows the window: 700 gives 700 - 24 = 676. That fits,
    // so the bar goes away.
    window->setContentComponentSize(700, 490);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->getWidth() == 700; }, 5000));
    EXPECT_EQ(screen->getWidth(), 676);
    EXPECT_FALSE(scroll->getHorizontalScrollBar().isVisible());

    // Field 0 is the company name. Typing it after both size changes also shows that the fields
    // still take input then.
    ASSERT_TRUE(XtypeInto(screen->fields[0], "Acme Audio"));
    ASSERT_TRUE(XclickAndWait(dialog->buttons.okButton, [&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, juce::StringArray({ "editor:1=1" }));
    EXPECT_EQ(project->companyName, "Acme Audio");
    EXPECT_TRUE(project->modified);
    XConsoleDocumentDataDialog::XdeleteInstance();
}
