#include "gui/dialog/XIP232DeviceSetupNetworkScreen.h"

#include <climits>
#include <cstring>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "proxy/XIP232DeviceProxy.h"

XIP232DeviceSetupNetworkScreen::XIP232DeviceSetupNetworkScreen()
{
    for (auto* editor : { &addressEditor, &portEditor, &maskEditor, &gatewayEditor })
    {
        editor->setMultiLine(false);
        editor->setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
        editor->addListener(this);
    }
    changeButton.setButtonText(XLabelText::XgetText(228));
    applyButton.setButtonText(XLabelText::XgetText(225));
    cancelButton.setButtonText(XLabelText::XgetText(80));
    for (auto* button : { &changeButton, &applyButton, &cancelButton })
        button->addListener(this);
}

XIP232DeviceSetupNetworkScreen::~XIP232DeviceSetupNetworkScreen()
{
    for (auto* editor : { &addressEditor, &portEditor, &maskEditor, &gatewayEditor })
        editor->removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

XIP232PhysicalDevice* XIP232DeviceSetupNetworkScreen::xgatewayDevice() const
{
    return dynamic_cast<XIP232PhysicalDevice*>(boundDevice);
}

int XIP232DeviceSetupNetworkScreen::XreadPortText(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = juce::jmin(value * 10 + (*p - '0'), (long long) INT_MAX + 1);
        ++p;
    }
    value = negative ? -value : value;
    return (int) juce::jlimit((long long) INT_MIN, (long long) INT_MAX, value);
}

void XIP232DeviceSetupNetworkScreen::XshowFormatWarning()
{
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
}

void XIP232DeviceSetupNetworkScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    if (device != nullptr && device->proxy != nullptr)
    {
        const auto record = device->proxy->XcopyDeviceID();
        if (auto* gatewayRecord = dynamic_cast<XIP232DeviceID*>(record.get()))
        {
            recordCopy = new XIP232DeviceID();
            recordCopy->XcopyFromIDObject(gatewayRecord, false);
        }
    }
    editing = false;
    groupShown = xgatewayDevice() != nullptr;
    if (groupShown)
    {
        const bool online = XisDeviceOnline(device);
        groupTop = 10;
        for (auto* editor : { &addressEditor, &portEditor, &maskEditor, &gatewayEditor })
            addAndMakeVisible(editor);
        xupdateNetworkDataFromProxy();
        xsetEditorsEnabled(false);
        addAndMakeVisible(changeButton);
        changeButton.setEnabled(online);
        removeChildComponent(&applyButton);
        removeChildComponent(&cancelButton);
        setBounds(0, 0, getWidth(), C_height);
    }
    else
    {
        for (auto* editor : { &addressEditor, &portEditor, &maskEditor, &gatewayEditor })
        {
            removeChildComponent(editor);
            editor->setVisible(false);
        }
        for (auto* button : { &changeButton, &applyButton, &cancelButton })
            removeChildComponent(button);
        setBounds(0, 0, getWidth(), 10);
    }
    resized();
    repaint();
}

void XIP232DeviceSetupNetworkScreen::XdeActivateScreen()
{
    XDeviceSetupScreen::XdeActivateScreen();
    recordCopy = nullptr;
}

void XIP232DeviceSetupNetworkScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    xupdateNetworkDataFromProxy();
}

void XIP232DeviceSetupNetworkScreen::xreadFromProxy(const juce::TextEditor& editor, unsigned char* bytes) const
{
    XIPAddress value {};
    if (boundDevice != nullptr && boundDevice->proxy != nullptr)
    {
        auto* proxy = boundDevice->proxy;
        value = &editor == &addressEditor ? proxy->XgetDeviceIPAddress()
                : &editor == &maskEditor  ? proxy->XgetDeviceSubnetMaskAddress()
                                          : proxy->XgetDeviceGatewayAddress();
    }
    std::memcpy(bytes, value.data(), 4);
}

void XIP232DeviceSetupNetworkScreen::xupdateNetworkDataFromProxy()
{
    if (editing || xgatewayDevice() == nullptr)
        return;
    xreadFromProxy(addressEditor, address);
    xreadFromProxy(maskEditor, subnetMask);
    xreadFromProxy(gatewayEditor, gateway);
    devicePort = 0;
    if (auto* proxy = dynamic_cast<XIP232DeviceProxy*>(boundDevice->proxy))
    {
        const auto record = proxy->XcopyDeviceID();
        if (auto* gatewayRecord = dynamic_cast<XIP232DeviceID*>(record.get()))
            devicePort = (uint16_t) gatewayRecord->devicePort;
    }
    addressEditor.setText(XUtility::XconvertIpAddressToString(address), false);
    portEditor.setText(juce::String(devicePort), false);
    maskEditor.setText(XUtility::XconvertIpAddressToString(subnetMask), false);
    gatewayEditor.setText(XUtility::XconvertIpAddressToString(gateway), false);
}

void XIP232DeviceSetupNetworkScreen::xsetEditorsEnabled(bool enabled)
{
    for (auto* editor : { &addressEditor, &portEditor, &maskEditor, &gatewayEditor })
        XsetFieldEnabled(*editor, enabled);
}

void XIP232DeviceSetupNetworkScreen::xendEdit()
{
    editing = false;
    xsetEditorsEnabled(false);
    addAndMakeVisible(changeButton);
    removeChildComponent(&applyButton);
    removeChildComponent(&cancelButton);
    resized();
    repaint();
}

void XIP232DeviceSetupNetworkScreen::buttonClicked(juce::Button* button)
{
    if (button == &changeButton)
    {
        editing = true;
        xsetEditorsEnabled(true);
        removeChildComponent(&changeButton);
        addAndMakeVisible(applyButton);
        addAndMakeVisible(cancelButton);
        resized();
        addressEditor.grabKeyboardFocus();
    }
    else if (button == &applyButton)
        xapply();
    else if (button == &cancelButton)
    {
        editing = false;
        xupdateNetworkDataFromProxy();
        xendEdit();
    }
}

bool XIP232DeviceSetupNetworkScreen::xcheckAddress(juce::TextEditor& editor, unsigned char* bytes)
{
    if (XUtility::XconvertStringToIPAddress(editor.getText(), bytes))
        return true;
    // The gateway's own warning box reads as the format warning.
    XshowFormatWarning();
    xreadFromProxy(editor, bytes);
    editor.setText(XUtility::XconvertIpAddressToString(bytes), false);
    return false;
}

bool XIP232DeviceSetupNetworkScreen::xcheckPort(int& port)
{
    port = XreadPortText(portEditor.getText());
    if (XisValidPort(port))
        return true;
    XshowFormatWarning();
    portEditor.setText(juce::String(devicePort), false);
    return false;
}

void XIP232DeviceSetupNetworkScreen::xapply()
{
    auto* device = xgatewayDevice();
    bool sendFailed = false;
    int port = 0;
    if (device != nullptr && xcheckAddress(addressEditor, address) && xcheckPort(port)
        && xcheckAddress(maskEditor, subnetMask) && xcheckAddress(gatewayEditor, gateway))
    {
        devicePort = (uint16_t) port;
        // Without a record copy there is nothing to send the settings in.
        bool sent = false;
        if (recordCopy != nullptr)
        {
            recordCopy->XsetDeviceIP(address);
            std::memcpy(recordCopy->subnetMask, subnetMask, 4);
            unsigned char broadcast[4];
            for (int i = 0; i < 4; ++i)
                broadcast[i] = (unsigned char) ((address[i] & subnetMask[i]) | (unsigned char) ~subnetMask[i]);
            std::memcpy(recordCopy->broadcast, broadcast, 4);
            recordCopy->broadcastText = XUtility::XconvertIpAddressToString(broadcast);
            std::memcpy(recordCopy->gateway, gateway, 4);
            recordCopy->devicePort = (int16_t) devicePort;
            sent = device->XconfigVO232Device(recordCopy.get());
        }
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(sent ? 54 : 55));
        sendFailed = !sent;
    }
    editing = false;
    if (sendFailed)
        xupdateNetworkDataFromProxy();
    xendEdit();
}

void XIP232DeviceSetupNetworkScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (xgatewayDevice() == nullptr)
        return;
    if (&editor == &portEditor)
    {
        int port = 0;
        xcheckPort(port);
        return;
    }
    unsigned char* bytes = &editor == &addressEditor ? address : &editor == &maskEditor ? subnetMask : gateway;
    xcheckAddress(editor, bytes);
}

void XIP232DeviceSetupNetworkScreen::resized()
{
    if (!groupShown)
        return;
    const int w = getWidth(), t = groupTop;
    juce::TextEditor* editors[] = { &addressEditor, &portEditor, &maskEditor, &gatewayEditor };
    for (int row = 0; row < 4; ++row)
        editors[row]->setBounds(195, t + 20 + 25 * row, w - 265, 20);
    changeButton.setBounds((w - 150) / 2, t + 120, 150, 25);
    applyButton.setBounds(w / 2 - 130, t + 120, 80, 25);
    cancelButton.setBounds(w / 2 + 50, t + 120, 80, 25);
}

void XIP232DeviceSetupNetworkScreen::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    if (!groupShown)
        return;
    const int w = getWidth(), t = groupTop;
    const auto left = juce::Justification::centredLeft;
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(50.0f, (float) t, (float) (w - 100), 155.0f, 5.0f, 1.0f);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    g.drawText(XLabelText::XgetText(604), 55, t + 2, 400, 15, left, true);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    const int labels[] = { 22, 612, 231, 232 };
    for (int row = 0; row < 4; ++row)
        g.drawText(XLabelText::XgetText(labels[row]), 75, t + 20 + 25 * row, 120, 20, left, true);
}
