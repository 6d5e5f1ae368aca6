#pragma once
// The setup dialog of a device whose model carries a Dante interface that no Dante module on the
// network answers for: the General, Network, Device Option Configuration and Resource Usage tabs
// of the device setup dialog, and a fifth tab that loads an address into the device's Dante
// interface through the device itself. One instance for the application, built on first use,
// re-bound by each opener (the tab bar keeps the tab last shown) and deleted at shut-down; it
// builds its five screens once and deletes them with itself. Message thread only.

#include "gui/dialog/XDeviceSetupTabbedDialog.h"

class XDeviceSetupGeneralScreen;
class XDeviceSetupNetworkScreen;
class XDeviceSetupCardConfigScreen;
class XDeviceSetupResourceScreen;
class XDeviceSetupForceDanteNetworkScreen;

class XDeviceForceDanteSetupDialog : public XDeviceSetupTabbedDialog
{
public:
    ~XDeviceForceDanteSetupDialog() override;

    /** The one instance, built on the first call; never null. */
    static XDeviceForceDanteSetupDialog* XgetInstance();
    /** Deletes the instance (application shut-down, tests). */
    static void XdeleteInstance();
    /** What the network view's tiles do: binds the instance to device and shows it modally titled
        "Device Setup", Escape closing it, no result reported. */
    static void XopenForDevice(XPhysicalDevice* device);

    /** Binds the dialog to device and activates the screen of the tab bar's current tab with it;
        a screen left active by a window closed without Done is deactivated first. Null unbinds. */
    void XsetupDevice(XPhysicalDevice* device);

    static constexpr int C_width = 600;
    static constexpr int C_height = 460;
    static constexpr int C_danteTab = 4;

    static XDeviceForceDanteSetupDialog* C_Singleton;
    static XDeviceSetupGeneralScreen* C_generalScreen;
    static XScrollWindow* C_generalScroll;
    static XDeviceSetupNetworkScreen* C_networkScreen;
    static XScrollWindow* C_networkScroll;
    static XDeviceSetupCardConfigScreen* C_cardConfigScreen;
    static XScrollWindow* C_cardConfigScroll;
    static XDeviceSetupResourceScreen* C_resourceScreen;
    static XScrollWindow* C_resourceScroll;
    static XDeviceSetupForceDanteNetworkScreen* C_danteNetworkScreen;
    static XScrollWindow* C_danteNetworkScroll;

protected:
    XDeviceSetupScreen* xscreenOfTab(int index) const override;
    std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> xscrollWindows() const override;

private:
    XDeviceForceDanteSetupDialog();

    JUCE_DECLARE_NON_COPYABLE(XDeviceForceDanteSetupDialog)
};
