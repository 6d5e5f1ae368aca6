// The control dialogs of other makers' devices as a user meets them: in a modal dialog window of
// their own under the virtual display, typed into and clicked with xdotool, their results reaching
// the caller, a test run against a device on loopback, and pictures compared with the references
// beside this test. Renew the pictures after an intended change with
//     DZ_RENEW_PICTURES=1 DZ_TEST_BUILD_DIR=build bash scripts/test.sh -R XConsoleControlDialogsWindowTest
#include <gtest/gtest.h>
#include <climits>
#include "core/XLabelText.h"
#include "core/XSystemSetting.h"
#include "gui/control/XGUIControlButtonComponent.h"
#include "gui/control/XGUIControlLedComponent.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlLedComponent.h"
#include "model/control/XControlObjectCreators.h"
#include "gui/dialog/XConsole3rdPartyControlConfigDialog.h"
#include "gui/dialog/XConsole3rdPartyDialog.h"
#include "gui/dialog/XConsoleGenericControlDialog.h"
#include "gui/dialog/XConsole3rdPartyTestDialog.h"
#include "gui/dialog/XConsoleNativeControlStringDialog.h"
#include "gui/toolkit/XModalDialog.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "net/X3rdPartyService.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/net/X3rdPartyTestSupport.h"
#include "tests/support/XAlertWindowCloser.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"

namespace
{
// Stands in for the code that opened the dialog: it notes each answer as "dialogID=result", so one
// text shows both which dialog closed and how.
struct XCaller : XModalDialogResultListener
{
    void XmodalDialogResultCallback(int dialogID, int result) override
    {
        log.add(juce::String(dialogID) + "=" + juce::String(result));
        // The listener takes itself off at its first result, because it is a local of the test and
        // must not stay in the static list after the test ends.
        XModalDialog::C_callbackListener.remove(this);
    }
    juce::StringArray log;
};

// Shows the dialog in a modal window and returns true only once it is on screen at its own size.
// The caller sets the dialog up first, because the size it has on entry is the size waited for.
bool XshowDialog(juce::Component& dialog, const juce::String& title, bool escapeCloses, int dialogID)
{
    // Read before the window exists, since placing the dialog in a window may resize it; the
    // pictures need the original size.
    const int w = dialog.getWidth(), h = dialog.getHeight();
    XModalDialog::XdisplayModalDialog(&dialog, title, escapeCloses, false, dialogID);
    // A showing component is not enough: xdotool acts on real windows, so the native peer has to
    // exist as well.
    if (!XwaitForWindowMessages([&] { return dialog.isShowing() && dialog.getPeer() != nullptr; }))
        return false;
    if (auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>())
        window->setContentComponentSize(w, h);
    return XwaitForWindowMessages([&] { return dialog.getWidth() == w && dialog.getHeight() == h; }, 3000);
}

// Each step runs only if the one before succeeded. Ctrl+A makes the typed text replace the old
// one, and "--" ends the options, so that "-99999999999" is typed and not read as a switch. The
// last wait matters to callers that press Return next: the whole text must have arrived by then.
bool XtypeInto(juce::TextEditor& field, const juce::String& text)
{
    return XclickToFocus(field) && Xxdotool({ "key", "ctrl+a" }) && Xxdotool({ "type", "--delay", "40", "--", text })
           && XwaitForWindowMessages([&] { return field.getText() == text; }, 5000);
}

void XexpectPicture(juce::Component& c, const juce::String& name)
{
    juce::String message;
    // The snapshot is handed over as a function, so the helper can take a new one while the window
    // is still being drawn. A mismatch fails the test but does not stop it, so the steps after the
    // picture still run.
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&c] { return c.createComponentSnapshot(c.getLocalBounds()); },
                                                  "tests/gui/dialog/" + name + ".png", 80, message))
        << message;
}
} // namespace

TEST(XConsoleControlDialogsWindowTest, CommandDialogRefusesPortZeroInARealBoxAndCancelKeepsTheIdentity)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    auto widget = control_test::makeWidget();
    widget->controlKind = DORMEK_CONTROL_3RD_PARTY;
    auto* identity = control_test::bind(*widget, std::make_unique<XDSP3rdPartyParameterID>());
    X3rdPartyVolumeParameter(*identity, 4001, 0);
    identity->readEnable = true;
    bool changed = false;
    identity->XsetStartByteType(DORMEK_3RD_START_CUSTOM, changed);
    // The setters report through changed whether they altered anything; this test has no use for
    // the answer.
    identity->XsetStartBytesCustom(0x02, changed);

    auto* dialog = XConsole3rdPartyDialog::XgetInstance();
    auto* screen = XConsole3rdPartyDialog::C_3rdPartyScreen;
    // The dialog is given the widget and the identity directly, and the screen is loaded before
    // the window opens, so XshowDialog sees the final size.
    dialog->widgetModel = widget.get();
    dialog->parameterID = identity;
    screen->XloadScreen(identity, widget.get(), true, false);
    XCaller view;
    XModalDialog::XaddDialogResultListener(&view);
    ASSERT_TRUE(XshowDialog(*dialog, XLabelText::XgetText(427), false, XConsole3rdPartyDialog::C_dialogID));
    XConsole3rdPartyDialog::C_3rdPartyScroll->setViewPosition(0, 380); // the commands and their grids
    XexpectPicture(*dialog, "XConsole3rdPartyDialog");

    // Back to the top, because the port field has to be in view before the mouse can click it.
    XConsole3rdPartyDialog::C_3rdPartyScroll->setViewPosition(0, 0);
    ASSERT_TRUE(XtypeInto(screen->portEditor, "0"));
    {
        // In place before Return is pressed, since the warning is a real window that waits for an
        // answer. The block ends its life before the next input is typed.
        XAlertWindowCloser closer;
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return closer.title.isNotEmpty(); }));
        EXPECT_EQ(closer.title, "Warning Detected.");
    }
    // The refused 0 is replaced by the last accepted port, which leaves the field usable for the
    // next entry.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->portEditor.getText() == "4001"; }, 5000));
    ASSERT_TRUE(XtypeInto(screen->portEditor, "4002"));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    // The accepted port goes into the working copy alone; the identity still holds 4001, which the
    // end of the test relies on.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->workingCopy.port == 4002u; }, 5000));

    // A max beyond the int range is taken as the largest int, with no warning.
    {
        XAlertWindowCloser closer;
        ASSERT_TRUE(XtypeInto(screen->maxEditor, "99999999999"));
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        // Either outcome ends the wait, so an unexpected warning is reported by the title check
        // below and does not use up the full timeout. 99999999999 is far above INT_MAX,
        // 2147483647, and has to stop there.
        EXPECT_TRUE(XwaitForWindowMessages(
            [&] { return screen->workingCopy.dspMax == INT_MAX || closer.title.isNotEmpty(); }));
        EXPECT_EQ(screen->workingCopy.dspMax, INT_MAX);
        EXPECT_EQ(closer.title, "");
    }

    ASSERT_TRUE(XclickWhenSeen(dialog->buttons.cancelButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !view.log.isEmpty(); }));
    // Dialog 4 answered 1, its value for Cancel. The working copy held port 4002 and a changed max
    // by then, and neither reached the identity.
    EXPECT_EQ(view.log, juce::StringArray({ "4=1" }));
    EXPECT_EQ(identity->port, 4001u);
    XConsole3rdPartyDialog::XdeleteInstance();
}

TEST(XConsoleControlDialogsWindowTest, AUDPWriteTestShowsTheSentGridOnly)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    XTestAppFolder folder;
    // The settings are a process-wide singleton, so they are set up only if no earlier test has
    // done so.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    X3rdPartyService::XstartClient();
    XDatagramPeer device;
    ASSERT_TRUE(device.bound);
    XDSP3rdPartyParameterID identity;
    // The last argument selects the transport: 1 is UDP, while the tests that use TCP pass 0.
    X3rdPartyVolumeParameter(identity, device.port, 1);

    auto* dialog = XConsole3rdPartyTestDialog::XgetInstance();
    auto* screen = XConsole3rdPartyTestDialog::C_3rdPartyScreen;
    // The test starts here, before there is a window. The device's socket is already bound, so a
    // datagram sent early waits there until it is received below.
    screen->XactivateScreen(&identity, false);
    ASSERT_TRUE(XshowDialog(*dialog, XLabelText::XgetText(482), false, 0));
    std::string arrived;
    ASSERT_TRUE(device.receive(arrived));
    EXPECT_EQ(arrived, "VOL:000\r");
    // The arrival of the datagram does not mean that the screen has its results. The bytes appear
    // in the identity once the dialog has taken them over: "VOL:000" and the carriage return make
    // 8. Only then is the picture worth comparing.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return identity.testCommandBytes.getSize() == 8; }, 5000));
    XexpectPicture(*dialog, "XConsole3rdPartyTestDialog");
    ASSERT_TRUE(XclickWhenSeen(dialog->okButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !dialog->isShowing(); }));
    // The dialog is deleted before the client stops, so no screen is left that could still use the
    // service.
    XConsole3rdPartyTestDialog::XdeleteInstance();
    X3rdPartyService::XstopClient();
}

TEST(XConsoleControlDialogsWindowTest, NativeStringsStayOpenOnEscapeAndCloseOnOk)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    auto widget = control_test::makeWidget();
    auto* dialog = XConsoleNativeControlStringDialog::XgetInstance();
    XConsoleNativeControlStringDialog::XsetupDialog(widget.get());
    auto* screen = XConsoleNativeControlStringDialog::C_nativeScreen;
    // Filled in after the setup, directly on the screen, to give the picture some text in both
    // groups.
    screen->writeField.setText("02 00 10 06 01 00 64 03", false);
    screen->readField.setText("02 00 08 07 01 03", false);
    XCaller view;
    XModalDialog::XaddDialogResultListener(&view);
    ASSERT_TRUE(XshowDialog(*dialog, XLabelText::XgetText(660), false, XConsoleNativeControlStringDialog::C_dialogID));
    XexpectPicture(*dialog, "XConsoleNativeControlStringDialog");
    ASSERT_TRUE(XpointWhenSeen(dialog->okButton, { 5, 5 }));
    ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
    // The condition is never true, so this simply runs the message loop for 500 ms. It gives a
    // wrongly handled Escape the time to close the dialog before the check; the returned false is
    // expected and ignored.
    XwaitForWindowMessages([] { return false; }, 500);
    EXPECT_TRUE(dialog->isShowing());
    ASSERT_TRUE(XclickWhenSeen(dialog->okButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !view.log.isEmpty(); }));
    // A single entry also shows that Escape sent no result of its own.
    EXPECT_EQ(view.log, juce::StringArray({ "6=1" }));
    XConsoleNativeControlStringDialog::XdeleteInstance();
}

namespace
{
/** The device above a DSP module, which knows the name "Taken" already. */
struct XNamingDevice : XComponent
{
    bool XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short, juce::String& name) override
    {
        // The comparison is case-sensitive and accepts everything else, including a name that was
        // stored before.
        return name != "Taken";
    }
    // The key is ignored, as there is only one control; each request overwrites the last name.
    bool XpropagateParentSet3rdPartyControlConfigRequest(int, unsigned short, unsigned short, juce::String& name) override
    {
        stored = name;
        return true;
    }
    juce::String stored;
};

struct XModule : XDSPModuleComponent
{
    XModule() { XobjectInitialize(); }
};
} // namespace

TEST(XConsoleControlDialogsWindowTest, ConfigurationNameReturnRefusesAUsedNameAndTakesANewOne)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    // The device comes before the module and the module before the widget, so each outlives the
    // object that points to it.
    XNamingDevice device;
    XModule module;
    module.parent = &device;
    auto widget = control_test::makeWidget();
    widget->dataMode = DORMEK_DATA_OFFLINE;
    auto id = std::make_unique<XDSPDormekParameterID>();
    id->XsetModuleDefinitionName("Gain");
    id->XsetDSPParamID(6);
    control_test::bind(*widget, std::move(id));
    widget->xattachOfflineDSPModule(&module);

    auto* dialog = XConsole3rdPartyControlConfigDialog::XgetInstance();
    auto* screen = XConsole3rdPartyControlConfigDialog::C_3rdPartyScreen;
    XConsole3rdPartyControlConfigDialog::XsetupDialog(widget.get());
    XCaller view;
    XModalDialog::XaddDialogResultListener(&view);
    // Here Escape is allowed to close the dialog, and the ID is the one for creating a name, which
    // comes back as 2 in the log.
    ASSERT_TRUE(XshowDialog(*dialog, XLabelText::XgetText(477), true, XConsole3rdPartyControlConfigDialog::C_dialogIDCreate));
    // The dialog hands the focus to the name field.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->nameField.hasKeyboardFocus(true); }, 5000));
    // Taken after the focus has arrived, because a focused field can be drawn differently from an
    // unfocused one.
    XexpectPicture(*dialog, "XConsole3rdPartyControlConfigDialog");
    ASSERT_TRUE(XtypeInto(screen->nameField, "Taken"));
    {
        XAlertWindowCloser closer;
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        ASSERT_TRUE(XwaitForWindowMessages([&] { return closer.title.isNotEmpty(); }));
        EXPECT_EQ(closer.title, "Warning Detected.");
    }
    // Refusing a used name empties the field and leaves the dialog open, so the next name can be
    // typed straight away.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->nameField.getText().isEmpty(); }, 5000));
    EXPECT_TRUE(dialog->isShowing());
    ASSERT_TRUE(XtypeInto(screen->nameField, "Lobby"));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !view.log.isEmpty(); }));
    // One entry for two presses of Return: the refused name told the caller nothing, and the
    // accepted one gave the same 1 as the Ok button.
    EXPECT_EQ(view.log, juce::StringArray({ "2=1" }));
    EXPECT_EQ(device.stored, "Lobby");
    // The widget is released first, while the module it is attached to and the dialog that was set
    // up with it both exist.
    widget.reset();
    XConsole3rdPartyControlConfigDialog::XdeleteInstance();
}

TEST(XConsoleControlDialogsWindowTest, GenericBindingEscapeRestoresAndCancelLeavesTheParameter)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    auto widget = control_test::makeWidget();
    widget->controlKind = DORMEK_CONTROL_GENERIC;
    auto* parameter = control_test::bind(*widget, std::make_unique<XDSPGenericParameterID>());
    parameter->deviceIP = "10.0.0.9";
    // Neither 3 nor one of the int's ends, so the last check can tell an untouched parameter from
    // one that took an edit.
    parameter->dspMax = 100;

    auto* dialog = XConsoleGenericControlDialog::XgetInstance();
    auto* screen = XConsoleGenericControlDialog::C_genericScreen;
    dialog->XsetupDialog(widget.get(), parameter);
    XCaller view;
    XModalDialog::XaddDialogResultListener(&view);
    ASSERT_TRUE(XshowDialog(*dialog, XLabelText::XgetText(427), false, XConsoleGenericControlDialog::C_dialogID));
    XexpectPicture(*dialog, "XConsoleGenericControlDialog");
    ASSERT_TRUE(XtypeInto(screen->maxEditor, "2.5"));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    // Halves round upwards, so the typed 2.5 becomes 3. The wait is needed because the key press
    // travels through the window system.
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->workingCopy.dspMax == 3; }, 5000));
    // Limits beyond the int range are taken as the int's ends, with no warning.
    {
        XAlertWindowCloser closer;
        // The min goes first, while the max is still 3. Neither step puts the max below the min,
        // so a warning could only come from the size of the numbers.
        ASSERT_TRUE(XtypeInto(screen->minEditor, "-99999999999"));
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        EXPECT_TRUE(XwaitForWindowMessages(
            [&] { return screen->workingCopy.dspMin == INT_MIN || closer.title.isNotEmpty(); }));
        ASSERT_TRUE(XtypeInto(screen->maxEditor, "99999999999"));
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
        EXPECT_TRUE(XwaitForWindowMessages(
            [&] { return screen->workingCopy.dspMax == INT_MAX || closer.title.isNotEmpty(); }));
        // Both ends are checked after the second entry, which shows that changing the max left the
        // min alone.
        EXPECT_EQ(screen->workingCopy.dspMin, INT_MIN);
        EXPECT_EQ(screen->workingCopy.dspMax, INT_MAX);
        EXPECT_EQ(closer.title, "");
    }
    // No Return follows, so the address is only text in the field and Escape can bring back the
    // stored one.
    ASSERT_TRUE(XtypeInto(screen->ipEditor, "10.0.0.77"));
    ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return screen->ipEditor.getText() == "10.0.0.9"; }, 5000));
    EXPECT_TRUE(dialog->isShowing()); // Escape does not close it
    ASSERT_TRUE(XclickWhenSeen(dialog->buttons.cancelButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !view.log.isEmpty(); }));
    // Dialog 5 answered 1, which is Cancel here; the limits typed above stay in the working copy
    // and are dropped with it.
    EXPECT_EQ(view.log, juce::StringArray({ "5=1" }));
    EXPECT_EQ(parameter->dspMax, 100);
    XConsoleGenericControlDialog::XdeleteInstance();
}

TEST(XConsoleControlDialogsWindowTest, TheDetailConfigRowOpensTheCommandDialogWithTheViewsPermissions)
{
    DZ_RUN_AS_WINDOW_TEST();
    XinitializeDialogLook();
    // XcreateObject makes objects by their numeric ID, so the control creators have to be
    // registered before the first call.
    XControlObjectCreators::Xregister();
    // Builds either control with the same identity, so that any difference in the permissions
    // comes from the kind of control. The max of 80 is the value to look for once the dialog
    // closes.
    const auto make = [](int objectID) {
        std::unique_ptr<XControlBaseComponent> model(
            dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(objectID, nullptr, nullptr)));
        model->controlKind = DORMEK_CONTROL_3RD_PARTY;
        auto* identity = control_test::bind(*model, std::make_unique<XDSP3rdPartyParameterID>());
        X3rdPartyVolumeParameter(*identity, 4001, 0);
        identity->dspMax = 80;
        return model;
    };
    auto led = make(112006);
    auto button = make(112005);
    dynamic_cast<XControlButtonComponent&>(*button).buttonType = 1; // a plain push button only writes
    // The views work on plain pointers to the models. They are declared after the models and so
    // are destroyed before them.
    XGUIControlLedComponent ledView(led.get());
    XGUIControlButtonComponent buttonView(button.get());
    ledView.XobjectInitialize();
    buttonView.XobjectInitialize();
    auto* dialog = XConsole3rdPartyDialog::XgetInstance();
    auto* screen = XConsole3rdPartyDialog::C_3rdPartyScreen;
    juce::var unused;

    // Stands for a click on the property row: the view itself finds the identity, loads the screen
    // and opens the dialog. The value passed along carries nothing.
    ledView.XupdatePropertyAttributes(XGUIControlComponent::C_detailConfigRow, unused);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->isShowing(); }));
    EXPECT_TRUE(screen->readAllowed);
    EXPECT_FALSE(screen->writeAllowed);
    // The dialog holds the very parameter object of the control, not a copy, so Ok can write to
    // it.
    EXPECT_EQ(dialog->parameterID, led->parameterList.getFirst());
    ASSERT_TRUE(XclickWhenSeen(dialog->buttons.okButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !dialog->isShowing(); }));
    EXPECT_EQ(led->maxValue, 80); // Ok filled the unset range

    // The same dialog instance serves the second view, so both permissions must be set anew at
    // each opening; those left from the LED would be the wrong way round.
    buttonView.XupdatePropertyAttributes(XGUIControlComponent::C_detailConfigRow, unused);
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->isShowing(); }));
    EXPECT_FALSE(screen->readAllowed);
    EXPECT_TRUE(screen->writeAllowed);
    ASSERT_TRUE(XclickWhenSeen(dialog->buttons.cancelButton));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !dialog->isShowing(); }));
    // The button's identity has a max of 80 too, but filling the range is part of Ok, so Cancel
    // leaves the widget's max unset.
    EXPECT_EQ(button->maxValue, XControlBaseComponent::C_unsetMax);
    XConsole3rdPartyDialog::XdeleteInstance();
}
