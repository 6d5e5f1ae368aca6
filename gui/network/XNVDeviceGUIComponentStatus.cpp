// The status indicators of the network-view tile: what the status flag word, the local status flag
// word and the ready status of the device show. Each word is read bit by bit; bits the tile does not
// know are ignored.
#include "gui/network/XNVDeviceGUIComponent.h"

#include <algorithm>

#include "core/XLabelText.h"
#include "core/XTooltips.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XDeviceProxy.h"

namespace
{
bool XbitSet(unsigned int word, int bit)
{
    return (word & (1u << bit)) != 0;
}

void XsetLabelColours(juce::Label& label, juce::Colour background, juce::Colour text)
{
    label.setColour(juce::Label::backgroundColourId, background);
    label.setColour(juce::Label::textColourId, text);
}
} // namespace

bool XNVDeviceGUIComponent::XisIndicatorShown(XIndicator which) const
{
    auto* indicator = indicators[which].get();
    return indicator != nullptr && indicator->getParentComponent() == this && indicator->isVisible();
}

void XNVDeviceGUIComponent::xshowIndicator(XIndicator which, bool show)
{
    auto* indicator = indicators[which].get();
    if (indicator == nullptr)
        return;
    if (show)
    {
        if (indicator->getParentComponent() != this)
            addAndMakeVisible(indicator);
        else
            indicator->setVisible(true);
    }
    else if (indicator->getParentComponent() == this)
        removeChildComponent(indicator);
}

juce::String XNVDeviceGUIComponent::XgetIndicatorTooltipAt(juce::Point<int> point) const
{
    const auto& children = getChildren();
    for (int i = children.size(); --i >= 0;)
    {
        auto* child = children.getUnchecked(i);
        if (!child->isVisible() || !child->getBounds().contains(point))
            continue;
        const bool indicator = std::any_of(std::begin(indicators), std::end(indicators),
                                           [child](const auto& one) { return one.get() == child; });
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(child); indicator && client != nullptr)
            if (auto tip = client->getTooltip(); tip.isNotEmpty())
                return tip;
    }
    return {};
}

juce::String XNVDeviceGUIComponent::getTooltip()
{
    const auto tip = XgetIndicatorTooltipAt(getMouseXYRelative());
    return tip.isNotEmpty() ? tip : XGUINamedComponent::getTooltip();
}

juce::String XNVTileButton::getTooltip()
{
    if (auto* tile = dynamic_cast<XNVDeviceGUIComponent*>(getParentComponent()))
        if (auto tip = tile->XgetIndicatorTooltipAt(tile->getMouseXYRelative()); tip.isNotEmpty())
            return tip;
    return juce::TextButton::getTooltip();
}

juce::ImageComponent& XNVDeviceGUIComponent::xicon(XIndicator which, const juce::Image& picture,
                                                   const juce::String& tooltip)
{
    if (indicators[which] == nullptr)
    {
        auto icon = std::make_unique<juce::ImageComponent>();
        icon->setImage(picture, juce::RectanglePlacement::centred);
        // The icon row lies over the tile's buttons: the presses go through to what lies beneath,
        // and the tile and its buttons answer the icon's tooltip.
        icon->setInterceptsMouseClicks(false, false);
        if (tooltip.isNotEmpty())
            icon->setTooltip(tooltip);
        indicators[which] = std::move(icon);
    }
    return static_cast<juce::ImageComponent&>(*indicators[which]);
}

juce::Label& XNVDeviceGUIComponent::xlabel(XIndicator which)
{
    if (indicators[which] == nullptr)
    {
        auto label = std::make_unique<juce::Label>();
        label->setInterceptsMouseClicks(false, false);
        indicators[which] = std::move(label);
    }
    return static_cast<juce::Label&>(*indicators[which]);
}

juce::Label& XNVDeviceGUIComponent::xoverlay(XIndicator which, const juce::String& text)
{
    const bool created = indicators[which] == nullptr;
    auto& label = xlabel(which);
    if (created)
    {
        // An overlay covers the tile and has no tooltip: the indicators beneath keep theirs.
        label.setText(text, juce::dontSendNotification);
        label.setFont(juce::Font(25.0f, juce::Font::plain));
        label.setJustificationType(juce::Justification::centred);
        XsetLabelColours(label, juce::Colours::black.withAlpha((juce::uint8) 0x80), juce::Colours::lime);
    }
    return label;
}

void XNVDeviceGUIComponent::xupdateProgress()
{
    auto* proxy = xproxy();
    if (proxy == nullptr)
        return;
    progressValue = proxy->XgetLocalProgressFraction();
    if (auto* bar = dynamic_cast<juce::ProgressBar*>(indicators[C_progressBar].get()))
        bar->setTextToDisplay(proxy->XgetLocalProgressText());
}

// ------------------------------------------------------------------------------------------------
// Status flag word

void XNVDeviceGUIComponent::xupdateDeviceStatusFlag(unsigned int word)
{
    if (word == lastStatusFlag)
        return;
    lastStatusFlag = word;
    const unsigned int w = lastStatusFlag;

    if (XbitSet(w, 0))
        xicon(C_busyIcon, XGUIConstant::C_deviceBusyImageData, XTooltips::XgetTooltip(27));
    xshowIndicator(C_busyIcon, XbitSet(w, 0));

    if (XbitSet(w, 2))
        xicon(C_muteIcon, XGUIConstant::C_deviceMuteImageData, XTooltips::XgetTooltip(28));
    xshowIndicator(C_muteIcon, XbitSet(w, 2));

    if (XbitSet(w, 1))
        xoverlay(C_flashingOverlay, "Flashing");
    xshowIndicator(C_flashingOverlay, XbitSet(w, 1));

    xupdateIdentifyButton();

    if (XbitSet(w, 11))
        xoverlay(C_recoveryOverlay, "FW Recovery");
    xshowIndicator(C_recoveryOverlay, XbitSet(w, 11));

    if (XbitSet(w, 12) && indicators[C_samplingRateErrorLabel] == nullptr)
    {
        auto& label = xlabel(C_samplingRateErrorLabel);
        label.setText(XLabelText::XgetText(806), juce::dontSendNotification);
        label.setTooltip(XTooltips::XgetTooltip(185));
        XsetLabelColours(label, juce::Colours::red, juce::Colours::white);
    }
    xshowIndicator(C_samplingRateErrorLabel, XbitSet(w, 12));

    if (XbitSet(w, 13))
        xicon(C_upgradeFailedIcon, XGUIConstant::C_warningIconImageData, XTooltips::XgetTooltip(217));
    xshowIndicator(C_upgradeFailedIcon, XbitSet(w, 13));

    // Amplifier faults share one icon whose tooltip lists every fault reported.
    static const struct { int bit; const char* line; } C_ampFaults[] = {
        { 14, "Amp DC voltage fault\n" }, { 15, "Amp over current fault\n" }, { 16, "Amp over voltage fault\n" },
        { 17, "Amp under voltage fault\n" }, { 19, "Amp over temp warning\n" },
    };
    juce::String faults;
    for (const auto& fault : C_ampFaults)
        if (XbitSet(w, fault.bit))
            faults << fault.line;
    if (faults.isNotEmpty())
        xicon(C_ampFaultIcon, XGUIConstant::C_warningIconImageData).setTooltip(faults);
    xshowIndicator(C_ampFaultIcon, faults.isNotEmpty());

    if (XbitSet(w, 22))
        xicon(C_heatInfoIcon, XGUIConstant::C_heatInfoIconImageData).setTooltip(XTooltips::XgetTooltip(231));
    xshowIndicator(C_heatInfoIcon, XbitSet(w, 22));
    if (XbitSet(w, 23))
        xicon(C_heatWarningIcon, XGUIConstant::C_heatWarningIconImageData).setTooltip(XTooltips::XgetTooltip(232));
    xshowIndicator(C_heatWarningIcon, XbitSet(w, 23));
    if (XbitSet(w, 3))
        xicon(C_heatErrorIcon, XGUIConstant::C_heatErrorIconImageData).setTooltip(XTooltips::XgetTooltip(233));
    xshowIndicator(C_heatErrorIcon, XbitSet(w, 3));

    juce::String shutdown;
    if (XbitSet(w, 18))
        shutdown << "Amp over temp fault. Shutdown!\n";
    if (XbitSet(w, 20))
        shutdown << "Amp fault shutdown\n";
    if (shutdown.isNotEmpty())
        xicon(C_ampShutdownIcon, XGUIConstant::C_errorIconImageData).setTooltip(shutdown);
    xshowIndicator(C_ampShutdownIcon, shutdown.isNotEmpty());

    // "Loading ..." while the device loads its configuration, unless loading failed: then the
    // local word's "Config. Load Error" gives way until the local word speaks again.
    const bool loading = XbitSet(w, 5) && !XbitSet(lastLocalStatusFlag, 6);
    if (loading)
    {
        auto& label = xlabel(C_configLoadLabel);
        label.setText(XLabelText::XgetText(932), juce::dontSendNotification);
        label.setTooltip(XTooltips::XgetTooltip(219));
        XsetLabelColours(label, juce::Colours::white, juce::Colours::grey);
    }
    xshowIndicator(C_configLoadLabel, loading);

    resized();
}

// ------------------------------------------------------------------------------------------------
// Local status flag word

void XNVDeviceGUIComponent::xupdateDeviceLocalStatusFlag(unsigned int word)
{
    if (word == lastLocalStatusFlag)
        return;
    lastLocalStatusFlag = word;
    const unsigned int w = lastLocalStatusFlag;

    auto* proxy = xproxy();
    const bool progress = XbitSet(w, 0) && proxy != nullptr;
    if (progress)
    {
        if (indicators[C_progressBar] == nullptr)
        {
            auto bar = std::make_unique<juce::ProgressBar>(progressValue);
            bar->setPercentageDisplay(false);
            bar->setInterceptsMouseClicks(false, false);
            indicators[C_progressBar] = std::move(bar);
        }
        xupdateProgress();
    }
    xshowIndicator(C_progressBar, progress);

    if (XbitSet(w, 6))
    {
        auto& label = xlabel(C_configLoadLabel);
        label.setText(XLabelText::XgetText(933), juce::dontSendNotification);
        label.setTooltip(XTooltips::XgetTooltip(220));
        XsetLabelColours(label, juce::Colours::red, juce::Colours::white);
    }
    xshowIndicator(C_configLoadLabel, XbitSet(w, 6));

    resized();
}

// ------------------------------------------------------------------------------------------------
// Ready status

bool XNVDeviceGUIComponent::XisInDeviceSubnet(const juce::StringArray& computerAddresses,
                                              const unsigned char* deviceAddress, const unsigned char* deviceMask)
{
    for (const auto& text : computerAddresses)
    {
        unsigned char address[4] = {};
        if (!XUtility::XconvertStringToIPAddress(text, address))
            continue;
        bool inside = true;
        for (int i = 0; i < 4 && inside; ++i)
            inside = (deviceMask[i] & (address[i] ^ deviceAddress[i])) == 0;
        if (inside)
            return true;
    }
    return false;
}

void XNVDeviceGUIComponent::XdeviceReadyStatusChangedHandler(XComponent* device, DormekDeviceReadyStatus status)
{
    const bool created = indicators[C_readyStatusLabel] == nullptr;
    auto& label = xlabel(C_readyStatusLabel);
    if (created)
    {
        label.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge, juce::Font::plain));
        label.setText(XLabelText::XgetText(784), juce::dontSendNotification);
        XsetLabelColours(label, juce::Colours::yellow, juce::Colours::black);
    }
    switch (status)
    {
        case 3:
            label.setTooltip(XTooltips::XgetTooltip(175));
            label.setText(XLabelText::XgetText(784), juce::dontSendNotification);
            XsetLabelColours(label, juce::Colours::yellow, juce::Colours::black);
            xshowIndicator(C_readyStatusLabel, true);
            break;
        case 2:
        {
            XsetLabelColours(label, juce::Colours::red, juce::Colours::white);
            bool tcpError = true;
            auto* physical = dynamic_cast<XPhysicalDevice*>(device);
            if (physical != nullptr && physical->proxy != nullptr)
            {
                juce::StringArray computer;
                XUtility::XgetSystemFilteredIPAddressList(computer);
                const auto address = physical->proxy->XgetDeviceIPAddress();
                const auto mask = physical->proxy->XgetDeviceSubnetMaskAddress();
                tcpError = XisInDeviceSubnet(computer, address.data(), mask.data());
            }
            label.setText(XLabelText::XgetText(tcpError ? 782 : 785), juce::dontSendNotification);
            label.setTooltip(XTooltips::XgetTooltip(tcpError ? 174 : 176));
            xshowIndicator(C_readyStatusLabel, true);
            break;
        }
        case 0:
        case 1:
            xshowIndicator(C_readyStatusLabel, false);
            break;
        default:
            xshowIndicator(C_readyStatusLabel, true);
            break;
    }
    resized();
}
