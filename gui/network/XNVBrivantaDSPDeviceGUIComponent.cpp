#include "gui/network/XNVBrivantaDSPDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XProxyCommandType.h"

XNVBrivantaDSPDeviceGUIComponent::XNVBrivantaDSPDeviceGUIComponent(XComponent* boundModel)
    : XNVBrivantaDeviceGUIComponent(boundModel)
{
    configurationButton.setButtonText(XLabelText::XgetText(570));
    configurationButton.setEnabled(false);
    configurationButton.addListener(this);
    addAndMakeVisible(configurationButton);
}

XNVBrivantaDSPDeviceGUIComponent::~XNVBrivantaDSPDeviceGUIComponent()
{
    configurationButton.removeListener(this);
}

void XNVBrivantaDSPDeviceGUIComponent::resized()
{
    XNVBrivantaDeviceGUIComponent::resized();
    if (dynamic_cast<XBrivantaDSPPhysicalDevice*>(model) != nullptr)
        configurationButton.setBounds(70, getHeight() - 30, getWidth() - 140, 20);
}

void XNVBrivantaDSPDeviceGUIComponent::XsetSelectState(bool selected)
{
    XNVBrivantaDeviceGUIComponent::XsetSelectState(selected);
    xupdateUIButtonState();
}

void XNVBrivantaDSPDeviceGUIComponent::XdeviceOnlineStatusChangedHandler(XComponent*, bool)
{
    repaint();
    xupdateUIButtonState();
}

void XNVBrivantaDSPDeviceGUIComponent::XdeviceReadyStatusChangedHandler(XComponent* device,
                                                                         DormekDeviceReadyStatus status)
{
    XNVBrivantaDeviceGUIComponent::XdeviceReadyStatusChangedHandler(device, status);
    xupdateUIButtonState();
}

void XNVBrivantaDSPDeviceGUIComponent::xupdateUIButtonState()
{
    XNVBrivantaDeviceGUIComponent::xupdateUIButtonState();
    if (dynamic_cast<XBrivantaDSPPhysicalDevice*>(model) == nullptr)
        return;
    const int tooltip = XNVDeviceTileActions::XconfigurationButtonEntry(xproxy(), true);
    configurationButton.setEnabled(tooltip == 4);
    configurationButton.setTooltip(XTooltips::XgetTooltip(tooltip));
}

void XNVBrivantaDSPDeviceGUIComponent::buttonClicked(juce::Button* button)
{
    if (button != &configurationButton)
    {
        XNVBrivantaDeviceGUIComponent::buttonClicked(button);
        return;
    }
    auto* device = dynamic_cast<XBrivantaDSPPhysicalDevice*>(model);
    if (device == nullptr)
        return;
    const int tileX = x, tileY = y;
    xnotifyNetworkView([device, tileX, tileY](XNVDeviceGUIComponentListener& l) {
        l.XnvDeviceOpenConfigurationRequest(device, tileX, tileY);
    });
}

bool XNVBrivantaDSPDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (dynamic_cast<XBrivantaDSPPhysicalDevice*>(model) != nullptr)
    {
        auto* proxy = xproxy();
        menu->addItem(C_exportItem, XLabelText::XgetText(250),
                      xisOnline() && proxy != nullptr && proxy->XgetDeviceDataStatus() == 1, false);
        menu->addSeparator();
    }
    return XNVBrivantaDeviceGUIComponent::XpreparePopup(menu);
}

void XNVBrivantaDSPDeviceGUIComponent::XperformPopupAction(int itemID)
{
    if (itemID != C_muteItem && itemID != C_unmuteItem && itemID != C_exportItem)
    {
        XNVBrivantaDeviceGUIComponent::XperformPopupAction(itemID);
        return;
    }
    if (xbrivantaDevice() == nullptr)
        return;
    if (itemID == C_exportItem)
    {
        if (dynamic_cast<XBrivantaDSPPhysicalDevice*>(model) != nullptr)
            xexportDesign();
        return;
    }
    xmuteAfterConfirmation(itemID == C_muteItem);
}

void XNVBrivantaDSPDeviceGUIComponent::xexportDesign()
{
    juce::Component::SafePointer<XNVBrivantaDSPDeviceGUIComponent> tile(this);
    XNVDeviceTileActions::XexportDesign(this, [tile](const juce::File& file) {
        auto* device = dynamic_cast<XBrivantaDSPPhysicalDevice*>(tile->model);
        return device != nullptr && device->XexportDeviceSchamaticAndPresetToFile(file);
    });
}
