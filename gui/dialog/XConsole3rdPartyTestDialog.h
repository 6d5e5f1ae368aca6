#pragma once
// The 3rd-party command test dialog: sends the write or the read command of the identity being
// edited once to the device, on its own thread, and shows the bytes that went out and those that
// came back as byte grids with a one-line verdict. The thread works on a snapshot of the identity;
// when it has finished, the screen's timer takes copies of the sent and received bytes under the
// screen's lock, hands them to the identity and paints only from those copies. Ok ends with 0.
// One instance, built on first use; opened by the 3rd-party command dialog. Message thread only,
// besides the test thread.

#include <memory>
#include "gui/dialog/XConsole3rdPartyByteGrid.h"
#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XScrollWindow.h"

class XDSP3rdPartyParameterID;
class XDSP3rdPartyTestProcessor;

class XConsole3rdPartyTestScreen : public juce::Component, public juce::Timer
{
public:
    static constexpr int C_top = 10;
    static constexpr int C_timerMilliseconds = 1000;
    /** The most bytes a reply may have to count as one. */
    static constexpr int C_maxReplyBytes = 99;

    XConsole3rdPartyTestScreen();
    /** Stops the timer and a running test (120 s at most) and deletes it. */
    ~XConsole3rdPartyTestScreen() override;

    /** Starts one test on the identity: the read test when isRead, else the write test. A test
        still running is reported with message 158 and nothing starts. */
    void XactivateScreen(XDSP3rdPartyParameterID* identity, bool isRead);

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Takes the results of a finished test, then repaints; the timer goes on. */
    void timerCallback() override;

    /** Whether a test thread is still running. */
    bool XisTestRunning() const;
    /** The verdict line as painted, and its colour. */
    juce::String XgetVerdict(juce::Colour& colour) const;
    /** Copies of the bytes last sent and received, as painted. */
    void XgetShownBytes(juce::MemoryBlock& sent, juce::MemoryBlock& received) const;

    /** Not owned. */
    XDSP3rdPartyParameterID* parameterID = nullptr;
    bool isReadTest = false;
    XConsole3rdPartyByteRoles roles;
    int writeValueFirst = 0, writeValueEnd = 0, replyValueFirst = 0, replyValueEnd = 0;
    bool udp = false;

    juce::Label sendCaption, sendTextCaption, sendHexCaption;
    juce::Label readCaption, readTextCaption, readHexCaption;

private:
    /** Moves a finished test's bytes into the shown copies and the identity. */
    void xtakeResults();

    std::unique_ptr<XDSP3rdPartyParameterID> testSubject;
    std::unique_ptr<XDSP3rdPartyTestProcessor> testProcessor;
    bool resultsTaken = true;
    /** Guards the shown copies of the sent and received bytes. */
    mutable juce::CriticalSection shownBytesLock;
    juce::MemoryBlock shownSent, shownReceived;
};

class XConsole3rdPartyTestDialog : public XBaseDialog, public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int C_okResult = 0;

    /** The instance, with its screen and scroll window, built on first use (700 x 430). */
    static XConsole3rdPartyTestDialog* XgetInstance();
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();
    ~XConsole3rdPartyTestDialog() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Ok ends with 0. */
    void buttonClicked(juce::Button* button) override;

    /** Stored by the caller; not owned. */
    XDSP3rdPartyParameterID* parameterID = nullptr;
    juce::TextButton okButton;

    static XConsole3rdPartyTestDialog* C_Singleton;
    /** Owned by the dialog. */
    static XConsole3rdPartyTestScreen* C_3rdPartyScreen;
    static XScrollWindow* C_3rdPartyScroll;

private:
    XConsole3rdPartyTestDialog();

    JUCE_DECLARE_NON_COPYABLE(XConsole3rdPartyTestDialog)
};
