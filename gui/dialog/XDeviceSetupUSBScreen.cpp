#include "gui/dialog/XDeviceSetupUSBScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
#include "net/XKaltorSystemTargetID.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"

XDeviceSetupUSBScreen::XDeviceSetupUSBScreen()
{
    for (int i = 0; i < 3; ++i)
        connectionTypeBox.addItem(XSystemSetting::C_usbConnectionTypeName[i], i + 1);
    cancelButton.setButtonText(XLabelText::XgetText(80));
    modifyButton.setButtonText(XLabelText::XgetText(615));
    applyButton.setButtonText(XLabelText::XgetText(225));
    portButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    portButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    xsetPortSwitch();
    for (auto* button : { &cancelButton, &modifyButton, &applyButton, &portButton })
        button->addListener(this);
    nameEditor.setMultiLine(false);
    nameEditor.addListener(this);
    connectionTypeBox.addListener(this);
}

XDeviceSetupUSBScreen::~XDeviceSetupUSBScreen()
{
    nameEditor.removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

XKaltorQVLIOPhysicalDevice* XDeviceSetupUSBScreen::xqvlDevice() const
{
    return dynamic_cast<XKaltorQVLIOPhysicalDevice*>(boundDevice);
}

void XDeviceSetupUSBScreen::xsetPortSwitch()
{
    // The colour follows the port's state, as the text does.
    portButton.setButtonText(XswitchText("USB port ", portEnabled));
    portButton.setColour(juce::TextButton::buttonColourId, portEnabled ? juce::Colours::green : juce::Colours::grey);
}

void XDeviceSetupUSBScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    auto* qvl = xqvlDevice();
    if (qvl == nullptr)
        return;
    const bool loggedIn = XisLoggedIn(qvl);
    for (juce::Component* control : std::initializer_list<juce::Component*> {
             &nameEditor, &portButton, &connectionTypeBox, &modifyButton, &applyButton, &cancelButton })
        addAndMakeVisible(control);
    // The unit's answer comes back as its status-flag notification.
    auto* proxy = dynamic_cast<XKaltorQVLIODeviceProxy*>(qvl->proxy);
    if (proxy != nullptr && XisDeviceOnline(qvl))
        proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_USB_INFO);
    xupdateUSBInfo();
    xsetEditing(false);
    portButton.setEnabled(loggedIn);
    modifyButton.setEnabled(loggedIn);
    setBounds(0, 0, getWidth(), C_height);
    resized();
    repaint();
}

void XDeviceSetupUSBScreen::XdeActivateScreen()
{
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupUSBScreen::XdeviceStatusFlagChangedHandler(XComponent*)
{
    xupdateUSBInfo();
    repaint();
}

void XDeviceSetupUSBScreen::xupdateUSBInfo()
{
    auto* qvl = xqvlDevice();
    if (qvl == nullptr)
        return;
    int type = -1;
    if (auto* proxy = dynamic_cast<XKaltorQVLIODeviceProxy*>(qvl->proxy))
    {
        const auto copy = proxy->XcopyDeviceID();
        if (auto* record = dynamic_cast<XKaltorDeviceID*>(copy.get()))
        {
            portEnabled = record->usb.enabled;
            cachedName = record->usb.name;
            type = record->usb.id;
        }
    }
    nameEditor.setText(cachedName, false);
    xsetPortSwitch();
    if (type >= 0)
        connectionTypeBox.setSelectedId(type + 1, juce::dontSendNotification);
}

void XDeviceSetupUSBScreen::xsetEditing(bool on)
{
    editing = on;
    XsetFieldEnabled(nameEditor, on);
    connectionTypeBox.setEnabled(on);
    connectionTypeBox.setColour(juce::ComboBox::backgroundColourId,
                                on ? XGUIConstant::C_fieldEnabledColour : XGUIConstant::C_fieldDisabledColour);
    applyButton.setVisible(on);
    cancelButton.setVisible(on);
    modifyButton.setVisible(!on);
}

void XDeviceSetupUSBScreen::buttonClicked(juce::Button* button)
{
    auto* qvl = xqvlDevice();
    const bool usable = qvl != nullptr && XisDeviceOnline(qvl);
    if (button == &applyButton)
        xapply();
    else if (button == &cancelButton)
    {
        editing = false;
        if (usable)
            xupdateUSBInfo();
        xsetEditing(false);
    }
    else if (usable && button == &portButton)
    {
        portEnabled = !portEnabled;
        xsetPortSwitch();
        if (auto* proxy = dynamic_cast<XKaltorQVLIODeviceProxy*>(qvl->proxy))
        {
            const auto record = proxy->XcopyDeviceID();
            XKaltorService::XsendTCPCommand(record.get(), DORMEK_KALTOR_CMD_SET,
                                            XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_USB_ENABLE],
                                            portEnabled ? XUtility::C_string1 : XUtility::C_string0);
        }
    }
    else if (usable && button == &modifyButton)
        xsetEditing(true);
    repaint();
}

void XDeviceSetupUSBScreen::xapply()
{
    auto* qvl = xqvlDevice();
    const bool usable = qvl != nullptr && XisDeviceOnline(qvl);
    // What leaving the name editor would have done: a refused name is replaced by the cached one.
    if (usable)
        xcheckUSBName();
    xsetEditing(false);
    if (!usable)
        return;
    auto* proxy = dynamic_cast<XKaltorQVLIODeviceProxy*>(qvl->proxy);
    if (proxy != nullptr)
    {
        const auto record = proxy->XcopyDeviceID();
        XKaltorService::XsendTCPStringCommand(record.get(), DORMEK_KALTOR_CMD_SET_STR,
                                              XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_USB_NAME],
                                              nameEditor.getText());
    }
    if (connectionTypeBox.getSelectedId() > 0)
        qvl->XsetPhysicalDeviceUSBConnectionType((DormekUSBConnectionType) (connectionTypeBox.getSelectedId() - 1));
    if (proxy != nullptr)
    {
        const auto record = proxy->XcopyDeviceID();
        XKaltorService::XsendTCPCommand(record.get(), DORMEK_KALTOR_CMD_SET,
                                        XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_USB_CONFIG_APPLY],
                                        XUtility::C_string1);
        // The unit's state as it now stands comes back as its status-flag notification.
        proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_USB_INFO);
    }
}

void XDeviceSetupUSBScreen::textEditorReturnKeyPressed(juce::TextEditor&)
{
    xcheckUSBName();
}

void XDeviceSetupUSBScreen::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    xcheckUSBName();
}

void XDeviceSetupUSBScreen::textEditorFocusLost(juce::TextEditor&)
{
    xcheckUSBName();
}

bool XDeviceSetupUSBScreen::xcheckUSBName()
{
    const int refused = XcheckUnitName(nameEditor.getText());
    if (refused == 0)
        return true;
    XshowEntryWarning("USB " + XLiteral::XgetText(refused));
    nameEditor.setText(cachedName, false);
    return false;
}

void XDeviceSetupUSBScreen::resized()
{
    nameEditor.setBounds(195, 30, 265, 18);
    connectionTypeBox.setBounds(195, 55, 265, 18);
    cancelButton.setBounds(155, 85, 100, 20);
    modifyButton.setBounds(225, 85, 100, 20);
    applyButton.setBounds(295, 85, 100, 20);
    portButton.setBounds(195, 130, 265, 18);
}

void XDeviceSetupUSBScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const auto left = juce::Justification::centredLeft;
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(50.0f, 10.0f, (float) (w - 100), 155.0f, 5.0f, 1.0f);
    g.drawRoundedRectangle(65.0f, 27.0f, (float) (w - 170), 90.0f, 5.0f, 1.0f);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    g.drawText("USB Configuration", 55, 10, 400, 15, left, true);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    g.drawText("USB Device Name", 75, 30, 120, 20, left, true);
    g.drawText("Connection Type", 75, 55, 120, 20, left, true);
    g.drawText("USB Port Enable", 75, 130, 120, 20, left, true);
}
