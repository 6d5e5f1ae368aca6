#pragma once
// The network-view tiles of the Kaltor family's panels: the control-device and touch-panel tile,
// whose pop-up follows the device definition's capabilities (log-in, set-up, mute, front-panel
// flashing, clearing user data, firmware upgrade, wide-area reconnection, reboot) and which runs
// the firmware upgrade from a chosen file; and the wall-controller tile, which adds network
// recovery while the device is in recovery and covers itself while a firmware upgrade runs.
// Message thread only.

#include "gui/network/XNVDeviceGUIComponent.h"
#include "gui/toolkit/XModalDialog.h"

class XNVKaltorControlDeviceGUIComponent : public XNVDeviceGUIComponent, public XModalDialogResultListener
{
public:
    static constexpr int C_firmwareDialogID = 3;

    explicit XNVKaltorControlDeviceGUIComponent(XComponent* model);
    ~XNVKaltorControlDeviceGUIComponent() override;

    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** Dialog 3 with a result other than 1 goes on with the firmware file of the definition's kind. */
    void XmodalDialogResultCallback(int dialogID, int result) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XNVKaltorControlDeviceGUIComponent)
};

class XNVPlavoDeviceGUIComponent : public XNVKaltorControlDeviceGUIComponent
{
public:

    explicit XNVPlavoDeviceGUIComponent(XComponent* model);
    ~XNVPlavoDeviceGUIComponent() override;

    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** The upgrade-in-progress flag from the proxy, then the base tile's read. */
    void XobtainDataFromModel() override;
    /** The base tile, then the firmware-update cover while the flag is set. */
    void paint(juce::Graphics& g) override;

    bool XisUpgradeInProgress() const { return upgradeInProgress; }

private:
    bool upgradeInProgress = false;

    JUCE_DECLARE_NON_COPYABLE(XNVPlavoDeviceGUIComponent)
};
