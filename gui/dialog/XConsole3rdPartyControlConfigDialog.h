#pragma once
// The 3rd-party control configuration dialog: creates, renames or removes the name under which
// other makers' control systems address the DSP parameter bound to one control widget, and shows
// what they will see of it (data type, capability, range, toggle and increment support). Names
// are checked (at most 32 characters, no "=", double quote or blank) because peers address the
// parameter by them; the device holds at most 100 (Brivanta-family parameters) or 1000 names. The
// change goes to the device through the module's requests; Ok ends with 1 after a stored change,
// Cancel with 0. One instance, built on first use; opened from the widget view's pop-up menu.
// Message thread only.

#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/toolkit/XTextEditor.h"

class XControlBaseComponent;

class XConsole3rdPartyControlConfigScreen : public juce::Component, public juce::TextEditor::Listener
{
public:
    static constexpr int C_maxNameLength = 32;
    static constexpr int C_limitBrivanta = 100;
    static constexpr int C_limitOther = 1000;

    XConsole3rdPartyControlConfigScreen();
    ~XConsole3rdPartyControlConfigScreen() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Refuses a name with invalid characters or over 32 characters and restores the loaded one. */
    void textEditorTextChanged(juce::TextEditor& editor) override;
    /** A changed name that the device does not use yet acts as Ok; a used one is refused. */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    /** Restores the loaded name. */
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    /** Loads the name and the eight value fields from the control. */
    void XloadScreen(XControlBaseComponent* widget);
    /** Ok: creates, renames or removes the name; true when the dialog may end with 1. */
    bool XacceptName();

    void XaddScreenListener(XDialogScreenListener* listener);
    void XremoveScreenListener(XDialogScreenListener* listener);

    /** Not owned; null until the first setup. */
    XControlBaseComponent* control = nullptr;
    juce::String loadedName;
    juce::String enteredName;
    int nameGroupTop = 10;
    int configurationGroupTop = 75;

    juce::Label nameCaption;
    XTextEditor nameField;
    juce::Label captions[8];
    juce::TextEditor valueFields[8];

private:
    /** Sets the name field back to the loaded name, with a change notification. */
    void xrestoreName();
    /** The kind is 1 or 5 and the control's module is a DSP module. */
    bool xhasDSPModule() const;

    juce::Array<XDialogScreenListener*> screenListeners;
};

class XConsole3rdPartyControlConfigDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int C_okResult = 1;
    static constexpr int C_cancelResult = 0;
    /** The dialog IDs: creating a name, changing one. */
    static constexpr int C_dialogIDCreate = 2;
    static constexpr int C_dialogIDChange = 3;

    /** The instance, with its screen and scroll window, built on first use (600 x 380). */
    static XConsole3rdPartyControlConfigDialog* XgetInstance();
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();
    ~XConsole3rdPartyControlConfigDialog() override;

    /** Loads the screen from the control. */
    static void XsetupDialog(XControlBaseComponent* control);

    /** Action 0 acts as Ok, action 3 as Cancel. */
    void XdialogScreenActionHandler(DormekDialogScreenAction action) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    /** Passes the focus to the name field. */
    void focusGained(juce::Component::FocusChangeType cause) override;

    XOkCancelButtons buttons;

    static XConsole3rdPartyControlConfigDialog* C_Singleton;
    /** Owned by the dialog. */
    static XConsole3rdPartyControlConfigScreen* C_3rdPartyScreen;
    static XScrollWindow* C_3rdPartyScroll;

private:
    XConsole3rdPartyControlConfigDialog();

    JUCE_DECLARE_NON_COPYABLE(XConsole3rdPartyControlConfigDialog)
};
