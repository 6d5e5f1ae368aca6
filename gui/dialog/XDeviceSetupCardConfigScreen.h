#pragma once
// The card-configuration tab of the device setup dialog: for a Kaltor-family device the option cards
// it reports in its slots and its Dante option slot (read-only), and for a Kaltor DSP processor the
// sampling rate it runs at, which the installer may change after a warning that the device's data
// will be erased. Everything shown comes from the device's proxy (its record and the model's
// definition). Built once by its dialog; message thread only.

#include "gui/dialog/XDeviceSetupScreen.h"

class XDeviceSetupCardConfigScreen : public XDeviceSetupScreen, public juce::ComboBox::Listener
{
public:
    XDeviceSetupCardConfigScreen();
    ~XDeviceSetupCardConfigScreen() override;

    /** Binds device and shows what it reports. */
    void XactivateScreen(XPhysicalDevice* device) override;
    /** The device reported new data: the whole screen is worked out again. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The installer picked a sampling rate. */
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Works out the groups, the slot fields and the rate choices from the device, and the screen's
        height. */
    void xupdateCardDescription();

    /** The screen has this many slot fields, as the device record has slots; a model that declares
        more shows this many. */
    static constexpr int C_slotFieldCount = 24;

    juce::TextEditor slotFields[C_slotFieldCount];
    juce::TextEditor danteField;
    juce::ComboBox samplingRateBox;

    int slotCount = 0;
    bool optionsShown = false, ioCardsShown = false, danteShown = false;
    int optionsTop = 0, optionsHeight = 0;
    int ioCardTop = 0, ioCardHeight = 0;
    int danteTop = 0, danteHeight = 0;

private:
    /** Puts the box back to the rate the device runs at, telling no one. */
    void xrestoreRate(int current);

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupCardConfigScreen)
};
