#pragma once
// The VO232 setup dialog of an IP-to-serial gateway found on the network: tabs General (its name
// and identity), Network and Serial Interface, each a setup screen in a scroll window. One instance
// for the application, built by its first opening; each opening binds the gateway and shows the tab
// that was current when the dialog last closed. Deleted at shut-down. Message thread only.

#include "gui/dialog/XDeviceSetupTabbedDialog.h"
#include "gui/dialog/XDeviceSetupScreen.h"

class XIP232DeviceSetupNetworkScreen;
class XIP232DeviceSetupSerialScreen;

/** The General tab: the gateway's name, which can be edited and checked, and its identity (MAC
    address, model, firmware version). It reads the device when it paints and does not listen to
    it. No operation carries a name to a gateway, so a confirmed rename sends nothing. */
class XIP232DeviceSetupGeneralScreen : public XDeviceSetupScreen, public juce::TextEditor::Listener
{
public:
    XIP232DeviceSetupGeneralScreen();
    ~XIP232DeviceSetupGeneralScreen() override;

    /** Binds device without listening to it and shows its name; the edit state stays as it was. */
    void XactivateScreen(XPhysicalDevice* device) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { repaint(); }
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    /** Ends the edit and shows the recorded name again. */
    void xcancelNameChange();
    /** Checks the typed name and asks for confirmation: true when the edit ended with the question,
        false when the name was refused. */
    bool xapplyNameChange();

    juce::TextEditor nameEditor;
    juce::TextButton cancelButton, modifyButton;
    bool nameGroupShown = false, identityGroupShown = false;
    int nameTop = 0, identityTop = 0;
    bool editing = false;

private:
    /** The record's NAME; empty without a proxy or record. */
    juce::String xrecordedName() const;
    void xlockEditor();

    JUCE_DECLARE_NON_COPYABLE(XIP232DeviceSetupGeneralScreen)
};

class XIP232DeviceSetupDialog : public XDeviceSetupTabbedDialog
{
public:
    XIP232DeviceSetupDialog();
    ~XIP232DeviceSetupDialog() override;

    /** What the gateway tile does: builds the instance on first use, binds device when it is a
        gateway (else nothing is bound), activates the screen of the current tab and shows the
        dialog modally titled "Device Setup", Escape closing it, no result reported. */
    static void XopenForDevice(XPhysicalDevice* device);
    /** Binds device when it is a gateway (else unbinds) and activates the current tab's screen. */
    void XbindDevice(XPhysicalDevice* device);
    /** Deletes the instance (application shut-down, tests). */
    static void XdeleteInstance();

    static constexpr int C_width = 600;
    static constexpr int C_height = 500;

    static XIP232DeviceSetupDialog* C_Singleton;
    static XIP232DeviceSetupGeneralScreen* C_generalScreen;
    static XIP232DeviceSetupNetworkScreen* C_networkScreen;
    static XIP232DeviceSetupSerialScreen* C_serialScreen;
    static XScrollWindow* C_generalScroll;
    static XScrollWindow* C_networkScroll;
    static XScrollWindow* C_serialScroll;

protected:
    XDeviceSetupScreen* xscreenOfTab(int index) const override;
    std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> xscrollWindows() const override;

private:
    JUCE_DECLARE_NON_COPYABLE(XIP232DeviceSetupDialog)
};
