#include "gui/network/XNVDeviceTileActions.h"
#include "gui/network/XNVDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "gui/toolkit/XAsyncUserSelectionDialog.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XProxyCommandType.h"

bool XNVDeviceTileActions::Xconfirm(const juce::String& message)
{
    XMessageBoxContent box;
    box.icon = XMessageBoxContent::C_questionIcon;
    box.title = XLabelText::XgetText(85);
    box.message = message;
    box.firstButton = XLabelText::XgetText(79);
    box.secondButton = XLabelText::XgetText(80);
    return XMessageBox::XgetPresenter().XpresentModal(box);
}

juce::String XNVDeviceTileActions::XdeviceName(XDeviceProxy* proxy)
{
    return proxy != nullptr ? proxy->XgetDeviceName() : juce::String();
}

bool XNVDeviceTileActions::Xqueue(XDeviceProxy* proxy, int command, const juce::var& argument)
{
    if (proxy == nullptr)
        return false;
    if (argument.isVoid())
        return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, (XProxyCommandType) command);
    return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, (XProxyCommandType) command, argument);
}

void XNVDeviceTileActions::XmuteAfterConfirmation(XDeviceProxy* proxy, bool mute)
{
    if (proxy == nullptr)
        return;
    if (Xconfirm(XLiteral::XgetText(mute ? 32 : 33) + XdeviceName(proxy) + XLiteral::XgetText(36)))
        Xqueue(proxy, PROXY_CMD_MUTE_DEVICE, mute);
}

bool XNVDeviceTileActions::XconfirmClearData(XDeviceProxy* proxy)
{
    return Xconfirm(XLiteral::XgetText(73) + XdeviceName(proxy) + XLiteral::XgetText(36));
}

bool XNVDeviceTileActions::XconfirmReboot(XDeviceProxy* proxy)
{
    return Xconfirm(XLiteral::XgetText(31) + XdeviceName(proxy) + XLiteral::XgetText(477) + XLiteral::XgetText(36));
}

void XNVDeviceTileActions::XloginWithPassword(XBrivantaPhysicalDevice& device)
{
    juce::String typed;
    if (!XMessageBox::XgetUserStringInput(XLabelText::XgetText(223), XLiteral::XgetText(40), typed, true))
        return;
    juce::String password = typed.toUpperCase();
    typed.clear();
    const bool accepted = device.XloginToDevice(password, false);
    password.clear();
    if (!accepted)
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(47));
}

void XNVDeviceTileActions::XlogoutAfterConfirmation(XBrivantaPhysicalDevice& device)
{
    if (Xconfirm(XLiteral::XgetText(62)))
        device.XloginToDevice(juce::String(), false);
}

bool XNVDeviceTileActions::XconfirmFirmwareUpgrade()
{
    if (!Xconfirm(XLiteral::XgetText(207)))
        return false;
    XofferFirmwareVersions(juce::StringArray(XLabelText::XgetText(747)));
    return true;
}

void XNVDeviceTileActions::XofferFirmwareVersions(const juce::StringArray& options)
{
    XAsyncUserSelectionDialog::XgetInstance()->XsetOptionList(XLabelText::XgetText(750), options, 0);
}

void XNVDeviceTileActions::XaddLeadingFamilyItems(juce::PopupMenu& menu, XDeviceProxy* proxy)
{
    auto* family = dynamic_cast<XBrivantaDeviceProxy*>(proxy);
    auto* definition = family != nullptr ? family->XgetDeviceDefinitionCache() : nullptr;
    const bool online = proxy != nullptr && proxy->XisProxyOnline();
    const unsigned int status = proxy != nullptr ? proxy->XgetStatusFlags() : 0u;
    const bool flashing = (status & 0x2u) != 0, muted = (status & 0x4u) != 0;
    if (family != nullptr && family->XisDeviceHasPassword())
    {
        const bool valid = family->XisDevicePasswordValid();
        menu.addItem(C_loginItem, XLabelText::XgetText(27), online && !valid, false);
        menu.addItem(C_logoutItem, XLabelText::XgetText(28), online && valid, false);
        menu.addSeparator();
    }
    menu.addItem(XNVDeviceGUIComponent::C_setupItem, XLabelText::XgetText(29), true, false);
    menu.addSeparator();
    if (definition != nullptr && definition->mute)
    {
        menu.addItem(C_muteItem, XLabelText::XgetText(31), online && !muted, false);
        menu.addItem(C_unmuteItem, XLabelText::XgetText(32), online && muted, false);
        menu.addSeparator();
    }
    if (definition != nullptr && definition->flash)
    {
        menu.addItem(C_flashItem, XLabelText::XgetText(33), online && !flashing, false);
        menu.addItem(C_stopFlashItem, XLabelText::XgetText(34), online && flashing, false);
        menu.addSeparator();
    }
}

void XNVDeviceTileActions::XaddClosingFamilyItems(juce::PopupMenu& menu, XDeviceProxy* proxy)
{
    auto* family = dynamic_cast<XBrivantaDeviceProxy*>(proxy);
    auto* definition = family != nullptr ? family->XgetDeviceDefinitionCache() : nullptr;
    const bool online = proxy != nullptr && proxy->XisProxyOnline();
    if (proxy != nullptr && proxy->XisWanBasedDevice())
    {
        menu.addItem(C_reconnectItem, XLabelText::XgetText(931), !online, false);
        menu.addSeparator();
    }
    if (definition != nullptr && definition->remoteReset)
    {
        menu.addItem(C_rebootItem, XLabelText::XgetText(37), online, false);
        menu.addSeparator();
    }
}

void XNVDeviceTileActions::XchooseFile(XFileChooser::XMode mode, const juce::String& title, const juce::String& pattern,
                                       juce::Component* tile, std::function<void(const juce::File&)> use)
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    juce::Component::SafePointer<juce::Component> alive(tile);
    XFileChooser::XchooseFile(mode, title, XSystemSetting::C_Singleton.lastBrowsedFolder, pattern,
                              [alive, use = std::move(use)](const juce::File& chosen) {
                                  if (chosen == juce::File())
                                      return;
                                  XSystemSetting::C_Singleton.lastBrowsedFolder = chosen.getParentDirectory();
                                  if (alive != nullptr)
                                      use(chosen);
                              });
}

void XNVDeviceTileActions::XupgradeFirmware(XBrivantaPhysicalDevice& device, DormekFirmwareType type,
                                            DormekKaltorFWUpgradeType upgrade, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return;
    juce::String error;
    if (!device.XperformDeviceFirmwareUpgrade(type, upgrade, file, error))
        XMessageBox::XshowWarningMessage(error);
    else if (type == DORMEK_FIRMWARE_POKANA)
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(209));
}

void XNVDeviceTileActions::XrecoverFromFile(juce::Component* tile, DormekFirmwareType type,
                                            std::function<XKaltorPhysicalDevice*()> getDevice)
{
    if (!Xconfirm(XLiteral::XgetText(328)))
        return;
    XchooseFile(XFileChooser::XMode::XopenFile, XLiteral::XgetText(215), "*.xfw", tile,
                [type, getDevice = std::move(getDevice)](const juce::File& file) {
                    auto* device = getDevice();
                    if (device == nullptr || !file.existsAsFile())
                        return;
                    juce::String error;
                    if (!device->XperformDeviceNetworkRecovery(type, file, error))
                        XMessageBox::XshowWarningMessage(error);
                });
}

void XNVDeviceTileActions::XexportDesign(juce::Component* tile, std::function<bool(const juce::File&)> save,
                                         const juce::String& pattern)
{
    XchooseFile(XFileChooser::XMode::XsaveFile, XLiteral::XgetText(135), pattern, tile,
                [save = std::move(save)](const juce::File& file) {
                    // The file name is used as chosen: no extension is added.
                    if (save(file))
                        XMessageBox::XshowInfoMessage(XLiteral::XgetText(137));
                    else
                        XMessageBox::XshowWarningMessage(XLiteral::XgetText(136));
                });
}

int XNVDeviceTileActions::XconfigurationButtonEntry(XDeviceProxy* proxy, bool familyRules)
{
    if (proxy == nullptr || !proxy->XisProxyOnline())
        return 0;
    if (proxy->XgetDeviceDataStatus() != 1)
        return 1;
    if (familyRules)
    {
        auto* family = dynamic_cast<XBrivantaDeviceProxy*>(proxy);
        if (family == nullptr || (proxy->XgetLocalStatusFlags() & 0x8u) != 0)
            return 2;
        if (!family->XisDevicePasswordValid())
            return 3;
    }
    return 4;
}
