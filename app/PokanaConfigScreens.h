#pragma once
// The three screens of the configuration dialog: the basic settings (language, device name,
// network address, MAC address), the advanced settings (four rows of a caption, a help button and
// a list) and the help screen that explains one advanced setting. Owned by the dialog; message
// thread only.

#include "app/PokanaBaseScreen.h"

class PokanaConfigScreen : public PokanaBaseScreen, public juce::Slider::Listener
{
public:
    PokanaConfigScreen();
    ~PokanaConfigScreen() override;

    void resized() override;
    /** Two + two rows by the row rule; sets the screen's height. */
    void xrepositionScreenElement(int height, int reserved, int& below) override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;

    int screenWidth = 480, screenHeight = 260;
    juce::Label languageCaption, deviceNameCaption, ipCaption, macCaption;
    juce::ComboBox languageList;
    juce::Label deviceName;
    juce::ComboBox ipList;
    juce::Label macAddress;
};

class PokanaConfigAdvanceScreen : public PokanaBaseScreen
{
public:
    PokanaConfigAdvanceScreen();
    ~PokanaConfigAdvanceScreen() override;

    void resized() override;
    /** Zero + four rows by the row rule; sets the screen's height. */
    void xrepositionScreenElement(int height, int reserved, int& below) override;
    /** A row's help button reports that row's help action. */
    void buttonClicked(juce::Button* button) override;

    /** The rows in screen order: offline detection, read mode, re-sync, polling. */
    static constexpr int C_rowCount = 4;
    juce::Label captions[C_rowCount];
    juce::ImageButton helpButtons[C_rowCount];
    juce::ComboBox lists[C_rowCount];
    static constexpr int C_offlineRow = 0, C_readModeRow = 1, C_resyncRow = 2, C_pollingRow = 3;

    // Data: label-table entries of the list items, and the seconds behind them (by item ID − 1).
    static const juce::uint32 C_offlineToranceName[3];
    static const juce::uint32 C_fullReadDesc[2];
    static const juce::uint32 C_periodic3rdPartyDataSyncName[7];
    static const int C_offlineToranceTime[3];
    static const int C_periodic3rdPartyDataSyncTime[7];
    /** Per row: the caption's label-table entry and the action its help button reports. */
    static const int C_rowCaption[C_rowCount];
    static const DormekDialogScreenAction C_rowHelpAction[C_rowCount];

    int screenWidth = 480, screenHeight = 260;
};

class PokanaConfigHelpScreen : public PokanaBaseScreen
{
public:
    PokanaConfigHelpScreen();
    ~PokanaConfigHelpScreen() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Four + zero rows by the row rule; sets the screen's height. */
    void xrepositionScreenElement(int height, int reserved, int& below) override;
    /** "OK" reports action 12. */
    void buttonClicked(juce::Button* button) override;

    int screenWidth = 480, screenHeight = 260;
    juce::Label title;
    juce::Label text;
    juce::TextButton okButton;

private:
    /** The column (x, width) of the screen's present size. */
    void xcolumn(int& x, int& c) const;
};
