#include "gui/network/XNVKaltorDSPDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XProxyCommandType.h"

XNVKaltorDSPDeviceGUIComponent::XNVKaltorDSPDeviceGUIComponent(XComponent* boundModel)
    : XNVKaltorDeviceGUIComponent(boundModel)
{
    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(model) != nullptr)
    {
        configurationButton.setButtonText(XLabelText::XgetText(570));
        configurationButton.setEnabled(false);
        configurationButton.addListener(this);
        addAndMakeVisible(configurationButton);
        configurationButton.toFront(false);
    }
}

XNVKaltorDSPDeviceGUIComponent::~XNVKaltorDSPDeviceGUIComponent()
{
    configurationButton.removeListener(this);
}

void XNVKaltorDSPDeviceGUIComponent::resized()
{
    XNVKaltorDeviceGUIComponent::resized();
    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(model) != nullptr)
        configurationButton.setBounds(70, getHeight() - 30, getWidth() - 140, 20);
}

void XNVKaltorDSPDeviceGUIComponent::XsetSelectState(bool selected)
{
    XNVKaltorDeviceGUIComponent::XsetSelectState(selected);
    xupdateUIButtonState();
}

void XNVKaltorDSPDeviceGUIComponent::XdeviceOnlineStatusChangedHandler(XComponent*, bool)
{
    repaint();
    xupdateUIButtonState();
}

void XNVKaltorDSPDeviceGUIComponent::XdeviceReadyStatusChangedHandler(XComponent* device, DormekDeviceReadyStatus status)
{
    XNVKaltorDeviceGUIComponent::XdeviceReadyStatusChangedHandler(device, status);
    xupdateUIButtonState();
}

void XNVKaltorDSPDeviceGUIComponent::xupdateUIButtonState()
{
    XNVKaltorDeviceGUIComponent::xupdateUIButtonState();
    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(model) == nullptr)
        return;
    const int entry = XNVDeviceTileActions::XconfigurationButtonEntry(xproxy(), true);
    configurationButton.setEnabled(entry == 4);
    configurationButton.setTooltip(XTooltips::XgetTooltip(entry));
}

void XNVKaltorDSPDeviceGUIComponent::buttonClicked(juce::Button* button)
{
    if (button != &configurationButton)
    {
        XNVKaltorDeviceGUIComponent::buttonClicked(button);
        return;
    }
    auto* device = dynamic_cast<XKaltorDSPPhysicalDevice*>(model);
    if (device == nullptr)
        return;
    // The tile's own position: tiles do not take theirs from the device.
    const int tileX = x, tileY = y;
    xnotifyNetworkView([device, tileX, tileY](XNVDeviceGUIComponentListener& l) {
        l.XnvDeviceOpenConfigurationRequest(device, tileX, tileY);
    });
}

// ------------------------------------------------------------------------------------------------
// Pop-up

bool XNVKaltorDSPDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (auto* device = dynamic_cast<XKaltorDSPPhysicalDevice*>(model))
    {
        auto* proxy = device->proxy;
        const bool online = proxy != nullptr ? proxy->XisProxyOnline() : device->onlineStatus;
        if (proxy != nullptr && (proxy->XgetStatusFlags() & C_recoveryStatusBit) != 0)
        {
            menu->addItem(C_networkRecoveryItem, XLabelText::XgetText(753), online, false);
            return true;
        }
        menu->addItem(C_exportItem, XLabelText::XgetText(250),
                      online && proxy != nullptr && proxy->XgetDeviceDataStatus() == 1, false);
        menu->addSeparator();
    }
    return XNVKaltorDeviceGUIComponent::XpreparePopup(menu);
}

void XNVKaltorDSPDeviceGUIComponent::XperformPopupAction(int itemID)
{
    auto* device = dynamic_cast<XKaltorPhysicalDevice*>(model);
    switch (itemID)
    {
        case C_firmwareItem:
            pendingUpgradeType = KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD;
            if (device != nullptr && XNVDeviceTileActions::XconfirmFirmwareUpgrade())
                XmodalDialogResultCallback(C_versionDialogID, 0);
            return;
        case C_ioCardAllItem:
            pendingUpgradeType = KALTOR_FW_UPGRADE_ALL_IO_CARDS;
            if (device == nullptr)
                return;
            XNVDeviceTileActions::XofferFirmwareVersions(juce::StringArray(XLabelText::XgetText(747)));
            XmodalDialogResultCallback(C_versionDialogID, 0);
            return;
        case C_ioCardSingleItem:
        case C_frontPanelBIOSItem:
            pendingUpgradeType = KALTOR_FW_UPGRADE_FRONT_PANEL;
            XNVDeviceTileActions::XofferFirmwareVersions({});
            XmodalDialogResultCallback(C_versionDialogID, 0);
            return;
        case C_muteItem:
        case C_unmuteItem:
            if (device != nullptr)
                xmuteAfterConfirmation(itemID == C_muteItem);
            return;
        case C_exportItem:
        {
            if (dynamic_cast<XKaltorDSPPhysicalDevice*>(model) == nullptr)
                return;
            juce::Component::SafePointer<XNVKaltorDSPDeviceGUIComponent> tile(this);
            XNVDeviceTileActions::XexportDesign(this, [tile](const juce::File& file) {
                auto* dsp = dynamic_cast<XKaltorDSPPhysicalDevice*>(tile->model);
                return dsp != nullptr && dsp->XexportDeviceSchamaticAndPresetToFile(file);
            });
            return;
        }
        case C_networkRecoveryItem:
            if (device != nullptr)
                xrecoverFirmware();
            return;
        default:
            XNVKaltorDeviceGUIComponent::XperformPopupAction(itemID);
    }
}

void XNVKaltorDSPDeviceGUIComponent::xrecoverFirmware()
{
    juce::Component::SafePointer<XNVKaltorDSPDeviceGUIComponent> tile(this);
    XNVDeviceTileActions::XrecoverFromFile(this, DORMEK_FIRMWARE_KALTOR,
                                           [tile] { return dynamic_cast<XKaltorPhysicalDevice*>(tile->model); });
}

void XNVKaltorDSPDeviceGUIComponent::XmodalDialogResultCallback(int dialogID, int result)
{
    XModalDialog::C_callbackListener.remove(this);
    if (dialogID != C_versionDialogID || result == 1)
        return;
    auto* definition = xdefinition();
    const auto type = (DormekFirmwareType) (definition != nullptr ? definition->firmwareType : 0);
    const auto upgrade = pendingUpgradeType;
    const bool xfw = upgrade == KALTOR_FW_UPGRADE_MAIN_BOARD || upgrade == KALTOR_FW_UPGRADE_FRONT_PANEL;
    juce::Component::SafePointer<XNVKaltorDSPDeviceGUIComponent> tile(this);
    XNVDeviceTileActions::XchooseFile(XFileChooser::XMode::XopenFile, XLiteral::XgetText(215),
                                      xfw ? "*.xfw" : "*.zip", this, [tile, type, upgrade](const juce::File& file) {
                                          if (auto* device = tile->xbrivantaDevice())
                                              XNVDeviceTileActions::XupgradeFirmware(*device, type, upgrade, file);
                                      });
}

// ------------------------------------------------------------------------------------------------
// QVL I/O

void XNVKaltorQVLIODeviceGUIComponent::xupdateDeviceLocalStatusFlag(unsigned int word)
{
    XNVKaltorDSPDeviceGUIComponent::xupdateDeviceLocalStatusFlag(word);
    xupdateUIButtonState();
}

void XNVKaltorQVLIODeviceGUIComponent::xupdateUIButtonState()
{
    XNVKaltorDSPDeviceGUIComponent::xupdateUIButtonState();
    if (dynamic_cast<XKaltorQVLIOPhysicalDevice*>(model) == nullptr)
        return;
    const int entry = XNVDeviceTileActions::XconfigurationButtonEntry(xproxy(), true);
    configurationButton.setEnabled(entry == 4);
    const bool reload = (lastLocalStatusFlag & C_reloadBit) != 0 && xisOnline();
    const juce::String text = XLabelText::XgetText(reload ? 978 : 570);
    if (configurationButton.getButtonText() != text)
    {
        configurationButton.setButtonText(text);
        configurationButton.repaint();
    }
    configurationButton.setTooltip(reload ? XTooltips::XgetTooltip(225) : XTooltips::XgetTooltip(entry));
}

void XNVKaltorQVLIODeviceGUIComponent::buttonClicked(juce::Button* button)
{
    auto* device = dynamic_cast<XKaltorQVLIOPhysicalDevice*>(model);
    if (button != &configurationButton || device == nullptr)
    {
        XNVKaltorDSPDeviceGUIComponent::buttonClicked(button);
        return;
    }
    if ((lastLocalStatusFlag & C_reloadBit) == 0)
    {
        const int tileX = x, tileY = y;
        xnotifyNetworkView([device, tileX, tileY](XNVDeviceGUIComponentListener& l) {
            l.XnvQVLIOOpenConfigurationRequest(device, tileX, tileY);
        });
        return;
    }
    if (XNVDeviceTileActions::Xconfirm(XLiteral::XgetText(489)) && xfamilyProxy() != nullptr)
        xqueueCommand(PROXY_CMD_CLEAR_ALL_USER_DATA);
}
