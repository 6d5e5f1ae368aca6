#pragma once
// The "General" tab of the device setup dialog: the bound device's name and identity and, by the
// device's family and capabilities, renaming, its password, the project backup, diagnostic report
// and log archive downloads, and a remote reboot. Everything it changes is queued on the device's
// proxy or sent through the Kaltor service. Built once by its dialog; message thread only (the
// log-archive poll included).

#include "gui/dialog/XDeviceSetupScreen.h"

class XDeviceSetupGeneralScreen : public XDeviceSetupScreen,
                                  public juce::TextEditor::Listener,
                                  public juce::Timer
{
public:
    XDeviceSetupGeneralScreen();
    ~XDeviceSetupGeneralScreen() override;

    /** Binds device, decides the rows by its family and capabilities and lays them out; the
        screen's height follows the rows shown. */
    void XactivateScreen(XPhysicalDevice* device) override;
    /** Cancels a rename, resets the log-files button, stops the poll and unbinds. */
    void XdeActivateScreen() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { repaint(); }
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    /** Once a second while a log request is pending: whether the device's log archive is ready. */
    void timerCallback() override;

    /** Leaves name editing and shows the device's name again. */
    void xcancelNameChange();
    /** Checks the typed name, asks, and queues the rename; true only when it was queued. */
    bool xapplyNameChange();

    enum XRow
    {
        C_nameRow,
        C_identityRow,
        C_securityRow,
        C_backupRow,
        C_diagnosticRow,
        C_logRow,
        C_resetRow,
        C_rowCount
    };
    static constexpr int C_logPollMilliseconds = 1000;

    juce::TextEditor nameEditor;
    juce::TextButton nameCancelButton, modifyButton, clearPasswordButton, changePasswordButton;
    juce::TextButton diagnosticButton, backupButton, logButton, rebootButton;

    bool rowShown[C_rowCount] = {};
    int rowTop[C_rowCount] = {};
    bool serialShown = false;
    int identityHeight = 0;
    bool logRequested = false;
    bool editingName = false;
    bool hasPassword = false;

private:
    /** Asks for the current password and checks it (upper-cased) when the device has one; true
        when the action may go on. */
    bool xcheckCurrentPassword();
    void xchangePassword();
    void xclearPassword();
    void xdownloadBackup();
    void xdownloadDiagnosticReport();
    void xpressLogButton();
    void xreboot();
    void xresetLogButton();
    /** The name of the proxy's record; empty without one. */
    juce::String xdeviceName() const;
    void xsetLogButton(int label, int tooltip, bool enabled);

    JUCE_DECLARE_NON_COPYABLE(XDeviceSetupGeneralScreen)
};
