#include "app/PokanaAboutDialog.h"
#include "app/PokanaTouchLook.h"
#include "core/XLabelText.h"
#include "core/XSystemSetting.h"

PokanaAboutScreen::PokanaAboutScreen()
{
    PokanaTouchLook::XapplyTouchLook(okButton);
    okButton.setButtonText(XLabelText::XgetText(943));
    okButton.addListener(this);
    addAndMakeVisible(okButton);
}

PokanaAboutScreen::~PokanaAboutScreen() = default;

void PokanaAboutScreen::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    if (pictures[C_topImage].isValid())
        g.drawImage(pictures[C_topImage], logoArea.toFloat());
    g.setColour(juce::Colours::silver);
    g.setFont(juce::Font(15.0f));
    g.drawText("V " + XSystemSetting::C_Singleton.softwareVersion, versionArea, juce::Justification::centredTop,
               true);
}

void PokanaAboutScreen::resized()
{
    const int w = getWidth(), h = getHeight();
    if (h < w)
    {
        const int left = w * 13 / 20, right = w * 7 / 20;
        const int m = (int) (0.268 * left);
        const int lh = m * 123 / 527;
        const int u0 = h - lh - 260;
        const int v = u0 > 111 ? 15 : u0 / 7;
        const int y0 = (u0 - 5 * v) / 2;
        logoArea = { (left - m) / 2, y0, m, lh };
        versionArea = { (left - 350) / 2, lh + 5 * v + y0 + 235, 350, 25 };
        const int t = (int) (right * 0.8);
        okArea = { left + (right - t) / 2, (h - 55) / 2, t, 55 };
    }
    else
    {
        const int m = (int) (0.468 * w);
        const int lh = m * 123 / 527;
        const int r = h - lh - 290;
        const int t = r > 216 ? 30 : r / 7;
        const int y0 = (r - 5 * t) / 2;
        logoArea = { (w - m) / 2, y0, m, lh };
        versionArea = { (w - 350) / 2, h - (r - 5 * t) / 4, 350, 25 };
        const int bw = (int) (0.8 * w);
        okArea = { (w - bw) / 2, lh + 5 * t + y0 + 235, bw, 55 };
    }
    okButton.setBounds(okArea);
}

void PokanaAboutScreen::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
        xreportAction(XSCREEN_ACTION_APPLY);
}

PokanaAboutDialog* PokanaAboutDialog::C_Singleton = nullptr;
PokanaAboutScreen* PokanaAboutDialog::C_aboutScreen = nullptr;

PokanaAboutDialog* PokanaAboutDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new PokanaAboutDialog();
    return C_Singleton;
}

void PokanaAboutDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

PokanaAboutDialog::PokanaAboutDialog()
{
    C_aboutScreen = new PokanaAboutScreen();
    C_aboutScreen->XaddScreenListener(this);
    addAndMakeVisible(C_aboutScreen);
    setSize(250, 300);
}

PokanaAboutDialog::~PokanaAboutDialog()
{
    delete C_aboutScreen;
    C_aboutScreen = nullptr;
}

void PokanaAboutDialog::XdialogScreenActionHandler(DormekDialogScreenAction action)
{
    if (action == XSCREEN_ACTION_APPLY)
        XreportDialogResult(*this, 0);
}

void PokanaAboutDialog::resized()
{
    if (C_aboutScreen != nullptr)
        C_aboutScreen->setBounds(getLocalBounds());
}
