#pragma once
// The Serial Interface tab of the VO232 setup dialog: the gateway's operating mode, its serial
// line (baud rate, data size, stop bits, parity) and, in mode 1 only, the network target it sends
// serial commands to. Opened for editing with "Modify Config" and sent together with Apply as one
// VO232 configuration built on a copy of the gateway's record taken at activation (so its network
// settings go out as they were). It reads the device at activation, on Cancel and after a failed
// send only. Built once by its dialog; message thread only.

#include "gui/dialog/XDeviceSetupScreen.h"
#include "ids/XIP232DeviceID.h"

class XIP232PhysicalDevice;

class XIP232DeviceSetupSerialScreen : public XDeviceSetupScreen,
                                      public juce::TextEditor::Listener,
                                      public juce::ComboBox::Listener
{
public:
    XIP232DeviceSetupSerialScreen();
    ~XIP232DeviceSetupSerialScreen() override;

    /** Binds device, copies its gateway record and shows its values, not editing. */
    void XactivateScreen(XPhysicalDevice* device) override;
    /** Unbinds and drops the record copy. */
    void XdeActivateScreen() override;
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Checks the one editor; a refused entry is warned of and replaced. */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    /** The mode box: the target group shows or hides at once. */
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Device to controls; nothing while editing or without a gateway bound. */
    void xupdateDataFromProxy();
    /** Shows or hides the target group by the mode, swaps the buttons by the editing flag, enables
        or locks the controls and lays the screen out again. */
    void xsetEditorEnableState(bool enable);

    /** The line parameter of the data size, stop bit and parity item IDs; a box with no item (ID 0)
        keeps that field's bits of kept. */
    static uint8_t XlineParameterOf(int dataSizeID, int stopBitID, int parityID, uint8_t kept);

    static constexpr int C_height = 420;

    juce::ComboBox modeBox, baudRateBox, dataSizeBox, stopBitBox, parityBox;
    juce::TextEditor targetAddressEditor, targetPortEditor;
    juce::TextButton modifyButton, applyButton, cancelButton;

    /** Copy of the gateway's record taken at activation; Apply writes into it and sends it. */
    XIP232DeviceID::Ptr recordCopy;
    bool modeGroupShown = false, serialGroupShown = false, targetGroupShown = false;
    int modeTop = 0, serialTop = 0, targetTop = 0, buttonTop = 0;
    bool editing = false;
    uint16_t targetPort = 0;
    unsigned char targetAddress[4] = {};
    uint8_t mode = 3;
    int32_t baudRate = 115200;
    uint8_t lineParameter = 3;

private:
    XIP232PhysicalDevice* xgatewayDevice() const;
    /** The record's TARGET_IP (0.0.0.0 without one) into the target address and its editor. */
    void xrestoreTargetAddress();
    void xshowTargetEditors(bool shown);
    void xapply();
    /** Ends the edit: not editing, controls locked, Modify Config back in place of Apply and Cancel. */
    void xendEdit(bool reload);

    JUCE_DECLARE_NON_COPYABLE(XIP232DeviceSetupSerialScreen)
};
