#pragma once
// The Bluetooth tab of the device setup dialog for a QVL wall-panel I/O unit with Bluetooth: the
// radio, pairing-button and LED switches that act at once, a block of settings (broadcast name,
// connection mode, bridging profile, PIN use and PIN code) edited and then applied together, and
// the clearing of the pairing history and the disconnection of the host. The unit's state is read
// into its record by its proxy and comes back as the device's status-flag notification; changes go
// out as Kaltor "Set" and "SetStr" messages, each waiting for the unit's reply. Built once by its
// dialog; message thread only.

#include "gui/dialog/XDeviceSetupScreen.h"

class XKaltorQVLIOPhysicalDevice;

class XDeviceSetupBluetoothScreen : public XDeviceSetupScreen,
                                    public juce::TextEditor::Listener,
                                    public juce::ComboBox::Listener
{
public:
    XDeviceSetupBluetoothScreen();
    ~XDeviceSetupBluetoothScreen() override;

    /** The unit's state was read (or changed): the screen shows it, typed values included. */
    void XdeviceStatusFlagChangedHandler(XComponent*) override;
    /** Binds device; a QVL unit online is asked for its Bluetooth state; whether the user is logged
        in decides here, until the next activation, whether the switches and actions are enabled. */
    void XactivateScreen(XPhysicalDevice* device) override;
    void XdeActivateScreen() override;
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    /** Selections take effect with Apply only. */
    void comboBoxChanged(juce::ComboBox*) override {}

    /** Device to screen: the record's values, or the cached name and an empty PIN without one. */
    void xupdateBluetoothInfo();
    /** The editing flag to the settings block's controls. */
    void xupdateBluetoothModifyState();
    /** The name rule on the name editor; false (after the warning, the cached name back) when the
        name is refused. */
    bool xcheckBluetoothName();

    static constexpr int C_height = 310;

    juce::TextButton radioButton, pinButton, cancelButton, modifyButton, applyButton;
    juce::TextButton pairingButton, ledButton, clearPairingButton, disconnectButton;
    juce::TextEditor nameEditor, pinEditor;
    juce::ComboBox connectionModeBox, profileBox;

    juce::String cachedName;
    bool radioEnabled = false, pairingEnabled = false, ledEnabled = false, pinEnabled = false;
    bool editing = false;

private:
    /** The bound device when it is a QVL unit; null otherwise. */
    XKaltorQVLIOPhysicalDevice* xqvlDevice() const;
    /** One "Set" of "1" or "0" to the target on the unit's control connection; nothing without a
        QVL proxy. */
    void xsendSwitch(int target, bool on);
    void xapply();

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupBluetoothScreen)
};
