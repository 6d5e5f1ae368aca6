#pragma once
// The Dante network tab: per Dante interface (at most two) its MAC, address, mask, gateway and
// DHCP, changed and sent as one edit, and the interfaces' traffic and error counters, whose
// periodic query runs while the screen is active. Built once by its dialog; message thread only.

#include <array>

#include "gui/dialog/XDanteDeviceSetupScreen.h"
#include "model/device/XDanteConnectionListener.h"

class XDanteDeviceSetupNetworkScreen : public XDanteDeviceSetupScreen,
                                       public XDanteDetailListener,
                                       public juce::TextEditor::Listener
{
public:
    XDanteDeviceSetupNetworkScreen();
    ~XDanteDeviceSetupNetworkScreen() override;

    /** Ends an edit still marked (the dialog may bind anew without deactivating), then loads the
        device's values and starts the periodic statistics query. */
    void XactivateScreen(XDanteConnectionDetailDevice* model, bool standalone) override;
    void XdeActivateScreen() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* button) override;
    void XdanteDeviceDetailUpdatedHandler() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /** Loads the shown interfaces' settings from the device into the fields; nothing while
        editing, or without a model or device. */
    void xupdateNetworkDataFromProxy();

    /** A utilisation as shown: "999Kbps" below 1000, else thousands (rounded down) and "Mbps". */
    static juce::String XutilisationText(int value);

    static constexpr int C_networkTop = 10;
    static constexpr int C_statisticsTop = 225;
    static constexpr int C_height = 340;
    static constexpr int C_maxInterfaces = 2;

    /** One interface's settings, addresses first part first. */
    struct XInterfaceSettings
    {
        std::array<unsigned char, 4> ip {}, mask {}, gateway {};
        bool dhcp = false;
    };
    /** One interface's fields. */
    struct XInterfaceFields
    {
        juce::TextEditor ip, mask, gateway;
        juce::ToggleButton dhcp;
    };

    std::array<XInterfaceFields, C_maxInterfaces> fields;
    std::array<XInterfaceSettings, C_maxInterfaces> settings;
    juce::TextButton changeButton;
    juce::TextButton applyButton;
    juce::TextButton cancelButton;
    juce::TextButton resetErrorsButton;

    bool sectionsShown = false;
    int interfaceCount = 0;
    bool editing = false;

protected:
    void xleaveNotifications(XDanteConnectionDetailDevice& model) override;

private:
    int xshownInterfaces() const { return juce::jlimit(0, C_maxInterfaces, interfaceCount); }
    /** The device's current settings of interface n. */
    XInterfaceSettings xdeviceSettings(int n) const;
    /** Disables the interface's DHCP box and editors. */
    void xlockInterface(int n);
    /** Editing ends: every shown interface locked, Change back. */
    void xendEditing();
    /** Reads one editor into its setting; on a text that is no address, message 53 and the
        device's value back in the field. */
    bool xreadAddress(int n, juce::TextEditor& editor);
    void xapply();

    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceSetupNetworkScreen)
};
