#pragma once
// The About dialog of the touch panel: a black screen with the logo area, the application version
// and "OK" (reports 0). One instance for the run; message thread only.

#include "app/PokanaBaseScreen.h"

class PokanaAboutScreen : public PokanaBaseScreen
{
public:
    PokanaAboutScreen();
    ~PokanaAboutScreen() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** "OK" reports action 0. */
    void buttonClicked(juce::Button* button) override;

    juce::TextButton okButton;
    juce::Rectangle<int> logoArea;
    juce::Rectangle<int> okArea;
    juce::Rectangle<int> versionArea { 0, 0, 350, 25 };
};

class PokanaAboutDialog : public XBaseDialog, public juce::Component
{
public:
    static PokanaAboutDialog* XgetInstance();
    static void XdeleteInstance();
    ~PokanaAboutDialog() override;

    /** Action 0 reports 0; others are ignored. */
    void XdialogScreenActionHandler(DormekDialogScreenAction action) override;
    void resized() override;

    static PokanaAboutDialog* C_Singleton;
    /** Owned by the dialog. */
    static PokanaAboutScreen* C_aboutScreen;

private:
    PokanaAboutDialog();
};
