/*
 * Shows the bound device's Dante settings, sends the user's changes to it and paints its clock
 * status. XactivateScreen loads the boxes and toggles, and XdanteDeviceDetailUpdatedHandler later
 * refreshes the toggles and the clock section. Values are put into the controls without
 * notification, so that showing the device's state is not taken for a user's edit and sent back.
 * The box items are tied to availableRates and availableEncodings by position, so box and array
 * have to be filled together.
 */
#include "gui/dialog/XDanteDeviceSetupConfigScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"

// Ascending order matters, because XlatencyOption takes the first bound that is large enough. The
// labels below and latencyToggles share this index, so an option must be added or moved in all of
// them.
const juce::uint64 XDanteDeviceSetupConfigScreen::C_latencyValue[C_latencyOptions] = { 150, 250, 500, 1000, 2000, 5000 };
const int XDanteDeviceSetupConfigScreen::C_latencyLabel[C_latencyOptions] = { 366, 367, 368, 369, 370, 371 };

namespace
{
constexpr juce::uint64 C_rawEncoding = 4864;
}

XDanteDeviceSetupConfigScreen::XDanteDeviceSetupConfigScreen()
{
    preferredMasterToggle.setButtonText(XLabelText::XgetText(361));
    for (int i = 0; i < C_latencyOptions; ++i)
    {
        latencyToggles[i].setButtonText(XLabelText::XgetText(C_latencyLabel[i]));
        // The shared group ID makes JUCE switch off the other latency toggles when one is switched
        // on.
        latencyToggles[i].setRadioGroupId(C_latencyRadioGroup);
    }
    // The boxes can keep their listener for good, since xfillBox changes them without
    // notification. The toggles are registered elsewhere: the preferred-master one in
    // XactivateScreen, the latency ones in xapplyLatency.
    samplingRateBox.addListener(this);
    encodingBox.addListener(this);
}

XDanteDeviceSetupConfigScreen::~XDanteDeviceSetupConfigScreen()
{
    // Done here while this class's xleaveNotifications can still be reached by a virtual call.
    XdeActivateScreen();
}

void XDanteDeviceSetupConfigScreen::xleaveNotifications(XDanteConnectionDetailDevice& model)
{
    model.detailListeners.removeAllInstancesOf(this);
}

juce::String XDanteDeviceSetupConfigScreen::XencodingText(juce::uint64 encoding)
{
    // An encoding of 24 reads "PCM24".
    return encoding == C_rawEncoding ? juce::String("RAW 32") : "PCM" + juce::String(encoding);
}

int XDanteDeviceSetupConfigScreen::XlatencyOption(juce::uint64 latency)
{
    // The last option is left out of the search and catches whatever exceeds the others. A latency
    // of 300 gives option 2 (500), exactly 250 gives option 1, 9000 gives option 5, and 0 gives
    // option 0.
    for (int i = 0; i < C_latencyOptions - 1; ++i)
        if (latency <= C_latencyValue[i])
            return i;
    return C_latencyOptions - 1;
}

void XDanteDeviceSetupConfigScreen::xfillBox(juce::ComboBox& box, const juce::Array<juce::uint64>& values,
                                             juce::uint64 current,
                                             const std::function<juce::String(juce::uint64)>& text,
                                             const juce::String& none)
{
    box.clear(juce::dontSendNotification);
    if (values.isEmpty())
    {
        // With no list to choose from, the box holds one item that shows the current value, or the
        // given text if that is 0. Its ID, 99999, lies outside the range comboBoxChanged accepts,
        // so picking it sends nothing.
        box.addItem(current != 0 ? text(current) : none, C_placeholderItemID);
        box.setSelectedId(C_placeholderItemID, juce::dontSendNotification);
        return;
    }
    // In a JUCE combo box, ID 0 means no selection, so items count from 1. With values 44100,
    // 48000 and 96000 and a current value of 48000, ID 2 is selected; a current value that is not
    // in the list leaves the box without a selection.
    int selected = 0;
    for (int i = 0; i < values.size(); ++i)
    {
        box.addItem(text(values[i]), i + 1);
        if (values[i] == current)
            selected = i + 1;
    }
    box.setSelectedId(selected, juce::dontSendNotification);
}

void XDanteDeviceSetupConfigScreen::XactivateScreen(XDanteConnectionDetailDevice* model, bool)
{
    xbindModel(model);
    if (model == nullptr)
        return;
    auto* device = XgetDevice();
    // Not cleared by XdeActivateScreen, so paint goes on drawing the frames and captions after the
    // model is gone.
    sectionsShown = true;
    interfaceCount = device != nullptr ? device->XgetDanteNumOfInterface() : 0;
    // These copies must stay as they were when the boxes were filled: comboBoxChanged uses the
    // item ID as an index into them.
    availableRates = device != nullptr ? device->XgetDanteDeviceAvailableSRate() : juce::Array<juce::uint64>();
    availableEncodings = device != nullptr ? device->XgetDanteDeviceAvailabeEnc() : juce::Array<juce::uint64>();
    xfillBox(samplingRateBox, availableRates, device != nullptr ? device->XgetDanteDeviceSRate() : 0,
             [](juce::uint64 v) { return juce::String(v); }, XLiteral::XgetText(106));
    xfillBox(encodingBox, availableEncodings, device != nullptr ? device->XgetDanteDeviceEnc() : 0, &XencodingText,
             XLiteral::XgetText(107));
    xshowChild(samplingRateBox, true);
    xshowChild(encodingBox, true);
    xshowChild(preferredMasterToggle, true);
    preferredMasterToggle.setToggleState(device != nullptr && device->XgetDanteDeviceClockPreferredMaster(),
                                         juce::dontSendNotification);
    // Registered after the state is set, and removed again in XdeActivateScreen.
    preferredMasterToggle.addListener(this);
    for (auto& toggle : latencyToggles)
        xshowChild(toggle, true);
    xapplyLatency();
    setBounds(0, 0, getWidth(), C_height);
    // setBounds calls resized only if the size changes, and the controls just added need their
    // places even when it does not.
    resized();
    model->detailListeners.addIfNotAlreadyThere(this);
    repaint();
}

void XDanteDeviceSetupConfigScreen::XdeActivateScreen()
{
    if (boundModel != nullptr)
        preferredMasterToggle.removeListener(this);
    xunbindModel();
}

void XDanteDeviceSetupConfigScreen::xapplyLatency()
{
    auto* device = XgetDevice();
    const juce::uint64 latency = device != nullptr ? device->XgetDanteDeviceUnicastLatency() : 0;
    juce::uint64 minimum = device != nullptr ? device->XgetDanteDeviceLatencyMin() : 0;
    // A reported 0 is replaced by 200, which disables the 150 option and leaves the others
    // available.
    if (minimum == 0)
        minimum = C_defaultMinimumLatency;
    const int on = XlatencyOption(latency);
    for (int i = 0; i < C_latencyOptions; ++i)
    {
        auto& toggle = latencyToggles[i];
        toggle.removeListener(this);
        // The radio group would send the switched-off toggle's click to no one: listeners are off.
        toggle.setToggleState(i == on, juce::dontSendNotification);
        // Selection and availability are independent: a device at latency 150 that reports no
        // minimum shows the first option switched on but disabled. A minimum of 1000 disables 150,
        // 250 and 500.
        toggle.setEnabled(minimum <= C_latencyValue[i]);
        toggle.addListener(this);
    }
}

void XDanteDeviceSetupConfigScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    repaint();
}

void XDanteDeviceSetupConfigScreen::XdanteDeviceDetailUpdatedHandler()
{
    // The sample rate and encoding boxes are not refilled here. The clock texts need no step of
    // their own, because paint reads them from the device after the repaint below.
    if (boundModel != nullptr)
    {
        auto* device = XgetDevice();
        preferredMasterToggle.removeListener(this);
        preferredMasterToggle.setToggleState(device != nullptr && device->XgetDanteDeviceClockPreferredMaster(),
                                             juce::dontSendNotification);
        preferredMasterToggle.addListener(this);
        xapplyLatency();
    }
    repaint();
}

void XDanteDeviceSetupConfigScreen::comboBoxChanged(juce::ComboBox* box)
{
    auto* device = XgetDevice();
    if (boundModel == nullptr || device == nullptr)
        return;
    const bool rate = box == &samplingRateBox;
    if (!rate && box != &encodingBox)
        return;
    const auto& values = rate ? availableRates : availableEncodings;
    const int id = box->getSelectedId();
    // Rejects both 0, which means no selection, and the placeholder. From here on ID 2 stands for
    // values[1].
    if (id < 1 || id > values.size())
        return;
    const juce::uint64 value = values[id - 1];
    // Choosing the value the device already has sends no command.
    if (value == (rate ? device->XgetDanteDeviceSRate() : device->XgetDanteDeviceEnc()))
        return;
    if (auto* dante = XgetDanteDevice())
    {
        if (rate)
            dante->XconfigDeviceSamplingRate(value);
        else
            dante->XconfigDeviceEncodingFormat(value);
    }
}

void XDanteDeviceSetupConfigScreen::buttonClicked(juce::Button* button)
{
    if (boundModel == nullptr)
        return;
    auto* dante = XgetDanteDevice();
    if (button == &preferredMasterToggle)
    {
        // JUCE flips a toggle before it reports the click, so this is the state the user has just
        // chosen.
        if (dante != nullptr)
            dante->XconfigDeviceClockingPerferredMaster(preferredMasterToggle.getToggleState());
        return;
    }
    for (int i = 0; i < C_latencyOptions; ++i)
    {
        // A click on one option also switches off the previous one, which can report a click of
        // its own. Testing the toggle state lets the newly chosen option through and ignores the
        // one switched off.
        if (button != &latencyToggles[i] || !latencyToggles[i].getToggleState())
            continue;
        // This command carries two values; the second is passed back as the device reports it, so
        // that choosing a latency changes only the latency.
        if (dante != nullptr)
            dante->XconfigDeviceUnicastPerformance(C_latencyValue[i], dante->XgetDanteDeviceLatencyFPP());
        return;
    }
}

bool XDanteDeviceSetupConfigScreen::xsynced() const
{
    auto* device = XgetDevice();
    if (device == nullptr)
        return false;
    // One synchronised interface is enough. With no interfaces the loop does not run and the
    // result is false.
    for (int n = 0; n < interfaceCount; ++n)
        if (device->XgetDanteDeviceClockState(n) == C_clockSynced)
            return true;
    return false;
}

juce::String XDanteDeviceSetupConfigScreen::XclockStateText() const
{
    auto* device = XgetDevice();
    if (xsynced())
        return "SYNC";
    return device != nullptr ? device->XgetDanteDeviceClockServoStateName() : juce::String();
}

juce::Colour XDanteDeviceSetupConfigScreen::XclockIndicatorColour() const
{
    auto* device = XgetDevice();
    // Wider than the test behind "SYNC": a locked servo turns the indicator green even with no
    // synchronised interface, and the text beside it is then the servo state's name.
    if (xsynced() || (device != nullptr && device->XgetDanteDeviceClockServoState() == C_servoLocked))
        return juce::Colours::lime;
    return juce::Colours::yellow;
}

juce::String XDanteDeviceSetupConfigScreen::XinterfaceClockLine() const
{
    auto* device = XgetDevice();
    // A device without Dante interface has no interface line: the line stays empty.
    if (device == nullptr || interfaceCount < 1)
        return {};
    // Names the first two interfaces at most, although xsynced looks at all that were counted.
    juce::String line = "Primary: " + device->XgetDanteDeviceClockStateName(0);
    if (interfaceCount >= 2)
        line << "    Secondary: " << device->XgetDanteDeviceClockStateName(1);
    return line;
}

void XDanteDeviceSetupConfigScreen::paint(juce::Graphics& g)
{
    g.setColour(XGUIConstant::C_dialogScreenBackgroundColour);
    g.fillRect(g.getClipBounds());
    if (!sectionsShown)
        return;
    const int w = getWidth();
    const auto left = juce::Justification::centredLeft;
    xpaintGroup(g, w, C_formatTop, 80, XLabelText::XgetText(197));
    xpaintGroup(g, w, C_clockTop, 105, XLabelText::XgetText(365));
    xpaintGroup(g, w, C_latencyTop, 155, XLabelText::XgetText(364));
    xpaintCaption(g, XLabelText::XgetText(200), C_formatTop + 20);
    xpaintCaption(g, XLabelText::XgetText(201), C_formatTop + 45);
    xpaintCaption(g, XLabelText::XgetText(359), C_clockTop + 20);
    xpaintCaption(g, XLabelText::XgetText(360), C_clockTop + 70);
    xpaintCaption(g, XLabelText::XgetText(202), C_latencyTop + 20);
    // The frames and captions above need no model, but the clock values below do.
    if (boundModel == nullptr)
        return;
    g.setColour(XclockIndicatorColour());
    g.fillRoundedRectangle(195.0f, (float) (C_clockTop + 23), 15.0f, 15.0f, 5.0f);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    g.drawText(XclockStateText(), 215, C_clockTop + 20, w - 265, 20, left, true);
    g.drawText(XinterfaceClockLine(), 195, C_clockTop + 45, w - 265, 20, left, true);
}

void XDanteDeviceSetupConfigScreen::resized()
{
    const int w = getWidth();
    // The controls start at 195 and stop 70 before the right edge. Their rows use the same offsets
    // as the captions in paint, so the two must be changed together. The last latency toggle lies
    // at 215 + 20 + 20 * 5 = 335 and ends at 355, within the fixed height of 380.
    samplingRateBox.setBounds(195, C_formatTop + 20, w - 265, 20);
    encodingBox.setBounds(195, C_formatTop + 45, w - 265, 20);
    preferredMasterToggle.setBounds(195, C_clockTop + 70, w - 265, 20);
    for (int i = 0; i < C_latencyOptions; ++i)
        latencyToggles[i].setBounds(195, C_latencyTop + 20 + 20 * i, w - 265, 20);
}
