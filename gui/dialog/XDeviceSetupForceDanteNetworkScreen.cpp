#include "gui/dialog/XDeviceSetupForceDanteNetworkScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"

const unsigned char XDeviceSetupForceDanteNetworkScreen::C_emptyIP[4] = { 0, 0, 0, 0 };

namespace
{
constexpr int C_captionX = 75, C_controlX = 195;
constexpr int C_primaryInterface = 0;

void xcopyAddress(unsigned char* to, const std::optional<XIPAddress>& from)
{
    const XIPAddress bytes = from.value_or(XIPAddress {});
    std::copy(bytes.begin(), bytes.end(), to);
}
} // namespace

XDeviceSetupForceDanteNetworkScreen::XDeviceSetupForceDanteNetworkScreen()
{
    for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor })
    {
        editor->setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
        editor->addListener(this);
    }
    for (juce::Button* button : { (juce::Button*) &dhcpToggle, (juce::Button*) &changeButton,
                                  (juce::Button*) &applyButton, (juce::Button*) &cancelButton })
        button->addListener(this);
    changeButton.setButtonText(XLabelText::XgetText(228));
    applyButton.setButtonText(XLabelText::XgetText(225));
    cancelButton.setButtonText(XLabelText::XgetText(80));
    // Tall enough from the start for the explanation shown before any device is bound; the dialog
    // sets the width.
    setSize(0, C_height);
}

XDeviceSetupForceDanteNetworkScreen::~XDeviceSetupForceDanteNetworkScreen()
{
    editing = false;
    XDeviceSetupScreen::XdeActivateScreen();
}

std::array<XDeviceSetupForceDanteNetworkScreen::XAddressField, 3> XDeviceSetupForceDanteNetworkScreen::xaddressFields()
{
    return { { { ipEditor, ipAddress, &XPhysicalDevice::XgetDanteDeviceIp },
               { maskEditor, subnetMask, &XPhysicalDevice::XgetDanteDeviceSubnetMask },
               { gatewayEditor, gateway, &XPhysicalDevice::XgetDanteDeviceGateway } } };
}

// ------------------------------------------------------------------------------------ binding
void XDeviceSetupForceDanteNetworkScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    if (device == nullptr)
        return;
    bound = true;
    const bool online = XisDeviceOnline(device);
    // An edit left open by a window closed without Done ends here, so the new device's values show.
    editing = false;
    xupdateNetworkDataFromProxy();
    for (juce::Component* c : { (juce::Component*) &ipEditor, (juce::Component*) &maskEditor,
                                (juce::Component*) &gatewayEditor, (juce::Component*) &dhcpToggle })
        addAndMakeVisible(c);
    dhcpToggle.setEnabled(false);
    for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor })
        XsetFieldEnabled(*editor, false);
    layoutTop = C_boundTop;
    addAndMakeVisible(changeButton);
    // Set only here: a device that comes online later needs another activation.
    changeButton.setEnabled(online);
    removeChildComponent(&applyButton);
    removeChildComponent(&cancelButton);
    setBounds(0, 0, getWidth(), C_height);
    resized();
    repaint();
}

void XDeviceSetupForceDanteNetworkScreen::XdeActivateScreen()
{
    editing = false;
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupForceDanteNetworkScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    xupdateNetworkDataFromProxy();
}

void XDeviceSetupForceDanteNetworkScreen::XdanteDeviceDetailUpdatedHandler()
{
    xupdateNetworkDataFromProxy();
    repaint();
}

void XDeviceSetupForceDanteNetworkScreen::xupdateNetworkDataFromProxy()
{
    if (editing || boundDevice == nullptr)
        return;
    for (const auto& field : xaddressFields())
    {
        xcopyAddress(field.value, (boundDevice->*field.read)(C_primaryInterface));
        field.editor.setText(XUtility::XconvertIpAddressToString(field.value), true);
    }
    dhcp = boundDevice->XgetDanteDeviceDHCP(C_primaryInterface);
    dhcpToggle.setToggleState(dhcp, juce::dontSendNotification);
}

// ------------------------------------------------------------------------------------ editing
void XDeviceSetupForceDanteNetworkScreen::xreloadAddress(const XAddressField& field)
{
    xcopyAddress(field.value, boundDevice != nullptr ? (boundDevice->*field.read)(C_primaryInterface)
                                                     : std::optional<XIPAddress>());
    field.editor.setText(XUtility::XconvertIpAddressToString(field.value), true);
}

bool XDeviceSetupForceDanteNetworkScreen::xreadAddress(const XAddressField& field)
{
    if (XUtility::XconvertStringToIPAddress(field.editor.getText(), field.value))
        return true;
    // The answer only closes the box.
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
    xreloadAddress(field);
    return false;
}

void XDeviceSetupForceDanteNetworkScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    for (const auto& field : xaddressFields())
        if (&field.editor == &editor)
        {
            xreadAddress(field);
            return;
        }
}

void XDeviceSetupForceDanteNetworkScreen::xunlockFields()
{
    dhcpToggle.setEnabled(true);
    for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor })
        XsetFieldEnabled(*editor, !dhcp);
}

void XDeviceSetupForceDanteNetworkScreen::xendEditing()
{
    editing = false;
    dhcpToggle.setEnabled(false);
    for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor })
        XsetFieldEnabled(*editor, false);
    addAndMakeVisible(changeButton);
    removeChildComponent(&applyButton);
    removeChildComponent(&cancelButton);
}

void XDeviceSetupForceDanteNetworkScreen::buttonClicked(juce::Button* button)
{
    if (button == &dhcpToggle)
    {
        dhcp = dhcpToggle.getToggleState();
        xunlockFields();
    }
    else if (button == &changeButton)
    {
        editing = true;
        xunlockFields();
        ipEditor.grabKeyboardFocus();
        removeChildComponent(&changeButton);
        addAndMakeVisible(applyButton);
        addAndMakeVisible(cancelButton);
    }
    else if (button == &applyButton)
        xapply();
    else if (button == &cancelButton)
    {
        editing = false;
        xupdateNetworkDataFromProxy();
        xendEditing();
    }
    else
        return;
    repaint();
}

void XDeviceSetupForceDanteNetworkScreen::xapply()
{
    const juce::String name = boundDevice != nullptr ? boundDevice->XgetDanteDeviceName() : juce::String();
    if (!XaskOkCancel(XLiteral::XgetText(108) + name + XLiteral::XgetText(36)))
    {
        // The typed texts stay until the device next reports a change.
        xendEditing();
        return;
    }
    for (const auto& field : xaddressFields())
        if (!xreadAddress(field))
        {
            xendEditing();
            return;
        }
    dhcp = dhcpToggle.getToggleState();
    juce::String error;
    if (!XUtility::XvalidateEthernetSetup(ipAddress, gateway, subnetMask, dhcp, error))
    {
        // Still editing, so that the user can correct the combination.
        XMessageBox::XshowWarningMessage(error);
        return;
    }
    if (auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice))
    {
        // False also for a Kaltor device, whose network record carries no Dante settings.
        if (device->XsetDeviceDanteEthernet(ipAddress, subnetMask, gateway, dhcp, C_emptyIP, C_emptyIP, C_emptyIP,
                                            true))
        {
            XMessageBox::XshowInfoMessage(XLiteral::XgetText(231));
            device->XcleanupAndDisconnectDevice();
        }
        else
            XMessageBox::XshowInfoMessage(XLiteral::XgetText(55));
    }
    xendEditing();
}

// ------------------------------------------------------------------------------------ drawing
void XDeviceSetupForceDanteNetworkScreen::resized()
{
    if (!bound)
        return;
    const int w = getWidth(), t = layoutTop, e = (w - 265) / 2 - 5;
    ipEditor.setBounds(C_controlX, t + 45, e, 20);
    maskEditor.setBounds(C_controlX, t + 70, e, 20);
    gatewayEditor.setBounds(C_controlX, t + 95, e, 20);
    dhcpToggle.setBounds(C_controlX, t + 120, e, 20);
    changeButton.setBounds((w - 150) / 2, t + 145, 150, 25);
    applyButton.setBounds(w / 2 - 130, t + 145, 80, 25);
    cancelButton.setBounds(w / 2 + 50, t + 145, 80, 25);
}

void XDeviceSetupForceDanteNetworkScreen::paint(juce::Graphics& g)
{
    const int w = getWidth(), t = layoutTop, e = (w - 265) / 2 - 5;
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    g.setColour(juce::Colours::red);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.drawFittedText(XLabelText::XgetText(654), 50, 20, w - 100, 50, juce::Justification::centred, 10);
    if (!bound)
        return;
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(50.0f, (float) t, (float) (w - 100), 180.0f, 5.0f, 1.0f);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.drawText(XLabelText::XgetText(187), 55, t + 2, 400, 15, juce::Justification::centredLeft, true);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.drawText(XLabelText::XgetText(168) + "1", C_controlX, t + 20, e, 20, juce::Justification::centred, true);
    const int captions[] = { 22, 231, 232, 233 };
    for (int i = 0; i < 4; ++i)
        g.drawText(XLabelText::XgetText(captions[i]), C_captionX, t + 45 + 25 * i, 120, 20,
                   juce::Justification::centredLeft, true);
}
