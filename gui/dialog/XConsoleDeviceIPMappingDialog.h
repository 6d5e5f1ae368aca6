#pragma once
// The device IP-mapping dialog ("Device Control IP Setup"): the IP address through which a device
// placed in a project is controlled, with the device-specific parameters that its generic control
// protocol or driver declares, edited on a working copy. Ok copies the working copy back into the
// caller's parameters and ends with 0; Cancel ends with 1 and changes nothing. After Ok the caller
// reads the address from the screen's control IP text. One instance, built on first use and kept
// until the application quits; opened by the Dante device card. Message thread only.

#include <memory>
#include "gui/dialog/XParameterValueRows.h"
#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "gui/toolkit/XTextEditor.h"
#include "ids/XDeviceGenericParameterID.h"

class XGenericParameterIDDescription;

class XConsoleDeviceIPMappingScreen : public juce::Component, public juce::TextEditor::Listener
{
public:
    /** The tops of the address group and of the parameter group. */
    static constexpr int C_addressGroupTop = 10;
    static constexpr int C_parameterGroupTop = 75;

    XConsoleDeviceIPMappingScreen();
    ~XConsoleDeviceIPMappingScreen() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Return and loss of focus commit the editor's text (see xcommit). */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    /** Escape shows the stored values again. */
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    /** Loads the screen: the address, the caller's parameters into the working copy (when given)
        and one row per description; the height follows the rows. */
    void XloadScreen(const juce::String& address, XDeviceGenericParameterID* parameters,
                     juce::Array<XGenericParameterIDDescription*>* descriptions);
    /** The address editor shows the control IP text and the rows the working copy. */
    void xreloadValueToScreen();

    /** Not owned; may be null. */
    juce::Array<XGenericParameterIDDescription*>* descriptions = nullptr;
    int rowCount = 0;
    /** The caller's parameters (not owned; may be null) and the working copy. */
    XDeviceGenericParameterID* deviceParameters = nullptr;
    XDeviceGenericParameterID workingCopy;
    /** The address shown and, after Ok, the one the caller reads. */
    juce::String controlIP;
    bool parameterGroupShown = false;

    juce::Label addressCaption;
    XTextEditor addressEditor;
    XParameterValueRows rows;

private:
    /** The address editor: an empty text changes nothing, a dotted IPv4 address other than
        0.0.0.0 becomes the control IP as typed, anything else is refused with a warning. A value
        editor stores into the working copy. Then every editor shows what is stored. */
    void xcommit(juce::TextEditor& editor);
    /** Set while the refusal's warning box is up: its taking the focus must not commit again. */
    bool warningShown = false;
};

class XConsoleDeviceIPMappingDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int C_okResult = 0;
    static constexpr int C_cancelResult = 1;

    /** The instance, with its screen and scroll window, built on first use. */
    static XConsoleDeviceIPMappingDialog* XgetInstance();
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();
    /** Deletes the screen and scroll window and clears their pointers and C_Singleton. */
    ~XConsoleDeviceIPMappingDialog() override;

    /** Loads the screen for one showing. */
    void XsetupDialog(juce::String& address, XDeviceGenericParameterID* parameters,
                      juce::Array<XGenericParameterIDDescription*>* descriptions);
    /** The height the caller gives the dialog: 130 without descriptions, 180 + 25 per one. */
    static int XgetDialogHeight(int descriptionCount);

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Ok copies the working copy into the caller's parameters (when given) and ends with 0;
        Cancel ends with 1. */
    void buttonClicked(juce::Button* button) override;
    /** Passes the focus on to the address editor. */
    void focusGained(juce::Component::FocusChangeType cause) override;

    XOkCancelButtons buttons;

    static XConsoleDeviceIPMappingDialog* C_Singleton;
    /** Owned by the dialog. */
    static XConsoleDeviceIPMappingScreen* C_genericScreen;
    static XScrollWindow* C_genericScroll;

private:
    XConsoleDeviceIPMappingDialog();

    JUCE_DECLARE_NON_COPYABLE(XConsoleDeviceIPMappingDialog)
};
