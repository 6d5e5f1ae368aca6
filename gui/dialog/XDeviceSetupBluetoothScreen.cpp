#include "gui/dialog/XDeviceSetupBluetoothScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
#include "net/XKaltorSystemTargetID.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"

namespace
{
void xsetSwitch(juce::TextButton& button, const juce::String& prefix, bool on)
{
    button.setButtonText(XDeviceSetupScreen::XswitchText(prefix, on));
    button.setColour(juce::TextButton::buttonColourId, on ? juce::Colours::blue : juce::Colours::grey);
}
} // namespace

XDeviceSetupBluetoothScreen::XDeviceSetupBluetoothScreen()
{
    for (int i = 0; i < 2; ++i)
        connectionModeBox.addItem(XSystemSetting::C_bluetoothConnectModeName[i], i + 1);
    for (int i = 0; i < 3; ++i)
        profileBox.addItem(XSystemSetting::C_bluetoothProfileName[i], i + 1);
    cancelButton.setButtonText(XLabelText::XgetText(80));
    modifyButton.setButtonText(XLabelText::XgetText(615));
    applyButton.setButtonText(XLabelText::XgetText(225));
    clearPairingButton.setButtonText(XLabelText::XgetText(963));
    disconnectButton.setButtonText(XLabelText::XgetText(964));
    xsetSwitch(radioButton, "Radio ", false);
    xsetSwitch(pairingButton, "Pairing Button ", false);
    xsetSwitch(ledButton, "Bluetooth LED ", false);
    xsetSwitch(pinButton, "PIN Code ", false);
    // The switches' texts are white on their own colours.
    for (auto* button : { &radioButton, &pinButton, &pairingButton, &ledButton })
    {
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    }
    for (auto* button : { &radioButton, &pinButton, &cancelButton, &modifyButton, &applyButton, &pairingButton,
                          &ledButton, &clearPairingButton, &disconnectButton })
        button->addListener(this);
    nameEditor.setMultiLine(false);
    pinEditor.setMultiLine(false);
    // The PIN is a secret: each character shows as a bullet.
    pinEditor.setPasswordCharacter(XMessageBox::C_passwordCharacter);
    nameEditor.addListener(this);
    pinEditor.addListener(this);
    connectionModeBox.addListener(this);
    profileBox.addListener(this);
}

XDeviceSetupBluetoothScreen::~XDeviceSetupBluetoothScreen()
{
    nameEditor.removeListener(this);
    pinEditor.removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

XKaltorQVLIOPhysicalDevice* XDeviceSetupBluetoothScreen::xqvlDevice() const
{
    return dynamic_cast<XKaltorQVLIOPhysicalDevice*>(boundDevice);
}

void XDeviceSetupBluetoothScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    auto* qvl = xqvlDevice();
    if (qvl == nullptr)
        return;
    editing = false;
    const bool loggedIn = XisLoggedIn(qvl);
    for (juce::Component* control : std::initializer_list<juce::Component*> {
             &radioButton, &nameEditor, &pairingButton, &connectionModeBox, &ledButton, &profileBox, &pinButton,
             &pinEditor, &clearPairingButton, &disconnectButton, &modifyButton, &applyButton, &cancelButton })
        addAndMakeVisible(control);
    // The unit's answer comes back as its status-flag notification.
    auto* proxy = dynamic_cast<XKaltorQVLIODeviceProxy*>(qvl->proxy);
    if (proxy != nullptr && XisDeviceOnline(qvl))
        proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_BLUETOOTH_INFO);
    xupdateBluetoothInfo();
    xupdateBluetoothModifyState();
    for (auto* button : { &radioButton, &pairingButton, &ledButton, &clearPairingButton, &disconnectButton,
                          &modifyButton })
        button->setEnabled(loggedIn);
    setBounds(0, 0, getWidth(), C_height);
    resized();
    repaint();
}

void XDeviceSetupBluetoothScreen::XdeActivateScreen()
{
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupBluetoothScreen::XdeviceStatusFlagChangedHandler(XComponent*)
{
    xupdateBluetoothInfo();
    repaint();
}

void XDeviceSetupBluetoothScreen::xupdateBluetoothInfo()
{
    auto* qvl = xqvlDevice();
    if (qvl == nullptr)
        return;
    bool haveRecord = false;
    juce::String pinCode;
    int mode = 0, profile = 0;
    if (auto* proxy = dynamic_cast<XKaltorQVLIODeviceProxy*>(qvl->proxy))
    {
        const auto copy = proxy->XcopyDeviceID();
        if (auto* record = dynamic_cast<XKaltorDeviceID*>(copy.get()))
        {
            haveRecord = true;
            const auto& bt = record->bluetooth;
            radioEnabled = bt.enabled;
            cachedName = bt.broadcastName;
            pairingEnabled = bt.pairing;
            ledEnabled = bt.led;
            mode = bt.connectionMode;
            profile = bt.supportedProfile;
            pinEnabled = bt.pinRequired;
            pinCode = bt.pinCode;
        }
    }
    xsetSwitch(radioButton, "Radio ", radioEnabled);
    xsetSwitch(pairingButton, "Pairing Button ", pairingEnabled);
    xsetSwitch(ledButton, "Bluetooth LED ", ledEnabled);
    xsetSwitch(pinButton, "PIN Code ", pinEnabled);
    nameEditor.setText(cachedName, true);
    if (haveRecord)
    {
        connectionModeBox.setSelectedId(mode + 1, juce::dontSendNotification);
        profileBox.setSelectedId(profile + 1, juce::dontSendNotification);
    }
    pinEditor.setText(pinCode, false);
}

void XDeviceSetupBluetoothScreen::xupdateBluetoothModifyState()
{
    XsetFieldEnabled(nameEditor, editing);
    XsetFieldEnabled(pinEditor, editing);
    for (auto* box : { &connectionModeBox, &profileBox })
    {
        box->setEnabled(editing);
        box->setColour(juce::ComboBox::backgroundColourId,
                       editing ? XGUIConstant::C_fieldEnabledColour : XGUIConstant::C_fieldDisabledColour);
    }
    pinButton.setEnabled(editing);
    applyButton.setVisible(editing);
    cancelButton.setVisible(editing);
    modifyButton.setVisible(!editing);
}

void XDeviceSetupBluetoothScreen::xsendSwitch(int target, bool on)
{
    auto* proxy = boundDevice != nullptr ? dynamic_cast<XKaltorQVLIODeviceProxy*>(boundDevice->proxy) : nullptr;
    if (proxy == nullptr)
        return;
    const auto record = proxy->XcopyDeviceID();
    XKaltorService::XsendTCPCommand(record.get(), DORMEK_KALTOR_CMD_SET, XKaltorMessage::C_systemTarget[target],
                                    on ? XUtility::C_string1 : XUtility::C_string0);
}

void XDeviceSetupBluetoothScreen::buttonClicked(juce::Button* button)
{
    auto* qvl = xqvlDevice();
    const bool usable = qvl != nullptr && XisDeviceOnline(qvl);
    if (button == &applyButton)
        xapply();
    else if (button == &cancelButton)
    {
        editing = false;
        if (usable)
            xupdateBluetoothInfo();
        xupdateBluetoothModifyState();
    }
    else if (usable)
    {
        if (button == &radioButton)
        {
            radioEnabled = !radioEnabled;
            xsetSwitch(radioButton, "Radio ", radioEnabled);
            xsendSwitch(DORMEK_TARGET_CPU_BT_ENABLE, radioEnabled);
        }
        else if (button == &pairingButton)
        {
            pairingEnabled = !pairingEnabled;
            xsetSwitch(pairingButton, "Pairing Button ", pairingEnabled);
            xsendSwitch(DORMEK_TARGET_CPU_BT_PAIRING, pairingEnabled);
        }
        else if (button == &ledButton)
        {
            // The click's own text is the short one; the next refresh writes the long one again.
            ledEnabled = !ledEnabled;
            xsetSwitch(ledButton, "LED ", ledEnabled);
            xsendSwitch(DORMEK_TARGET_CPU_BT_LED, ledEnabled);
        }
        else if (button == &pinButton)
        {
            pinEnabled = !pinEnabled;
            xsetSwitch(pinButton, "PIN Code ", pinEnabled);
        }
        else if (button == &clearPairingButton)
            qvl->XsetPhysicalDeviceBTClearPairing();
        else if (button == &disconnectButton)
            qvl->XsetPhysicalDeviceBTDisconnect();
        else if (button == &modifyButton)
        {
            editing = true;
            xupdateBluetoothModifyState();
        }
    }
    repaint();
}

void XDeviceSetupBluetoothScreen::xapply()
{
    auto* qvl = xqvlDevice();
    const bool usable = qvl != nullptr && XisDeviceOnline(qvl);
    // What leaving the name editor would have done: a refused name goes back to the cached one.
    if (usable)
        xcheckBluetoothName();
    editing = false;
    xupdateBluetoothModifyState();
    if (usable)
    {
        const juce::String name = nameEditor.getText();
        qvl->XsetPhysicalDeviceBTBroadcastName(name);
        cachedName = name;
        if (connectionModeBox.getSelectedId() > 0)
            qvl->XsetPhysicalDeviceBTConnectionMode((DormekBluetoothConnectMode) (connectionModeBox.getSelectedId() - 1));
        if (profileBox.getSelectedId() > 0)
            qvl->XsetPhysicalDeviceBTSupportedProfile((DormekBluetoothProfile) (profileBox.getSelectedId() - 1));
        // The code as typed: an emptied field clears the unit's code. The field keeps the code
        // sent (shown masked), so that the next Apply sends it again rather than an empty one.
        qvl->XsetPhysicalDeviceBTPINCode(pinEditor.getText());
        qvl->XsetPhysicalDeviceBTPINEnable(pinEnabled);
        qvl->XsetPhysicalDeviceBTConfigApply();
    }
}

void XDeviceSetupBluetoothScreen::textEditorReturnKeyPressed(juce::TextEditor&)
{
    xcheckBluetoothName();
}

void XDeviceSetupBluetoothScreen::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    xcheckBluetoothName();
}

void XDeviceSetupBluetoothScreen::textEditorFocusLost(juce::TextEditor&)
{
    xcheckBluetoothName();
}

bool XDeviceSetupBluetoothScreen::xcheckBluetoothName()
{
    const int refused = XcheckUnitName(nameEditor.getText());
    if (refused == 0)
        return true;
    XshowEntryWarning("Bluetooth " + XLiteral::XgetText(refused));
    nameEditor.setText(cachedName, false);
    return false;
}

void XDeviceSetupBluetoothScreen::resized()
{
    radioButton.setBounds(195, 30, 100, 18);
    nameEditor.setBounds(195, 55, 265, 18);
    connectionModeBox.setBounds(195, 80, 265, 18);
    profileBox.setBounds(195, 105, 265, 18);
    pinButton.setBounds(195, 130, 100, 18);
    pinEditor.setBounds(305, 130, 155, 18);
    cancelButton.setBounds(155, 160, 100, 20);
    modifyButton.setBounds(225, 160, 100, 20);
    applyButton.setBounds(295, 160, 100, 20);
    pairingButton.setBounds(195, 205, 265, 18);
    ledButton.setBounds(195, 230, 265, 18);
    clearPairingButton.setBounds(195, 255, 130, 18);
    disconnectButton.setBounds(330, 255, 130, 18);
}

void XDeviceSetupBluetoothScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const auto left = juce::Justification::centredLeft;
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(50.0f, 10.0f, (float) (w - 100), 280.0f, 5.0f, 1.0f);
    g.drawRoundedRectangle(70.0f, 50.0f, (float) (w - 170), 140.0f, 5.0f, 1.0f);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    g.drawText(XLabelText::XgetText(962), 55, 10, 400, 15, left, true);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    g.drawText(XLabelText::XgetText(966), 75, 55, 120, 20, left, true);
    g.drawText(XLabelText::XgetText(968), 75, 80, 120, 20, left, true);
    g.drawText(XLabelText::XgetText(970), 75, 105, 120, 20, left, true);
}
