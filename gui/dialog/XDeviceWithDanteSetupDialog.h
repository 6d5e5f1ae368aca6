#pragma once
// The setup dialog of a device that has a Dante module paired with it on the network: the device
// tabs of the device setup dialog (General, Network, Device Option Configuration and the fourth tab
// chosen by the model name) followed by the four Dante tabs. The device tabs work on the device;
// the Dante tabs on a project model of its Dante side that the dialog makes at each binding and owns
// until Done, the next binding or its own end. Only the screen of the current tab is bound. One
// instance for the application, built on first use, re-bound by each opener and deleted at
// shut-down; it builds its eleven screens once. Message thread only, nothing locked.

#include <memory>

#include "gui/dialog/XDeviceSetupTabbedDialog.h"

class XDanteConnectionDetailDevice;
class XDanteDeviceSetupScreen;
class XDanteDeviceSetupGeneralScreen;
class XDanteDeviceSetupNetworkScreen;
class XDanteDeviceSetupConfigScreen;
class XDanteDeviceSetupChannelScreen;
class XDeviceSetupGeneralScreen;
class XDeviceSetupNetworkScreen;
class XDeviceSetupCardConfigScreen;
class XDeviceSetupResourceScreen;
class XDeviceSetupBluetoothScreen;
class XDeviceSetupUSBScreen;
class XDeviceSetupMorvaAmpScreen;

class XDeviceWithDanteSetupDialog : public XDeviceSetupTabbedDialog
{
public:
    /** Deactivates the bound screen, then deletes the screens, their scroll windows and the model. */
    ~XDeviceWithDanteSetupDialog() override;

    /** The one instance, built on the first call; never null. It has no tabs before a binding. */
    static XDeviceWithDanteSetupDialog* XgetInstance();
    /** Deletes the instance (application shut-down, tests). */
    static void XdeleteInstance();
    /** What the network view's tiles do: binds the instance to device (not null) and shows it
        modally titled "Device Setup", Escape closing it, no result reported. */
    static void XopenForDevice(XPhysicalDevice* device);

    /** Binds the dialog to device: the screen bound before leaves, a new Dante model is made for
        device (the previous one deleted), the eight tabs are rebuilt for its model name and the
        General screen is activated. A null device only unbinds and deletes the model. */
    void XsetupDevice(XPhysicalDevice* device);

    /** With a device and a model: deactivates the screen of the stored index, stores the new
        index and activates its screen (a Dante screen with the model, not standalone). */
    void currentTabChanged(int newIndex, const juce::String& name) override;
    /** Done: deactivates the current tab's screen, unbinds, deletes the model, and ends the dialog
        window with 0 (or, outside a dialog window, tells the button listeners, last added first). */
    void buttonClicked(juce::Button* button) override;
    /** The device tabs' layout, and the same sizes for the Dante scroll windows and screens. */
    void resized() override;
    /** The bound device goes: the active screen is deactivated and the dialog unbound; the model
        lets go of the device itself and stays until Done or the next binding. */
    void XdeviceDestroyedHandler(XComponent* component) override;

    /** The screen of the fourth tab for the bound device; null before the first binding. */
    XDeviceSetupScreen* XgetFourthTabScreen() const { return fourthTabScreen; }
    /** The Dante model made at the last binding; null when closed by Done or never bound. */
    XDanteConnectionDetailDevice* XgetDanteModel() const { return danteModel.get(); }
    /** The Dante screen of tab index 4 to 7; null for any other index. */
    static XDanteDeviceSetupScreen* XdanteScreenOfTab(int index);

    static constexpr int C_width = 600;
    static constexpr int C_height = 460;
    /** The index of the first Dante tab. */
    static constexpr int C_firstDanteTab = 4;
    static constexpr int C_tabCount = 8;

    static XDeviceWithDanteSetupDialog* C_Singleton;
    static XDeviceSetupGeneralScreen* C_generalScreen;
    static XDeviceSetupNetworkScreen* C_networkScreen;
    static XDeviceSetupCardConfigScreen* C_cardConfigScreen;
    static XDeviceSetupResourceScreen* C_resourceScreen;
    static XDeviceSetupBluetoothScreen* C_bluetoothScreen;
    static XDeviceSetupUSBScreen* C_usbScreen;
    static XDeviceSetupMorvaAmpScreen* C_morvaAmpScreen;
    static XDanteDeviceSetupGeneralScreen* C_danteGeneralScreen;
    static XDanteDeviceSetupNetworkScreen* C_danteNetworkScreen;
    static XDanteDeviceSetupConfigScreen* C_danteConfigScreen;
    static XDanteDeviceSetupChannelScreen* C_danteChannelScreen;
    static XScrollWindow* C_generalScroll;
    static XScrollWindow* C_networkScroll;
    static XScrollWindow* C_cardConfigScroll;
    static XScrollWindow* C_resourceScroll;
    static XScrollWindow* C_bluetoothScroll;
    static XScrollWindow* C_usbScroll;
    static XScrollWindow* C_morvaAmpScroll;
    static XScrollWindow* C_danteGeneralScroll;
    static XScrollWindow* C_danteNetworkScroll;
    static XScrollWindow* C_danteConfigScroll;
    static XScrollWindow* C_danteChannelScroll;

protected:
    /** The device screens of tabs 0 to 3; null for the Dante tabs and any other index. */
    XDeviceSetupScreen* xscreenOfTab(int index) const override;
    std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> xscrollWindows() const override;

private:
    XDeviceWithDanteSetupDialog();

    /** Activates the screen of a tab: a device screen with the bound device, a Dante screen with
        the model; nothing for −1 or without a screen. */
    void xactivateIndex(int index);
    void xdeactivateIndex(int index);
    /** Deactivates the screen of the stored index and forgets the index. */
    void xdeactivateStored();

    /** Not owned (one of the statics). */
    XDeviceSetupScreen* fourthTabScreen = nullptr;
    /** The project model of the device's Dante side, made by each binding. */
    std::unique_ptr<XDanteConnectionDetailDevice> danteModel;

    JUCE_DECLARE_NON_COPYABLE(XDeviceWithDanteSetupDialog)
};
