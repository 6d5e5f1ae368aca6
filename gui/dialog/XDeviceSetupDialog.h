#pragma once
// The device setup dialog: the tabbed window in which an installer inspects and changes one device
// found on the network. Tabs General, Network and Device Option Configuration for every device and
// a fourth tab chosen by the device's model name (Bluetooth, USB, amplifier or resource usage). One
// instance for the application, built on first use, re-bound by each opener and deleted at
// shut-down; it builds its seven screens once and deletes them with itself. Message thread only.

#include "gui/dialog/XDeviceSetupTabbedDialog.h"

class XDeviceSetupGeneralScreen;
class XDeviceSetupNetworkScreen;
class XDeviceSetupCardConfigScreen;
class XDeviceSetupResourceScreen;
class XDeviceSetupBluetoothScreen;
class XDeviceSetupUSBScreen;
class XDeviceSetupMorvaAmpScreen;

class XDeviceSetupDialog : public XDeviceSetupTabbedDialog
{
public:
    ~XDeviceSetupDialog() override;

    /** The one instance, built on the first call; never null. */
    static XDeviceSetupDialog* XgetInstance();
    /** Deletes the instance (application shut-down, tests). */
    static void XdeleteInstance();
    /** What the openers do: binds the instance to device and shows it modally titled "Device
        Setup", Escape closing it, no result reported. */
    static void XopenForDevice(XPhysicalDevice* device);

    /** Binds the dialog to device (not null), rebuilds the four tabs for its model and activates
        the General screen. */
    void XsetupDevice(XPhysicalDevice* device);
    /** The screen of the fourth tab for the bound device; null while the tabs are rebuilt. */
    XDeviceSetupScreen* XgetFourthTabScreen() const { return fourthTabScreen; }

    /** The fourth tab's text for a model name (exact, case-sensitive). */
    static juce::String XfourthTabText(const juce::String& modelName);
    /** The screens a model name puts in the fourth tab. */
    enum class XFourthTab
    {
        bluetooth,
        usb,
        amplifier,
        resource
    };
    /** The fourth tab for a model name (exact, case-sensitive); any other name: the resource tab. */
    static XFourthTab XfourthTabOf(const juce::String& modelName);
    /** The model name of the identity record held by device's proxy; empty without a proxy. */
    static juce::String XmodelNameOf(XPhysicalDevice* device);

    static constexpr int C_width = 600;
    static constexpr int C_height = 460;

    static XDeviceSetupDialog* C_Singleton;
    static XDeviceSetupGeneralScreen* C_generalScreen;
    static XDeviceSetupNetworkScreen* C_networkScreen;
    static XDeviceSetupCardConfigScreen* C_cardConfigScreen;
    static XDeviceSetupResourceScreen* C_resourceScreen;
    static XDeviceSetupBluetoothScreen* C_bluetoothScreen;
    static XDeviceSetupUSBScreen* C_usbScreen;
    static XDeviceSetupMorvaAmpScreen* C_morvaAmpScreen;
    static XScrollWindow* C_generalScroll;
    static XScrollWindow* C_networkScroll;
    static XScrollWindow* C_cardConfigScroll;
    static XScrollWindow* C_resourceScroll;
    static XScrollWindow* C_bluetoothScroll;
    static XScrollWindow* C_usbScroll;
    static XScrollWindow* C_morvaAmpScroll;

protected:
    XDeviceSetupScreen* xscreenOfTab(int index) const override;
    std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> xscrollWindows() const override;

private:
    XDeviceSetupDialog();

    /** Not owned (one of the statics). */
    XDeviceSetupScreen* fourthTabScreen = nullptr;

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupDialog)
};
