#include "gui/dialog/XDeviceSetupNetworkScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XTimeZone.h"
#include "core/XTooltips.h"
#include "core/XUtility.h"
#include "gui/dialog/XNetworkInterfaceSelectionDialog.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XKaltorDSPDeviceProxy.h"

namespace
{
constexpr int C_networkHeight = 180, C_timeHeight = 205, C_testHeight = 240;
constexpr int C_rowLabelX = 75, C_controlX = 195;

int xrowY(int top, int row)
{
    return top + 20 + 25 * row;
}

void xsetBoxEnabled(juce::ComboBox& box, bool enabled)
{
    box.setEnabled(enabled);
    box.setColour(juce::ComboBox::backgroundColourId,
                  enabled ? XGUIConstant::C_fieldEnabledColour : XGUIConstant::C_fieldDisabledColour);
}

void xcopyAddress(unsigned char* to, const XIPAddress& from)
{
    std::copy(from.begin(), from.end(), to);
}
} // namespace

XDeviceSetupNetworkScreen::XDeviceSetupNetworkScreen()
{
    for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor, &networkDNSEditor, &timeDNSEditor, &customZoneEditor })
    {
        editor->setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
        editor->addListener(this);
    }
    // The rule goes into a fixed field of the device: printable ASCII only, and no longer than it.
    customZoneEditor.setInputRestrictions(C_maxRuleBytes, juce::String::charToString(' ') + "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
    changeNetworkButton.setButtonText(XLabelText::XgetText(228));
    networkApplyButton.setButtonText(XLabelText::XgetText(225));
    networkCancelButton.setButtonText(XLabelText::XgetText(80));
    changeTimeButton.setButtonText(XLabelText::XgetText(691));
    timeApplyButton.setButtonText(XLabelText::XgetText(225));
    timeCancelButton.setButtonText(XLabelText::XgetText(80));
    tcpTestButton.setButtonText(XLabelText::XgetText(226));
    udpTestButton.setButtonText(XLabelText::XgetText(227));
    loopTestButton.setButtonText(xloopStartText());
    for (auto* button : std::initializer_list<juce::Button*> { &dhcpToggle, &changeNetworkButton, &networkApplyButton,
                                                               &networkCancelButton, &ntpToggle, &daylightToggle,
                                                               &changeTimeButton, &timeApplyButton, &timeCancelButton,
                                                               &tcpTestButton, &udpTestButton, &loopTestButton })
        button->addListener(this);
    for (int i = 0; i < XTimeZone::C_entryCount; ++i)
        timeZoneBox.addItem(XTimeZone::C_timeZoneList[i * XTimeZone::C_fieldCount], i + 1);
    timeZoneBox.addListener(this);
    daylightToggle.setEnabled(false);
}

XDeviceSetupNetworkScreen::~XDeviceSetupNetworkScreen()
{
    stopTimer();
    XModalDialog::C_callbackListener.remove(this);
    if (dspProxy != nullptr)
        dspProxy->removeActionListener(this);
    dspProxy = nullptr;
    XDeviceSetupScreen::XdeActivateScreen();
}

juce::String XDeviceSetupNetworkScreen::xloopStartText() const
{
    return XLabelText::XgetText(770) + XLabelText::XgetText(772);
}

juce::String XDeviceSetupNetworkScreen::xloopStopText() const
{
    return XLabelText::XgetText(771) + XLabelText::XgetText(772);
}

// ------------------------------------------------------------------------------------ binding
void XDeviceSetupNetworkScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    brivanta = dynamic_cast<XBrivantaPhysicalDevice*>(device) != nullptr;
    kaltor = dynamic_cast<XKaltorPhysicalDevice*>(device) != nullptr;
    if (dspProxy != nullptr)
        dspProxy->removeActionListener(this);
    dspProxy = device != nullptr ? dynamic_cast<XKaltorDSPDeviceProxy*>(device->proxy) : nullptr;
    if (dspProxy != nullptr)
        dspProxy->addActionListener(this);
    editingNetwork = editingTime = false;
    auto* family = brivanta ? XbrivantaProxyOf(device) : nullptr;
    auto* definition = family != nullptr ? family->XgetDeviceDefinitionCache() : nullptr;
    canSetNetwork = definition != nullptr && definition->setNetwork;
    hasClock = definition != nullptr && definition->checkClock;
    hasTests = definition != nullptr && definition->networkTest;
    const bool online = XisDeviceOnline(device);

    removeAllChildren();
    int y = 10;
    if (brivanta)
    {
        networkTop = 10;
        for (juce::Component* c : { (juce::Component*) &ipEditor, (juce::Component*) &maskEditor,
                                    (juce::Component*) &gatewayEditor, (juce::Component*) &dhcpToggle })
            addAndMakeVisible(c);
        if (kaltor)
            addAndMakeVisible(networkDNSEditor);
        xupdateNetworkDataFromProxy();
        for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor, &networkDNSEditor })
            XsetFieldEnabled(*editor, false);
        dhcpToggle.setEnabled(false);
        addAndMakeVisible(changeNetworkButton);
        changeNetworkButton.setEnabled(online && canSetNetwork);
        changeNetworkButton.setTooltip(canSetNetwork ? juce::String() : XTooltips::XgetTooltip(177));
        y = 200;
    }
    if (hasClock)
    {
        timeTop = y;
        y += 215;
        if (!kaltor)
            addAndMakeVisible(timeDNSEditor);
        for (juce::Component* c : { (juce::Component*) &ntpToggle, (juce::Component*) &timeZoneBox,
                                    (juce::Component*) &customZoneEditor, (juce::Component*) &daylightToggle })
            addAndMakeVisible(c);
        xupdateTimeDataFromProxy();
        XsetFieldEnabled(timeDNSEditor, false);
        XsetFieldEnabled(customZoneEditor, false);
        ntpToggle.setEnabled(false);
        xsetBoxEnabled(timeZoneBox, false);
        xupdateNetworkDataFromProxy();
        addAndMakeVisible(changeTimeButton);
        changeTimeButton.setEnabled(online);
    }
    if (hasTests)
    {
        testTop = y;
        y += 250;
        for (auto* button : { &tcpTestButton, &udpTestButton, &loopTestButton })
        {
            addAndMakeVisible(button);
            button->setEnabled(online);
        }
        loopTestRunning = false;
        loopTestButton.setButtonText(xloopStartText());
    }
    startTimer(C_clockPollMilliseconds);
    setBounds(0, 0, getWidth(), y);
    resized();
    repaint();
}

void XDeviceSetupNetworkScreen::XdeActivateScreen()
{
    if (dspProxy != nullptr)
        dspProxy->removeActionListener(this);
    dspProxy = nullptr;
    stopTimer();
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupNetworkScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    xupdateNetworkDataFromProxy();
    xupdateTimeDataFromProxy();
}

void XDeviceSetupNetworkScreen::actionListenerCallback(const juce::String& message)
{
    if (message == XBaseProxy::C_actionText[XDeviceProxy::C_actionClock])
        repaint();
}

void XDeviceSetupNetworkScreen::timerCallback()
{
    if (dspProxy != nullptr)
        dspProxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_CLOCK);
}

// ------------------------------------------------------------------------------------ refreshing
void XDeviceSetupNetworkScreen::xupdateNetworkDataFromProxy()
{
    if (editingNetwork || !brivanta || boundDevice == nullptr)
        return;
    XIPAddress zero {};
    auto* proxy = boundDevice->proxy;
    xcopyAddress(ipAddress, proxy != nullptr ? proxy->XgetDeviceIPAddress() : zero);
    xcopyAddress(subnetMask, proxy != nullptr ? proxy->XgetDeviceSubnetMaskAddress() : zero);
    xcopyAddress(gateway, proxy != nullptr ? proxy->XgetDeviceGatewayAddress() : zero);
    dhcp = proxy != nullptr && proxy->XgetDeviceDHCPEnableFlag();
    ipEditor.setText(XUtility::XconvertIpAddressToString(ipAddress), false);
    maskEditor.setText(XUtility::XconvertIpAddressToString(subnetMask), false);
    gatewayEditor.setText(XUtility::XconvertIpAddressToString(gateway), false);
    dhcpToggle.setToggleState(dhcp, juce::dontSendNotification);
    auto* family = XbrivantaProxyOf(boundDevice);
    if (kaltor && family != nullptr)
        if (auto dns = family->XgetDeviceDNSIP())
        {
            xcopyAddress(dnsAddress, *dns);
            networkDNSEditor.setText(XUtility::XconvertIpAddressToString(dnsAddress), false);
        }
}

void XDeviceSetupNetworkScreen::xreadDNSFromProxy()
{
    auto* family = XbrivantaProxyOf(boundDevice);
    const auto dns = family != nullptr ? family->XgetDeviceDNSIP() : std::nullopt;
    xcopyAddress(dnsAddress, dns.value_or(XIPAddress {}));
}

void XDeviceSetupNetworkScreen::xupdateTimeDataFromProxy()
{
    if (editingTime || !brivanta || boundDevice == nullptr)
        return;
    auto* family = XbrivantaProxyOf(boundDevice);
    if (!kaltor)
        xreadDNSFromProxy();
    ntp = family != nullptr && family->XgetDeviceNTPEnabled();
    const juce::String rule = family != nullptr ? family->XgetDeviceTimeZone() : juce::String();
    timeZoneIndex = XTimeZone::XfindEntryForRule(rule);
    timeZoneRule = XTimeZone::C_timeZoneList[timeZoneIndex * XTimeZone::C_fieldCount + 2];
    daylightSaving = XTimeZone::XisDaylightSavingForItemID(timeZoneIndex + 1);
    if (!kaltor)
        timeDNSEditor.setText(XUtility::XconvertIpAddressToString(dnsAddress), false);
    ntpToggle.setToggleState(ntp, juce::dontSendNotification);
    timeZoneBox.setSelectedId(timeZoneIndex + 1, juce::sendNotificationAsync);
    customZoneEditor.setText(timeZoneRule, false);
    daylightToggle.setToggleState(daylightSaving, juce::dontSendNotification);
}

// ------------------------------------------------------------------------------------ enabling
void XDeviceSetupNetworkScreen::xsetNetworkEditorEnableState(bool)
{
    for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor })
        XsetFieldEnabled(*editor, !dhcp);
    dhcpToggle.setEnabled(true);
    XsetFieldEnabled(networkDNSEditor, true);
}

void XDeviceSetupNetworkScreen::xsetTimeEditorEnableState(bool on)
{
    XsetFieldEnabled(timeDNSEditor, on);
    ntpToggle.setEnabled(on);
    xsetBoxEnabled(timeZoneBox, on);
    XsetFieldEnabled(customZoneEditor, on && timeZoneIndex == 0);
}

void XDeviceSetupNetworkScreen::xsetTestButtonsEnabled(bool enabled)
{
    for (auto* button : { &tcpTestButton, &udpTestButton, &loopTestButton })
        button->setEnabled(enabled);
}

void XDeviceSetupNetworkScreen::xleaveNetworkEditing()
{
    editingNetwork = false;
    for (auto* editor : { &ipEditor, &maskEditor, &gatewayEditor, &networkDNSEditor })
        XsetFieldEnabled(*editor, false);
    dhcpToggle.setEnabled(false);
    addAndMakeVisible(changeNetworkButton);
    removeChildComponent(&networkApplyButton);
    removeChildComponent(&networkCancelButton);
    xsetTestButtonsEnabled(true);
}

void XDeviceSetupNetworkScreen::xleaveTimeEditing()
{
    editingTime = false;
    XsetFieldEnabled(timeDNSEditor, false);
    ntpToggle.setEnabled(false);
    xsetBoxEnabled(timeZoneBox, false);
    XsetFieldEnabled(customZoneEditor, false);
    addAndMakeVisible(changeTimeButton);
    removeChildComponent(&timeApplyButton);
    removeChildComponent(&timeCancelButton);
    xsetTestButtonsEnabled(true);
}

// ------------------------------------------------------------------------------------ user actions
void XDeviceSetupNetworkScreen::buttonClicked(juce::Button* button)
{
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    if (button == &dhcpToggle)
    {
        dhcp = dhcpToggle.getToggleState();
        xsetNetworkEditorEnableState(true);
    }
    else if (button == &changeNetworkButton)
    {
        editingNetwork = true;
        xsetNetworkEditorEnableState(true);
        ipEditor.grabKeyboardFocus();
        removeChildComponent(&changeNetworkButton);
        addAndMakeVisible(networkApplyButton);
        addAndMakeVisible(networkCancelButton);
        xsetTestButtonsEnabled(false);
    }
    else if (button == &networkApplyButton)
    {
        if (device != nullptr)
            xapplyNetwork();
        else
            xleaveNetworkEditing();
    }
    else if (button == &networkCancelButton)
    {
        editingNetwork = false;
        xupdateNetworkDataFromProxy();
        xleaveNetworkEditing();
    }
    else if (button == &changeTimeButton)
    {
        editingTime = true;
        xsetTimeEditorEnableState(true);
        if (!kaltor)
            timeDNSEditor.grabKeyboardFocus();
        removeChildComponent(&changeTimeButton);
        addAndMakeVisible(timeApplyButton);
        addAndMakeVisible(timeCancelButton);
        xsetTestButtonsEnabled(false);
    }
    else if (button == &timeApplyButton)
    {
        if (device != nullptr)
            xapplyTime();
        else
            xleaveTimeEditing();
    }
    else if (button == &timeCancelButton)
    {
        editingTime = false;
        xupdateTimeDataFromProxy();
        xleaveTimeEditing();
    }
    else if (device != nullptr && button == &tcpTestButton)
        device->XperformTCPTest();
    else if (device != nullptr && button == &udpTestButton)
        device->XperformUDPTest();
    else if (device != nullptr && button == &loopTestButton)
    {
        if (loopTestRunning)
        {
            loopTestRunning = false;
            device->XperformUDPLoopTestStop();
            loopTestButton.setButtonText(xloopStartText());
        }
        else
        {
            if (!XSystemSetting::C_classInitialized)
                XSystemSetting::XsingletonInitialization();
            interfaces = XSystemSetting::C_Singleton.networkInterfaces;
            if (interfaces.isEmpty())
                return;
            if (interfaces.size() == 1)
                xstartLoopTest(0);
            else
            {
                auto* dialog = XNetworkInterfaceSelectionDialog::XgetInstance();
                XNetworkInterfaceSelectionDialog::XsetSelectionStringArray(XLiteral::XgetText(366), interfaces);
                XModalDialog::XaddDialogResultListener(this);
                XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(206), false, false, C_interfaceDialogID);
            }
        }
    }
    else
        return;
    repaint();
}

void XDeviceSetupNetworkScreen::xstartLoopTest(int interfaceIndex)
{
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    if (device == nullptr)
        return;
    loopTestRunning = true;
    device->XperformUDPLoopTestStart(interfaces[interfaceIndex]);
    loopTestButton.setButtonText(xloopStopText());
    repaint();
}

void XDeviceSetupNetworkScreen::XmodalDialogResultCallback(int dialogID, int result)
{
    XModalDialog::C_callbackListener.remove(this);
    if (dialogID != C_interfaceDialogID)
        return;
    if (result >= 1 && result <= interfaces.size())
        xstartLoopTest(result - 1);
    else
        XaskOkCancel(XLiteral::XgetText(365));
}

void XDeviceSetupNetworkScreen::xapplyNetwork()
{
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    auto* proxy = boundDevice->proxy;
    struct XField
    {
        juce::TextEditor& editor;
        unsigned char* value;
        XIPAddress (XDeviceProxy::*read)();
    };
    const XField fields[] = { { ipEditor, ipAddress, &XDeviceProxy::XgetDeviceIPAddress },
                              { maskEditor, subnetMask, &XDeviceProxy::XgetDeviceSubnetMaskAddress },
                              { gatewayEditor, gateway, &XDeviceProxy::XgetDeviceGatewayAddress } };
    for (const auto& field : fields)
        if (!XUtility::XconvertStringToIPAddress(field.editor.getText(), field.value))
        {
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
            xcopyAddress(field.value, proxy != nullptr ? (proxy->*field.read)() : XIPAddress {});
            field.editor.setText(XUtility::XconvertIpAddressToString(field.value), false);
            xleaveNetworkEditing();
            return;
        }
    dhcp = dhcpToggle.getToggleState();
    if (kaltor && !XUtility::XconvertStringToIPAddress(networkDNSEditor.getText(), dnsAddress))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
        xreadDNSFromProxy();
        networkDNSEditor.setText(XUtility::XconvertIpAddressToString(dnsAddress), false);
        xleaveNetworkEditing();
        return;
    }
    juce::String error;
    if (!XUtility::XvalidateEthernetSetup(ipAddress, gateway, subnetMask, dhcp, error))
    {
        XMessageBox::XshowWarningMessage(error); // still editing, so the user can correct it
        return;
    }
    if (device->XsetDeviceEthernet(ipAddress, subnetMask, gateway, dhcp, dnsAddress))
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(54));
    else
    {
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(55));
        editingNetwork = false;
        xupdateNetworkDataFromProxy();
    }
    xleaveNetworkEditing();
}

bool XDeviceSetupNetworkScreen::xisSendableRule(const juce::String& rule)
{
    if ((int) rule.getNumBytesAsUTF8() > C_maxRuleBytes)
        return false;
    for (auto c : rule)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

bool XDeviceSetupNetworkScreen::xobtainTimeSettingFromUI()
{
    if (brivanta && !kaltor && !XUtility::XconvertStringToIPAddress(timeDNSEditor.getText(), dnsAddress))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
        xreadDNSFromProxy();
        timeDNSEditor.setText(XUtility::XconvertIpAddressToString(dnsAddress), false);
        return false;
    }
    ntp = ntpToggle.getToggleState();
    const int id = timeZoneBox.getSelectedId();
    timeZoneIndex = id - 1;
    timeZoneRule = XTimeZone::XgetRuleForItemID(id, customZoneEditor.getText());
    daylightSaving = XTimeZone::XisDaylightSavingForItemID(id);
    return true;
}

void XDeviceSetupNetworkScreen::xapplyTime()
{
    auto* device = dynamic_cast<XBrivantaPhysicalDevice*>(boundDevice);
    if (!xobtainTimeSettingFromUI())
    {
        xleaveTimeEditing();
        return;
    }
    bool queued = true;
    if (timeZoneIndex == 0 && !xisSendableRule(timeZoneRule))
    {
        // Typed text goes into a fixed field of the device: refused rather than cut or sent raw.
        XLogger::Xlog(XLOG_ERROR, "XDeviceSetupNetworkScreen::xapplyTime: custom time zone refused");
        queued = false;
    }
    if (queued && !kaltor)
        queued = device->XsetDeviceDNS(dnsAddress);
    if (queued)
        queued = device->XsetTimeZone(ntp, timeZoneRule);
    if (queued)
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(486));
    else
    {
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(55));
        editingTime = false;
        xupdateTimeDataFromProxy();
    }
    xleaveTimeEditing();
}

void XDeviceSetupNetworkScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (!brivanta || boundDevice == nullptr)
        return;
    auto* proxy = boundDevice->proxy;
    const auto check = [&](unsigned char* value, XIPAddress (XDeviceProxy::*read)()) {
        if (XUtility::XconvertStringToIPAddress(editor.getText(), value))
            return;
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
        xcopyAddress(value, proxy != nullptr ? (proxy->*read)() : XIPAddress {});
        editor.setText(XUtility::XconvertIpAddressToString(value), false);
    };
    if (&editor == &ipEditor)
        check(ipAddress, &XDeviceProxy::XgetDeviceIPAddress);
    else if (&editor == &maskEditor)
        check(subnetMask, &XDeviceProxy::XgetDeviceSubnetMaskAddress);
    else if (&editor == &gatewayEditor)
        check(gateway, &XDeviceProxy::XgetDeviceGatewayAddress);
    else if (&editor == &networkDNSEditor || &editor == &timeDNSEditor)
    {
        if (XUtility::XconvertStringToIPAddress(editor.getText(), dnsAddress))
            return;
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
        xreadDNSFromProxy();
        editor.setText(XUtility::XconvertIpAddressToString(dnsAddress), false);
    }
}

void XDeviceSetupNetworkScreen::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &timeZoneBox)
        return;
    const int id = timeZoneBox.getSelectedId();
    timeZoneIndex = id - 1;
    if (timeZoneIndex == 0)
    {
        timeZoneRule = customZoneEditor.getText();
        daylightSaving = false;
    }
    else
    {
        timeZoneRule = XTimeZone::XgetRuleForItemID(id, {});
        daylightSaving = XTimeZone::XisDaylightSavingForItemID(id);
        customZoneEditor.setText(timeZoneRule, false);
    }
    daylightToggle.setToggleState(daylightSaving, juce::dontSendNotification);
    xsetTimeEditorEnableState(editingTime);
}

// ------------------------------------------------------------------------------------ drawing
void XDeviceSetupNetworkScreen::resized()
{
    const int w = getWidth();
    const auto row = [&](juce::Component& c, int top, int r) { c.setBounds(C_controlX, xrowY(top, r), w - 265, 20); };
    const auto buttons = [&](juce::Component& change, juce::Component& apply, juce::Component& cancel, int y) {
        change.setBounds((w - 150) / 2, y, 150, 25);
        apply.setBounds(w / 2 - 130, y, 80, 25);
        cancel.setBounds(w / 2 + 50, y, 80, 25);
    };
    row(ipEditor, networkTop, 0);
    row(maskEditor, networkTop, 1);
    row(gatewayEditor, networkTop, 2);
    row(dhcpToggle, networkTop, 3);
    row(networkDNSEditor, networkTop, 4);
    buttons(changeNetworkButton, networkApplyButton, networkCancelButton, networkTop + 145);
    row(timeDNSEditor, timeTop, 1);
    row(ntpToggle, timeTop, 2);
    row(timeZoneBox, timeTop, 3);
    row(customZoneEditor, timeTop, 4);
    row(daylightToggle, timeTop, 5);
    buttons(changeTimeButton, timeApplyButton, timeCancelButton, timeTop + 170);
    tcpTestButton.setBounds(C_rowLabelX, xrowY(testTop, 0), 100, 20);
    udpTestButton.setBounds(C_rowLabelX, xrowY(testTop, 1), 100, 20);
    loopTestButton.setBounds(C_rowLabelX, xrowY(testTop, 2), 100, 20);
}

void XDeviceSetupNetworkScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    const auto frame = [&](int top, int height, int title) {
        g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
        g.drawRoundedRectangle(50.0f, (float) top, (float) (w - 100), (float) height, 5.0f, 1.0f);
        g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
        g.setFont(XLookAndFeel::C_fontSizeMedium);
        g.drawText(XLabelText::XgetText(title), 55, top + 2, 400, 15, juce::Justification::centredLeft, true);
    };
    const auto text = [&](const juce::String& t, int x, int y, int width) {
        g.drawText(t, x, y, width, 20, juce::Justification::centredLeft, true);
    };
    const auto label = [&](int entry, int top, int r) { text(XLabelText::XgetText(entry), C_rowLabelX, xrowY(top, r), 120); };
    if (brivanta)
        frame(networkTop, C_networkHeight, 229);
    if (hasClock)
        frame(timeTop, C_timeHeight, 685);
    if (hasTests)
        frame(testTop, C_testHeight, 230);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    if (brivanta)
    {
        label(22, networkTop, 0);
        label(231, networkTop, 1);
        label(232, networkTop, 2);
        label(233, networkTop, 3);
        if (kaltor)
            label(686, networkTop, 4);
    }
    if (hasClock)
    {
        if (dspProxy != nullptr)
            label(350, timeTop, 0);
        if (!kaltor)
            label(686, timeTop, 1);
        label(687, timeTop, 2);
        label(688, timeTop, 3);
        label(689, timeTop, 4);
        label(690, timeTop, 5);
    }
    if (boundDevice == nullptr)
        return;

    if (hasClock && dspProxy != nullptr)
    {
        const juce::String clock = dspProxy->XgetDeviceClockText();
        bool ahead = false;
        if (XUtility::XvalidateTimeWithSystemClock(clock, ahead))
            text(clock, C_controlX, xrowY(timeTop, 0), w - 265);
        else
        {
            g.setColour(juce::Colours::red);
            text(clock + " (" + XTooltips::XgetTooltip(31) + ")", C_controlX, xrowY(timeTop, 0), w - 265);
            g.setColour(XGUIConstant::C_dialogScreenTextColour);
        }
    }
    if (!hasTests)
        return;
    auto* family = XbrivantaProxyOf(boundDevice);
    if (family == nullptr)
    {
        text(XLiteral::XgetText(59), C_controlX, xrowY(testTop, 0), w - 265);
        text(XLiteral::XgetText(59), C_controlX, xrowY(testTop, 1), w - 265);
        return;
    }
    const auto stateText = [](int state) {
        return XLiteral::XgetText((int) XBrivantaDeviceProxy::C_testStatusMessageID[juce::jlimit(0, 3, state)]);
    };
    text(stateText(family->tcpTestState.load()), C_controlX, xrowY(testTop, 0), w - 265);
    text(stateText(family->udpTestState.load()), C_controlX, xrowY(testTop, 1), w - 265);
    if (!loopTestRunning)
        return;

    const int sent = family->probesSent.load(), failed = family->probesLost.load();
    text(XLabelText::XgetText(767) + juce::String(sent) + "      " + XLabelText::XgetText(768) + " : " + juce::String(failed),
         C_controlX, xrowY(testTop, 2), w - 265);
    const juce::Rectangle<int> histogram(C_controlX, testTop + 95, w - 265, 115);
    g.setColour(juce::Colours::white);
    g.fillRect(histogram);
    g.setColour(juce::Colours::black);
    g.drawRect(histogram, 1);
    g.setFont(XLookAndFeel::C_fontSizeSmall);
    g.drawText(XLabelText::XgetText(769), 75, testTop + 210, 120, 20, juce::Justification::centredRight, true);
    static const char* const axis[12] = { "1", "2", "3", "5", "10", "20", "30", "50", "100", "500", "1000", "2000" };
    const int step = (w - 265) / 13;
    for (int i = 0; i < XBrivantaDeviceProxy::C_histogramSize; ++i)
    {
        const int x = C_controlX + i * step;
        g.setColour(i == 12 ? juce::Colours::red : juce::Colours::black);
        g.drawText(i == 12 ? XLabelText::XgetText(768) : juce::String(axis[i]), x, testTop + 210, step, 20,
                   juce::Justification::centred, true);
        const int count = family->replyHistogram[i].load();
        if (sent <= 0)
            continue;
        const juce::Colour colour = i < 10 ? juce::Colours::lightblue : juce::Colours::red;
        const int h = count * 98 / sent;
        g.setColour(colour);
        g.fillRect(196 + i * step, testTop + 209 - h, step - 2, h);
        if (count > 0)
            // Centred on the bar, in a box three columns wide: one column is too narrow for "33.0%".
            g.drawText(juce::String::formatted("%.1f", (double) (count * 100 / sent)) + "%", 196 + (i - 1) * step,
                       testTop + 194 - h, 3 * step, 20, juce::Justification::centred, false);
    }
}
