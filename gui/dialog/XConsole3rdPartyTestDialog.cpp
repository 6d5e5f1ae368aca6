#include "gui/dialog/XConsole3rdPartyTestDialog.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "model/component/XMessageBox.h"
#include "proxy/XDSP3rdPartyTestProcessor.h"

namespace
{
constexpr int C_labelSendOut = 485, C_labelReadBack = 486, C_labelASCII = 461, C_labelHex = 478,
              C_labelControlTesting = 481, C_labelOk = 79;
constexpr int C_messageNoReply = 148, C_messageValue = 149, C_messageNoValue = 150, C_messageReplyReceived = 151,
              C_messageTestRunning = 158;
constexpr int C_stopLimitMilliseconds = 120000;
} // namespace

// ------------------------------------------------------------------------------------- screen

XConsole3rdPartyTestScreen::XConsole3rdPartyTestScreen()
{
    const std::pair<juce::Label*, int> captions[] = { { &sendCaption, C_labelSendOut },  { &sendTextCaption, C_labelASCII },
                                                      { &sendHexCaption, C_labelHex },   { &readCaption, C_labelReadBack },
                                                      { &readTextCaption, C_labelASCII }, { &readHexCaption, C_labelHex } };
    for (const auto& [label, entry] : captions)
    {
        XConsoleDialogFrame::XstyleCaption(*label, XLabelText::XgetText(entry));
        addAndMakeVisible(*label);
    }
    for (auto* large : { &sendCaption, &readCaption })
        large->setJustificationType(juce::Justification::centredLeft);
    for (auto* medium : { &sendTextCaption, &sendHexCaption, &readTextCaption, &readHexCaption })
        medium->setFont(juce::Font(XLookAndFeel::C_fontSizeMedium));
    setSize(680, 350);
}

XConsole3rdPartyTestScreen::~XConsole3rdPartyTestScreen()
{
    parameterID = nullptr;
    stopTimer();
    if (testProcessor != nullptr && !testProcessor->XhasEnded())
        testProcessor->XstopThread(C_stopLimitMilliseconds);
    testProcessor.reset();
}

bool XConsole3rdPartyTestScreen::XisTestRunning() const
{
    return testProcessor != nullptr && !testProcessor->XhasEnded();
}

void XConsole3rdPartyTestScreen::XactivateScreen(XDSP3rdPartyParameterID* identity, bool isRead)
{
    parameterID = identity;
    isReadTest = isRead;
    stopTimer();
    if (identity != nullptr)
    {
        roles.hasStartByte = identity->startType != DORMEK_3RD_START_NONE;
        roles.hasEndByte = identity->endType != DORMEK_3RD_END_NONE;
        roles.hasCheckSum = identity->checkSumType != DORMEK_3RD_CHECKSUM_NONE;
        roles.varnDuskCheckSum = identity->checkSumType == DORMEK_3RD_CHECKSUM_VARN_DUSK;
        roles.hasValueFormat = identity->valueFormat != DORMEK_3RD_VALUE_NONE;
        roles.checkSumFirst = identity->checkSumStart;
        roles.checkSumEnd = identity->checkSumStart + identity->checkSumLength;
        writeValueFirst = identity->writeValueStart;
        writeValueEnd = identity->writeValueStart + identity->writeValueLength;
        replyValueFirst = identity->readResultValueStart;
        replyValueEnd = identity->readResultValueStart + identity->readResultValueLength;
        udp = identity->transport != 0;
        for (auto* label : { &readCaption, &readTextCaption, &readHexCaption })
            label->setVisible(!udp);
    }
    setSize(getWidth(), C_top + 375);
    resized();
    if (testProcessor != nullptr)
    {
        if (!testProcessor->XhasEnded())
        {
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageTestRunning));
            return;
        }
        xtakeResults();
        testProcessor.reset();
    }
    if (identity == nullptr)
        return;
    identity->testCommandBytes.reset();
    identity->testReplyBytes.reset();
    {
        const juce::ScopedLock lock(shownBytesLock);
        shownSent.reset();
        shownReceived.reset();
    }
    // The thread sends from a snapshot, so the edits of the command dialog never meet it.
    testSubject = std::make_unique<XDSP3rdPartyParameterID>();
    testSubject->XcopyFromIDObject(identity);
    testProcessor = std::make_unique<XDSP3rdPartyTestProcessor>(isRead ? DORMEK_3RD_TEST_READ : DORMEK_3RD_TEST_WRITE,
                                                                testSubject.get());
    resultsTaken = false;
    testProcessor->startThread();
    startTimer(C_timerMilliseconds);
    repaint();
}

void XConsole3rdPartyTestScreen::xtakeResults()
{
    if (resultsTaken || testProcessor == nullptr || !testProcessor->XisFinished())
        return;
    resultsTaken = true;
    {
        const juce::ScopedLock lock(shownBytesLock);
        shownSent = testSubject->testCommandBytes;
        shownReceived = testSubject->testReplyBytes;
    }
    if (parameterID != nullptr)
    {
        parameterID->testCommandBytes = testSubject->testCommandBytes;
        parameterID->testReplyBytes = testSubject->testReplyBytes;
    }
}

void XConsole3rdPartyTestScreen::timerCallback()
{
    xtakeResults();
    startTimer(C_timerMilliseconds);
    repaint();
}

void XConsole3rdPartyTestScreen::XgetShownBytes(juce::MemoryBlock& sent, juce::MemoryBlock& received) const
{
    const juce::ScopedLock lock(shownBytesLock);
    sent = shownSent;
    received = shownReceived;
}

juce::String XConsole3rdPartyTestScreen::XgetVerdict(juce::Colour& colour) const
{
    juce::MemoryBlock sent, received;
    XgetShownBytes(sent, received);
    const int count = (int) received.getSize();
    const bool replied = count >= 1 && count <= C_maxReplyBytes;
    colour = juce::Colours::red;
    if (replied && isReadTest && parameterID != nullptr)
    {
        int value = 0;
        if (parameterID->XinterpretReadResultString(received, value))
        {
            colour = juce::Colours::black;
            return XLiteral::XgetText(C_messageValue) + parameterID->XconvertDSPRawToDSPString(value)
                   + parameterID->displayUnit;
        }
        return XLiteral::XgetText(C_messageNoValue);
    }
    if (replied && !isReadTest)
        return XLiteral::XgetText(C_messageReplyReceived);
    return XLiteral::XgetText(C_messageNoReply);
}

void XConsole3rdPartyTestScreen::resized()
{
    sendCaption.setBounds(70, C_top + 25, 200, 20);
    sendTextCaption.setBounds(70, C_top + 45, 100, 20);
    sendHexCaption.setBounds(70, C_top + 59, 100, 20);
    readCaption.setBounds(70, C_top + 175, 200, 20);
    readTextCaption.setBounds(70, C_top + 195, 100, 20);
    readHexCaption.setBounds(70, C_top + 209, 100, 20);
}

void XConsole3rdPartyTestScreen::paint(juce::Graphics& g)
{
    g.setColour(XGUIConstant::C_dialogScreenBackgroundColour);
    g.fillRect(g.getClipBounds());
    XConsoleDialogFrame::XpaintGroup(g, getWidth(), C_top, 355, XLabelText::XgetText(C_labelControlTesting));
    juce::MemoryBlock sent, received;
    XgetShownBytes(sent, received);
    XConsole3rdPartyByteGrid::XpaintTestGrid(g, roles, sent, C_top + 45, true, writeValueFirst, writeValueEnd);
    if (udp)
        return;
    const int count = (int) received.getSize();
    if (count >= 1 && count <= C_maxReplyBytes)
        XConsole3rdPartyByteGrid::XpaintTestGrid(g, roles, received, C_top + 195, true, replyValueFirst, replyValueEnd);
    juce::Colour colour;
    const auto verdict = XgetVerdict(colour);
    g.setColour(colour);
    g.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    g.drawText(verdict, 70, C_top + 320, 300, 20, juce::Justification::centredLeft, true);
}

// ------------------------------------------------------------------------------------- dialog

XConsole3rdPartyTestDialog* XConsole3rdPartyTestDialog::C_Singleton = nullptr;
XConsole3rdPartyTestScreen* XConsole3rdPartyTestDialog::C_3rdPartyScreen = nullptr;
XScrollWindow* XConsole3rdPartyTestDialog::C_3rdPartyScroll = nullptr;

XConsole3rdPartyTestDialog* XConsole3rdPartyTestDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XConsole3rdPartyTestDialog();
    return C_Singleton;
}

void XConsole3rdPartyTestDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XConsole3rdPartyTestDialog::XConsole3rdPartyTestDialog()
{
    C_3rdPartyScreen = new XConsole3rdPartyTestScreen();
    C_3rdPartyScroll = XConsoleDialogFrame::XmakeScrollWindow(*this, *C_3rdPartyScreen);
    okButton.setButtonText(XLabelText::XgetText(C_labelOk));
    okButton.addListener(this);
    addAndMakeVisible(okButton);
    setBounds(0, 0, 700, 430);
}

XConsole3rdPartyTestDialog::~XConsole3rdPartyTestDialog()
{
    XConsoleDialogFrame::XdeleteScreen(C_3rdPartyScreen, C_3rdPartyScroll);
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsole3rdPartyTestDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XConsole3rdPartyTestDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    C_3rdPartyScroll->setSize(w - 4, h - 54);
    C_3rdPartyScreen->setSize(w < 704 ? 680 : w - 24, C_3rdPartyScreen->getHeight());
    okButton.setBounds((w - 74) / 2, h - 39, 70, 30);
}

void XConsole3rdPartyTestDialog::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
        XreportDialogResult(*this, C_okResult);
}
