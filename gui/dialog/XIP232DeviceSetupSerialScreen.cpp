#include "gui/dialog/XIP232DeviceSetupSerialScreen.h"

#include <cstring>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XIP232DeviceSetupNetworkScreen.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "proxy/XIP232DeviceProxy.h"

namespace
{
// Combo box items (text, ID); the field value is ID − 1.
const int C_baudRates[] = { 600, 1200, 2400, 9600, 14400, 19200, 38400, 56000, 57600, 115200 };
const std::pair<const char*, int> C_dataSizes[] = { { "5 bits", 1 }, { "6 bits", 2 }, { "7 bits", 3 }, { "8 bits", 4 } };
const std::pair<const char*, int> C_stopBits[] = { { "1 stop bit", 1 }, { "2 stop bits", 5 } };
const std::pair<const char*, int> C_parities[] = { { "None", 1 }, { "Odd", 9 }, { "Even", 25 }, { "Mark", 41 }, { "Clear", 57 } };
constexpr int C_modeSerialLabel = 613;   // mode 3
constexpr int C_modeNetworkLabel = 614;  // mode 1
constexpr uint8_t C_defaultMode = 1;
constexpr int32_t C_defaultBaudRate = 600;
constexpr uint8_t C_defaultLineParameter = 3;
} // namespace

XIP232DeviceSetupSerialScreen::XIP232DeviceSetupSerialScreen()
{
    modeBox.addItem(XLabelText::XgetText(C_modeSerialLabel), 4);
    modeBox.addItem(XLabelText::XgetText(C_modeNetworkLabel), 2);
    for (int rate : C_baudRates)
        baudRateBox.addItem(juce::String(rate), rate + 1);
    for (const auto& item : C_dataSizes)
        dataSizeBox.addItem(item.first, item.second);
    for (const auto& item : C_stopBits)
        stopBitBox.addItem(item.first, item.second);
    for (const auto& item : C_parities)
        parityBox.addItem(item.first, item.second);
    for (auto* box : { &modeBox, &baudRateBox, &dataSizeBox, &stopBitBox, &parityBox })
        box->addListener(this);
    for (auto* editor : { &targetAddressEditor, &targetPortEditor })
    {
        editor->setMultiLine(false);
        editor->setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
        editor->addListener(this);
    }
    modifyButton.setButtonText(XLabelText::XgetText(615));
    applyButton.setButtonText(XLabelText::XgetText(225));
    cancelButton.setButtonText(XLabelText::XgetText(80));
    for (auto* button : { &modifyButton, &applyButton, &cancelButton })
        button->addListener(this);
}

XIP232DeviceSetupSerialScreen::~XIP232DeviceSetupSerialScreen()
{
    for (auto* editor : { &targetAddressEditor, &targetPortEditor })
        editor->removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

XIP232PhysicalDevice* XIP232DeviceSetupSerialScreen::xgatewayDevice() const
{
    return dynamic_cast<XIP232PhysicalDevice*>(boundDevice);
}

uint8_t XIP232DeviceSetupSerialScreen::XlineParameterOf(int dataSizeID, int stopBitID, int parityID, uint8_t kept)
{
    const int dataSize = dataSizeID > 0 ? dataSizeID - 1 : (kept & 3);
    const int stopBit = stopBitID > 0 ? stopBitID - 1 : (kept & 4);
    const int parity = parityID > 0 ? parityID - 1 : (kept & 0x38);
    return (uint8_t) (dataSize + stopBit + parity);
}

void XIP232DeviceSetupSerialScreen::xshowTargetEditors(bool shown)
{
    for (auto* editor : { &targetAddressEditor, &targetPortEditor })
        if (shown)
            addAndMakeVisible(editor);
        else
        {
            removeChildComponent(editor);
            editor->setVisible(false);
        }
}

void XIP232DeviceSetupSerialScreen::XactivateScreen(XPhysicalDevice* device)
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
    xupdateDataFromProxy();
    modeGroupShown = serialGroupShown = true;
    targetGroupShown = mode == 1;
    modeTop = 10;
    addAndMakeVisible(modeBox);
    serialTop = 125;
    for (auto* box : { &baudRateBox, &dataSizeBox, &stopBitBox, &parityBox })
        addAndMakeVisible(box);
    targetTop = 265;
    xshowTargetEditors(targetGroupShown);
    buttonTop = 355;
    addAndMakeVisible(modifyButton);
    removeChildComponent(&applyButton);
    removeChildComponent(&cancelButton);
    xsetEditorEnableState(false);
    setBounds(0, 0, getWidth(), C_height);
}

void XIP232DeviceSetupSerialScreen::XdeActivateScreen()
{
    XDeviceSetupScreen::XdeActivateScreen();
    recordCopy = nullptr;
}

void XIP232DeviceSetupSerialScreen::xupdateDataFromProxy()
{
    if (editing || xgatewayDevice() == nullptr)
        return;
    mode = C_defaultMode;
    baudRate = C_defaultBaudRate;
    lineParameter = C_defaultLineParameter;
    std::memcpy(targetAddress, XIP232DeviceID::C_defaultIPAddress, 4);
    targetPort = 0;
    if (auto* proxy = dynamic_cast<XIP232DeviceProxy*>(boundDevice->proxy))
    {
        const auto record = proxy->XcopyDeviceID();
        if (auto* gatewayRecord = dynamic_cast<XIP232DeviceID*>(record.get()))
        {
            mode = gatewayRecord->mode;
            baudRate = gatewayRecord->baudRate;
            lineParameter = gatewayRecord->serialParameters;
            std::memcpy(targetAddress, gatewayRecord->targetIP, 4);
            targetPort = (uint16_t) gatewayRecord->targetPort;
        }
    }
    // A value without an item leaves its box showing none.
    modeBox.setSelectedId(mode + 1, juce::dontSendNotification);
    baudRateBox.setSelectedId(baudRate + 1, juce::dontSendNotification);
    dataSizeBox.setSelectedId((lineParameter & 3) + 1, juce::dontSendNotification);
    stopBitBox.setSelectedId((lineParameter & 4) | 1, juce::dontSendNotification);
    parityBox.setSelectedId((lineParameter & 0x38) | 1, juce::dontSendNotification);
    targetAddressEditor.setText(XUtility::XconvertIpAddressToString(targetAddress), false);
    targetPortEditor.setText(juce::String(targetPort), false);
}

void XIP232DeviceSetupSerialScreen::xsetEditorEnableState(bool enable)
{
    if (xgatewayDevice() == nullptr)
        return;
    const bool online = XisDeviceOnline(boundDevice);
    modeGroupShown = serialGroupShown = true;
    targetGroupShown = mode == 1;
    xshowTargetEditors(targetGroupShown);
    if (editing)
    {
        removeChildComponent(&modifyButton);
        modifyButton.setEnabled(false);
        addAndMakeVisible(applyButton);
        addAndMakeVisible(cancelButton);
    }
    else
    {
        addAndMakeVisible(modifyButton);
        modifyButton.setEnabled(online);
        removeChildComponent(&applyButton);
        removeChildComponent(&cancelButton);
    }
    for (auto* box : { &modeBox, &baudRateBox, &dataSizeBox, &stopBitBox, &parityBox })
    {
        box->setEnabled(enable);
        box->setColour(juce::ComboBox::backgroundColourId,
                       enable ? XGUIConstant::C_fieldEnabledColour : XGUIConstant::C_fieldDisabledColour);
    }
    for (auto* editor : { &targetAddressEditor, &targetPortEditor })
        XsetFieldEnabled(*editor, enable);
    modeTop = 10;
    serialTop = 125;
    if (targetGroupShown)
    {
        targetTop = 265;
        buttonTop = 355;
    }
    else
        buttonTop = 265;
    resized();
    repaint();
}

void XIP232DeviceSetupSerialScreen::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &modeBox)
        return;
    mode = (uint8_t) (modeBox.getSelectedId() - 1);
    xsetEditorEnableState(true);
}

void XIP232DeviceSetupSerialScreen::buttonClicked(juce::Button* button)
{
    if (button == &modifyButton)
    {
        editing = true;
        xsetEditorEnableState(true);
        modeBox.grabKeyboardFocus();
    }
    else if (button == &applyButton)
        xapply();
    else if (button == &cancelButton)
    {
        editing = false;
        xendEdit(true);
    }
}

void XIP232DeviceSetupSerialScreen::xendEdit(bool reload)
{
    editing = false;
    if (reload)
        xupdateDataFromProxy();
    xsetEditorEnableState(false);
    repaint();
}

void XIP232DeviceSetupSerialScreen::xrestoreTargetAddress()
{
    std::memcpy(targetAddress, XIP232DeviceID::C_defaultIPAddress, 4);
    if (boundDevice != nullptr && boundDevice->proxy != nullptr)
    {
        const auto record = boundDevice->proxy->XcopyDeviceID();
        if (auto* gatewayRecord = dynamic_cast<XIP232DeviceID*>(record.get()))
            std::memcpy(targetAddress, gatewayRecord->targetIP, 4);
    }
    targetAddressEditor.setText(XUtility::XconvertIpAddressToString(targetAddress), false);
}

void XIP232DeviceSetupSerialScreen::xapply()
{
    auto* device = xgatewayDevice();
    if (device == nullptr)
    {
        xendEdit(false);
        return;
    }
    const int chosenMode = modeBox.getSelectedId() - 1;
    const int chosenBaudRate = baudRateBox.getSelectedId() - 1;
    // A box showing no item keeps the record's value instead of sending item ID 0.
    if (chosenMode >= 0)
        mode = (uint8_t) chosenMode;
    else if (recordCopy != nullptr)
        mode = recordCopy->mode;
    if (chosenBaudRate >= 0)
        baudRate = chosenBaudRate;
    else if (recordCopy != nullptr)
        baudRate = recordCopy->baudRate;
    lineParameter = XlineParameterOf(dataSizeBox.getSelectedId(), stopBitBox.getSelectedId(), parityBox.getSelectedId(),
                                     recordCopy != nullptr ? recordCopy->serialParameters : lineParameter);

    bool accepted = true;
    if (mode == 1)
    {
        unsigned char parsed[4];
        if (!XUtility::XconvertStringToIPAddress(targetAddressEditor.getText(), parsed))
        {
            XIP232DeviceSetupNetworkScreen::XshowFormatWarning();
            xrestoreTargetAddress();
            accepted = false;
        }
        else
        {
            std::memcpy(targetAddress, parsed, 4);
            const int port = XIP232DeviceSetupNetworkScreen::XreadPortText(targetPortEditor.getText());
            if (!XIP232DeviceSetupNetworkScreen::XisValidPort(port))
            {
                XIP232DeviceSetupNetworkScreen::XshowFormatWarning();
                targetPortEditor.setText(juce::String(targetPort), false);
                accepted = false;
            }
            else
                targetPort = (uint16_t) port;
        }
    }
    else
    {
        std::memcpy(targetAddress, XIP232DeviceID::C_defaultIPAddress, 4);
        targetPort = 0;
    }
    bool sendFailed = false;
    if (accepted)
    {
        bool sent = false;
        if (recordCopy != nullptr)
        {
            recordCopy->mode = mode;
            recordCopy->baudRate = baudRate;
            recordCopy->serialParameters = lineParameter;
            std::memcpy(recordCopy->targetIP, targetAddress, 4);
            recordCopy->targetIPText = XUtility::XconvertIpAddressToString(targetAddress);
            recordCopy->targetPort = (int16_t) targetPort;
            sent = device->XconfigVO232Device(recordCopy.get());
        }
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(sent ? 54 : 55));
        sendFailed = !sent;
    }
    xendEdit(sendFailed);
}

void XIP232DeviceSetupSerialScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (xgatewayDevice() == nullptr)
        return;
    if (&editor == &targetAddressEditor)
    {
        unsigned char parsed[4];
        if (XUtility::XconvertStringToIPAddress(editor.getText(), parsed))
        {
            std::memcpy(targetAddress, parsed, 4);
            return;
        }
        XIP232DeviceSetupNetworkScreen::XshowFormatWarning();
        xrestoreTargetAddress();
    }
    else if (&editor == &targetPortEditor
             && !XIP232DeviceSetupNetworkScreen::XisValidPort(XIP232DeviceSetupNetworkScreen::XreadPortText(editor.getText())))
    {
        XIP232DeviceSetupNetworkScreen::XshowFormatWarning();
        targetPortEditor.setText(juce::String(targetPort), false);
    }
}

void XIP232DeviceSetupSerialScreen::resized()
{
    const int w = getWidth();
    if (modeGroupShown)
        modeBox.setBounds(195, modeTop + 20, w - 265, 20);
    if (serialGroupShown)
    {
        juce::ComboBox* boxes[] = { &baudRateBox, &dataSizeBox, &stopBitBox, &parityBox };
        for (int row = 0; row < 4; ++row)
            boxes[row]->setBounds(195, serialTop + 20 + 25 * row, w - 265, 20);
    }
    if (targetGroupShown)
    {
        targetAddressEditor.setBounds(195, targetTop + 20, w - 265, 20);
        targetPortEditor.setBounds(195, targetTop + 45, w - 265, 20);
    }
    modifyButton.setBounds((w - 150) / 2, buttonTop + 20, 150, 25);
    applyButton.setBounds(w / 2 - 130, buttonTop + 20, 80, 25);
    cancelButton.setBounds(w / 2 + 50, buttonTop + 20, 80, 25);
}

void XIP232DeviceSetupSerialScreen::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    const int w = getWidth();
    const auto left = juce::Justification::centredLeft;
    auto group = [&](int top, int height, int title) {
        g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
        g.drawRoundedRectangle(50.0f, (float) top, (float) (w - 100), (float) height, 5.0f, 1.0f);
        g.setFont(XLookAndFeel::C_fontSizeMedium);
        g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
        g.drawText(XLabelText::XgetText(title), 55, top + 2, 400, 15, left, true);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.setColour(XGUIConstant::C_dialogScreenTextColour);
    };
    if (modeGroupShown)
    {
        group(modeTop, 105, 606);
        g.drawText(XLabelText::XgetText(606), 75, modeTop + 20, 120, 20, left, true);
        const int description = mode == 3 ? 205 : mode == 1 ? 206 : 0;
        if (description != 0)
            g.drawFittedText(XLiteral::XgetText(description), 195, modeTop + 45, w - 265, 60, left, 4);
    }
    if (serialGroupShown)
    {
        group(serialTop, 130, 605);
        const int labels[] = { 607, 608, 609, 610 };
        for (int row = 0; row < 4; ++row)
            g.drawText(XLabelText::XgetText(labels[row]), 75, serialTop + 20 + 25 * row, 120, 20, left, true);
    }
    if (targetGroupShown)
    {
        group(targetTop, 80, 611);
        g.drawText(XLabelText::XgetText(616), 75, targetTop + 20, 120, 20, left, true);
        g.drawText(XLabelText::XgetText(612), 75, targetTop + 45, 120, 20, left, true);
    }
}
