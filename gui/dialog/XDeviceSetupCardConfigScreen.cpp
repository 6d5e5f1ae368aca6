#include "gui/dialog/XDeviceSetupCardConfigScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XDefinitionLibraryManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorDeviceProxy.h"

namespace
{
/** The model's definition kept by a Kaltor family proxy; null otherwise. */
XKaltorDeviceDefinition* xdefinitionOf(XPhysicalDevice* device)
{
    auto* kaltor = device != nullptr ? dynamic_cast<XKaltorDeviceProxy*>(device->proxy) : nullptr;
    return kaltor != nullptr ? kaltor->XgetDeviceDefinitionCache() : nullptr;
}

/** A copy of the proxy's record when it is a Kaltor one; null otherwise. */
std::unique_ptr<XKaltorDeviceID> xrecordOf(XPhysicalDevice* device)
{
    if (device == nullptr || device->proxy == nullptr)
        return nullptr;
    auto record = device->proxy->XcopyDeviceID();
    if (dynamic_cast<XKaltorDeviceID*>(record.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<XKaltorDeviceID>(static_cast<XKaltorDeviceID*>(record.release()));
}

/** The name of the option card with that definition ID; empty when the ID names no card. */
juce::String xcardName(int definitionID)
{
    if (definitionID <= 0)
        return {};
    auto* board = dynamic_cast<XIOBoardDefinition*>(
        XDefinitionLibraryManager::C_Singleton.XgetDefinition((unsigned int) definitionID));
    return board != nullptr ? board->description : juce::String();
}

void xshowCard(juce::TextEditor& field, const juce::String& text)
{
    const bool card = text.isNotEmpty();
    field.setText(card ? text : XLabelText::XgetText(676), true);
    field.setEnabled(false);
    field.setColour(juce::TextEditor::backgroundColourId,
                    card ? XGUIConstant::C_fieldDisabledColour : XGUIConstant::C_fieldEnabledColour);
}
} // namespace

XDeviceSetupCardConfigScreen::XDeviceSetupCardConfigScreen()
{
    for (auto& field : slotFields)
        field.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    danteField.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    for (int rate = 0; rate < 3; ++rate)
        samplingRateBox.addItem(XSystemSetting::C_samplingRateName[rate], rate + 1);
    samplingRateBox.addListener(this);
}

XDeviceSetupCardConfigScreen::~XDeviceSetupCardConfigScreen()
{
    samplingRateBox.removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupCardConfigScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    xupdateCardDescription();
}

void XDeviceSetupCardConfigScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    xupdateCardDescription();
}

void XDeviceSetupCardConfigScreen::xupdateCardDescription()
{
    slotCount = 0;
    optionsShown = ioCardsShown = danteShown = false;
    optionsTop = optionsHeight = ioCardTop = ioCardHeight = danteTop = danteHeight = 0;
    int y = 10;
    auto* dsp = dynamic_cast<XKaltorDSPPhysicalDevice*>(boundDevice);
    auto* definition = xdefinitionOf(boundDevice);
    if (dynamic_cast<XKaltorPhysicalDevice*>(boundDevice) != nullptr)
    {
        if (dsp != nullptr)
        {
            optionsShown = true;
            optionsTop = 10;
            optionsHeight = 55;
            y = 75;
        }
        if (definition != nullptr && definition->ioCardConfigurable)
        {
            // The model's slot count comes with the device; the screen and the record have 24.
            slotCount = juce::jlimit(0, C_slotFieldCount, definition->ioCardMax);
            if (slotCount > 0)
            {
                ioCardsShown = true;
                ioCardTop = y;
                ioCardHeight = 25 * slotCount + 50;
                y += 25 * slotCount + 60;
            }
        }
        if (definition != nullptr && definition->danteOptionAvailable)
        {
            danteShown = true;
            danteTop = y;
            danteHeight = 55;
            y += 65;
        }
    }

    const auto record = xrecordOf(boundDevice);
    for (int i = 0; i < C_slotFieldCount; ++i)
    {
        auto& field = slotFields[i];
        juce::String text;
        if (i < slotCount && record != nullptr)
        {
            // Record index 0 is the Dante option card; slot i is index i + 1.
            text = xcardName(record->cardIDs[i + 1]);
            const juce::String& version = record->versions[i + 1];
            if (text.isNotEmpty() && version.isNotEmpty())
                text << " ( Version: " << version << ")";
        }
        xshowCard(field, text);
        if (i < slotCount)
            addAndMakeVisible(field);
        else
            removeChildComponent(&field);
    }

    xshowCard(danteField, danteShown && record != nullptr ? xcardName(record->cardIDs[0]) : juce::String());
    if (danteShown)
        addAndMakeVisible(danteField);
    else
        removeChildComponent(&danteField);

    if (optionsShown && dsp != nullptr)
    {
        addAndMakeVisible(samplingRateBox);
        for (int rate = 0; rate < 3; ++rate)
            samplingRateBox.setItemEnabled(rate + 1, false);
        const bool rateList = dynamic_cast<XKaltorDSPDeviceProxy*>(dsp->proxy) != nullptr && definition != nullptr;
        const auto& rates = rateList ? definition->XgetSamplingRates() : XKaltorDeviceDefinition::C_emptySamplingArray;
        for (auto rate : rates)
            if (rate >= 0 && rate < 3)
                samplingRateBox.setItemEnabled(rate + 1, true);
        samplingRateBox.setSelectedId(record != nullptr ? record->samplingRate + 1 : 1, juce::dontSendNotification);
        samplingRateBox.setEnabled(XisDeviceOnline(dsp));
    }
    else
        removeChildComponent(&samplingRateBox);

    const bool anyGroup = optionsShown || ioCardsShown || danteShown;
    setBounds(0, 0, getWidth(), anyGroup ? y : 45);
    resized();
    repaint();
}

void XDeviceSetupCardConfigScreen::resized()
{
    const int fieldWidth = getWidth() - 265;
    if (optionsShown)
        samplingRateBox.setBounds(195, optionsTop + 25, fieldWidth, 20);
    if (ioCardsShown)
        for (int i = 0; i < slotCount; ++i)
            slotFields[i].setBounds(195, ioCardTop + 45 + 25 * i, fieldWidth, 20);
    if (danteShown)
        danteField.setBounds(195, danteTop + 25, fieldWidth, 20);
}

void XDeviceSetupCardConfigScreen::paint(juce::Graphics& g)
{
    g.setColour(XGUIConstant::C_dialogScreenBackgroundColour);
    g.fillRect(g.getClipBounds());
    const auto left = juce::Justification::centredLeft;
    auto* definition = xdefinitionOf(boundDevice);
    const bool groups = dynamic_cast<XKaltorPhysicalDevice*>(boundDevice) != nullptr
                        && ((definition != nullptr && (definition->ioCardConfigurable || definition->danteOptionAvailable))
                            || optionsShown);
    if (!groups)
    {
        g.setColour(juce::Colours::red);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.drawText(XLabelText::XgetText(677), 55, 22, 400, 15, left, true);
        return;
    }
    const int w = getWidth();
    const auto group = [&](bool shown, int top, int height, int title) {
        if (!shown)
            return;
        g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
        g.drawRoundedRectangle(50.0f, (float) top, (float) (w - 100), (float) height, 5.0f, 1.0f);
        g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
        g.setFont(XLookAndFeel::C_fontSizeMedium);
        g.drawText(XLabelText::XgetText(title), 55, top + 2, 400, 15, left, true);
        g.setColour(XGUIConstant::C_dialogScreenTextColour);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
    };
    group(optionsShown, optionsTop, optionsHeight, 816);
    if (optionsShown)
        g.drawText(XLabelText::XgetText(200), 75, optionsTop + 25, 120, 20, left, true);
    group(ioCardsShown, ioCardTop, ioCardHeight, 337);
    if (ioCardsShown)
        for (int n = 1; n <= slotCount; ++n)
            g.drawText(XLabelText::XgetText(338) + juce::String(n), 75, ioCardTop + 45 + 25 * (n - 1), 120, 20, left, true);
    group(danteShown, danteTop, danteHeight, 657);
    if (danteShown)
        g.drawText(XLabelText::XgetText(657), 75, danteTop + 25, 120, 20, left, true);
}

void XDeviceSetupCardConfigScreen::xrestoreRate(int current)
{
    samplingRateBox.setSelectedId(current + 1, juce::dontSendNotification);
}

void XDeviceSetupCardConfigScreen::comboBoxChanged(juce::ComboBox* box)
{
    auto* dsp = dynamic_cast<XKaltorDSPPhysicalDevice*>(boundDevice);
    if (box != &samplingRateBox || dsp == nullptr || !XisDeviceOnline(dsp))
        return;
    const int current = (int) dsp->XgetPhysicalDeviceSamplingRate();
    const int chosen = samplingRateBox.getSelectedId() - 1;
    if (chosen < 0 || chosen > 2 || chosen == current)
        return;
    if (chosen == DORMEK_SAMPLING_RATE_192K && dsp->XhasDanteOptionCardInstalled())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(400));
        xrestoreRate(current);
        return;
    }
    XMessageBoxContent question;
    question.icon = XMessageBoxContent::C_questionIcon;
    question.title = XLabelText::XgetText(85);
    question.message = XLiteral::XgetText(371);
    question.firstButton = XLabelText::XgetText(81);
    question.secondButton = XLabelText::XgetText(80);
    if (XMessageBox::XgetPresenter().XpresentModal(question))
        dsp->XsetDeviceSamplingRate((DormekDSPSamplingRate) chosen);
    else
        xrestoreRate(current);
}
