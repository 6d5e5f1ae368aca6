#pragma once
// The Network tab of the VO232 setup dialog: the IP-to-serial gateway's own address, port, subnet
// mask and gateway, opened for editing with "Change Network Configuration" and sent together with
// Apply as one VO232 configuration built on a copy of the gateway's record taken at activation (so
// its serial settings go out as they were). While bound it follows the device's change broadcasts,
// except while the fields are edited. Built once by its dialog; message thread only.

#include "gui/dialog/XDeviceSetupScreen.h"
#include "ids/XIP232DeviceID.h"

class XIP232PhysicalDevice;

class XIP232DeviceSetupNetworkScreen : public XDeviceSetupScreen, public juce::TextEditor::Listener
{
public:
    XIP232DeviceSetupNetworkScreen();
    ~XIP232DeviceSetupNetworkScreen() override;

    /** Binds device, copies its gateway record and shows its values, not editing. */
    void XactivateScreen(XPhysicalDevice* device) override;
    /** Unbinds and drops the record copy. */
    void XdeActivateScreen() override;
    /** The device broadcast a change: the editors show it unless they are being edited. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Checks the one editor; a refused entry is warned of and replaced by the last good value. */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /** Device to editors; nothing while editing or without a gateway bound. */
    void xupdateNetworkDataFromProxy();

    /** A port text read as the C library's atoi reads it (leading white space and a sign, then the
        digits up to the first other character, 0 without any), without its overflow: a number
        beyond the int range reads as that range's end. */
    static int XreadPortText(const juce::String& text);
    /** Ports 1 to 65535. */
    static bool XisValidPort(int port) { return port >= 1 && port <= 65535; }
    /** The warning of a refused address or port (message 53). */
    static void XshowFormatWarning();

    static constexpr int C_height = 175;

    juce::TextEditor addressEditor, portEditor, maskEditor, gatewayEditor;
    juce::TextButton changeButton, applyButton, cancelButton;

    /** Copy of the gateway's record taken at activation; Apply writes into it and sends it. */
    XIP232DeviceID::Ptr recordCopy;
    bool groupShown = false;
    int groupTop = 0;
    bool editing = false;
    uint16_t devicePort = 0;
    unsigned char address[4] = {};
    unsigned char subnetMask[4] = {};
    unsigned char gateway[4] = {};

private:
    XIP232PhysicalDevice* xgatewayDevice() const;
    void xsetEditorsEnabled(bool enabled);
    /** Ends the edit: not editing, editors locked, Change back in place of Apply and Cancel. */
    void xendEdit();
    /** False (after the warning, with the last good value shown) when a field is refused. */
    bool xcheckAddress(juce::TextEditor& editor, unsigned char* bytes);
    bool xcheckPort(int& port);
    void xapply();
    /** The proxy's address, mask or gateway (0.0.0.0 without a proxy). */
    void xreadFromProxy(const juce::TextEditor& editor, unsigned char* bytes) const;

    JUCE_DECLARE_NON_COPYABLE(XIP232DeviceSetupNetworkScreen)
};
