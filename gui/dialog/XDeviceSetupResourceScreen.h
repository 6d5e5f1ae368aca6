#pragma once
// The "Resource Usage" tab of the device setup dialogs: for a Kaltor DSP processor its temperature,
// DSP error count and the data, program and external memory used on each of its two cores, read
// afresh from the device at each activation while it is online; any other device gets a red
// notice. Read-only labels; built once by its dialog; message thread only (the proxy's read comes
// back as the device's status-flag notification there).

#include "gui/dialog/XDeviceSetupScreen.h"

class XDeviceSetupResourceScreen : public XDeviceSetupScreen,
                                   public juce::TextEditor::Listener,
                                   public juce::ComboBox::Listener
{
public:
    XDeviceSetupResourceScreen();
    ~XDeviceSetupResourceScreen() override;

    /** New figures of the device: the labels follow (only while figures are available). */
    void XdeviceStatusFlagChangedHandler(XComponent*) override;
    /** Binds device; a Kaltor DSP processor online is asked for fresh figures, and the figures last
        stored show at once. The screen is 310 high. */
    void XactivateScreen(XPhysicalDevice* device) override;
    void XdeActivateScreen() override;
    void buttonClicked(juce::Button*) override { repaint(); }
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override {}
    void comboBoxChanged(juce::ComboBox*) override {}

    /** Copies the record's eight figures into the labels (all 0 without a Kaltor DSP proxy and
        record); nothing unless the bound device is a Kaltor DSP processor. */
    void xupdateResourceUsage();
    /** x of the core 2 column for a screen width: halfway between 245 and the width, truncated. */
    static int XcoreTwoColumn(int width) { return (width - 245) / 2 + 245; }

    static constexpr int C_height = 310;

    juce::Label programCore1, programCore2, dataCore1, dataCore2, externalCore1, externalCore2;
    juce::Label temperature, dspErrors;
    /** Whether the bound device has resource figures (a Kaltor DSP processor); true until the first
        activation decides. */
    bool resourceFigures = true;

private:
    void xshowLabels(bool shown);

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupResourceScreen)
};
