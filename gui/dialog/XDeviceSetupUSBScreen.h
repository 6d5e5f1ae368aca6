#pragma once
// The USB tab of the device setup dialog for a QVL wall-panel I/O unit with a USB audio port: the
// port switch that acts at once, and the USB device name and connection type edited and then
// applied together, after which the unit's state is read back. The state is read into the unit's
// record by its proxy and comes back as the device's status-flag notification; changes go out as
// Kaltor "Set" and "SetStr" messages, each waiting for the unit's reply. Built once by its dialog;
// message thread only.

#include "gui/dialog/XDeviceSetupScreen.h"

class XKaltorQVLIOPhysicalDevice;

class XDeviceSetupUSBScreen : public XDeviceSetupScreen,
                              public juce::TextEditor::Listener,
                              public juce::ComboBox::Listener
{
public:
    XDeviceSetupUSBScreen();
    ~XDeviceSetupUSBScreen() override;

    /** The unit's state was read (or changed): the screen shows it, also while editing. */
    void XdeviceStatusFlagChangedHandler(XComponent*) override;
    /** Binds device; a QVL unit online is asked for its USB state; whether the user is logged in
        decides here, until the next activation, whether the switch and Modify Config are enabled. */
    void XactivateScreen(XPhysicalDevice* device) override;
    void XdeActivateScreen() override;
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    /** The selection takes effect with Apply only. */
    void comboBoxChanged(juce::ComboBox*) override {}

    /** Device to screen: the record's values when there is one, the cached name in any case. */
    void xupdateUSBInfo();
    /** The name rule on the name editor; false (after the warning, the cached name back) when the
        name is refused. */
    bool xcheckUSBName();

    static constexpr int C_height = 185;

    juce::TextEditor nameEditor;
    juce::ComboBox connectionTypeBox;
    juce::TextButton cancelButton, modifyButton, applyButton, portButton;

    juce::String cachedName;
    bool portEnabled = false;
    bool editing = false;

private:
    XKaltorQVLIOPhysicalDevice* xqvlDevice() const;
    /** The editing flag to the name editor, the box and the three buttons. */
    void xsetEditing(bool on);
    void xsetPortSwitch();
    void xapply();

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupUSBScreen)
};
