#pragma once
// The network-view tiles of the Kaltor family's processors: the Kaltor DSP tile, with its
// "Open Device Configuration" button (enabled only for an online, ready, supported and logged-in
// device), the design export, firmware recovery (the only item while the device is in recovery),
// Kaltor firmware, card and front-panel upgrades and mute; and the QVL I/O tile, whose button opens
// the unit's own configuration or, when the unit's settings differ from this software, reloads
// them. Message thread only.

#include "gui/network/XNVBrivantaDeviceGUIComponent.h"
#include "ids/XKaltorFirmware.h"

/** The base of the Kaltor-family tiles; never created itself. */
class XNVKaltorDeviceGUIComponent : public XNVBrivantaDeviceGUIComponent
{
public:
    using XNVBrivantaDeviceGUIComponent::XNVBrivantaDeviceGUIComponent;
};

class XNVKaltorDSPDeviceGUIComponent : public XNVKaltorDeviceGUIComponent
{
public:
    /** The dialog ID of the firmware-version choice of this tile. */
    static constexpr int C_versionDialogID = 1;
    static constexpr unsigned int C_recoveryStatusBit = 0x800u;

    explicit XNVKaltorDSPDeviceGUIComponent(XComponent* model);
    ~XNVKaltorDSPDeviceGUIComponent() override;

    void XsetSelectState(bool selected) override;
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    void resized() override;
    void XdeviceOnlineStatusChangedHandler(XComponent* device, bool online) override;
    void XdeviceReadyStatusChangedHandler(XComponent* device, DormekDeviceReadyStatus status) override;
    void buttonClicked(juce::Button* button) override;
    /** Dialog 1 with a result other than 1 goes on with the file of the pending upgrade type. */
    void XmodalDialogResultCallback(int dialogID, int result) override;
    void xupdateUIButtonState() override;

    juce::TextButton& XgetConfigurationButton() { return configurationButton; }
    DormekKaltorFWUpgradeType XgetPendingUpgradeType() const { return pendingUpgradeType; }

protected:
    /** The network recovery with a Kaltor recovery file, after the question. */
    void xrecoverFirmware();

    XNVTileButton configurationButton;
    DormekKaltorFWUpgradeType pendingUpgradeType = KALTOR_FW_UPGRADE_MAIN_BOARD;

private:
    JUCE_DECLARE_NON_COPYABLE(XNVKaltorDSPDeviceGUIComponent)
};

class XNVKaltorQVLIODeviceGUIComponent : public XNVKaltorDSPDeviceGUIComponent
{
public:
    /** Local status bit: the unit's settings differ from this software and must be reloaded. */
    static constexpr unsigned int C_reloadBit = 0x80u;

    using XNVKaltorDSPDeviceGUIComponent::XNVKaltorDSPDeviceGUIComponent;

    void buttonClicked(juce::Button* button) override;
    void xupdateDeviceLocalStatusFlag(unsigned int word) override;
    void xupdateUIButtonState() override;
};
