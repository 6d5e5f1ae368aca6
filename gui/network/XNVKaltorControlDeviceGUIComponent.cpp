#include "gui/network/XNVKaltorControlDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XProxyCommandType.h"

namespace
{
constexpr unsigned int C_recoveryStatusBit = 0x800u;
} // namespace

XNVKaltorControlDeviceGUIComponent::XNVKaltorControlDeviceGUIComponent(XComponent* boundModel)
    : XNVDeviceGUIComponent(boundModel)
{
}

XNVKaltorControlDeviceGUIComponent::~XNVKaltorControlDeviceGUIComponent() = default;

bool XNVKaltorControlDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    auto* proxy = xbrivantaDevice() != nullptr ? xproxy() : nullptr;
    auto* family = xfamilyProxy();
    auto* definition = family != nullptr ? family->XgetDeviceDefinitionCache() : nullptr;
    const bool online = proxy != nullptr && proxy->XisProxyOnline();
    const auto has = [definition](bool XKaltorDeviceDefinition::*flag) {
        return definition != nullptr && definition->*flag;
    };
    XNVDeviceTileActions::XaddLeadingFamilyItems(*menu, proxy);
    if (has(&XKaltorDeviceDefinition::clearData))
        menu->addItem(C_clearDataItem, XLabelText::XgetText(36), online, false);
    if (has(&XKaltorDeviceDefinition::firmwareUpgrade))
        menu->addItem(C_firmwareItem, XLabelText::XgetText(30), online, false);
    if (has(&XKaltorDeviceDefinition::clearData) || has(&XKaltorDeviceDefinition::firmwareUpgrade))
        menu->addSeparator();
    XNVDeviceTileActions::XaddClosingFamilyItems(*menu, proxy);
    return XNVDeviceGUIComponent::XpreparePopup(menu);
}

void XNVKaltorControlDeviceGUIComponent::XperformPopupAction(int itemID)
{
    auto* device = xbrivantaDevice();
    if (device == nullptr)
        return;
    auto* proxy = xproxy();
    switch (itemID)
    {
        // Log-in, log-out, mute and unmute work as on the other tiles of the family, through the
        // family proxy's log-in and its mute command.
        case C_loginItem:
            XNVDeviceTileActions::XloginWithPassword(*device);
            repaint();
            return;
        case C_logoutItem:
            XNVDeviceTileActions::XlogoutAfterConfirmation(*device);
            repaint();
            return;
        case C_muteItem:
        case C_unmuteItem:
            XNVDeviceTileActions::XmuteAfterConfirmation(proxy, itemID == C_muteItem);
            return;
        case C_setupItem:
            XDeviceSetupDialog::XopenForDevice(device);
            return;
        case C_firmwareItem:
            if (XNVDeviceTileActions::XconfirmFirmwareUpgrade())
                XmodalDialogResultCallback(C_firmwareDialogID, 0);
            return;
        case C_flashItem:
        case C_stopFlashItem:
            if (xfamilyProxy() != nullptr)
                XNVDeviceTileActions::Xqueue(proxy, PROXY_CMD_FLASH_FRONT_PANEL, itemID == C_flashItem);
            return;
        case C_clearDataItem:
            if (XNVDeviceTileActions::XconfirmClearData(proxy))
                device->XperformClearAllUserData();
            return;
        case C_rebootItem:
            if (XNVDeviceTileActions::XconfirmReboot(proxy))
                device->XremoteResetDevice();
            return;
        case C_reconnectItem:
            device->XreconnectWanDevice();
            return;
        default:
            XNVDeviceGUIComponent::XperformPopupAction(itemID);
    }
}

void XNVKaltorControlDeviceGUIComponent::XmodalDialogResultCallback(int dialogID, int result)
{
    XModalDialog::C_callbackListener.remove(this);
    if (dialogID != C_firmwareDialogID || result == 1 || xbrivantaDevice() == nullptr)
        return;
    auto* family = xfamilyProxy();
    auto* definition = family != nullptr ? family->XgetDeviceDefinitionCache() : nullptr;
    const auto type = (DormekFirmwareType) (definition != nullptr ? definition->firmwareType : 0);
    if (type <= DORMEK_FIRMWARE_NONE || type > DORMEK_FIRMWARE_KALTOR)
        return;
    juce::Component::SafePointer<XNVKaltorControlDeviceGUIComponent> tile(this);
    XNVDeviceTileActions::XchooseFile(XFileChooser::XMode::XopenFile, XLiteral::XgetText(215),
                                      type == DORMEK_FIRMWARE_BRIVANTA ? "*.img" : "*.zip", this,
                                      [tile, type](const juce::File& file) {
                                          if (auto* device = tile->xbrivantaDevice())
                                              XNVDeviceTileActions::XupgradeFirmware(*device, type, KALTOR_FW_UPGRADE_CPU,
                                                                                     file);
                                      });
}

// ------------------------------------------------------------------------------------------------
// Wall controller

XNVPlavoDeviceGUIComponent::XNVPlavoDeviceGUIComponent(XComponent* boundModel)
    : XNVKaltorControlDeviceGUIComponent(boundModel)
{
}

XNVPlavoDeviceGUIComponent::~XNVPlavoDeviceGUIComponent() = default;

bool XNVPlavoDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (auto* device = dynamic_cast<XPlavoPhysicalDevice*>(model))
        if (auto* proxy = device->proxy; proxy != nullptr && (proxy->XgetStatusFlags() & C_recoveryStatusBit) != 0)
        {
            menu->addItem(C_networkRecoveryItem, XLabelText::XgetText(753), proxy->XisProxyOnline(), false);
            return true;
        }
    return XNVKaltorControlDeviceGUIComponent::XpreparePopup(menu);
}

void XNVPlavoDeviceGUIComponent::XperformPopupAction(int itemID)
{
    if (dynamic_cast<XPlavoPhysicalDevice*>(model) == nullptr)
        return;
    if (itemID != C_networkRecoveryItem)
    {
        XNVKaltorControlDeviceGUIComponent::XperformPopupAction(itemID);
        return;
    }
    juce::Component::SafePointer<XNVPlavoDeviceGUIComponent> tile(this);
    XNVDeviceTileActions::XrecoverFromFile(this, DORMEK_FIRMWARE_RUDOR,
                                           [tile] { return dynamic_cast<XPlavoPhysicalDevice*>(tile->model); });
}

void XNVPlavoDeviceGUIComponent::XobtainDataFromModel()
{
    if (dynamic_cast<XPlavoPhysicalDevice*>(model) != nullptr)
    {
        auto* family = xfamilyProxy();
        upgradeInProgress = family != nullptr && family->XisFirmwareUpgrading();
    }
    XNVKaltorControlDeviceGUIComponent::XobtainDataFromModel();
}

void XNVPlavoDeviceGUIComponent::paint(juce::Graphics& g)
{
    XNVKaltorControlDeviceGUIComponent::paint(g);
    if (dynamic_cast<XPlavoPhysicalDevice*>(model) == nullptr || !upgradeInProgress)
        return;
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0xB2));
    g.fillRect(g.getClipBounds());
    g.setColour(juce::Colours::red);
    g.setFont(XLookAndFeel::C_fontSizeTitle);
    g.drawFittedText(XLabelText::XgetText(624), 0, 0, getWidth(), getHeight(), juce::Justification::centred, 10);
}
