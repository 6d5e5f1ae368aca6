#pragma once
// The 3rd-party command dialog: edits, on a working copy, the identity of a parameter of another
// maker's device that is driven by raw command bytes over TCP or UDP: connection, value format and
// range, framing and checksum, and the write, read and reply strings with the value positions,
// each drawn as the bytes that go on the wire. It tests the TCP connection once per press and
// opens the test dialog for the write and read commands. Ok copies the working copy back and ends
// with 0, Cancel ends with 1. One instance, built on first use; the calling widget view loads the
// screen itself. Message thread only; the connection test runs on its own thread on a snapshot of
// the working copy, whose result the screen's timer takes over once the thread has finished.

#include <memory>
#include "gui/dialog/XConsole3rdPartyByteGrid.h"
#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "ids/XDSP3rdPartyParameterID.h"

class XControlBaseComponent;
class XDSP3rdPartyTestProcessor;

class XConsole3rdPartyScreen : public juce::Component,
                               public juce::Button::Listener,
                               public juce::TextEditor::Listener,
                               public juce::ComboBox::Listener,
                               public juce::Timer
{
public:
    static constexpr int C_top1 = 10;
    static constexpr int C_top2 = 150;
    static constexpr int C_top3 = 265;
    /** Item IDs of the start and end byte lists that are no byte value. */
    static constexpr int C_noByteItem = 1000;
    static constexpr int C_testTimerMilliseconds = 1000;
    /** How long the destructor waits for a running connection test. */
    static constexpr int C_stopLimitMilliseconds = 10000;

    XConsole3rdPartyScreen();
    /** Stops the timer and a running connection test (10 s at most) and deletes it. */
    ~XConsole3rdPartyScreen() override;

    /** How the calling view loads the screen: identity, widget and permissions, the working copy
        copied from the identity with its test status 0, the lists rebuilt and shown, and the
        height third section top + 700. */
    void XloadScreen(XDSP3rdPartyParameterID* identity, XControlBaseComponent* widget, bool readIsAllowed,
                     bool writeIsAllowed);

    /** Shows the working copy; never changes it. */
    void xreloadValueToScreen();
    /** Rebuilds the checksum, write-value and reply-value position and length lists. */
    void xreconstructComboBox();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    /** Takes a finished connection test's result and shows the status. */
    void timerCallback() override;

    /** The roles of the bytes as the screen shows them. */
    XConsole3rdPartyByteRoles XgetByteRoles() const;
    /** Whether a connection test thread is still running. */
    bool XisConnectionTestRunning() const;

    /** Not owned; null makes every handler do nothing. */
    XControlBaseComponent* widgetModel = nullptr;
    XDSP3rdPartyParameterID* editedID = nullptr;
    XDSP3rdPartyParameterID workingCopy;
    bool readAllowed = true;
    bool writeAllowed = true;

    // Derived from the working copy by xreloadValueToScreen.
    bool hasStartByte = false, hasEndByte = false, hasCheckSum = false, hasValueFormat = false;
    int checkSumFirst = 0, checkSumEnd = 0;
    int writeValueFirst = 0, writeValueEnd = 0;
    int replyValueFirst = 0, replyValueEnd = 0;
    juce::MemoryBlock writeBytes, readBytes, replyBytes;
    bool writeOn = false, readOn = false;

    // The widgets, numbered as in the screen's table.
    juce::Label descriptionLabel, ipLabel, portLabel, protocolLabel;                       // 1 3 7 9
    juce::TextEditor descriptionEditor, ipEditor, portEditor;                             // 2 4 8
    juce::TextButton connectionTestButton;                                                 // 5
    juce::Label statusLabel;                                                               // 6
    juce::ComboBox protocolList;                                                           // 10
    juce::ToggleButton keepConnectedToggle;                                                // 11
    juce::Label valueFormatLabel, maxLabel, minLabel, decimalLabel;                        // 12 14 16 18
    juce::ComboBox valueFormatList;                                                        // 13
    juce::TextEditor maxEditor, minEditor;                                                 // 15 17
    juce::ComboBox decimalList;                                                            // 19
    juce::Label stringFormatLabel, checkSumTypeLabel, checkSumStartLabel, checkSumLengthLabel; // 20 22 24 26
    juce::ComboBox stringFormatList, checkSumTypeList, checkSumStartList, checkSumLengthList;  // 21 23 25 27
    juce::ComboBox startByteList, endByteList;                                             // 28 29
    juce::Label writeLabel;                                                                // 30
    juce::ToggleButton writeToggle;                                                        // 31
    juce::TextEditor writeEditor;                                                          // 32
    juce::Label writePositionLabel, writeStartLabel, writeLengthLabel;                     // 33 34 36
    juce::ComboBox writeStartList, writeLengthList;                                        // 35 37
    juce::Label writeEnteredLabel, writeHexLabel;                                          // 38 39
    juce::TextButton testWriteButton;                                                      // 40
    juce::Label readLabel;                                                                 // 41
    juce::ToggleButton readToggle;                                                         // 42
    juce::TextEditor readEditor;                                                           // 43
    juce::Label readEnteredLabel, readHexLabel;                                            // 44 45
    juce::Label replyLabel;                                                                // 46
    juce::TextEditor replyEditor;                                                          // 47
    juce::Label replyPositionLabel, replyStartLabel, replyLengthLabel;                     // 48 49 51
    juce::ComboBox replyStartList, replyLengthList;                                        // 50 52
    juce::Label replyEnteredLabel, replyHexLabel;                                          // 53 54
    juce::TextButton testReadButton;                                                       // 55

private:
    /** Commits one editor's text (Return and loss of focus). */
    void xcommit(juce::TextEditor& editor);
    /** Converts the write string again without tokens; resets the write value position when
        the bytes no longer hold it. */
    void xconvertWriteString();
    /** Converts the reply string again; resets the reply value position when it no longer fits. */
    void xconvertReplyString();
    /** Start and end bytes from the types, then write, read and reply bytes in turn. */
    void xrederiveAndRegenerate();
    /** Shows the status label by a test status. */
    void xshowStatus(int status);
    /** Starts one connection test on a snapshot of the working copy. */
    void xstartConnectionTest();
    /** Opens the test dialog on the working copy. */
    void xopenTestDialog(bool isRead);
    /** Shows a warning box; the commit that the box's focus change starts is ignored. */
    void xwarn(int message);

    std::unique_ptr<XDSP3rdPartyParameterID> connectionSubject;
    std::unique_ptr<XDSP3rdPartyTestProcessor> testProcessor;
    bool warningShown = false;
    bool showing = false;
};

class XConsole3rdPartyDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int C_okResult = 0;
    static constexpr int C_cancelResult = 1;
    /** The dialog ID its callers show it with. */
    static constexpr int C_dialogID = 4;

    /** The instance, with its screen and scroll window, built on first use (845 x 610). */
    static XConsole3rdPartyDialog* XgetInstance();
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();
    ~XConsole3rdPartyDialog() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Ok copies the working copy into the caller's identity, fills the widget's unset range
        from it and ends with 0; Cancel ends with 1. */
    void buttonClicked(juce::Button* button) override;

    /** Stored by the caller; not owned. */
    XControlBaseComponent* widgetModel = nullptr;
    XDSP3rdPartyParameterID* parameterID = nullptr;
    XOkCancelButtons buttons;

    static XConsole3rdPartyDialog* C_Singleton;
    /** Owned by the dialog. */
    static XConsole3rdPartyScreen* C_3rdPartyScreen;
    static XScrollWindow* C_3rdPartyScroll;

private:
    XConsole3rdPartyDialog();

    JUCE_DECLARE_NON_COPYABLE(XConsole3rdPartyDialog)
};
