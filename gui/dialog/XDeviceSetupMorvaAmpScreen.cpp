/*
 * Shows the state of a four-channel amplifier and sends the user's changes to it. The timer queues
 * a read of the amplifier data into the proxy's record, xupdateAmpInfo copies that record into the
 * working values, and xupdateAmpModifyState derives from them which controls are shown and
 * enabled; it has to run second. Painting uses the working values and the separately copied
 * statusFlags. Names and speaker configuration wait for Apply, while power, mute, test, tone and
 * volume go out at once. While editing is set, the poll pauses and refreshes leave the typed names
 * and chosen configurations alone.
 */
#include "gui/dialog/XDeviceSetupMorvaAmpScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "net/XKaltorMessage.h"
#include "net/XKaltorService.h"
#include "net/XKaltorSystemTargetID.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"

namespace
{
/** The fault bits of the status flags in order of precedence, with their texts. */
struct XFaultBit
{
    // Position in the flags, counted from 0 at the lowest bit.
    int bit;
    const char* text;
};
// The first set bit wins, so the order of the entries is the precedence. Bit 19 is missing here
// because it is a warning, looked at only when no fault is set. Flags of 0x90000 have bits 16 and
// 19 set and read as "Over Voltage Fault".
const XFaultBit C_faultBits[] = { { 14, "Output DC Voltage Fault" }, { 15, "Over Current Fault" },
                                  { 16, "Over Voltage Fault" },      { 17, "Under Voltage Fault" },
                                  { 18, "Over Temperature Shutdown" }, { 20, "Amp Shutdown" } };
constexpr int C_warningBit = 19;

/** The loudspeaker configuration items (ID, text); the value is ID − 1. */
const std::pair<int, const char*> C_configItems[] = { { 1, "No Speaker" }, { 4, "1 Speaker" }, { 3, "2 Speakers" } };
// As with the configuration, the value sent is ID − 1, so White Noise goes out as 1. The offset is
// needed because JUCE keeps the ID 0 for "nothing selected".
const std::pair<int, const char*> C_toneItems[] = { { 1, "Pink Noise" }, { 2, "White Noise" }, { 3, "1KHz" } };

// The bit must lie between 0 and 31, as a wider shift of a 32-bit value is undefined. For 0x90000
// and bit 16 the shift gives 9, whose lowest bit is 1.
bool xhasBit(uint32_t flags, int bit) { return (flags >> bit) & 1u; }

void xsetBoxEnabled(juce::ComboBox& box, bool enabled)
{
    box.setEnabled(enabled);
}
} // namespace

constexpr int XDeviceSetupMorvaAmpScreen::C_columnX[4];

XDeviceSetupMorvaAmpScreen::XDeviceSetupMorvaAmpScreen()
{
    powerButton.setButtonText("Standby");
    applyButton.setButtonText("Apply");
    modifyButton.setButtonText("Modify");
    cancelButton.setButtonText("Cancel");
    autoDetectButton.setButtonText("Auto Detect");
    masterMuteButton.setButtonText("Master Mute");
    for (auto* button : { &powerButton, &autoDetectButton, &masterMuteButton })
        addAndMakeVisible(button);
    // Added without being shown: xupdateAmpModifyState makes either Modify or the pair Apply and
    // Cancel visible, or none of them during a running test.
    for (auto* button : { &applyButton, &modifyButton, &cancelButton })
        addChildComponent(button);
    for (int i = 0; i < 4; ++i)
    {
        muteButton[i].setButtonText("Mute");
        testButton[i].setButtonText("Test Tone");
        nameEditor[i].setMultiLine(false);
        nameEditor[i].addListener(this);
        for (const auto& item : C_configItems)
            configBox[i].addItem(item.second, item.first);
        configBox[i].addListener(this);
        addAndMakeVisible(nameEditor[i]);
        addAndMakeVisible(configBox[i]);
        addAndMakeVisible(muteButton[i]);
        addAndMakeVisible(testButton[i]);
    }
    for (const auto& item : C_toneItems)
        testToneBox.addItem(item.second, item.first);
    testToneBox.addListener(this);
    addAndMakeVisible(testToneBox);
    volumeSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Whole steps from 0 to 50, so the cast to int in sliderValueChanged loses nothing.
    volumeSlider.setRange(0.0, 50.0, 1.0);
    volumeSlider.addListener(this);
    addAndMakeVisible(volumeSlider);
    for (auto* button : { &powerButton, &applyButton, &modifyButton, &cancelButton, &autoDetectButton, &masterMuteButton })
        button->addListener(this);
    for (int i = 0; i < 4; ++i)
    {
        muteButton[i].addListener(this);
        testButton[i].addListener(this);
    }
    xplaceControls();
}

XDeviceSetupMorvaAmpScreen::~XDeviceSetupMorvaAmpScreen()
{
    stopTimer();
    // From here on an editor that loses focus no longer reaches xcheckAmpName, which would work on
    // members that are about to be destroyed. The base XdeActivateScreen is then called by name to
    // let go of the device.
    for (auto& editor : nameEditor)
        editor.removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

// Null when nothing is bound and when the bound device is of another type, so one test in the
// callers covers both cases.
XKaltorQVLIOPhysicalDevice* XDeviceSetupMorvaAmpScreen::xqvlDevice() const
{
    return dynamic_cast<XKaltorQVLIOPhysicalDevice*>(boundDevice);
}

XKaltorQVLIODeviceProxy* XDeviceSetupMorvaAmpScreen::xqvlProxy() const
{
    return boundDevice != nullptr ? dynamic_cast<XKaltorQVLIODeviceProxy*>(boundDevice->proxy) : nullptr;
}

// Decides how the indicators are painted. Operating the controls asks for more:
// xupdateAmpModifyState also wants a logged-in user.
bool XDeviceSetupMorvaAmpScreen::xusable() const
{
    return xqvlDevice() != nullptr && XisDeviceOnline(boundDevice);
}

// The offsets from groupTop match the captions drawn in paint and xpaintIndicators, so a row has
// to be moved in all of them together.
void XDeviceSetupMorvaAmpScreen::xplaceControls()
{
    const int y0 = groupTop[0], y1 = groupTop[1], y2 = groupTop[2];
    powerButton.setBounds(265, y0 + 95, 100, 20);
    for (int i = 0; i < 4; ++i)
    {
        nameEditor[i].setBounds(C_columnX[i], y1 + 45, 80, 20);
        configBox[i].setBounds(C_columnX[i], y1 + 75, 80, 20);
        muteButton[i].setBounds(C_columnX[i], y2 + 45, 80, 20);
        testButton[i].setBounds(C_columnX[i], y2 + 75, 80, 20);
    }
    // Modify covers 285 to 385 and overlaps both Apply, 225 to 325, and Cancel, 345 to 445. That
    // works because xupdateAmpModifyState does not show Modify together with the other two.
    applyButton.setBounds(225, y1 + 100, 100, 20);
    modifyButton.setBounds(285, y1 + 100, 100, 20);
    cancelButton.setBounds(345, y1 + 100, 100, 20);
    autoDetectButton.setBounds(55, y2 + 20, 90, 20);
    masterMuteButton.setBounds(55, y2 + 45, 90, 20);
    testToneBox.setBounds(165, y2 + 100, 120, 20);
    volumeSlider.setBounds(385, y2 + 100, 120, 20);
}

// Queues the read and returns at once; the answer is not available here but through a later
// xupdateAmpInfo. Without a proxy that is online, nothing is queued.
void XDeviceSetupMorvaAmpScreen::xrequestAmpInfo()
{
    auto* proxy = xqvlProxy();
    if (proxy != nullptr && proxy->XisProxyOnline())
        proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_READ_AMPLIFIER_INFO);
}

void XDeviceSetupMorvaAmpScreen::xcopyStatusFlags(XPhysicalDevice* device)
{
    // Cleared first, so that faults of an earlier record do not stay on the screen when there is
    // no device, proxy or record copy to read.
    statusFlags = 0;
    if (device != nullptr && device->proxy != nullptr)
        if (const auto record = device->proxy->XcopyDeviceID())
            statusFlags = record->statusFlags;
}

void XDeviceSetupMorvaAmpScreen::XactivateScreen(XPhysicalDevice* device)
{
    XDeviceSetupScreen::XactivateScreen(device);
    // The status box is 130 high and the other two are 135, as drawn in paint, with a gap of 10:
    // 10 + 130 + 10 gives 150, and 150 + 135 + 10 gives 295.
    groupTop[0] = 10;
    groupTop[1] = 150;
    groupTop[2] = 295;
    xplaceControls();
    // A device of another type is bound and the controls are placed, but nothing is requested and
    // no poll is started for it.
    if (xqvlDevice() == nullptr)
        return;
    // Has to be cleared before xupdateAmpInfo, which would otherwise keep the previous names and
    // configurations in the fields.
    editing = false;
    xcopyStatusFlags(boundDevice);
    // The answer comes later, so the refresh that follows fills the screen with what the record
    // holds already.
    xrequestAmpInfo();
    xupdateAmpInfo();
    xupdateAmpModifyState();
    startTimer(C_pollMilliseconds);
    setBounds(0, 0, getWidth(), C_height);
}

void XDeviceSetupMorvaAmpScreen::XdeActivateScreen()
{
    stopTimer();
    XDeviceSetupScreen::XdeActivateScreen();
}

// The flags are copied last, yet the repaint requested by xupdateAmpInfo shows them, because JUCE
// paints after this handler has returned. A component that is no physical device leaves the flags
// unchanged.
void XDeviceSetupMorvaAmpScreen::XdeviceStatusFlagChangedHandler(XComponent* component)
{
    xupdateAmpInfo();
    xupdateAmpModifyState();
    if (auto* device = dynamic_cast<XPhysicalDevice*>(component))
        xcopyStatusFlags(device);
}

// Asks the device for fresh data on each tick, except during an edit or when the device is
// offline. It only queues the request and changes nothing on the screen itself.
void XDeviceSetupMorvaAmpScreen::timerCallback()
{
    if (!isShowing())
        stopTimer();
    // The tick that finds the screen hidden still asks once more.
    if (xqvlDevice() != nullptr && !editing && XisDeviceOnline(boundDevice) && xqvlProxy() != nullptr)
        xrequestAmpInfo();
}

void XDeviceSetupMorvaAmpScreen::xupdateAmpInfo()
{
    if (xqvlDevice() == nullptr)
        return;
    if (auto* proxy = xqvlProxy())
    {
        // The record pointer below points into this copy, so the copy has to stay alive until the
        // values are taken over. A missing record, or one of another type, leaves the working
        // values as they were.
        const auto copy = proxy->XcopyDeviceID();
        if (auto* record = dynamic_cast<XKaltorDeviceID*>(copy.get()))
        {
            const auto& a = record->amplifier;
            for (int i = 0; i < 4; ++i)
            {
                channelName[i] = a.channelName[i];
                outputStatus[i] = a.outputStatus[i];
                outputConfig[i] = a.outputConfig[i];
                channelTest[i] = a.channelTest[i];
                channelMute[i] = a.channelMute[i];
            }
            micPortState = a.inputStatus;
            testTone = a.testTone;
            testVolume = a.testVolume;
            testRunning = a.startTest;
            inputPower = a.inputPower;
            standby = a.standby;
            masterMute = a.masterMute;
        }
    }
    // During an edit the working values above are still refreshed, but the fields keep what the
    // user entered. Cancel therefore goes back to the latest names read, not to those from the
    // start of the edit.
    if (!editing)
        for (int i = 0; i < 4; ++i)
        {
            nameEditor[i].setText(channelName[i], false);
            // The reverse of the ID − 1 used for sending: a configuration of 3 selects ID 4, "1
            // Speaker". A value of 1 would need ID 2, which the list does not have, so the box
            // shows no selection.
            configBox[i].setSelectedId(outputConfig[i] + 1, juce::dontSendNotification);
        }
    // Set without notification, here and for the slider. Otherwise comboBoxChanged and
    // sliderValueChanged would send the value just read back to the device, and when it is offline
    // they would call this method again.
    testToneBox.setSelectedId(testTone + 1, juce::dontSendNotification);
    volumeSlider.setValue((double) testVolume, juce::dontSendNotification);
    repaint();
}

// Derives the state of all controls from three conditions: e for an open edit, t for a running
// auto detection and l for a device that is online with a logged-in user. It reads the working
// values and sends nothing, so it can be called after any change of them.
void XDeviceSetupMorvaAmpScreen::xupdateAmpModifyState()
{
    auto* qvl = xqvlDevice();
    // Losing the connection ends an edit, and the next xupdateAmpInfo then replaces the typed
    // values with those from the record.
    if (qvl != nullptr && !XisDeviceOnline(qvl))
        editing = false;
    const bool e = editing;
    const bool t = testRunning != 0;
    const bool l = qvl != nullptr && XisDeviceOnline(qvl) && XisLoggedIn(qvl);
    bool anyTest = false;
    for (int i = 0; i < 4; ++i)
        anyTest = anyTest || channelTest[i] == 1;

    powerButton.setButtonText(standby ? "Power On" : "Standby");
    powerButton.setEnabled(!t && l);
    for (int i = 0; i < 4; ++i)
    {
        // A test that starts during an edit locks the fields but leaves editing set, so the edit
        // goes on when the test ends.
        XsetFieldEnabled(nameEditor[i], e && !t);
        xsetBoxEnabled(configBox[i], e && !t);
        testButton[i].setButtonText(channelTest[i] == 1 ? "Testing" : "Test Tone");
        testButton[i].setEnabled(!e && !t && l);
        muteButton[i].setButtonText(channelMute[i] ? "Unmute" : "Mute");
        // Muting depends on l alone: these four buttons and Master Mute are the controls that stay
        // usable while auto detection runs.
        muteButton[i].setEnabled(l);
    }
    modifyButton.setEnabled(!e && !t && l);
    modifyButton.setVisible(!e && !t);
    applyButton.setVisible(e && !t);
    cancelButton.setVisible(e && !t);
    autoDetectButton.setButtonText(t ? "Test In Progress" : "Auto Detect");
    autoDetectButton.setEnabled(!e && !t && l);
    // The tone can't be changed while a channel is playing it, but the volume can.
    testToneBox.setEnabled(!e && !t && !anyTest && l);
    volumeSlider.setEnabled(!e && !t && l);
    masterMuteButton.setButtonText(masterMute ? "Master Unmute" : "Master Mute");
    masterMuteButton.setEnabled(l);
}

// Changes the working value first and then sends it, so the new label shows at once through the
// refresh at the end. Log-in is not tested here; the buttons are disabled without it.
void XDeviceSetupMorvaAmpScreen::buttonClicked(juce::Button* button)
{
    auto* qvl = xqvlDevice();
    if (qvl == nullptr || !XisDeviceOnline(qvl))
        return;
    if (button == &powerButton)
    {
        standby = !standby;
        auto* proxy = xqvlProxy();
        // The record is changed before the command goes out, as the next xupdateAmpInfo would
        // otherwise bring the old standby state back from it. The command is sent only if the
        // record was of the right type and took the change.
        if (proxy != nullptr && proxy->XchangeDeviceID([&](XDeviceID& id) {
                auto* record = dynamic_cast<XKaltorDeviceID*>(&id);
                if (record != nullptr)
                    record->amplifier.standby = standby;
                return record != nullptr;
            }))
        {
            // Copied again after the change, so the service gets a record that already holds the
            // new standby state.
            const auto record = proxy->XcopyDeviceID();
            XKaltorService::XsendTCPCommand(record.get(), DORMEK_KALTOR_CMD_SET,
                                            XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_MORVA_AMP_STANDBY],
                                            standby ? XUtility::C_string1 : XUtility::C_string0);
        }
    }
    else if (button == &autoDetectButton)
    {
        if (testRunning == 0)
        {
            qvl->XsetPhysicalDeviceAmpStartTest(1);
            // Reads testRunning from the record again before the call at the end of the method
            // works out the button states from it.
            xupdateAmpInfo();
        }
    }
    else if (button == &modifyButton)
        editing = true;
    else if (button == &applyButton)
        xapply();
    else if (button == &cancelButton)
    {
        for (int i = 0; i < 4; ++i)
            nameEditor[i].setText(channelName[i], false);
        if (testRunning == 0)
            editing = false;
    }
    else if (button == &masterMuteButton)
    {
        masterMute = !masterMute;
        qvl->XsetPhysicalDeviceAmpMasterMute(masterMute);
    }
    else
        for (int i = 0; i < 4; ++i)
        {
            if (button == &testButton[i])
            {
                // A toggle: 0 becomes 1, and any other value becomes 0.
                channelTest[i] = channelTest[i] == 0 ? 1 : 0;
                const int value = channelTest[i];
                // The device class has a separate setter for each channel. i runs from 0 to 3, so
                // default stands for channel 4, here and in the mute switch below.
                switch (i)
                {
                    case 0: qvl->XsetPhysicalDeviceAmpCh1Test(value); break;
                    case 1: qvl->XsetPhysicalDeviceAmpCh2Test(value); break;
                    case 2: qvl->XsetPhysicalDeviceAmpCh3Test(value); break;
                    default: qvl->XsetPhysicalDeviceAmpCh4Test(value); break;
                }
            }
            else if (button == &muteButton[i])
            {
                channelMute[i] = !channelMute[i];
                const bool mute = channelMute[i];
                switch (i)
                {
                    case 0: qvl->XsetPhysicalDeviceAmpCh1Mute(mute); break;
                    case 1: qvl->XsetPhysicalDeviceAmpCh2Mute(mute); break;
                    case 2: qvl->XsetPhysicalDeviceAmpCh3Mute(mute); break;
                    default: qvl->XsetPhysicalDeviceAmpCh4Mute(mute); break;
                }
            }
        }
    // Runs for whichever button was pressed; pressing Modify, for instance, only sets editing, and
    // it is this call that unlocks the fields and brings up Apply and Cancel.
    xupdateAmpModifyState();
    repaint();
}

// Sends the names that differ from the last known ones, then the four configurations together,
// changed or not. During a running test nothing is sent and the edit stays open.
void XDeviceSetupMorvaAmpScreen::xapply()
{
    auto* qvl = xqvlDevice();
    if (testRunning != 0 || qvl == nullptr)
        return;
    for (int i = 0; i < 4; ++i)
    {
        const juce::String text = nameEditor[i].getText();
        if (text == channelName[i])
            continue;
        channelName[i] = text;
        // The record keeps the name sent, so that the refresh below shows it at once.
        if (auto* proxy = xqvlProxy())
            proxy->XchangeDeviceID([&](XDeviceID& id) {
                auto* record = dynamic_cast<XKaltorDeviceID*>(&id);
                if (record != nullptr)
                    record->amplifier.channelName[i] = text;
                return record != nullptr;
            });
        switch (i)
        {
            case 0: qvl->XsetPhysicalDeviceAmpCh1Name(text); break;
            case 1: qvl->XsetPhysicalDeviceAmpCh2Name(text); break;
            case 2: qvl->XsetPhysicalDeviceAmpCh3Name(text); break;
            default: qvl->XsetPhysicalDeviceAmpCh4Name(text); break;
        }
    }
    // A box without a selection (a value outside the list) reads as ID 0 and goes out as −1.
    qvl->XsetPhysicalDeviceAmpChannelConfig(configBox[0].getSelectedId() - 1, configBox[1].getSelectedId() - 1,
                                            configBox[2].getSelectedId() - 1, configBox[3].getSelectedId() - 1);
    // Cleared before the refresh, because xupdateAmpInfo writes into the name fields and
    // configuration boxes only outside an edit.
    editing = false;
    xupdateAmpInfo();
}

void XDeviceSetupMorvaAmpScreen::comboBoxChanged(juce::ComboBox* box)
{
    auto* qvl = xqvlDevice();
    if (qvl == nullptr || !XisDeviceOnline(qvl))
    {
        // With the device out of reach the choice can't be sent, so the controls are set back to
        // the values read last.
        xupdateAmpInfo();
        return;
    }
    // Only the test tone is sent at once. A change in one of the four configuration boxes does
    // nothing here and waits for xapply to read it.
    if (box == &testToneBox)
    {
        testTone = testToneBox.getSelectedId() - 1;
        qvl->XsetPhysicalDeviceAmpTestTone(testTone);
    }
}

// JUCE reports value changes while the slider is being dragged, so one drag can send a series of
// volumes rather than just the final one.
void XDeviceSetupMorvaAmpScreen::sliderValueChanged(juce::Slider* slider)
{
    auto* qvl = xqvlDevice();
    if (qvl == nullptr || !XisDeviceOnline(qvl))
    {
        xupdateAmpInfo();
        return;
    }
    if (slider != &volumeSlider)
        return;
    testVolume = (int) volumeSlider.getValue();
    qvl->XsetPhysicalDeviceAmpTestVolume(testVolume);
    repaint();
}

void XDeviceSetupMorvaAmpScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    xcheckAmpName(editor);
}

// Escape checks the text just as Return does: a name that passes stays in the field, and the edit
// remains open. Going back to the old names is left to the Cancel button.
void XDeviceSetupMorvaAmpScreen::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    xcheckAmpName(editor);
}

// Checks a name also when the user simply clicks into another field without pressing Return.
void XDeviceSetupMorvaAmpScreen::textEditorFocusLost(juce::TextEditor& editor)
{
    xcheckAmpName(editor);
}

bool XDeviceSetupMorvaAmpScreen::xcheckAmpName(juce::TextEditor& editor)
{
    for (int i = 0; i < 4; ++i)
    {
        if (&editor != &nameEditor[i])
            continue;
        // The result is 0 for an acceptable name and otherwise the number of the message that
        // explains the refusal. For the second editor the warning starts with "Channel 2", and the
        // field then gets the last known name back.
        const int refused = XcheckUnitName(editor.getText());
        if (refused == 0)
            return true;
        XshowEntryWarning("Channel " + juce::String(i + 1) + " " + XLiteral::XgetText(refused));
        editor.setText(channelName[i], false);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------ painting

juce::String XDeviceSetupMorvaAmpScreen::XinputPowerText(bool usable, int power)
{
    if (!usable)
        return {};
    // A power value outside 0 to 2 leaves the field blank instead of naming a wrong source.
    switch (power)
    {
        case 0: return "PoE";
        case 1: return "PoE+";
        case 2: return "PoE++";
        default: return {};
    }
}

juce::String XDeviceSetupMorvaAmpScreen::XampStatusText(bool usable, uint32_t flags)
{
    if (!usable)
        return "Off";
    // Returns at the first set bit of the table, so several faults at once are shown as the one
    // listed first.
    for (const auto& fault : C_faultBits)
        if (xhasBit(flags, fault.bit))
            return fault.text;
    return xhasBit(flags, C_warningBit) ? "Over Temperature Warning" : "Active";
}

// Follows the same steps as XampStatusText, so that text and colour agree. Flags of 0x90000 give
// red because of bit 16, while 0x80000 alone gives yellow. A change of precedence belongs in the
// shared table, not in one of the two methods.
juce::Colour XDeviceSetupMorvaAmpScreen::XampStatusColour(bool usable, uint32_t flags)
{
    if (!usable)
        return juce::Colours::lightgrey;
    for (const auto& fault : C_faultBits)
        if (xhasBit(flags, fault.bit))
            return juce::Colours::red;
    return xhasBit(flags, C_warningBit) ? juce::Colours::yellow : juce::Colours::green;
}

juce::String XDeviceSetupMorvaAmpScreen::XampPowerText(bool usable, bool inStandby)
{
    if (!usable)
        return "Off";
    return inStandby ? "Standby" : "On";
}

// Draws the boxes and fixed captions; what depends on the device's state is left to
// xpaintIndicators, which runs last.
void XDeviceSetupMorvaAmpScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int y0 = groupTop[0], y1 = groupTop[1], y2 = groupTop[2];
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(50.0f, (float) y0, (float) (w - 100), 130.0f, 5.0f, 1.0f);
    g.drawRoundedRectangle(50.0f, (float) y1, (float) (w - 100), 135.0f, 5.0f, 1.0f);
    g.drawRoundedRectangle(50.0f, (float) y2, (float) (w - 100), 135.0f, 5.0f, 1.0f);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    const auto left = juce::Justification::centredLeft;
    g.drawText("Status", 55, y0 + 2, 400, 15, left, true);
    g.drawText("Configuration", 55, y1 + 2, 400, 15, left, true);
    g.drawText("Loudspeakers", 55, y2 + 2, 400, 15, left, true);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    const auto right = juce::Justification::centredRight;
    g.drawText("Input Power :", 55, y0 + 20, 90, 20, right, true);
    g.drawText("Amp Status :", 55, y0 + 45, 90, 20, right, true);
    g.drawText("Mic Port PoE :", 55, y0 + 70, 90, 20, right, true);
    g.drawText("Amp Power :", 55, y0 + 95, 90, 20, right, true);
    g.drawText("Name :", 55, y1 + 45, 90, 20, right, true);
    g.drawText("Spkr/Ch :", 55, y1 + 75, 90, 20, right, true);
    g.drawText("Test Tone :", 55, y2 + 100, 90, 20, right, true);
    g.drawText("Volume :", 275, y2 + 100, 90, 20, right, true);
    for (int i = 0; i < 4; ++i)
        g.drawText("Channel " + juce::String(i + 1), C_columnX[i], y1 + 20, 80, 20, juce::Justification::centred, true);
    xpaintIndicators(g);
}

void XDeviceSetupMorvaAmpScreen::xpaintIndicators(juce::Graphics& g)
{
    const int y0 = groupTop[0], y2 = groupTop[2];
    const bool usable = xusable();
    const auto left = juce::Justification::centredLeft;
    // A disc 16 pixels wide and high, set 2 pixels below the top of a 20 pixel row and so centred
    // in it. For the status row with y0 at 10, the row starts at 55 and the disc covers 57 to 73.
    // The black ring marks a state that is off or unavailable.
    auto disc = [&](int row, juce::Colour colour, bool ring) {
        g.setColour(colour);
        g.fillEllipse(165.0f, (float) (row + 2), 16.0f, 16.0f);
        if (ring)
        {
            g.setColour(juce::Colours::black);
            g.drawEllipse(165.0f, (float) (row + 2), 16.0f, 16.0f, 2.0f);
        }
    };
    auto text = [&](int row, const juce::String& value) {
        g.setColour(juce::Colours::black);
        g.drawText(value, 195, row, 150, 20, left, true);
    };

    g.setColour(juce::Colours::black);
    g.drawText(XinputPowerText(usable, inputPower), 165, y0 + 20, 150, 20, left, true);

    const juce::Colour status = XampStatusColour(usable, statusFlags);
    disc(y0 + 45, status, !usable);
    text(y0 + 45, XampStatusText(usable, statusFlags));

    // A port state other than 0 or 1 draws neither disc nor text, which leaves the row empty next
    // to its caption.
    if (micPortState == 1)
    {
        disc(y0 + 70, juce::Colours::green, false);
        text(y0 + 70, "Active");
    }
    else if (micPortState == 0)
    {
        disc(y0 + 70, juce::Colours::lightgrey, true);
        text(y0 + 70, "Power off");
    }

    if (!usable)
        disc(y0 + 95, juce::Colours::lightgrey, true);
    else
        disc(y0 + 95, standby ? juce::Colours::red : juce::Colours::green, false);
    text(y0 + 95, XampPowerText(usable, standby));

    const float x[4] = { 198.0f, 288.0f, 378.0f, 468.0f };
    for (int i = 0; i < 4; ++i)
    {
        const juce::Rectangle<float> circle(x[i], (float) (y2 + 22), 16.0f, 16.0f);
        // States 0 and 1 are an empty ring, black or red. States 2 and 3 are a green disc with the
        // number of speakers, which runs against the value: 2 shows "2" and 3 shows "1", in line
        // with the configuration values 2 for "2 Speakers" and 3 for "1 Speaker". Any other state
        // draws nothing.
        switch (outputStatus[i])
        {
            case 0:
            case 1:
                g.setColour(outputStatus[i] == 0 ? juce::Colours::black : juce::Colours::red);
                g.drawEllipse(circle, 2.0f);
                break;
            case 2:
            case 3:
                g.setColour(juce::Colours::green);
                g.fillEllipse(circle);
                g.setColour(juce::Colours::black);
                g.drawText(outputStatus[i] == 2 ? "2" : "1", circle, juce::Justification::centred, false);
                break;
            default:
                break;
        }
    }
}
