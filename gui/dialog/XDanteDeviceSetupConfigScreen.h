#pragma once
// The Dante configuration tab: sample rate, audio encoding, preferred clock master and unicast
// latency of the bound device, each sent at once when the user changes it, and the clock status.
// Built once by its dialog; message thread only.

#include "gui/dialog/XDanteDeviceSetupScreen.h"
#include "model/device/XDanteConnectionListener.h"

class XDanteDeviceSetupConfigScreen : public XDanteDeviceSetupScreen,
                                      public XDanteDetailListener,
                                      public juce::ComboBox::Listener
{
public:
    XDanteDeviceSetupConfigScreen();
    ~XDanteDeviceSetupConfigScreen() override;

    void XactivateScreen(XDanteConnectionDetailDevice* model, bool standalone) override;
    void XdeActivateScreen() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* button) override;
    /** Refreshes the preferred-master and latency toggles without sending anything back. */
    void XdanteDeviceDetailUpdatedHandler() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** An encoding's item text: "RAW 32" for 4864, else "PCM" and the number. */
    static juce::String XencodingText(juce::uint64 encoding);
    /** The latency option (0 to 5) whose range holds latency. */
    static int XlatencyOption(juce::uint64 latency);

    static constexpr int C_formatTop = 10;
    static constexpr int C_clockTop = 100;
    static constexpr int C_latencyTop = 215;
    static constexpr int C_height = 380;
    static constexpr int C_latencyOptions = 6;
    static constexpr int C_latencyRadioGroup = 1234;
    static constexpr int C_placeholderItemID = 99999;
    /** Data: the latency options in microseconds, their label entries; a device latency up to
        the bound of an option selects it (the last takes every larger one). */
    static const juce::uint64 C_latencyValue[C_latencyOptions];
    static const int C_latencyLabel[C_latencyOptions];
    /** The minimum latency assumed when the device reports none. */
    static constexpr juce::uint64 C_defaultMinimumLatency = 200;
    /** The clock state of an interface locked to the network clock, and the servo state that
        counts as locked. */
    static constexpr juce::uint32 C_clockSynced = 6;
    static constexpr juce::uint32 C_servoLocked = 3;

    juce::ComboBox samplingRateBox;
    juce::ComboBox encodingBox;
    juce::ToggleButton preferredMasterToggle;
    juce::ToggleButton latencyToggles[C_latencyOptions];

    bool sectionsShown = false;
    int interfaceCount = 0;
    juce::Array<juce::uint64> availableRates;
    juce::Array<juce::uint64> availableEncodings;

    /** What the clock section shows: the state text, the indicator colour, the interface line. */
    juce::String XclockStateText() const;
    juce::Colour XclockIndicatorColour() const;
    juce::String XinterfaceClockLine() const;

protected:
    void xleaveNotifications(XDanteConnectionDetailDevice& model) override;

private:
    /** Fills a box with one item per value (IDs from 1) and selects current, or the placeholder. */
    static void xfillBox(juce::ComboBox& box, const juce::Array<juce::uint64>& values, juce::uint64 current,
                         const std::function<juce::String(juce::uint64)>& text, const juce::String& none);
    /** The latency toggles from the device's latency and minimum, listener detached meanwhile. */
    void xapplyLatency();
    bool xsynced() const;

    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceSetupConfigScreen)
};
