#pragma once
// The first Dante tab: the Dante identity of the bound device, its Dante name (renamed here when
// the dialog sets up a Dante device by itself), Identify and the Dante module's soft reset. Built
// once by its dialog; message thread only.

#include "gui/dialog/XDanteDeviceSetupScreen.h"
#include "model/device/XDanteConnectionListener.h"

class XDanteDeviceSetupGeneralScreen : public XDanteDeviceSetupScreen,
                                       public XDanteDetailListener,
                                       public juce::TextEditor::Listener
{
public:
    XDanteDeviceSetupGeneralScreen();
    ~XDanteDeviceSetupGeneralScreen() override;

    void XactivateScreen(XDanteConnectionDetailDevice* model, bool standalone) override;
    void XdeActivateScreen() override;
    /** Repaints; the name field is left as it is. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* button) override;
    void XdanteDeviceDetailUpdatedHandler() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

    /** Ends editing and shows the device's current Dante name again. */
    void xcancelNameChange();
    /** Checks the typed name and, once the user confirms, sends it; true when confirmed. */
    bool xapplyNameChange();

    /** The message the reset section shows instead of the soft-reset button: 0 while the button
        is offered or no model is bound, 109 when the device's Dante module could reset (the
        device is reset as a whole instead), else 110. */
    int XresetSectionMessage() const;

    /** The characters of name outside the Dante name set, in order, once per occurrence. */
    static juce::String XinvalidNameCharacters(const juce::String& name);

    static constexpr int C_nameTop = 10;
    static constexpr int C_identityTop = 75;
    static constexpr int C_resetTop = 315;
    static constexpr int C_height = 380;
    /** The device capability bit of a Dante module that can be soft-reset. */
    static constexpr juce::uint32 C_softResetCapability = 2;

    juce::TextEditor nameEditor;
    juce::TextButton modifyButton;
    juce::TextButton cancelButton;
    juce::TextButton identifyButton;
    juce::TextButton softResetButton;

    bool sectionsShown = false;
    bool nameChangeable = false;
    bool softResetOffered = false;
    bool editing = false;

protected:
    void xleaveNotifications(XDanteConnectionDetailDevice& model) override;

private:
    juce::String xdeviceName() const;
    void xlockNameEditor();

    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceSetupGeneralScreen)
};
