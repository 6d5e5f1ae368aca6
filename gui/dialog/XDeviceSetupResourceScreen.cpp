#include "gui/dialog/XDeviceSetupResourceScreen.h"

#include "core/XLabelText.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "proxy/XKaltorDSPDeviceProxy.h"

XDeviceSetupResourceScreen::XDeviceSetupResourceScreen()
{
    for (auto* label : { &temperature, &dspErrors, &dataCore1, &dataCore2, &programCore1, &programCore2,
                         &externalCore1, &externalCore2 })
    {
        label->setText("0", juce::dontSendNotification);
        label->setColour(juce::Label::backgroundColourId, XGUIConstant::C_fieldDisabledColour);
        label->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(label);
    }
}

XDeviceSetupResourceScreen::~XDeviceSetupResourceScreen()
{
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupResourceScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    resourceFigures = dynamic_cast<XKaltorDSPPhysicalDevice*>(device) != nullptr;
    if (resourceFigures)
    {
        // The figures come back later, as the device's status-flag notification.
        auto* dspProxy = dynamic_cast<XKaltorDSPDeviceProxy*>(device->proxy);
        if (dspProxy != nullptr && dspProxy->XisProxyOnline())
            dspProxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_RESOURCE_USAGE);
        xshowLabels(true);
        xupdateResourceUsage();
    }
    else
        xshowLabels(false);
    setBounds(0, 0, getWidth(), C_height);
    resized();
    repaint();
}

void XDeviceSetupResourceScreen::XdeActivateScreen()
{
    XDeviceSetupScreen::XdeActivateScreen();
}

void XDeviceSetupResourceScreen::XdeviceStatusFlagChangedHandler(XComponent*)
{
    if (resourceFigures)
        xupdateResourceUsage();
    repaint();
}

void XDeviceSetupResourceScreen::xshowLabels(bool shown)
{
    for (auto* label : { &temperature, &dspErrors, &dataCore1, &dataCore2, &programCore1, &programCore2,
                         &externalCore1, &externalCore2 })
        label->setVisible(shown);
}

void XDeviceSetupResourceScreen::xupdateResourceUsage()
{
    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(boundDevice) == nullptr)
        return;
    int32_t figures[8] = {}; // the record's order: data 1, 2, program 1, 2, external 1, 2, temperature, errors
    // Read in place under the record's lock: a copy of the record leaves the error count behind.
    if (auto* dspProxy = dynamic_cast<XKaltorDSPDeviceProxy*>(boundDevice->proxy))
        dspProxy->XchangeDeviceID([&figures](XDeviceID& record) {
            if (auto* kaltor = dynamic_cast<XKaltorDeviceID*>(&record))
                std::copy(kaltor->resources, kaltor->resources + 8, figures);
            return false;
        });
    // Plain decimal texts of what the device reported, a negative temperature included.
    temperature.setText(juce::String(figures[6]) + "C", juce::dontSendNotification);
    dspErrors.setText(juce::String(figures[7]), juce::dontSendNotification);
    programCore1.setText(juce::String(figures[2]), juce::dontSendNotification);
    programCore2.setText(juce::String(figures[3]), juce::dontSendNotification);
    dataCore1.setText(juce::String(figures[0]), juce::dontSendNotification);
    dataCore2.setText(juce::String(figures[1]), juce::dontSendNotification);
    externalCore1.setText(juce::String(figures[4]), juce::dontSendNotification);
    externalCore2.setText(juce::String(figures[5]), juce::dontSendNotification);
}

void XDeviceSetupResourceScreen::resized()
{
    if (!resourceFigures)
        return;
    const int m = XcoreTwoColumn(getWidth());
    temperature.setBounds(245, 30, 100, 18);
    dspErrors.setBounds(245, 95, 100, 18);
    dataCore1.setBounds(245, 185, 100, 18);
    dataCore2.setBounds(m, 185, 100, 18);
    programCore1.setBounds(245, 210, 100, 18);
    programCore2.setBounds(m, 210, 100, 18);
    externalCore1.setBounds(245, 235, 100, 18);
    externalCore2.setBounds(m, 235, 100, 18);
}

void XDeviceSetupResourceScreen::paint(juce::Graphics& g)
{
    g.setColour(XGUIConstant::C_dialogScreenBackgroundColour);
    g.fillRect(g.getClipBounds());
    const auto left = juce::Justification::centredLeft;
    if (!resourceFigures)
    {
        g.setColour(juce::Colours::red);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.drawText(XLabelText::XgetText(807), 55, 22, 400, 15, left, true);
        return;
    }
    const int w = getWidth(), m = XcoreTwoColumn(w);
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(50.0f, 10.0f, (float) (w - 100), 55.0f, 5.0f, 1.0f);
    g.drawRoundedRectangle(50.0f, 75.0f, (float) (w - 100), 55.0f, 5.0f, 1.0f);
    g.drawRoundedRectangle(50.0f, 140.0f, (float) (w - 100), 130.0f, 5.0f, 1.0f);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.drawText(XLabelText::XgetText(802), 55, 10, 400, 15, left, true);
    g.drawText(XLabelText::XgetText(803), 55, 75, 400, 15, left, true);
    g.drawText(XLabelText::XgetText(102), 55, 140, 400, 15, left, true);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.drawText(XLabelText::XgetText(797), 75, 30, 120, 20, left, true);
    g.drawText(XLabelText::XgetText(801), 75, 95, 120, 20, left, true);
    g.drawText("Core 1", 245, 160, 120, 20, left, true);
    g.drawText("Core 2", m, 160, 120, 20, left, true);
    g.drawText(XLabelText::XgetText(798), 75, 185, 120, 20, left, true);
    g.drawText(XLabelText::XgetText(799), 75, 210, 120, 20, left, true);
    g.drawText(XLabelText::XgetText(800), 75, 235, 120, 20, left, true);
}
