#pragma once
// The amplifier tab of the device setup dialog for a QVL wall-panel I/O unit with a four-channel
// amplifier ("MORVA-AMP"): its status (input power, faults, microphone-port PoE, power and the
// standby switch), the channel names and loudspeaker configurations edited and applied together,
// and the loudspeakers (detection, mutes, test tones). The amplifier state is read into the unit's
// record by its proxy (command 44) and comes back as the device's status-flag notification; while
// the screen is shown and not edited it asks again every second. Built once by its dialog; message
// thread only, the poll timer included.

#include "gui/dialog/XDeviceSetupScreen.h"

class XKaltorQVLIOPhysicalDevice;
class XKaltorQVLIODeviceProxy;

class XDeviceSetupMorvaAmpScreen : public XDeviceSetupScreen,
                                   public juce::TextEditor::Listener,
                                   public juce::ComboBox::Listener,
                                   public juce::Slider::Listener,
                                   public juce::Timer
{
public:
    XDeviceSetupMorvaAmpScreen();
    ~XDeviceSetupMorvaAmpScreen() override;

    /** The amplifier state was read: the screen shows it (names and configurations unless
        editing), then keeps the device's status flags. */
    void XdeviceStatusFlagChangedHandler(XComponent* component) override;
    /** Binds device, leaves editing, asks a QVL unit online for its amplifier state and starts the
        one-second poll. */
    void XactivateScreen(XPhysicalDevice* device) override;
    /** Stops the poll, then unbinds. */
    void XdeActivateScreen() override;
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void sliderValueChanged(juce::Slider* slider) override;
    /** The poll: ends when the screen is no longer showing (after one last request); asks again
        unless editing, offline or without a QVL proxy. */
    void timerCallback() override;

    /** Device to screen. */
    void xupdateAmpInfo();
    /** Texts and enabled states from editing, the running test and the log-in. */
    void xupdateAmpModifyState();
    /** The name rule on the name editor of one channel; false (after the warning, the cached name
        back) when the name is refused. */
    bool xcheckAmpName(juce::TextEditor& editor);

    /** What the status rows read. usable: the bound device is a QVL unit online. */
    static juce::String XinputPowerText(bool usable, int inputPower);
    static juce::String XampStatusText(bool usable, uint32_t statusFlags);
    static juce::String XampPowerText(bool usable, bool standby);
    static juce::Colour XampStatusColour(bool usable, uint32_t statusFlags);

    static constexpr int C_height = 530;
    static constexpr int C_pollMilliseconds = 1000;
    static constexpr int C_columnX[4] = { 165, 255, 345, 435 };

    juce::TextButton powerButton, applyButton, modifyButton, cancelButton, autoDetectButton, masterMuteButton;
    juce::TextButton muteButton[4], testButton[4];
    juce::TextEditor nameEditor[4];
    juce::ComboBox configBox[4], testToneBox;
    juce::Slider volumeSlider;

    int groupTop[3] = { 10, 150, 295 };
    uint32_t statusFlags = 0;
    juce::String channelName[4];
    int micPortState = 0;
    int outputStatus[4] = {};
    int outputConfig[4] = {};
    int channelTest[4] = {};
    int testTone = 0;
    int testVolume = 0;
    int testRunning = 0;
    int inputPower = 0;
    bool standby = false;
    bool masterMute = false;
    bool channelMute[4] = {};
    bool editing = false;

private:
    XKaltorQVLIOPhysicalDevice* xqvlDevice() const;
    XKaltorQVLIODeviceProxy* xqvlProxy() const;
    /** A QVL unit is bound and online. */
    bool xusable() const;
    /** Command 44 on the unit's proxy when it is online and a QVL proxy. */
    void xrequestAmpInfo();
    void xcopyStatusFlags(XPhysicalDevice* device);
    void xplaceControls();
    void xapply();
    void xpaintIndicators(juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupMorvaAmpScreen)
};
