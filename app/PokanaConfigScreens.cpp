#include "app/PokanaConfigScreens.h"
#include "app/PokanaTouchLook.h"
#include "core/XLabelText.h"

namespace
{
/** The column of the basic and advanced screens: min(0.9 w, 350) centred in w. */
void column(int w, int& x, int& c)
{
    c = juce::jmin((int) (0.9 * w), 350);
    x = (w - c) / 2;
}
} // namespace

// ------------------------------------------------------------------------------ basic screen
PokanaConfigScreen::PokanaConfigScreen()
{
    juce::Label* captions[] = { &languageCaption, &deviceNameCaption, &ipCaption, &macCaption };
    const int entries[] = { 209, 188, 210, 211 };
    for (int i = 0; i < 4; ++i)
    {
        PokanaTouchLook::XapplyLabelLook(*captions[i], PokanaTouchLook::small, PokanaTouchLook::C_green,
                                         juce::Justification::centred);
        captions[i]->setText(XLabelText::XgetText(entries[i]), juce::dontSendNotification);
        addAndMakeVisible(captions[i]);
    }
    for (auto* value : { &deviceName, &macAddress })
    {
        PokanaTouchLook::XapplyLabelLook(*value, PokanaTouchLook::large, juce::Colours::white,
                                         juce::Justification::centredTop);
        addAndMakeVisible(value);
    }
    for (auto* list : { &languageList, &ipList })
    {
        PokanaTouchLook::XapplyListLook(*list);
        addAndMakeVisible(list);
    }
    setSize(screenWidth, screenHeight);
}

PokanaConfigScreen::~PokanaConfigScreen() = default;

void PokanaConfigScreen::xrepositionScreenElement(int height, int reserved, int& below)
{
    screenHeight = xlayoutScreenHeight(height, reserved, 2, 2, 0, below);
    setSize(getWidth(), screenHeight);
}

void PokanaConfigScreen::resized()
{
    screenWidth = getWidth();
    int x = 0, c = 0;
    column(getWidth(), x, c);
    juce::Label* captions[] = { &languageCaption, &deviceNameCaption, &ipCaption, &macCaption };
    juce::Component* fields[] = { &languageList, &deviceName, &ipList, &macAddress };
    int y = topMargin;
    for (int i = 0; i < 4; ++i)
    {
        captions[i]->setBounds(x, y, c, 25);
        y += 25 + rowGap;
        fields[i]->setBounds(x, y, c, 40);
        y += 40 + groupGap;
    }
}

void PokanaConfigScreen::buttonClicked(juce::Button*)
{
}

void PokanaConfigScreen::sliderValueChanged(juce::Slider*)
{
}

// ------------------------------------------------------------------------------ advanced screen
const juce::uint32 PokanaConfigAdvanceScreen::C_offlineToranceName[3] = { 266, 267, 268 };
const juce::uint32 PokanaConfigAdvanceScreen::C_fullReadDesc[2] = { 668, 669 };
const juce::uint32 PokanaConfigAdvanceScreen::C_periodic3rdPartyDataSyncName[7] = { 269, 508, 507, 479, 270, 271, 272 };
const int PokanaConfigAdvanceScreen::C_offlineToranceTime[3] = { 3, 6, 12 };
const int PokanaConfigAdvanceScreen::C_periodic3rdPartyDataSyncTime[7] = { 0, 5, 10, 30, 60, 120, 300 };
const int PokanaConfigAdvanceScreen::C_rowCaption[C_rowCount] = { 265, 667, 273, 534 };
const DormekDialogScreenAction PokanaConfigAdvanceScreen::C_rowHelpAction[C_rowCount] = {
    XSCREEN_ACTION_HELP_OFFLINE, XSCREEN_ACTION_HELP_READ_MODE, XSCREEN_ACTION_HELP_RESYNC, XSCREEN_ACTION_HELP_POLLING
};

PokanaConfigAdvanceScreen::PokanaConfigAdvanceScreen()
{
    const auto fill = [](juce::ComboBox& list, const juce::uint32* entries, int count) {
        for (int i = 0; i < count; ++i)
            list.addItem(XLabelText::XgetText((int) entries[i]), i + 1);
    };
    fill(lists[C_offlineRow], C_offlineToranceName, 3);
    fill(lists[C_readModeRow], C_fullReadDesc, 2);
    fill(lists[C_resyncRow], C_periodic3rdPartyDataSyncName, 7);
    fill(lists[C_pollingRow], C_periodic3rdPartyDataSyncName, 7);
    for (int r = 0; r < C_rowCount; ++r)
    {
        PokanaTouchLook::XapplyLabelLook(captions[r], PokanaTouchLook::small, PokanaTouchLook::C_green,
                                         juce::Justification::centred);
        captions[r].setText(XLabelText::XgetText(C_rowCaption[r]), juce::dontSendNotification);
        PokanaTouchLook::XsetImageButtonPicture(helpButtons[r], "PokanaHelp_png");
        helpButtons[r].addListener(this);
        PokanaTouchLook::XapplyListLook(lists[r]);
        addAndMakeVisible(captions[r]);
        addAndMakeVisible(helpButtons[r]);
        addAndMakeVisible(lists[r]);
    }
    setSize(screenWidth, screenHeight);
}

PokanaConfigAdvanceScreen::~PokanaConfigAdvanceScreen() = default;

void PokanaConfigAdvanceScreen::xrepositionScreenElement(int height, int reserved, int& below)
{
    screenHeight = xlayoutScreenHeight(height, reserved, 0, 4, 0, below);
    setSize(getWidth(), screenHeight);
}

void PokanaConfigAdvanceScreen::resized()
{
    screenWidth = getWidth();
    int x = 0, c = 0;
    column(getWidth(), x, c);
    int y = topMargin;
    for (int r = 0; r < C_rowCount; ++r)
    {
        captions[r].setBounds(x + 30, y, c - 60, 25);
        helpButtons[r].setBounds(x + c - 30, y - 3, 30, 30);
        y += 25 + rowGap;
        lists[r].setBounds(x, y, c, 40);
        y += 40 + groupGap;
    }
}

void PokanaConfigAdvanceScreen::buttonClicked(juce::Button* button)
{
    for (int r = 0; r < C_rowCount; ++r)
        if (button == &helpButtons[r])
            xreportAction(C_rowHelpAction[r]);
}

// ------------------------------------------------------------------------------ help screen
PokanaConfigHelpScreen::PokanaConfigHelpScreen()
{
    PokanaTouchLook::XapplyLabelLook(title, PokanaTouchLook::small, PokanaTouchLook::C_green,
                                     juce::Justification::centred);
    PokanaTouchLook::XapplyLabelLook(text, PokanaTouchLook::medium, juce::Colours::white,
                                     juce::Justification::centred);
    PokanaTouchLook::XapplyTouchLook(okButton);
    okButton.setButtonText(XLabelText::XgetText(943));
    okButton.addListener(this);
    addAndMakeVisible(title);
    addAndMakeVisible(text);
    addAndMakeVisible(okButton);
    setSize(screenWidth, screenHeight);
}

PokanaConfigHelpScreen::~PokanaConfigHelpScreen() = default;

void PokanaConfigHelpScreen::xrepositionScreenElement(int height, int reserved, int& below)
{
    screenHeight = xlayoutScreenHeight(height, reserved, 4, 0, 0, below);
    setSize(getWidth(), screenHeight);
}

void PokanaConfigHelpScreen::xcolumn(int& x, int& c) const
{
    const int w = getWidth();
    const int wide = w > getHeight() ? 13 * w / 20 : w;
    c = juce::jmin((int) (0.9 * wide), 350);
    x = (wide - c) / 2;
}

void PokanaConfigHelpScreen::paint(juce::Graphics& g)
{
    if (backgroundFill)
        g.fillAll(backgroundColour);
    int x = 0, c = 0;
    xcolumn(x, c);
    if (pictures[C_helpImage].isValid())
        g.drawImage(pictures[C_helpImage], juce::Rectangle<float>((float) (x + c - 30), (float) (topMargin - 3), 30.0f, 30.0f));
    g.setColour(juce::Colour(0xff19cd01));
    g.drawRoundedRectangle(juce::Rectangle<float>((float) x, (float) (topMargin + rowGap + 25), (float) c, 250.0f), 10.0f,
                           2.0f);
}

void PokanaConfigHelpScreen::resized()
{
    screenWidth = getWidth();
    const int w = getWidth(), h = getHeight();
    int x = 0, c = 0;
    xcolumn(x, c);
    title.setBounds(x + 30, topMargin, c - 60, 25);
    text.setBounds(x, topMargin + rowGap + 25, c, 250);
    if (w > h)
    {
        const int right = 7 * w / 20;
        const int b = (int) (0.9 * right);
        okButton.setBounds((right - b) / 2 + 13 * w / 20, (h - 55) / 2, b, 55);
    }
    else
    {
        okButton.setBounds(x, topMargin + 2 * rowGap + 275, c, 55);
    }
}

void PokanaConfigHelpScreen::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
        xreportAction(XSCREEN_ACTION_LEAVE_HELP);
}
