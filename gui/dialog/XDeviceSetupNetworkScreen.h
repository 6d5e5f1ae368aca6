#pragma once
// The network tab of the device setup dialogs: for a device of the Brivanta family up to three
// groups, by the model's capabilities: its network addresses (changed as one Ethernet
// configuration), its DNS server, network time and time zone beside its real-time clock, and the
// TCP, UDP and continuous UDP loop tests with a response-time histogram. Values are read from the
// device's proxy; changes go out as commands queued on the proxy's workers. Built once by its
// dialog; message thread only.

#include "gui/dialog/XDeviceSetupScreen.h"
#include "gui/toolkit/XModalDialog.h"

class XKaltorDSPDeviceProxy;

class XDeviceSetupNetworkScreen : public XDeviceSetupScreen,
                                  public XModalDialogResultListener,
                                  public juce::TextEditor::Listener,
                                  public juce::ComboBox::Listener,
                                  public juce::ActionListener,
                                  public juce::Timer
{
public:
    XDeviceSetupNetworkScreen();
    ~XDeviceSetupNetworkScreen() override;

    /** Binds device, decides the groups and fills them; the screen's height follows the groups. */
    void XactivateScreen(XPhysicalDevice* device) override;
    void XdeActivateScreen() override;
    /** The device changed: the groups not being edited show its values again. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* button) override;
    /** The interface chosen for the loop test (dialog ID 1). */
    void XmodalDialogResultCallback(int dialogID, int result) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Checks an address typed into one of the address editors; sends nothing. */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    /** The Kaltor DSP proxy read the device's clock: repaint. */
    void actionListenerCallback(const juce::String& message) override;
    /** Once a second with a Kaltor DSP proxy: queues a read of the device's clock. */
    void timerCallback() override;

    void xupdateNetworkDataFromProxy();
    void xupdateTimeDataFromProxy();
    void xsetNetworkEditorEnableState(bool unused);
    void xsetTimeEditorEnableState(bool on);
    /** Takes the DNS address (non-Kaltor devices), NTP flag and time zone from the controls;
        false (after the warning) when the DNS text is no address. */
    bool xobtainTimeSettingFromUI();

    /** The interface selection dialog's ID as this screen shows it. */
    static constexpr int C_interfaceDialogID = 1;
    static constexpr int C_clockPollMilliseconds = 1000;
    /** The longest custom time-zone rule the device's field takes, in bytes. */
    static constexpr int C_maxRuleBytes = 80;

    juce::TextEditor ipEditor, maskEditor, gatewayEditor, networkDNSEditor;
    juce::ToggleButton dhcpToggle;
    juce::TextButton changeNetworkButton, networkApplyButton, networkCancelButton;
    juce::TextEditor timeDNSEditor, customZoneEditor;
    juce::ToggleButton ntpToggle, daylightToggle;
    juce::ComboBox timeZoneBox;
    juce::TextButton changeTimeButton, timeApplyButton, timeCancelButton;
    juce::TextButton tcpTestButton, udpTestButton, loopTestButton;

    bool brivanta = false, kaltor = false;
    bool canSetNetwork = false, hasClock = false, hasTests = false;
    int networkTop = 0, timeTop = 0, testTop = 0;
    bool editingNetwork = false, editingTime = false, loopTestRunning = false;
    unsigned char ipAddress[4] = {}, subnetMask[4] = {}, gateway[4] = {}, dnsAddress[4] = {};
    bool dhcp = false, ntp = false, daylightSaving = false;
    int timeZoneIndex = 0;
    juce::String timeZoneRule;
    juce::StringArray interfaces;
    /** The proxy when it is a Kaltor DSP proxy; not owned (it outlives the device bound). */
    XKaltorDSPDeviceProxy* dspProxy = nullptr;

private:
    void xleaveNetworkEditing();
    void xleaveTimeEditing();
    void xsetTestButtonsEnabled(bool enabled);
    void xapplyNetwork();
    void xapplyTime();
    void xstartLoopTest(int interfaceIndex);
    /** The device's DNS address, 0.0.0.0 when there is none. */
    void xreadDNSFromProxy();
    juce::String xloopStartText() const;
    juce::String xloopStopText() const;
    /** Whether a custom rule can be sent as it stands: printable and within the device's field. */
    static bool xisSendableRule(const juce::String& rule);

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupNetworkScreen)
};
