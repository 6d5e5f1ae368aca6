#include "app/PokanaConfigConfirmScreen.h"
#include "app/PokanaTouchLook.h"
#include "core/XLabelText.h"

PokanaConfigConfirmScreen::PokanaConfigConfirmScreen()
{
    okButton.setButtonText(XLabelText::XgetText(943));
    cancelButton.setButtonText(XLabelText::XgetText(944));
    PokanaTouchLook::XapplyTouchLook(okButton);
    PokanaTouchLook::XapplyTouchLook(cancelButton);
    okButton.addListener(this);
    cancelButton.addListener(this);

    passwordEditor.setMultiLine(false);
    passwordEditor.setPasswordCharacter((juce::juce_wchar) 0x2022);
    passwordEditor.setFont(juce::Font(28.0f));
    passwordEditor.setJustification(juce::Justification::centredBottom);
    PokanaTouchLook::XapplyTouchLook(passwordEditor);
    passwordEditor.addListener(this);

    PokanaTouchLook::XapplyLabelLook(message, PokanaTouchLook::medium, PokanaTouchLook::C_green,
                                     juce::Justification::centred);

    addAndMakeVisible(message);
    addAndMakeVisible(passwordEditor);
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    passwordEditor.setVisible(passwordMode);
}

PokanaConfigConfirmScreen::~PokanaConfigConfirmScreen()
{
    passwordEditor.removeListener(this);
}

void PokanaConfigConfirmScreen::paint(juce::Graphics& g)
{
    if (backgroundFill)
        g.fillAll(backgroundColour);
}

void PokanaConfigConfirmScreen::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool landscape = w > h;
    const int wide = landscape ? 13 * w / 20 : w;
    const int c = juce::jmin((int) (0.9 * wide), 350);
    const int x = (wide - c) / 2;
    const int y0 = (int) (0.25 * h);
    message.setBounds(x, y0, c, 25);
    int y = y0;
    if (passwordMode)
    {
        passwordEditor.setBounds(x, y0 + 40, c, 40);
        y = y0 + 40;
    }
    if (landscape)
    {
        const int right = 7 * w / 20;
        const int b = (int) (0.9 * right);
        const int bx = (right - b) / 2 + 13 * w / 20;
        okButton.setBounds(bx, y, b, 55);
        cancelButton.setBounds(bx, y + 65, b, 55);
    }
    else
    {
        const int by = (int) (0.7 * h);
        okButton.setBounds(x, by, 168, 55);
        cancelButton.setBounds(x + 182, by, 168, 55);
    }
}

void PokanaConfigConfirmScreen::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
        xreportAction(XSCREEN_ACTION_CONFIRM);
    else if (button == &cancelButton)
        xreportAction(XSCREEN_ACTION_CANCEL);
}

void PokanaConfigConfirmScreen::textEditorTextChanged(juce::TextEditor&)
{
}

void PokanaConfigConfirmScreen::textEditorReturnKeyPressed(juce::TextEditor&)
{
    xreportAction(XSCREEN_ACTION_CONFIRM);
}

void PokanaConfigConfirmScreen::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    xreportAction(XSCREEN_ACTION_CANCEL);
}

void PokanaConfigConfirmScreen::textEditorFocusLost(juce::TextEditor&)
{
}

void PokanaConfigConfirmScreen::XpresentMessage(const juce::String& text)
{
    passwordMode = true;
    message.setText(text, juce::dontSendNotification);
    passwordEditor.clear();
    passwordEditor.setVisible(passwordMode);
    resized();
}
