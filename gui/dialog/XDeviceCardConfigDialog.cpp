#include "gui/dialog/XDeviceCardConfigDialog.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XCardConnectivityComponent.h"
#include "model/component/XMessageBox.h"
#include "model/device/XKaltorBaseDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XKaltorDeviceDefinition.h"

namespace
{
/** Label entries of the dialog. */
constexpr int C_okLabel = 79;
constexpr int C_cardGroupLabel = 337;
constexpr int C_cardSlotLabel = 338;
constexpr int C_danteLabel = 657;
constexpr int C_noOptionsLabel = 677;
constexpr int C_systemGroupLabel = 717;
constexpr int C_schedulerLabel = 719;
constexpr int C_controllerLabel = 720;
/** Message entries of the three texts. */
constexpr int C_introductionMessage = 346;
constexpr int C_schedulerMessage = 347;
constexpr int C_controllerMessage = 348;
/** Where the rows and boxes of a group sit. */
constexpr int C_boxLeft = 195;
constexpr int C_rowStep = 25;
constexpr int C_controllerOffset = 100;

void xstyleText(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centredTop);
    label.setColour(juce::Label::textColourId, juce::Colours::black);
    label.setFont(XLookAndFeel::C_fontSizeLarge);
}

void xprepareOnOffBox(XStringComboBox& box, int row)
{
    box.propertyID = row;
    box.XsetEnable(true);
    box.XgetComboBox().setColour(juce::ComboBox::backgroundColourId, XPropertyInputBox::C_enabledBackgroundColour);
    box.multiple = false;
    box.sameValue = true;
    box.XsetOptions({ XLabelText::XgetText(XKaltorDSPDevice::C_disableLabel),
                      XLabelText::XgetText(XKaltorDSPDevice::C_enableAsMasterLabel) },
                    { XDeviceCardConfigScreen::C_disableItem, XDeviceCardConfigScreen::C_enableItem });
}
} // namespace

// ------------------------------------------------------------------------------------- screen

XDeviceCardConfigScreen::XDeviceCardConfigScreen()
{
    xstyleText(introductionText, XLiteral::XgetText(C_introductionMessage));
    xstyleText(schedulerText, XLiteral::XgetText(C_schedulerMessage));
    xstyleText(controllerText, XLiteral::XgetText(C_controllerMessage));
    addAndMakeVisible(introductionText);
    addAndMakeVisible(schedulerText);
    addAndMakeVisible(controllerText);
    xprepareOnOffBox(schedulerBox, C_schedulerRow);
    xprepareOnOffBox(controllerBox, C_controllerRow);
}

XDeviceCardConfigScreen::~XDeviceCardConfigScreen() = default;

int XDeviceCardConfigScreen::XgetShownSlotCount() const
{
    return juce::jlimit(0, C_slotBoxCount, slotCount);
}

int XDeviceCardConfigScreen::XgetRateIndex() const
{
    const int rate = device != nullptr ? device->XgetComponentSamplingRate() : 0;
    return rate >= 0 && rate < XCardBasedDeviceDefinition::C_rateCount ? rate : 0;
}

void XDeviceCardConfigScreen::xselectCard(XStringComboBox& box, const juce::StringArray& cardNames,
                                          const juce::StringArray& texts, const juce::String& cardName)
{
    // Names are compared exactly and only ever used to pick an option.
    const int k = cardNames.indexOf(cardName);
    if (k < 0 || k >= texts.size())
        return;
    juce::String text = texts[k];
    box.XsetValue(text);
}

void XDeviceCardConfigScreen::XupdateCardSelection()
{
    if (device == nullptr)
        return;
    const auto rate = (DormekDSPSamplingRate) XgetRateIndex();
    if (definition == nullptr)
        return;
    if (definition->ioCardConfigurable && slotCount >= 1)
        for (int s = 0; s < XgetShownSlotCount(); ++s)
        {
            const auto& options = definition->XgetSlotCardOptions(s, rate);
            xselectCard(slotBoxes[s], options.cardNames, options.optionTexts, device->cardNames[s]);
        }
    if (definition->danteOptionAvailable)
    {
        const auto& options = definition->XgetDanteCardOptions(rate);
        xselectCard(danteBox, options.cardNames, options.optionTexts, device->danteOptionName);
    }
    if (auto* dsp = dynamic_cast<XKaltorDSPDevice*>(device))
    {
        const auto onOff = [](bool on) {
            return XLabelText::XgetText(on ? XKaltorDSPDevice::C_enableAsMasterLabel : XKaltorDSPDevice::C_disableLabel);
        };
        juce::String scheduler = onOff(dsp->XhasProjectOption(XKaltorDSPDevice::C_schedulerOption));
        juce::String controller = onOff(dsp->XhasProjectOption(XKaltorDSPDevice::C_controllerOption));
        schedulerBox.XsetValue(scheduler);
        controllerBox.XsetValue(controller);
    }
}

void XDeviceCardConfigScreen::XpropertyDataChangedHandler(int propertyID, juce::var& value)
{
    if (device != nullptr)
    {
        if (propertyID >= C_firstSlotRow && propertyID <= C_lastSlotRow)
        {
            juce::String message;
            if (device->XvalidateCardSlotChange(propertyID - C_firstSlotRow, value.toString(), message))
                device->XupdatePropertyAttributes((DormekPropertyID) propertyID, value);
            else
                XMessageBox::XshowWarningMessage(message); // the answer changes nothing
        }
        else
        {
            device->XupdatePropertyAttributes((DormekPropertyID) propertyID, value);
        }
    }
    XupdateCardSelection();
}

void XDeviceCardConfigScreen::xpaintRow(juce::Graphics& g, const juce::String& text, int y)
{
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    g.drawText(text, 75, y, 120, 20, juce::Justification::centredLeft, true);
}

void XDeviceCardConfigScreen::paint(juce::Graphics& g)
{
    g.setColour(XGUIConstant::C_dialogScreenBackgroundColour);
    g.fillRect(g.getClipBounds());
    const int w = getWidth();
    const bool groups = definition != nullptr && dynamic_cast<XKaltorBaseDevice*>(device) != nullptr
                        && (definition->ioCardConfigurable || definition->danteOptionAvailable);
    if (!groups)
    {
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.setColour(juce::Colours::red);
        g.drawText(XLabelText::XgetText(C_noOptionsLabel), 55, 22, 400, 15, juce::Justification::centredLeft, true);
        return;
    }
    const auto group = [&](int top, int height, int title) {
        g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
        g.drawRoundedRectangle(50.0f, (float) top, (float) (w - 100), (float) height, 5.0f, 1.0f);
        g.setFont(XLookAndFeel::C_fontSizeMedium);
        g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
        g.drawText(XLabelText::XgetText(title), 55, top + 2, 400, 15, juce::Justification::centredLeft, true);
    };
    if (ioCardGroupShown)
    {
        group(ioCardTop, ioCardHeight, C_cardGroupLabel);
        for (int n = 1; n <= XgetShownSlotCount(); ++n)
            xpaintRow(g, XLabelText::XgetText(C_cardSlotLabel) + juce::String(n), ioCardTop + C_rowStep * n);
    }
    if (danteGroupShown)
    {
        group(danteTop, danteHeight, C_danteLabel);
        xpaintRow(g, XLabelText::XgetText(C_danteLabel), danteTop + C_rowStep);
    }
    if (systemGroupShown)
    {
        group(systemTop, systemHeight, C_systemGroupLabel);
        if (definition->scheduler)
            xpaintRow(g, XLabelText::XgetText(C_schedulerLabel), systemTop + C_rowStep);
        if (definition->controller)
            xpaintRow(g, XLabelText::XgetText(C_controllerLabel), systemTop + C_controllerOffset);
    }
}

void XDeviceCardConfigScreen::resized()
{
    const int w = getWidth();
    introductionText.setBounds(20, 10, w - 40, 70);
    if (ioCardGroupShown)
        for (int s = 0; s < C_slotBoxCount; ++s)
            slotBoxes[s].XsetSizeAndPosition(C_boxLeft, ioCardTop + C_rowStep + C_rowStep * s, w - 265, 20);
    if (danteGroupShown)
        danteBox.XsetSizeAndPosition(C_boxLeft, danteTop + C_rowStep, w - 265, 20);
    if (systemGroupShown)
    {
        schedulerBox.XsetSizeAndPosition(C_boxLeft, systemTop + C_rowStep, w - 265, 20);
        schedulerText.setBounds(C_boxLeft, systemTop + 45, w - 265, 50);
        controllerBox.XsetSizeAndPosition(C_boxLeft, systemTop + C_controllerOffset, w - 265, 20);
        controllerText.setBounds(C_boxLeft, systemTop + 120, w - 265, 50);
    }
}

// ------------------------------------------------------------------------------------- dialog

XDeviceCardConfigDialog* XDeviceCardConfigDialog::C_Singleton = nullptr;
XDeviceCardConfigScreen* XDeviceCardConfigDialog::C_configScreen = nullptr;
XScrollWindow* XDeviceCardConfigDialog::C_configScroll = nullptr;

XDeviceCardConfigDialog* XDeviceCardConfigDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XDeviceCardConfigDialog();
    return C_Singleton;
}

void XDeviceCardConfigDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XDeviceCardConfigDialog::XDeviceCardConfigDialog()
{
    C_configScreen = new XDeviceCardConfigScreen();
    C_configScroll = new XScrollWindow();
    C_configScroll->setScrollBarsShown(true, false, true, true);
    C_configScroll->setViewedComponent(C_configScreen, false);
    addAndMakeVisible(C_configScroll);
    okButton.setButtonText(XLabelText::XgetText(C_okLabel));
    okButton.addListener(this);
    addAndMakeVisible(okButton);
    setSize(750, 760);
}

XDeviceCardConfigDialog::~XDeviceCardConfigDialog()
{
    if (C_configScroll != nullptr)
        C_configScroll->setViewedComponent(nullptr, false);
    delete C_configScreen;
    delete C_configScroll;
    C_configScreen = nullptr;
    C_configScroll = nullptr;
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XDeviceCardConfigDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XDeviceCardConfigDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    if (C_configScroll != nullptr)
        C_configScroll->setBounds(C_configScroll->getX(), C_configScroll->getY(), w, h - 40);
    if (C_configScreen != nullptr)
        C_configScreen->setBounds(C_configScreen->getX(), C_configScreen->getY(), w, C_configScreen->getHeight());
    okButton.setBounds((w - 70) / 2, h - 40, 70, 30);
}

void XDeviceCardConfigDialog::buttonClicked(juce::Button*)
{
    XreportDialogResult(*this, 0);
}
