#include "gui/network/XNVDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XTooltips.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XObjectDefinitionLibrary.h"
#include "proxy/XBrivantaDeviceProxy.h"

XNVDeviceGUIComponent::XNVDeviceGUIComponent(XComponent* boundModel)
    : XGUINamedComponent(boundModel), tileColour(XGUIConstant::C_networkViewDeviceColour)
{
    identifyButton.setButtonText(XLabelText::XgetText(958));
    identifyButton.setTooltip(XTooltips::XgetTooltip(221));
    identifyButton.addListener(this);
    if (auto* device = xphysicalDevice())
    {
        device->XaddStatusListener(this);
        int size = 0;
        const char* data = XObjectDefinitionLibrary::XgetEmbeddedResource(device->XgetDeviceImageName().toRawUTF8(), size);
        if (data != nullptr && size > 0)
            devicePicture = juce::ImageCache::getFromMemory(data, size);
        if (devicePicture.isValid())
        {
            devicePictureWidth = devicePicture.getWidth();
            devicePictureHeight = devicePicture.getHeight();
        }
    }
}

XNVDeviceGUIComponent::~XNVDeviceGUIComponent()
{
    if (auto* device = xphysicalDevice())
        device->XremoveStatusListener(this);
    devicePicture = juce::Image();
    identifyButton.removeListener(this);
    for (int i = C_indicatorCount - 1; i >= 0; --i)
        indicators[i].reset();
    nvListeners.clear();
}

XPhysicalDevice* XNVDeviceGUIComponent::xphysicalDevice() const
{
    return dynamic_cast<XPhysicalDevice*>(model);
}

XDeviceProxy* XNVDeviceGUIComponent::xproxy() const
{
    auto* device = xphysicalDevice();
    return device != nullptr ? device->proxy : nullptr;
}

XBrivantaPhysicalDevice* XNVDeviceGUIComponent::xbrivantaDevice() const
{
    return dynamic_cast<XBrivantaPhysicalDevice*>(model);
}

XBrivantaDeviceProxy* XNVDeviceGUIComponent::xfamilyProxy() const
{
    auto* device = xbrivantaDevice();
    return device != nullptr ? dynamic_cast<XBrivantaDeviceProxy*>(device->proxy) : nullptr;
}

bool XNVDeviceGUIComponent::xisOnline() const
{
    auto* proxy = xproxy();
    return proxy != nullptr && proxy->XisProxyOnline();
}

void XNVDeviceGUIComponent::xnotifyNetworkView(const std::function<void(XNVDeviceGUIComponentListener&)>& call)
{
    const auto snapshot = nvListeners;
    for (int i = snapshot.size() - 1; i >= 0; --i)
        if (nvListeners.contains(snapshot[i]))
            call(*snapshot[i]);
}

void XNVDeviceGUIComponent::XobjectInitialize()
{
    XGUINamedComponent::XobjectInitialize();
    positionFromModel = false;
    sizeFromModel = false;
    lastStatusFlag = 0xFFFFFFFFu;
    lastLocalStatusFlag = 0xFFFFFFFFu;
}

void XNVDeviceGUIComponent::XobtainDataFromModel()
{
    if (auto* device = xphysicalDevice())
    {
        auto* proxy = device->proxy;
        const unsigned int word = proxy != nullptr ? proxy->XgetStatusFlags() : 0u;
        if (word != lastStatusFlag)
            xupdateDeviceStatusFlag(word);
        const unsigned int local = proxy != nullptr ? proxy->XgetLocalStatusFlags() : 0u;
        if (local != lastLocalStatusFlag)
            xupdateDeviceLocalStatusFlag(local);
        xupdateIdentifyButton();
    }
    XGUINamedComponent::XobtainDataFromModel();
}

// ------------------------------------------------------------------------------------------------
// Status listener calls

void XNVDeviceGUIComponent::XdeviceOnlineStatusChangedHandler(XComponent*, bool)
{
    repaint();
}

void XNVDeviceGUIComponent::XdeviceStatusFlagChangedHandler(XComponent*)
{
    auto* device = xphysicalDevice();
    if (device == nullptr)
        return;
    const unsigned int word = device->proxy != nullptr ? device->proxy->XgetStatusFlags() : 0u;
    if (word != lastStatusFlag)
        xupdateDeviceStatusFlag(word);
}

void XNVDeviceGUIComponent::XdeviceLocalStatusFlagChangedHandler(XComponent*)
{
    auto* device = xphysicalDevice();
    if (device == nullptr)
        return;
    // Progress reports come as local status reports with an unchanged word.
    xupdateProgress();
    const unsigned int word = device->proxy != nullptr ? device->proxy->XgetLocalStatusFlags() : 0u;
    if (word == lastLocalStatusFlag)
        return;
    xupdateDeviceLocalStatusFlag(word);
    repaint();
}

void XNVDeviceGUIComponent::XdeviceNetworkTestResultChangedHandler(XComponent*)
{
    repaint();
}

void XNVDeviceGUIComponent::buttonClicked(juce::Button* button)
{
    auto* device = xphysicalDevice();
    if (button != &identifyButton || device == nullptr)
        return;
    xnotifyNetworkView([device](XNVDeviceGUIComponentListener& l) { l.XnvDeviceIdentifyRequest(device); });
}

// ------------------------------------------------------------------------------------------------
// Pop-up and double click

bool XNVDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (xphysicalDevice() != nullptr && xisOnline())
        return true;
    menu->addSeparator();
    menu->addItem(C_removeItem, XLabelText::XgetText(38), true, false);
    return true;
}

void XNVDeviceGUIComponent::XperformPopupAction(int itemID)
{
    if (itemID == C_removeItem)
    {
        xnotifyNetworkView([this](XNVDeviceGUIComponentListener& l) { l.XnvDeviceRemoveRequest(this); });
        return;
    }
    XGUINamedComponent::XperformPopupAction(itemID);
}

void XNVDeviceGUIComponent::mouseDoubleClick(const juce::MouseEvent&)
{
    XperformPopupAction(C_setupItem);
    listeners.call([this](XGUIComponentListener& l) { l.XguiComponentDoubleClickRequestHandler(this); });
}

// ------------------------------------------------------------------------------------------------
// Identify button

void XNVDeviceGUIComponent::xupdateIdentifyButton()
{
    bool show = false;
    if (auto* proxy = xfamilyProxy())
        if (auto* definition = proxy->XgetDeviceDefinitionCache())
            show = definition->flash && (lastStatusFlag & 0x2u) == 0;
    if (show)
    {
        if (identifyButton.getParentComponent() != this)
            addAndMakeVisible(identifyButton);
        else
            identifyButton.setVisible(true);
    }
    else if (identifyButton.getParentComponent() == this)
        removeChildComponent(&identifyButton);
}

// ------------------------------------------------------------------------------------------------
// Painting and layout

void XNVDeviceGUIComponent::paint(juce::Graphics& g)
{
    auto* device = xphysicalDevice();
    if (device == nullptr)
        return;
    auto* proxy = device->proxy;
    const int W = getWidth(), H = getHeight();

    juce::String ip, mac, modelText;
    if (proxy != nullptr)
    {
        const auto address = proxy->XgetDeviceIPAddress();
        ip = XUtility::XconvertIpAddressToString(address.data());
        const auto macAddress = proxy->XgetDeviceMacAddress();
        mac = XUtility::XconvertMacAddressToString(macAddress.data());
        modelText = proxy->XgetDeviceModelDescription();
    }
    else
        ip = XUtility::XconvertIpAddressToString(nullptr);
    ip << (proxy != nullptr && proxy->XgetDeviceDHCPEnableFlag() ? " (DHCP)" : " (FIXED IP)");
    if (proxy != nullptr && proxy->XisWanBasedDevice())
        ip << " (Remote)";
    const juce::String values[5] = { mac, ip, modelText, device->XgetDeviceVendor(), device->XgetDeviceVersionString() };

    borderColour = juce::Colours::transparentBlack;
    XGUINamedComponent::paint(g);
    const int top = paintCursor;

    g.setColour(tileColour);
    g.fillRoundedRectangle(3.0f, (float) top, (float) (W - 6), (float) (H - top - 2), 5.0f);

    int rowY = top;
    if (devicePicture.isValid())
    {
        g.drawImageAt(devicePicture, ((W - 6) - devicePictureWidth) / 2, top + 3);
        const bool dante = device->danteAuxProxy != nullptr || dynamic_cast<XDantePhysicalDevice*>(device) != nullptr;
        if (dante && XGUIConstant::C_danteIconImageData.isValid())
            g.drawImageAt(XGUIConstant::C_danteIconImageData, W - XGUIConstant::C_danteIconImageWidth - 3, top + 3);
        const unsigned int word = proxy != nullptr ? proxy->XgetStatusFlags() : 0u;
        if (dante && (word & (1u << 21)) != 0 && XGUIConstant::C_danteErrorIconImageData.isValid())
            g.drawImageAt(XGUIConstant::C_danteErrorIconImageData, W - XGUIConstant::C_danteErrorIconImageWidth - 3,
                          top + 3);
        rowY = top + devicePictureHeight + 6;
    }

    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(juce::Colours::lightgrey);
    const int captions[5] = { 21, 22, 23, 24, 381 };
    for (int i = 0; i < 5; ++i)
        g.drawText(XLabelText::XgetText(captions[i]), 3, rowY + 15 * i, 90, 15, juce::Justification::centredRight, true);
    g.setColour(juce::Colours::white);
    for (int i = 0; i < 5; ++i)
        g.drawText(values[i], 98, rowY + 15 * i, W - 97, 15, juce::Justification::centredLeft, true);

    const bool online = proxy != nullptr && proxy->XisProxyOnline();
    g.setColour(online ? juce::Colours::green : juce::Colours::red);
    g.fillRoundedRectangle(5.0f, 3.0f, 30.0f, 13.0f, 5.0f);
    g.setColour(juce::Colours::white);
    g.drawText(XLabelText::XgetText(online ? 25 : 26), 6, 3, 26, 13, juce::Justification::centred, false);
}

void XNVDeviceGUIComponent::moved()
{
    x = getX();
    y = getY();
}

void XNVDeviceGUIComponent::resized()
{
    // The owner places the tile: the view's own rectangle follows its bounds.
    x = getX();
    y = getY();
    width = getWidth();
    height = getHeight();
    const int W = width, H = height;

    for (auto which : { C_flashingOverlay, C_recoveryOverlay })
        if (XisIndicatorShown(which))
            indicators[which]->setBounds(0, 0, W, H);
    for (auto which : { C_samplingRateErrorLabel, C_configLoadLabel })
        if (XisIndicatorShown(which))
            indicators[which]->setBounds(W - XGUIConstant::C_danteIconImageWidth - 100, 19, 96, 13);
    if (XisIndicatorShown(C_busyIcon))
    {
        auto& busy = *indicators[C_busyIcon];
        const auto& picture = static_cast<juce::ImageComponent&>(busy).getImage();
        busy.setBounds((W - picture.getWidth()) / 2, (H - picture.getHeight()) / 2, picture.getWidth(),
                       picture.getHeight());
    }
    int iconX = 8;
    const int iconY = H - XGUIConstant::C_deviceMuteImageHeight - 7;
    for (auto which : { C_muteIcon, C_clockOKIcon, C_clockErrorIcon, C_firmwareWarningIcon, C_upgradeFailedIcon,
                        C_firmwareErrorIcon, C_ampFaultIcon, C_ampShutdownIcon, C_heatInfoIcon, C_heatWarningIcon,
                        C_heatErrorIcon })
    {
        if (!XisIndicatorShown(which))
            continue;
        const auto& picture = static_cast<juce::ImageComponent&>(*indicators[which]).getImage();
        indicators[which]->setBounds(iconX, iconY, picture.getWidth(), picture.getHeight());
        iconX += picture.getWidth();
    }
    if (XisIndicatorShown(C_readyStatusLabel))
        indicators[C_readyStatusLabel]->setBounds(6, 19, 61, 13);
    if (indicators[C_progressBar] != nullptr)
        indicators[C_progressBar]->setBounds(37, 2, W - 40, 15);
    identifyButton.setBounds(W - 50, H - 30, 40, 20);
}
