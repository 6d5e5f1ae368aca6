#include "gui/dialog/XDanteDeviceSetupNetworkScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XDeviceSetupScreen.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "proxy/XKaltorDeviceProxy.h"

namespace
{
uint32_t xaddressNumber(const std::array<unsigned char, 4>& a)
{
    return ((uint32_t) a[0] << 24) | ((uint32_t) a[1] << 16) | ((uint32_t) a[2] << 8) | (uint32_t) a[3];
}

std::array<unsigned char, 4> xbytes(const std::optional<XIPAddress>& address)
{
    std::array<unsigned char, 4> bytes {};
    if (address.has_value())
        std::copy(address->begin(), address->end(), bytes.begin());
    return bytes;
}
} // namespace

XDanteDeviceSetupNetworkScreen::XDanteDeviceSetupNetworkScreen()
{
    for (auto& f : fields)
    {
        for (auto* editor : { &f.ip, &f.mask, &f.gateway })
        {
            editor->setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
            editor->addListener(this);
        }
        f.dhcp.addListener(this);
    }
    changeButton.setButtonText(XLabelText::XgetText(228));
    applyButton.setButtonText(XLabelText::XgetText(225));
    cancelButton.setButtonText(XLabelText::XgetText(80));
    resetErrorsButton.setButtonText(XLabelText::XgetText(357));
    for (auto* button : { &changeButton, &applyButton, &cancelButton, &resetErrorsButton })
        button->addListener(this);
}

XDanteDeviceSetupNetworkScreen::~XDanteDeviceSetupNetworkScreen()
{
    XdeActivateScreen();
}

void XDanteDeviceSetupNetworkScreen::xleaveNotifications(XDanteConnectionDetailDevice& model)
{
    model.detailListeners.removeAllInstancesOf(this);
}

void XDanteDeviceSetupNetworkScreen::XactivateScreen(XDanteConnectionDetailDevice* model, bool)
{
    xbindModel(model);
    if (model == nullptr)
        return;
    // An edit left marked by a host that binds again without deactivating ends here, so the
    // device's values are shown again.
    editing = false;
    auto* device = XgetDevice();
    sectionsShown = true;
    interfaceCount = device != nullptr ? device->XgetDanteNumOfInterface() : 0;
    xupdateNetworkDataFromProxy();
    for (int n = 0; n < C_maxInterfaces; ++n)
    {
        auto& f = fields[(size_t) n];
        for (juce::Component* c : { (juce::Component*) &f.ip, (juce::Component*) &f.mask,
                                    (juce::Component*) &f.gateway, (juce::Component*) &f.dhcp })
            xshowChild(*c, n < xshownInterfaces());
        if (n < xshownInterfaces())
            xlockInterface(n);
    }
    xshowChild(changeButton, true);
    xshowChild(applyButton, false);
    xshowChild(cancelButton, false);
    xshowChild(resetErrorsButton, true);
    setBounds(0, 0, getWidth(), C_height);
    resized();
    model->detailListeners.addIfNotAlreadyThere(this);
    if (auto* dante = XgetDanteDevice())
        dante->XenableDanteIfstatPeriodicQuery(true);
    repaint();
}

void XDanteDeviceSetupNetworkScreen::XdeActivateScreen()
{
    if (boundModel != nullptr)
        if (auto* dante = XgetDanteDevice())
            dante->XenableDanteIfstatPeriodicQuery(false);
    editing = false;
    xunbindModel();
}

void XDanteDeviceSetupNetworkScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    xupdateNetworkDataFromProxy();
}

void XDanteDeviceSetupNetworkScreen::XdanteDeviceDetailUpdatedHandler()
{
    xupdateNetworkDataFromProxy();
    repaint();
}

XDanteDeviceSetupNetworkScreen::XInterfaceSettings XDanteDeviceSetupNetworkScreen::xdeviceSettings(int n) const
{
    XInterfaceSettings s;
    auto* device = XgetDevice();
    if (device == nullptr)
        return s;
    s.ip = xbytes(XBaseDevice::XgetDanteDeviceIp(device, n));
    s.mask = xbytes(XBaseDevice::XgetDanteDeviceSubnetMask(device, n));
    s.gateway = xbytes(XBaseDevice::XgetDanteDeviceGateway(device, n));
    s.dhcp = XBaseDevice::XgetDanteDeviceDHCP(device, n).value_or(false);
    return s;
}

void XDanteDeviceSetupNetworkScreen::xupdateNetworkDataFromProxy()
{
    if (editing || XgetDevice() == nullptr)
        return;
    for (int n = 0; n < xshownInterfaces(); ++n)
    {
        auto& s = settings[(size_t) n];
        auto& f = fields[(size_t) n];
        s = xdeviceSettings(n);
        f.ip.setText(XUtility::XconvertIpAddressToString(s.ip.data()), false);
        f.mask.setText(XUtility::XconvertIpAddressToString(s.mask.data()), false);
        f.gateway.setText(XUtility::XconvertIpAddressToString(s.gateway.data()), false);
        f.dhcp.setToggleState(s.dhcp, juce::dontSendNotification);
    }
}

void XDanteDeviceSetupNetworkScreen::xlockInterface(int n)
{
    auto& f = fields[(size_t) n];
    f.dhcp.setEnabled(false);
    for (auto* editor : { &f.ip, &f.mask, &f.gateway })
        XDeviceSetupScreen::XsetFieldEnabled(*editor, false);
}

void XDanteDeviceSetupNetworkScreen::xendEditing()
{
    editing = false;
    for (int n = 0; n < xshownInterfaces(); ++n)
        xlockInterface(n);
    xshowChild(changeButton, true);
    xshowChild(applyButton, false);
    xshowChild(cancelButton, false);
    repaint();
}

bool XDanteDeviceSetupNetworkScreen::xreadAddress(int n, juce::TextEditor& editor)
{
    auto& f = fields[(size_t) n];
    auto& s = settings[(size_t) n];
    auto& target = &editor == &f.ip ? s.ip : &editor == &f.mask ? s.mask : s.gateway;
    if (XUtility::XconvertStringToIPAddress(editor.getText(), target.data()))
        return true;
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
    const auto current = xdeviceSettings(n);
    target = &editor == &f.ip ? current.ip : &editor == &f.mask ? current.mask : current.gateway;
    editor.setText(XUtility::XconvertIpAddressToString(target.data()), false);
    return false;
}

void XDanteDeviceSetupNetworkScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    for (int n = 0; n < xshownInterfaces(); ++n)
    {
        auto& f = fields[(size_t) n];
        if (&editor == &f.ip || &editor == &f.mask || &editor == &f.gateway)
        {
            xreadAddress(n, editor);
            return;
        }
    }
}

void XDanteDeviceSetupNetworkScreen::buttonClicked(juce::Button* button)
{
    if (boundModel == nullptr)
        return;
    for (int n = 0; n < xshownInterfaces(); ++n)
    {
        auto& f = fields[(size_t) n];
        if (button != &f.dhcp)
            continue;
        settings[(size_t) n].dhcp = f.dhcp.getToggleState();
        for (auto* editor : { &f.ip, &f.mask, &f.gateway })
            XDeviceSetupScreen::XsetFieldEnabled(*editor, !settings[(size_t) n].dhcp);
        return;
    }
    if (button == &changeButton)
    {
        editing = true;
        for (int n = 0; n < xshownInterfaces(); ++n)
        {
            auto& f = fields[(size_t) n];
            f.dhcp.setEnabled(true);
            for (auto* editor : { &f.ip, &f.mask, &f.gateway })
                XDeviceSetupScreen::XsetFieldEnabled(*editor, !settings[(size_t) n].dhcp);
        }
        if (xshownInterfaces() > 0)
            fields[0].ip.grabKeyboardFocus();
        xshowChild(changeButton, false);
        xshowChild(applyButton, true);
        xshowChild(cancelButton, true);
        repaint();
    }
    else if (button == &cancelButton)
    {
        editing = false;
        xupdateNetworkDataFromProxy();
        xendEditing();
    }
    else if (button == &applyButton)
        xapply();
    else if (button == &resetErrorsButton)
    {
        if (auto* dante = XgetDanteDevice())
            dante->XsendDeviceIfstatClearError();
        repaint();
    }
}

void XDanteDeviceSetupNetworkScreen::xapply()
{
    auto* device = XgetDevice();
    auto* dante = XgetDanteDevice();
    const juce::String name = device != nullptr ? device->XgetDanteDeviceName() : juce::String();
    if (!XDeviceSetupScreen::XaskOkCancel(XLiteral::XgetText(108) + name + XLiteral::XgetText(36)))
    {
        xendEditing();
        return;
    }
    if (dante != nullptr)
        dante->XenableDanteIfstatPeriodicQuery(false); // off until the screen is activated again
    const int shown = xshownInterfaces();
    for (int n = 0; n < shown; ++n)
    {
        auto& f = fields[(size_t) n];
        for (auto* editor : { &f.ip, &f.mask, &f.gateway })
            if (!xreadAddress(n, *editor))
                return;
        settings[(size_t) n].dhcp = f.dhcp.getToggleState();
    }
    for (int n = 0; n < shown; ++n)
    {
        const auto& s = settings[(size_t) n];
        juce::String error;
        if (!XUtility::XvalidateEthernetSetup(s.ip.data(), s.gateway.data(), s.mask.data(), s.dhcp, error))
        {
            XMessageBox::XshowWarningMessage(error);
            return;
        }
    }
    auto* brivanta = dynamic_cast<XBrivantaPhysicalDevice*>(device);
    if (brivanta != nullptr && brivanta->danteAuxProxy != nullptr
        && dynamic_cast<XKaltorDeviceProxy*>(brivanta->proxy) == nullptr)
    {
        const auto &a = settings[0], &b = settings[1];
        if (brivanta->XsetDeviceDanteEthernet(a.ip.data(), a.mask.data(), a.gateway.data(), a.dhcp, b.ip.data(),
                                              b.mask.data(), b.gateway.data(), b.dhcp))
        {
            XMessageBox::XshowInfoMessage(XLiteral::XgetText(231));
            brivanta->XcleanupAndDisconnectDevice();
        }
        else
            XMessageBox::XshowInfoMessage(XLiteral::XgetText(55));
    }
    else
    {
        bool changed = false;
        for (int n = 0; n < shown; ++n)
        {
            const auto& s = settings[(size_t) n];
            const auto current = xdeviceSettings(n);
            if (s.ip == current.ip && s.mask == current.mask && s.gateway == current.gateway && s.dhcp == current.dhcp)
                continue;
            changed = true;
            if (dante == nullptr)
                continue;
            if (s.dhcp)
                dante->XconfigDeviceInterfaceDynamic((unsigned int) n);
            else
                dante->XconfigDeviceInterfaceStatic((unsigned int) n, (int) xaddressNumber(s.ip),
                                                    (int) xaddressNumber(s.mask), 0, (int) xaddressNumber(s.gateway));
        }
        if (changed)
            XMessageBox::XshowInfoMessage(XLiteral::XgetText(231));
    }
    xendEditing();
}

juce::String XDanteDeviceSetupNetworkScreen::XutilisationText(int value)
{
    return value < 1000 ? juce::String(value) + "Kbps" : juce::String(value / 1000) + "Mbps";
}

void XDanteDeviceSetupNetworkScreen::paint(juce::Graphics& g)
{
    const int w = getWidth(), u = (w - 265) / 2;
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    if (!sectionsShown)
        return;
    const auto left = juce::Justification::centredLeft;
    xpaintGroup(g, w, C_networkTop, 205, XLabelText::XgetText(187));
    xpaintGroup(g, w, C_statisticsTop, 105, XLabelText::XgetText(358));
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    const int shown = xshownInterfaces();
    for (int n = 0; n < shown; ++n)
        g.drawText(XLabelText::XgetText(168) + juce::String(n + 1), 195 + n * u, 20, u - 5, 20,
                   juce::Justification::centred, true);
    const int captions[] = { 21, 22, 231, 232, 233 };
    for (int i = 0; i < 5; ++i)
        xpaintCaption(g, XLabelText::XgetText(captions[i]), C_networkTop + 40 + 25 * i);
    xpaintCaption(g, XLabelText::XgetText(355), C_statisticsTop + 20);
    xpaintCaption(g, XLabelText::XgetText(356), C_statisticsTop + 45);
    if (boundModel == nullptr)
        return;
    auto* device = XgetDevice();
    for (int n = 0; n < shown; ++n)
    {
        const int x = 195 + n * u;
        juce::String mac;
        if (device != nullptr)
            if (const auto address = device->XgetDanteDeviceMac(n))
                mac = XUtility::XconvertMacAddressToString(address->data());
        g.drawText(mac, x, C_networkTop + 40, u - 5, 20, left, true);
        const int tx = device != nullptr ? device->XgetDanteInterfaceTxUtil(n) : 0;
        const int rx = device != nullptr ? device->XgetDanteInterfaceRxUtil(n) : 0;
        const int txErrors = device != nullptr ? device->XgetDanteInterfaceTxError(n) : 0;
        const int rxErrors = device != nullptr ? device->XgetDanteInterfaceRxError(n) : 0;
        g.drawText(XutilisationText(tx) + "  Error: " + juce::String(txErrors), x, C_statisticsTop + 20, u - 5, 20,
                   left, true);
        g.drawText(XutilisationText(rx) + "  Error : " + juce::String(rxErrors), x, C_statisticsTop + 45, u - 5, 20,
                   left, true);
    }
}

void XDanteDeviceSetupNetworkScreen::resized()
{
    if (!sectionsShown)
        return;
    const int w = getWidth(), u = (w - 265) / 2;
    for (int n = 0; n < xshownInterfaces(); ++n)
    {
        auto& f = fields[(size_t) n];
        const int x = 195 + n * u;
        f.ip.setBounds(x, C_networkTop + 65, u - 5, 20);
        f.mask.setBounds(x, C_networkTop + 90, u - 5, 20);
        f.gateway.setBounds(x, C_networkTop + 115, u - 5, 20);
        f.dhcp.setBounds(x, C_networkTop + 140, u - 5, 20);
    }
    changeButton.setBounds((w - 150) / 2, C_networkTop + 165, 150, 25);
    applyButton.setBounds(w / 2 - 130, C_networkTop + 165, 80, 25);
    cancelButton.setBounds(w / 2 + 50, C_networkTop + 165, 80, 25);
    resetErrorsButton.setBounds((w - 150) / 2, C_statisticsTop + 70, 150, 20);
}
