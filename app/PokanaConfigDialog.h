#pragma once
// The installer's local settings dialog of the touch panel: a basic settings screen, an advanced
// settings screen and a help screen for one advanced setting. OK writes the chosen values into the
// settings and saves the settings file, then reports 1; Cancel stores nothing and reports 0. The
// owner fills it from the settings (XloadDialogData) before each showing. One instance for the
// run; message thread only.

#include "app/PokanaConfigScreens.h"
#include "gui/toolkit/XScrollWindow.h"

class PokanaConfigDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    PokanaConfigDialog();
    ~PokanaConfigDialog() override;

    /** The instance, built on first use. */
    static PokanaConfigDialog* XgetInstance();
    static void XdeleteInstance();

    /** Fills both settings screens from the settings and the own identity: language, device name,
        the computer's addresses with the last-used one (added when missing), the MAC address and
        the four advanced rows (a value no item maps keeps the row's previous selection). */
    void XloadDialogData();

    /** Actions 8 to 11 open the help of one advanced setting, 12 leaves the help screen. */
    void XdialogScreenActionHandler(DormekDialogScreenAction action) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    /** With showSettings the current settings screen and its buttons, with showHelp the help
        screen; the third flag has no effect. */
    void XshowScreens(bool showSettings, bool showHelp, bool unused);

    /** 0 basic, 1 advanced, 2 help. */
    int screenIndex = 0;
    juce::Label notice;
    juce::TextButton basicButton;
    juce::TextButton advancedButton;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    bool basicShown = true;

    static PokanaConfigDialog* C_Singleton;
    /** Owned by the dialog. */
    static XScrollWindow* C_configScroll;
    static PokanaConfigScreen* C_configScreen;
    static XScrollWindow* C_configAdvanceScroll;
    static PokanaConfigAdvanceScreen* C_configAdvanceScreen;
    static PokanaConfigHelpScreen* C_helpScreen;

private:
    /** Shows the basic (true) or the advanced screen with its button, then lays out. */
    void xswitchTo(bool basic);
    /** Writes the screens' choices into the settings and saves them; false when the settings file
        could not be saved (the choices still hold for this run). */
    bool xstoreSettings();
};
