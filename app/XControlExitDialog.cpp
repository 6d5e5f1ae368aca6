#include "app/XControlExitDialog.h"
#include "core/XLiteral.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"

std::unique_ptr<XControlExitDialog> XControlExitDialog::C_Singleton;

XControlExitDialog* XControlExitDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton.reset(new XControlExitDialog());
    return C_Singleton.get();
}

void XControlExitDialog::XdeleteInstance()
{
    C_Singleton.reset();
}

XControlExitDialog::XControlExitDialog()
{
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    messageLabel.setFont(juce::Font((float) (int) XLookAndFeel::C_fontSizeTitle));
    messageLabel.setText(XLiteral::XgetText(17), juce::dontSendNotification);
    messageLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(messageLabel);
    buttons.XaddTo(*this, this);
    setSize(480, 260);
}

void XControlExitDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XControlExitDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    messageLabel.setBounds(0, h / 2, w, 30);
    buttons.XplaceIn(w, h);
}

void XControlExitDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.okButton)
        XreportDialogResult(*this, 0);
    else if (button == &buttons.cancelButton)
        XreportDialogResult(*this, 1);
}
