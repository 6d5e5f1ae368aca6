#include "gui/network/XNVDanteDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XTooltips.h"
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/dialog/XIP232DeviceSetupDialog.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDantePhysicalDevice.h"

namespace
{
/** The set-up item, a separator, then the base tile's items. */
bool XaddSetupItem(juce::PopupMenu& menu)
{
    menu.addItem(XNVDeviceGUIComponent::C_setupItem, XLabelText::XgetText(29), true, false);
    menu.addSeparator();
    return true;
}
} // namespace

bool XNVDanteDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    XaddSetupItem(*menu);
    return XNVDeviceGUIComponent::XpreparePopup(menu);
}

void XNVDanteDeviceGUIComponent::XperformPopupAction(int itemID)
{
    if (itemID != C_setupItem)
    {
        XNVDeviceGUIComponent::XperformPopupAction(itemID);
        return;
    }
    // A tile on a model of another class binds the dialog to no device.
    XDanteDeviceSetupDialog::XopenForDevice(dynamic_cast<XDantePhysicalDevice*>(model));
}

bool XNVIP232DeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    XaddSetupItem(*menu);
    return XNVDeviceGUIComponent::XpreparePopup(menu);
}

void XNVIP232DeviceGUIComponent::XperformPopupAction(int itemID)
{
    if (itemID != C_setupItem)
    {
        XNVDeviceGUIComponent::XperformPopupAction(itemID);
        return;
    }
    XIP232DeviceSetupDialog::XopenForDevice(dynamic_cast<XPhysicalDevice*>(model));
}

// ------------------------------------------------------------------------------------------------
// Dalmirante DSP

XNVDalmiranteDSPDeviceGUIComponent::XNVDalmiranteDSPDeviceGUIComponent(XComponent* boundModel)
    : XNVDeviceGUIComponent(boundModel)
{
    if (dynamic_cast<XDalmiranteDSPPhysicalDevice*>(model) != nullptr)
    {
        configurationButton.setButtonText(XLabelText::XgetText(570));
        configurationButton.setEnabled(false);
        configurationButton.addListener(this);
        addAndMakeVisible(configurationButton);
    }
}

XNVDalmiranteDSPDeviceGUIComponent::~XNVDalmiranteDSPDeviceGUIComponent()
{
    configurationButton.removeListener(this);
}

void XNVDalmiranteDSPDeviceGUIComponent::XsetSelectState(bool selected)
{
    XNVDeviceGUIComponent::XsetSelectState(selected);
    xupdateUIButtonState();
}

void XNVDalmiranteDSPDeviceGUIComponent::resized()
{
    XNVDeviceGUIComponent::resized();
    if (dynamic_cast<XDalmiranteDSPPhysicalDevice*>(model) != nullptr)
        configurationButton.setBounds(70, getHeight() - 30, getWidth() - 140, 20);
}

void XNVDalmiranteDSPDeviceGUIComponent::XdeviceOnlineStatusChangedHandler(XComponent*, bool)
{
    repaint();
    xupdateUIButtonState();
}

void XNVDalmiranteDSPDeviceGUIComponent::XdeviceReadyStatusChangedHandler(XComponent* device,
                                                                          DormekDeviceReadyStatus status)
{
    XNVDeviceGUIComponent::XdeviceReadyStatusChangedHandler(device, status);
    xupdateUIButtonState();
}

void XNVDalmiranteDSPDeviceGUIComponent::xupdateUIButtonState()
{
    if (dynamic_cast<XDalmiranteDSPPhysicalDevice*>(model) == nullptr)
        return;
    const int entry = XNVDeviceTileActions::XconfigurationButtonEntry(xproxy(), false);
    configurationButton.setEnabled(entry == 4);
    configurationButton.setTooltip(XTooltips::XgetTooltip(entry));
}

void XNVDalmiranteDSPDeviceGUIComponent::buttonClicked(juce::Button* button)
{
    auto* device = dynamic_cast<XDalmiranteDSPPhysicalDevice*>(model);
    if (button != &configurationButton || device == nullptr)
    {
        XNVDeviceGUIComponent::buttonClicked(button);
        return;
    }
    const int tileX = x, tileY = y;
    xnotifyNetworkView([device, tileX, tileY](XNVDeviceGUIComponentListener& l) {
        l.XnvDeviceOpenConfigurationRequest(device, tileX, tileY);
    });
}
