#pragma once
// The network-view tiles of devices outside the Dormek families: the Dante device and the VO232
// serial gateway, whose pop-up and double click open their set-up dialog, and the Dalmirante DSP
// device, whose "Open Device Configuration" button is enabled while the device is online and
// ready. Message thread only.

#include "gui/network/XNVDeviceGUIComponent.h"

class XNVDanteDeviceGUIComponent : public XNVDeviceGUIComponent
{
public:
    using XNVDeviceGUIComponent::XNVDeviceGUIComponent;
    bool XpreparePopup(juce::PopupMenu* menu) override;
    /** Item 3 (also the double click) opens the Dante set-up. */
    void XperformPopupAction(int itemID) override;
};

class XNVIP232DeviceGUIComponent : public XNVDeviceGUIComponent
{
public:
    using XNVDeviceGUIComponent::XNVDeviceGUIComponent;
    bool XpreparePopup(juce::PopupMenu* menu) override;
    /** Item 3 (also the double click) opens the VO232 set-up. */
    void XperformPopupAction(int itemID) override;
};

class XNVDalmiranteDSPDeviceGUIComponent : public XNVDeviceGUIComponent
{
public:
    /** The base tile and, on a Dalmirante DSP device, the configuration button, disabled until the
        first selection, online or ready change. */
    explicit XNVDalmiranteDSPDeviceGUIComponent(XComponent* model);
    ~XNVDalmiranteDSPDeviceGUIComponent() override;

    void XsetSelectState(bool selected) override;
    void resized() override;
    void XdeviceOnlineStatusChangedHandler(XComponent* device, bool online) override;
    void XdeviceReadyStatusChangedHandler(XComponent* device, DormekDeviceReadyStatus status) override;
    void buttonClicked(juce::Button* button) override;
    /** Enabled exactly while the device is online and ready. */
    void xupdateUIButtonState();

    juce::TextButton& XgetConfigurationButton() { return configurationButton; }

private:
    XNVTileButton configurationButton;

    JUCE_DECLARE_NON_COPYABLE(XNVDalmiranteDSPDeviceGUIComponent)
};
