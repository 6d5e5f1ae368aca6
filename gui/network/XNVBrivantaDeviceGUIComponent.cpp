#include "gui/network/XNVBrivantaDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
#include "core/XUtility.h"
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/dialog/XDeviceForceDanteSetupDialog.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/dialog/XDeviceWithDanteSetupDialog.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XProxyCommandType.h"

namespace
{
constexpr unsigned int C_clockBit = 0x2u;
constexpr unsigned int C_firmwareOutdatedBit = 0x4u;
constexpr unsigned int C_firmwareIncompatibleBit = 0x8u;
} // namespace

XNVBrivantaDeviceGUIComponent::XNVBrivantaDeviceGUIComponent(XComponent* boundModel)
    : XNVDeviceGUIComponent(boundModel)
{
}

XNVBrivantaDeviceGUIComponent::~XNVBrivantaDeviceGUIComponent() = default;

XKaltorDeviceDefinition* XNVBrivantaDeviceGUIComponent::xdefinition() const
{
    auto* proxy = xfamilyProxy();
    return proxy != nullptr ? proxy->XgetDeviceDefinitionCache() : nullptr;
}

juce::String XNVBrivantaDeviceGUIComponent::xdeviceName() const
{
    return XNVDeviceTileActions::XdeviceName(xproxy());
}

bool XNVBrivantaDeviceGUIComponent::xqueueCommand(int command, const juce::var& argument)
{
    return XNVDeviceTileActions::Xqueue(xproxy(), command, argument);
}

// ------------------------------------------------------------------------------------------------
// Model

void XNVBrivantaDeviceGUIComponent::XobtainDataFromModel()
{
    if (xbrivantaDevice() != nullptr)
    {
        auto* proxy = xfamilyProxy();
        firmwareUpgrading = proxy != nullptr && proxy->XisFirmwareUpgrading();
    }
    XNVDeviceGUIComponent::XobtainDataFromModel();
    xupdateUIButtonState();
}

void XNVBrivantaDeviceGUIComponent::xupdateUIButtonState()
{
    if (xbrivantaDevice() == nullptr)
        return;
    juce::String tip;
    if (auto* proxy = xfamilyProxy())
        if (proxy->XisDeviceHasPassword())
            tip = XTooltips::XgetTooltip(proxy->XisDevicePasswordValid() ? 32 : 26);
    setTooltip(tip);
}

void XNVBrivantaDeviceGUIComponent::xupdateDeviceLocalStatusFlag(unsigned int word)
{
    XNVDeviceGUIComponent::xupdateDeviceLocalStatusFlag(word);
    if (xbrivantaDevice() == nullptr)
        return;
    const unsigned int w = lastLocalStatusFlag;
    auto* definition = xdefinition();
    if (definition != nullptr && definition->checkClock)
    {
        const bool differs = (w & C_clockBit) != 0;
        if (differs)
            xicon(C_clockErrorIcon, XGUIConstant::C_deviceClockErrorImageData, XTooltips::XgetTooltip(31));
        else
            xicon(C_clockOKIcon, XGUIConstant::C_deviceClockOKImageData, XTooltips::XgetTooltip(30));
        xshowIndicator(C_clockErrorIcon, differs);
        xshowIndicator(C_clockOKIcon, !differs);
    }
    if ((w & C_firmwareOutdatedBit) != 0)
        xicon(C_firmwareWarningIcon, XGUIConstant::C_warningIconImageData, XTooltips::XgetTooltip(24));
    xshowIndicator(C_firmwareWarningIcon, (w & C_firmwareOutdatedBit) != 0);
    if ((w & C_firmwareIncompatibleBit) != 0)
        xicon(C_firmwareErrorIcon, XGUIConstant::C_errorIconImageData, XTooltips::XgetTooltip(25));
    xshowIndicator(C_firmwareErrorIcon, (w & C_firmwareIncompatibleBit) != 0);
    resized();
}

// ------------------------------------------------------------------------------------------------
// Painting

void XNVBrivantaDeviceGUIComponent::paint(juce::Graphics& g)
{
    XNVDeviceGUIComponent::paint(g);
    if (xbrivantaDevice() == nullptr)
        return;
    const int W = getWidth(), H = getHeight();
    auto* proxy = xfamilyProxy();
    if (proxy != nullptr && proxy->XisDeviceHasPassword())
    {
        if (proxy->XisDevicePasswordValid())
        {
            if (XGUIConstant::C_unlockImageData.isValid())
                g.drawImageAt(XGUIConstant::C_unlockImageData, W - XGUIConstant::C_unlockImageWidth - 5,
                              H - XGUIConstant::C_unlockImageHeight - 30);
        }
        else if (XGUIConstant::C_lockImageData.isValid())
            g.drawImageAt(XGUIConstant::C_lockImageData, W - XGUIConstant::C_lockImageWidth - 5,
                          H - XGUIConstant::C_lockImageHeight - 35);
    }
    if (firmwareUpgrading)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0xB2));
        g.fillRect(0, 0, W, H);
        g.setColour(juce::Colours::red);
        g.setFont(XLookAndFeel::C_fontSizeTitle);
        g.drawFittedText(XLabelText::XgetText(624), 0, 0, W, H, juce::Justification::centred, 10, 0.0f);
    }
}

void XNVBrivantaDeviceGUIComponent::resized()
{
    XNVDeviceGUIComponent::resized();
}

// ------------------------------------------------------------------------------------------------
// Pop-up

bool XNVBrivantaDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (xbrivantaDevice() == nullptr || xproxy() == nullptr)
    {
        menu->addItem(C_setupItem, XLabelText::XgetText(29), true, false);
        menu->addSeparator();
        return XNVDeviceGUIComponent::XpreparePopup(menu);
    }
    const bool online = xisOnline();
    const unsigned int local = xproxy()->XgetLocalStatusFlags();
    auto* definition = xdefinition();
    const auto has = [definition](bool XKaltorDeviceDefinition::*flag) {
        return definition != nullptr && definition->*flag;
    };
    XNVDeviceTileActions::XaddLeadingFamilyItems(*menu, xproxy());
    const bool clearData = has(&XKaltorDeviceDefinition::clearData);
    const bool firmware = has(&XKaltorDeviceDefinition::firmwareUpgrade);
    if (clearData)
        menu->addItem(C_clearDataItem, XLabelText::XgetText(36), online, false);
    if (has(&XKaltorDeviceDefinition::checkClock) && (local & C_clockBit) != 0)
        menu->addItem(C_clockItem, XLabelText::XgetText(684), online, false);
    if (firmware)
    {
        menu->addSeparator();
        menu->addItem(C_firmwareItem, XLabelText::XgetText(30), online, false);
    }
    if (has(&XKaltorDeviceDefinition::frontPanelFirmwareUpgrade))
        menu->addItem(C_frontPanelBIOSItem, "Front Panel BIOS Upgrade", online, false);
    if (has(&XKaltorDeviceDefinition::ioFirmwareUpgrade))
    {
        menu->addItem(C_ioCardAllItem, XLabelText::XgetText(985), online, false);
        menu->addItem(C_ioCardSingleItem, XLabelText::XgetText(986), online, false);
    }
    if (firmware && !online && definition->firmwareType == DORMEK_FIRMWARE_BRIVANTA)
        menu->addItem(C_usbRecoveryItem, XLabelText::XgetText(678), true, false);
    if (clearData || firmware)
        menu->addSeparator();
    if (online && xproxy()->XgetDeviceDataStatus() == 2)
    {
        menu->addItem(C_resynchroniseItem, XLabelText::XgetText(783), true, false);
        menu->addSeparator();
    }
    XNVDeviceTileActions::XaddClosingFamilyItems(*menu, xproxy());
    return XNVDeviceGUIComponent::XpreparePopup(menu);
}

void XNVBrivantaDeviceGUIComponent::XperformPopupAction(int itemID)
{
    if (itemID == C_setupItem)
    {
        xopenSetupDialog();
        return;
    }
    switch (itemID)
    {
        case C_loginItem:
        case C_logoutItem:
        case C_firmwareItem:
        case C_flashItem:
        case C_stopFlashItem:
        case C_exportItem:
        case C_clearDataItem:
        case C_rebootItem:
        case C_usbRecoveryItem:
        case C_clockItem:
        case C_resynchroniseItem:
        case C_reconnectItem:
            break;
        default:
            XNVDeviceGUIComponent::XperformPopupAction(itemID);
            return;
    }
    auto* device = xbrivantaDevice();
    if (device == nullptr)
        return;
    switch (itemID)
    {
        case C_loginItem: xlogin(); break;
        case C_logoutItem: xlogout(); break;
        case C_firmwareItem:
            if (XNVDeviceTileActions::XconfirmFirmwareUpgrade())
                XmodalDialogResultCallback(C_firmwareDialogID, 0);
            break;
        case C_flashItem: xqueueCommand(PROXY_CMD_FLASH_FRONT_PANEL, true); break;
        case C_stopFlashItem: xqueueCommand(PROXY_CMD_FLASH_FRONT_PANEL, false); break;
        case C_clearDataItem:
            if (xproxy() != nullptr && XNVDeviceTileActions::XconfirmClearData(xproxy()))
                xqueueCommand(PROXY_CMD_CLEAR_ALL_USER_DATA);
            break;
        case C_rebootItem:
            if (xproxy() != nullptr && XNVDeviceTileActions::XconfirmReboot(xproxy()))
                xqueueCommand(PROXY_CMD_REMOTE_RESET);
            break;
        case C_clockItem:
        {
            auto* proxy = xproxy();
            if (proxy == nullptr || (proxy->XgetLocalStatusFlags() & C_clockBit) == 0)
                return;
            const juce::String now = juce::Time::getCurrentTime().formatted(XUtility::C_timeFormat);
            if (!XNVDeviceTileActions::Xconfirm(XLiteral::XgetText(397) + xdeviceName() + " -> " + now + XLiteral::XgetText(398)))
                return;
            device->XsynchroniseDeviceClock();
            xqueueCommand(PROXY_CMD_REMOTE_RESET);
            break;
        }
        case C_resynchroniseItem:
            if (auto* proxy = xfamilyProxy())
                proxy->XsetProxyOnlineStatus(false);
            break;
        case C_reconnectItem: device->XreconnectWanDevice(); break;
        default: break; // 12 and 16: nothing in this class
    }
}

void XNVBrivantaDeviceGUIComponent::xmuteAfterConfirmation(bool mute)
{
    XNVDeviceTileActions::XmuteAfterConfirmation(xproxy(), mute);
}

// ------------------------------------------------------------------------------------------------
// Log in and out

void XNVBrivantaDeviceGUIComponent::xlogin()
{
    XNVDeviceTileActions::XloginWithPassword(*xbrivantaDevice());
    xupdateUIButtonState();
    repaint();
}

void XNVBrivantaDeviceGUIComponent::xlogout()
{
    XNVDeviceTileActions::XlogoutAfterConfirmation(*xbrivantaDevice());
    xupdateUIButtonState();
    repaint();
}

// ------------------------------------------------------------------------------------------------
// Set-up

void XNVBrivantaDeviceGUIComponent::xopenSetupDialog()
{
    if (dynamic_cast<XDantePhysicalDevice*>(model) != nullptr)
    {
        XDanteDeviceSetupDialog::XopenForDevice(dynamic_cast<XDantePhysicalDevice*>(model));
        return;
    }
    auto* device = xbrivantaDevice();
    if (device == nullptr)
        return;
    if (device->danteAuxProxy != nullptr)
    {
        XDeviceWithDanteSetupDialog::XopenForDevice(device);
        return;
    }
    if (device->XisDanteDefined())
    {
        // The model carries Dante but no Dante module answers for it: its Dante address is set
        // through the device itself.
        XDeviceForceDanteSetupDialog::XopenForDevice(device);
        return;
    }
    XDeviceSetupDialog::XopenForDevice(device);
}

// ------------------------------------------------------------------------------------------------
// Firmware upgrade

void XNVBrivantaDeviceGUIComponent::XmodalDialogResultCallback(int dialogID, int result)
{
    XModalDialog::C_callbackListener.remove(this);
    if (dialogID != C_firmwareDialogID || result == 1 || xbrivantaDevice() == nullptr)
        return;
    xchooseFirmwareFile();
}

void XNVBrivantaDeviceGUIComponent::xchooseFirmwareFile()
{
    auto* definition = xdefinition();
    if (xproxy() == nullptr || definition == nullptr)
        return;
    const auto type = (DormekFirmwareType) definition->firmwareType;
    juce::String pattern;
    if (type == DORMEK_FIRMWARE_BRIVANTA)
        pattern = "*.img";
    else if (type == DORMEK_FIRMWARE_BRIVANTA_ZIP || type == DORMEK_FIRMWARE_POKANA)
        pattern = "*.zip";
    else
        return; // no file of this kind is upgraded from here

    juce::Component::SafePointer<XNVBrivantaDeviceGUIComponent> tile(this);
    XNVDeviceTileActions::XchooseFile(XFileChooser::XMode::XopenFile, XLiteral::XgetText(215), pattern, this,
                                      [tile, type](const juce::File& file) {
                                          if (auto* device = tile->xbrivantaDevice())
                                              XNVDeviceTileActions::XupgradeFirmware(
                                                  *device, type, (DormekKaltorFWUpgradeType) 1, file);
                                      });
}
