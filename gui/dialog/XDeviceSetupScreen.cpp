#include "gui/dialog/XDeviceSetupScreen.h"

#include "core/XLabelText.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XBrivantaDeviceProxy.h"

XDeviceSetupScreen::~XDeviceSetupScreen()
{
    // Not the virtual: a derived screen has already gone by now.
    xleaveBoundDevice();
}

void XDeviceSetupScreen::XdeviceOnlineStatusChangedHandler(XComponent*, bool)
{
    repaint();
}

void XDeviceSetupScreen::XdeviceStatusFlagChangedHandler(XComponent*)
{
    repaint();
}

void XDeviceSetupScreen::XdeviceLocalStatusFlagChangedHandler(XComponent*)
{
    repaint();
}

void XDeviceSetupScreen::XdeviceNetworkTestResultChangedHandler(XComponent*)
{
    repaint();
}

void XDeviceSetupScreen::XdeviceDestroyedHandler(XComponent* component)
{
    if (boundDevice == nullptr || component != static_cast<XComponent*>(boundDevice))
        return;
    // The device is half gone: let go of it first, so that the screen's own unbinding steps run as
    // for an unbound screen and read nothing more from it.
    xleaveBoundDevice();
    XdeActivateScreen();
}

void XDeviceSetupScreen::XactivateScreen(XPhysicalDevice* device)
{
    if (boundDevice != nullptr)
    {
        boundDevice->removeChangeListener(this);
        boundDevice->XremoveStatusListener(this);
    }
    boundDevice = device;
    if (device == nullptr)
        return;
    device->addChangeListener(this);
    device->XaddStatusListener(this); // takes the screen once only
}

void XDeviceSetupScreen::XdeActivateScreen()
{
    xleaveBoundDevice();
}

void XDeviceSetupScreen::xleaveBoundDevice()
{
    if (boundDevice == nullptr)
        return;
    boundDevice->removeChangeListener(this);
    boundDevice->XremoveStatusListener(this);
    boundDevice = nullptr;
}

bool XDeviceSetupScreen::XisDeviceOnline(XPhysicalDevice* device)
{
    if (device == nullptr)
        return false;
    return device->proxy != nullptr ? device->proxy->XisProxyOnline() : device->onlineStatus;
}

XBrivantaDeviceProxy* XDeviceSetupScreen::XbrivantaProxyOf(XPhysicalDevice* device)
{
    return device != nullptr ? dynamic_cast<XBrivantaDeviceProxy*>(device->proxy) : nullptr;
}

void XDeviceSetupScreen::XsetFieldEnabled(juce::TextEditor& editor, bool enabled)
{
    editor.setEnabled(enabled);
    editor.setColour(juce::TextEditor::backgroundColourId,
                     enabled ? XGUIConstant::C_fieldEnabledColour : XGUIConstant::C_fieldDisabledColour);
}

bool XDeviceSetupScreen::XaskOkCancel(const juce::String& message)
{
    XMessageBoxContent box;
    box.icon = XMessageBoxContent::C_questionIcon;
    box.title = XLabelText::XgetText(85);
    box.message = message;
    box.firstButton = XLabelText::XgetText(79);
    box.secondButton = XLabelText::XgetText(80);
    return XMessageBox::XgetPresenter().XpresentModal(box);
}

bool XDeviceSetupScreen::XisLoggedIn(XPhysicalDevice* device)
{
    auto* family = XbrivantaProxyOf(device);
    return family != nullptr && family->XisDevicePasswordValid();
}

juce::String XDeviceSetupScreen::XswitchText(const juce::String& prefix, bool on)
{
    return prefix + XLabelText::XgetText(on ? 940 : 941);
}

int XDeviceSetupScreen::XcheckUnitName(const juce::String& name)
{
    if (name.isEmpty())
        return 490;
    // Characters are code points, whatever their UTF-8 length: the unit takes the name as text.
    if (name.length() > C_nameMaxCharacters)
        return 491;
    return 0;
}

void XDeviceSetupScreen::XshowEntryWarning(const juce::String& message)
{
    XMessageBoxContent box;
    box.icon = XMessageBoxContent::C_warningIcon;
    box.title = XLabelText::XgetText(341);
    box.message = message;
    box.firstButton = XLabelText::XgetText(79);
    box.secondButton = XLabelText::XgetText(80);
    XMessageBox::XgetPresenter().XpresentNonModal(box);
}
