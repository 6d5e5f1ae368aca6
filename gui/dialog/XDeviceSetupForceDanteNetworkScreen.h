#pragma once
// The Dante address tab of a device whose model carries a Dante interface that no Dante module on
// the network answers for: shows the primary Dante interface's address, mask, gateway and DHCP as
// the device itself reports them, and loads a new set into that interface through the device's own
// control connection (one Dante Ethernet command; the secondary interface gets 0.0.0.0 and DHCP).
// Built once by its dialog; message thread only (the device's change broadcasts arrive there).

#include <array>
#include <optional>

#include "gui/dialog/XDeviceSetupScreen.h"
#include "model/device/XDanteConnectionListener.h"
#include "model/device/XPhysicalDevice.h"

class XDeviceSetupForceDanteNetworkScreen : public XDeviceSetupScreen,
                                            public XDanteDetailListener,
                                            public juce::TextEditor::Listener
{
public:
    XDeviceSetupForceDanteNetworkScreen();
    ~XDeviceSetupForceDanteNetworkScreen() override;

    /** Binds device (not null), shows its Dante primary settings read-only and the Change button,
        enabled only when the device is online now. An edit left open ends here. */
    void XactivateScreen(XPhysicalDevice* device) override;
    /** Ends an edit and lets go of the device; the controls stay as they are. */
    void XdeActivateScreen() override;
    /** The bound device changed: the fields show its values again unless they are being edited. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* button) override;
    /** As a device change, then a repaint; the screen joins no Dante model's list itself. */
    void XdanteDeviceDetailUpdatedHandler() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Checks the address typed into one of the three editors; sends nothing. */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /** Loads the device's Dante primary settings into the working values and the fields; nothing
        while editing or unbound. */
    void xupdateNetworkDataFromProxy();

    /** The address sent for every field of the secondary Dante interface. */
    static const unsigned char C_emptyIP[4];
    static constexpr int C_unboundTop = 70;
    static constexpr int C_boundTop = 80;
    static constexpr int C_height = 270;

    /** Set by the first activation and never cleared: the group is drawn from then on. */
    bool bound = false;
    int layoutTop = C_unboundTop;
    bool editing = false;
    juce::TextEditor ipEditor, maskEditor, gatewayEditor;
    juce::ToggleButton dhcpToggle;
    juce::TextButton changeButton, applyButton, cancelButton;
    unsigned char ipAddress[4] = {}, subnetMask[4] = {}, gateway[4] = {};
    bool dhcp = false;

private:
    /** One of the three address fields: its editor, working value and the device's getter. */
    struct XAddressField
    {
        juce::TextEditor& editor;
        unsigned char* value;
        std::optional<XIPAddress> (XPhysicalDevice::*read)(int);
    };
    std::array<XAddressField, 3> xaddressFields();
    /** Reads the field's text into its working value; a text that is no address gets message 53
        and the device's value back in the field. */
    bool xreadAddress(const XAddressField& field);
    /** The field's working value and text from the device. */
    void xreloadAddress(const XAddressField& field);
    /** Editors enabled exactly when DHCP is off; the DHCP box enabled. */
    void xunlockFields();
    /** Back to viewing: fields locked, Change shown, Apply and Cancel gone. */
    void xendEditing();
    void xapply();

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupForceDanteNetworkScreen)
};
