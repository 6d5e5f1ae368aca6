/*
 * Ties 128 prebuilt rows per direction to the channels of the bound Dante device. XactivateScreen
 * binds a model, shows as many rows as the device has channels, fills in the texts, sets the
 * screen height and then registers for connection changes. Edits and clicks travel the other way:
 * they become XconfigSet calls on the Dante device. Mute captions are not touched by a click; they
 * follow when the model reports back through XdanteConnectionOutputModifiedHandler.
 * receiveRowsShown and transmitRowsShown link the parts, since activation, placement, painting and
 * the mute actions work from them, so they must match the rows that are really children.
 */
#include "gui/dialog/XDanteDeviceSetupChannelScreen.h"

#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"

XDanteDeviceSetupChannelScreen::XDanteDeviceSetupChannelScreen()
{
    // The property ID carries both direction and channel: row 4 gets 1005 as a receive name and
    // 2005 as a transmit label. XpropertyDataChangedHandler subtracts the same bases, so the two
    // ID ranges must not overlap; with 128 rows they end at 1128 and 2128.
    for (int j = 0; j < C_maxChannels; ++j)
    {
        receiveNames[j].propertyID = C_receiveFirstID + j;
        receiveNames[j].listeners.add(this);
        transmitLabels[j].propertyID = C_transmitFirstID + j;
        transmitLabels[j].listeners.add(this);
        transmitNames[j].setJustificationType(juce::Justification::centredRight);
        transmitNames[j].setColour(juce::Label::backgroundColourId,
                                   XGUIConstant::C_dialogEditorDisabledBackgroundColour);
        transmitNames[j].setEditable(false);
        muteButtons[j].setButtonText(xmuteText(false));
        muteButtons[j].addListener(this);
    }
    muteAllButton.setButtonText(XLabelText::XgetText(290));
    unmuteAllButton.setButtonText(XLabelText::XgetText(291));
    muteAllButton.addListener(this);
    unmuteAllButton.addListener(this);
}

XDanteDeviceSetupChannelScreen::~XDanteDeviceSetupChannelScreen()
{
    // Unbinding has to happen in this destructor: once it has finished, virtual calls no longer
    // reach this class's xleaveNotifications, and the model's listener list could keep a pointer
    // to a dead screen.
    XdeActivateScreen();
}

void XDanteDeviceSetupChannelScreen::xleaveNotifications(XDanteConnectionDetailDevice& model)
{
    // Counterpart of the registration at the end of XactivateScreen.
    model.connectionListeners.removeAllInstancesOf(this);
}

juce::String XDanteDeviceSetupChannelScreen::xmuteText(bool muted)
{
    return XLabelText::XgetText(muted ? 289 : 288);
}

void XDanteDeviceSetupChannelScreen::XactivateScreen(XDanteConnectionDetailDevice* model, bool)
{
    // Binding comes first because the device read below is that of the bound model. A null model
    // stops here, with the rows and their texts left as they were.
    xbindModel(model);
    if (model == nullptr)
        return;
    auto* device = XgetDevice();
    // The device's counts are outside input: at most 128 rows per direction, never below 0.
    const int receiveCount = juce::jlimit(0, C_maxChannels, device != nullptr ? device->XgetDanteNumOfInput() : 0);
    // Clamping keeps the row loops inside the fixed arrays: a reported 200 becomes 128, a negative
    // count becomes 0, and a missing device also counts as 0.
    const int transmitCount = juce::jlimit(0, C_maxChannels, device != nullptr ? device->XgetDanteNumOfOutput() : 0);
    bool rowsChanged = false;
    // Children are added or removed only when the count differs from the last activation. The
    // count outlives XdeActivateScreen, so going from one 16-channel device to another reuses the
    // rows and just replaces their texts. The loop covers the full 128 so that it can shrink as
    // well as grow the table.
    if (receiveCount != receiveRowsShown)
    {
        for (int j = 0; j < C_maxChannels; ++j)
            xshowChild(*receiveNames[j].XgetPropertyUI(), j < receiveCount);
        receiveRowsShown = receiveCount;
        rowsChanged = true;
    }
    if (transmitCount != transmitRowsShown)
    {
        for (int j = 0; j < C_maxChannels; ++j)
        {
            xshowChild(*transmitLabels[j].XgetPropertyUI(), j < transmitCount);
            xshowChild(transmitNames[j], j < transmitCount);
            xshowChild(muteButtons[j], j < transmitCount);
        }
        transmitRowsShown = transmitCount;
        rowsChanged = true;
    }
    xshowChild(muteAllButton, transmitCount >= 1);
    // With no transmit channel there is nothing to unmute: hidden like mute-all.
    xshowChild(unmuteAllButton, transmitCount >= 1);

    if (device != nullptr)
    {
        if (const auto* names = device->XgetDanteReceiveChannelNames())
            for (int j = 0; j < receiveRowsShown; ++j)
                receiveNames[j].XshowValue(juce::var((*names)[(size_t) j]));
        // A transmit row is filled from three lists at once, so the rows are refreshed only if the
        // device supplies names, labels and mute states together.
        const auto* txNames = device->XgetDanteTransmitChannelNames();
        const auto* labels = device->XgetDanteTransmitChannelLabels();
        const auto* mutes = device->XgetDanteTransmitChannelMuteStates();
        if (txNames != nullptr && labels != nullptr && mutes != nullptr)
            for (int j = 0; j < transmitRowsShown; ++j)
            {
                transmitLabels[j].XshowValue(juce::var((*labels)[(size_t) j]));
                transmitNames[j].setText((*txNames)[(size_t) j], juce::dontSendNotification);
                muteButtons[j].setButtonText(xmuteText((*mutes)[(size_t) j]));
            }
    }
    // The taller table decides the height. With 8 receive and 16 transmit channels it is 23 * 16 +
    // 115 = 483; the last row starts at 95 + 23 * 15 = 440 and ends at 460, which leaves room for
    // the frame's lower edge.
    const int height = C_rowPitch * juce::jmax(receiveRowsShown, transmitRowsShown) + C_baseHeight;
    // Must be compared before setBounds, which makes the two heights equal. Going from 8 to 4
    // receive rows beside 16 transmit rows keeps 483, so resized is not called although the rows
    // changed.
    const bool resizes = getHeight() != height;
    setBounds(0, 0, getWidth(), height);
    // New rows at an unchanged size are placed here: the size change alone calls resized.
    if (rowsChanged && !resizes)
        xplaceRows();
    // Registration follows the filling of the rows, and activating twice on the same model still
    // leaves one entry, so a change is not handled twice.
    model->connectionListeners.addIfNotAlreadyThere(this);
    repaint();
}

void XDanteDeviceSetupChannelScreen::XdeActivateScreen()
{
    xunbindModel();
}

void XDanteDeviceSetupChannelScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    repaint();
}

void XDanteDeviceSetupChannelScreen::XpropertyDataChangedHandler(int propertyID, juce::var& value)
{
    // Half-open ranges: 1001 to 1128 is a receive name, 2001 to 2128 a transmit label. An ID of
    // 2005 therefore addresses transmit channel 4, counted from 0. Other IDs are logged and
    // dropped before a channel number is derived from them.
    const bool receive = propertyID >= C_receiveFirstID && propertyID < C_receiveFirstID + C_maxChannels;
    const bool transmit = propertyID >= C_transmitFirstID && propertyID < C_transmitFirstID + C_maxChannels;
    if (!receive && !transmit)
    {
        XLogger::Xlog(XLOG_ERROR, "XDanteDeviceSetupChannelScreen::XpropertyDataChangedHandler: Invalid Property ID:"
                                      + juce::String(propertyID));
        return;
    }
    auto* dante = boundModel != nullptr ? XgetDanteDevice() : nullptr;
    if (dante == nullptr)
        return;
    if (receive)
        dante->XconfigSetDeviceReceiveChannelName((unsigned int) (propertyID - C_receiveFirstID), value.toString());
    else
        dante->XconfigSetDeviceTransmitChannelLabel((unsigned int) (propertyID - C_transmitFirstID), value.toString());
}

void XDanteDeviceSetupChannelScreen::xmuteAll(bool mute)
{
    auto* dante = XgetDanteDevice();
    if (dante == nullptr)
        return;
    // Bounded by the clamped row count, not by the device's own. The button captions stay as they
    // are here; they change as the mute reports arrive.
    for (int j = 0; j < transmitRowsShown; ++j)
        dante->XconfigSetDeviceTransmitChannelMute((unsigned int) j, mute);
}

void XDanteDeviceSetupChannelScreen::buttonClicked(juce::Button* button)
{
    if (boundModel == nullptr)
        return;
    if (button == &muteAllButton || button == &unmuteAllButton)
    {
        xmuteAll(button == &muteAllButton);
        return;
    }
    // The row is found by comparing addresses, and its index is the channel number sent to the
    // device.
    for (int j = 0; j < transmitRowsShown; ++j)
    {
        if (button != &muteButtons[j])
            continue;
        auto* dante = XgetDanteDevice();
        const auto* mutes = dante != nullptr ? dante->XgetDanteTransmitChannelMuteStates() : nullptr;
        // The new state is the opposite of what the device last reported, not of the caption on
        // the button. Without a mute list there is nothing to invert, so no command is sent.
        if (mutes != nullptr)
            dante->XconfigSetDeviceTransmitChannelMute((unsigned int) j, !(*mutes)[(size_t) j]);
        return; // the text changes when the device reports the new state
    }
}

void XDanteDeviceSetupChannelScreen::XdanteConnectionInputModifiedHandler(DormekDanteConnectionChangeType change,
                                                                          XBaseDevice* reporter, int channel)
{
    // Tested before the change type, so a channel of 128 or more is logged whatever kind of change
    // it came with. Negative channels and a null reporter are dropped without a log entry.
    if (channel >= C_maxChannels)
    {
        XLogger::Xlog(XLOG_ERROR, "XDanteDeviceSetupChannelScreen::XdanteConnectionInputModifiedHandler: channel number too large:"
                                      + juce::String(channel));
        return;
    }
    if (channel < 0 || reporter == nullptr)
        return;
    if (change != DORMEK_DANTE_RX_NAME && change != DORMEK_DANTE_RX_NAME_2)
        return;
    auto* device = reporter->mappedPhysicalDevice;
    // The channel is checked against 128, not against the rows shown: a report for channel 20
    // while 16 rows are visible just updates a box that is not on screen. A reporter without a
    // physical device empties the box.
    receiveNames[channel].XshowValue(juce::var(device != nullptr ? device->XgetDanteReceiveChannelName(channel)
                                                                 : juce::String()));
}

void XDanteDeviceSetupChannelScreen::XdanteConnectionOutputModifiedHandler(DormekDanteConnectionChangeType change,
                                                                           XBaseDevice* reporter, int channel)
{
    if (channel >= C_maxChannels)
    {
        XLogger::Xlog(XLOG_ERROR, "XDanteDeviceSetupChannelScreen::XdanteConnectionOutputModifiedHandler: channel number too large:"
                                      + juce::String(channel));
        return;
    }
    if (channel < 0 || reporter == nullptr)
        return;
    auto* device = reporter->mappedPhysicalDevice;
    // The paired codes are handled alike. The value is read from the reporter's device, because
    // the notification carries just the channel number.
    switch (change)
    {
        case DORMEK_DANTE_TX_NAME:
        case DORMEK_DANTE_TX_NAME_2:
            transmitNames[channel].setText(device != nullptr ? device->XgetDanteTransmitChannelName(channel) : juce::String(),
                                           juce::dontSendNotification);
            break;
        case DORMEK_DANTE_TX_LABEL:
        case DORMEK_DANTE_TX_LABEL_2:
            transmitLabels[channel].XshowValue(
                juce::var(device != nullptr ? device->XgetDanteTransmitChannelLabel(channel) : juce::String()));
            break;
        case DORMEK_DANTE_TX_MUTE:
        case DORMEK_DANTE_TX_MUTE_2:
            // Without a device the button takes the muted caption, whereas the name and label
            // above become empty.
            muteButtons[channel].setButtonText(
                xmuteText(device == nullptr || device->XgetDanteTransmitChannelMuteState(channel)));
            break;
        default:
            break;
    }
}

void XDanteDeviceSetupChannelScreen::paint(juce::Graphics& g)
{
    if (boundModel == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    // These widths must be computed as in xplaceRows, or captions and components drift apart. At w
    // = 700 the receive part b is 280, the transmit part a is 420 and each text column l is 130.
    // The 160 taken from a covers 90 before the names, 10 between the two columns and 60 from the
    // mute button to the right edge.
    const int b = (int) (w * 0.4), a = (int) (w * 0.6), l = (a - 160) / 2;
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(juce::Rectangle<int>(10, 10, b - 20, h - 20).toFloat(), 5.0f, 1.0f);
    g.drawRoundedRectangle(juce::Rectangle<int>(b + 10, 10, a - 20, h - 20).toFloat(), 5.0f, 1.0f);
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    const auto centred = juce::Justification::centred, right = juce::Justification::centredRight;
    g.drawText(XLabelText::XgetText(286), 20, 10, b - 40, 20, centred, true);
    g.drawText(XLabelText::XgetText(287), b + 20, 10, a - 40, 20, centred, true);
    g.drawText(XLabelText::XgetText(114), 80, 75, b - 120, 20, centred, true);
    g.drawText(XLabelText::XgetText(114), b + 80, 75, l, 20, centred, true);
    g.drawText(XLabelText::XgetText(112), b + l + 100, 75, l, 20, centred, true);
    const auto clip = g.getClipBounds();
    const juce::String input = XLabelText::XgetText(284), output = XLabelText::XgetText(285);
    // A column's captions share one size: the large one, or the largest at which the column's
    // longest caption fits its 60 pixels (the toolkit would cut "Output 10" and on).
    const auto captionFont = [](const juce::String& prefix, int rows) {
        // The highest row number stands for the widest caption; an empty table is measured as if
        // it had one row.
        const juce::String longest = prefix + juce::String(juce::jmax(1, rows));
        for (float size : { XLookAndFeel::C_fontSizeLarge, XLookAndFeel::C_fontSizeMedium,
                            XLookAndFeel::C_fontSizeSmall })
            if (juce::Font(size).getStringWidthFloat(longest) <= 60.0f)
                return juce::Font(size);
        // The smallest size is used without measuring; should a caption still be too wide,
        // drawText shortens it with an ellipsis.
        return juce::Font(XLookAndFeel::C_fontSizeTinny);
    };
    const juce::Font inputFont = captionFont(input, receiveRowsShown);
    const juce::Font outputFont = captionFont(output, transmitRowsShown);
    for (int j = 0; j < juce::jmax(receiveRowsShown, transmitRowsShown); ++j)
    {
        const int y = C_rowTop + C_rowPitch * j;
        // Inside a scroll window a repaint usually covers a small part of up to 128 rows, so rows
        // wholly above or below the clip area are skipped.
        if (y > clip.getBottom() || y + 20 < clip.getY())
            continue;
        if (j < receiveRowsShown)
        {
            // Set again for each row, because the two columns alternate and may use different
            // sizes.
            g.setFont(inputFont);
            g.drawText(input + juce::String(j + 1), 20, y, 60, 20, right, true);
        }
        if (j < transmitRowsShown)
        {
            g.setFont(outputFont);
            g.drawText(output + juce::String(j + 1), b + 20, y, 60, 20, right, true);
        }
    }
}

void XDanteDeviceSetupChannelScreen::resized()
{
    xplaceRows();
}

void XDanteDeviceSetupChannelScreen::xplaceRows()
{
    // Same split as in paint: at w = 700 names run from 370 to 500, labels from 510 to 640, and
    // the mute button starts at 640.
    const int w = getWidth();
    const int b = (int) (w * 0.4), a = (int) (w * 0.6), l = (a - 160) / 2;
    muteAllButton.setBounds(w - 120, 30, 100, 20);
    unmuteAllButton.setBounds(w - 120, 50, 100, 20);
    // Only shown rows are placed. Hidden ones keep old or empty bounds, which is why
    // XactivateScreen must come here whenever the row count changes. Row 2 lies at 95 + 23 * 2 =
    // 141, the height paint uses for its caption.
    for (int j = 0; j < receiveRowsShown; ++j)
        receiveNames[j].XgetPropertyUI()->setBounds(90, C_rowTop + C_rowPitch * j, b - 120, 20);
    for (int j = 0; j < transmitRowsShown; ++j)
    {
        const int y = C_rowTop + C_rowPitch * j;
        transmitNames[j].setBounds(b + 90, y, l, 20);
        transmitLabels[j].XgetPropertyUI()->setBounds(b + l + 100, y, l, 20);
        muteButtons[j].setBounds(w - 60, y, 40, 20);
    }
}
