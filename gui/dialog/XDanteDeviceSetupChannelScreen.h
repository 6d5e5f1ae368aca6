#pragma once
// The Dante channel tab: the bound device's receive channel names (editable), and its transmit
// channels' names, labels (editable) and mutes, up to 128 per direction, every edit sent at once.
// All 514 row components are built once with the screen; activation only adds or removes them as
// children when a channel count changes. Built once by its dialog; message thread only.

#include "gui/dialog/XDanteDeviceSetupScreen.h"
#include "gui/toolkit/XBaseInputTextBox.h"
#include "model/device/XDanteConnectionListener.h"

class XDanteDeviceSetupChannelScreen : public XDanteDeviceSetupScreen,
                                       public XDanteConnectionListener,
                                       public XPropertyInputBoxListener
{
public:
    XDanteDeviceSetupChannelScreen();
    ~XDanteDeviceSetupChannelScreen() override;

    void XactivateScreen(XDanteConnectionDetailDevice* model, bool standalone) override;
    void XdeActivateScreen() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button* button) override;
    void XdanteConnectionInputModifiedHandler(DormekDanteConnectionChangeType change, XBaseDevice* reporter,
                                              int channel) override;
    void XdanteConnectionOutputModifiedHandler(DormekDanteConnectionChangeType change, XBaseDevice* reporter,
                                               int channel) override;
    /** A receive name (IDs 1001 to 1128) or transmit label (2001 to 2128) the user accepted. */
    void XpropertyDataChangedHandler(int propertyID, juce::var& value) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    static constexpr int C_maxChannels = 128;
    static constexpr int C_receiveFirstID = 1001;
    static constexpr int C_transmitFirstID = 2001;
    static constexpr int C_rowTop = 95;
    static constexpr int C_rowPitch = 23;
    static constexpr int C_baseHeight = 115;

    XStringInputTextBox receiveNames[C_maxChannels];
    XStringInputTextBox transmitLabels[C_maxChannels];
    juce::Label transmitNames[C_maxChannels];
    juce::TextButton muteButtons[C_maxChannels];
    juce::TextButton muteAllButton;
    juce::TextButton unmuteAllButton;

    int receiveRowsShown = 0;
    int transmitRowsShown = 0;

protected:
    void xleaveNotifications(XDanteConnectionDetailDevice& model) override;

private:
    /** Places rows from..to−1 of both tables and the all-channel buttons. */
    void xplaceRows();
    /** Mute or unmute every shown transmit channel, in ascending order. */
    void xmuteAll(bool mute);
    static juce::String xmuteText(bool muted);

    JUCE_DECLARE_NON_COPYABLE(XDanteDeviceSetupChannelScreen)
};
