#include "gui/dialog/XConsole3rdPartyDialog.h"
#include <cmath>
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XConsole3rdPartyTestDialog.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/control/XControlBaseComponent.h"
#include "proxy/XDSP3rdPartyTestProcessor.h"

namespace
{
// Label table entries of the screen's texts and list items.
constexpr int C_transportTypeNameID[2] = { 451, 452 };
constexpr int C_valueFormatNameID[6] = { 453, 466, 467, 468, 469, 460 };
constexpr int C_checkSumTypeNameID[4] = { 453, 458, 459, 460 };
constexpr int C_stringFormatNameID[2] = { 461, 463 };
constexpr int C_labelDescription = 559, C_labelDeviceIP = 429, C_labelConnectionTest = 509, C_labelPort = 430,
              C_labelProtocol = 431, C_labelKeepConnected = 450, C_labelValueFormat = 433,
              C_labelStringFormat = 432, C_labelCheckSumType = 445, C_labelStartAt = 446, C_labelLength = 447,
              C_labelWriteCommand = 434, C_labelValuePosition = 471, C_labelEnteredCommand = 480, C_labelHex = 478,
              C_labelTestWrite = 482, C_labelReadCommand = 436, C_labelExpectedResult = 437, C_labelTestRead = 483,
              C_labelStartByte = 442, C_labelEndByte = 444, C_labelDeviceConfig = 427, C_labelValueFormatGroup = 428,
              C_labelCommands = 476, C_labelPressTest = 510, C_labelTesting = 511, C_labelConnectionOK = 512,
              C_labelConnectionFailed = 513, C_labelOk = 79, C_labelCancel = 80;
constexpr int C_messageInvalidIP = 53, C_messageInvalidPort = 143, C_messageMaxBelowMin = 145,
              C_messageMinAboveMax = 146, C_messageTestRunning = 158;
const juce::Colour C_darkGrey(85, 85, 85);

/** A caption in the medium font (the grid captions). */
void xstyleSmallCaption(juce::Label& label, const juce::String& text)
{
    XConsoleDialogFrame::XstyleCaption(label, text);
    label.setFont(juce::Font(XLookAndFeel::C_fontSizeMedium));
}

void xstyleList(juce::ComboBox& box)
{
    box.setJustificationType(juce::Justification::centredLeft);
    box.setColour(juce::ComboBox::backgroundColourId, XGUIConstant::C_dialogEditorBackgroundColour);
}

/** Fills a list with the decimal numbers first to last (item ID = the number), enabled. */
void xfillNumbers(juce::ComboBox& box, int first, int last)
{
    for (int n = first; n <= last; ++n)
        box.addItem(juce::String(n), n);
    box.setEnabled(true);
}

void xemptyList(juce::ComboBox& box, bool enabled)
{
    box.clear(juce::dontSendNotification);
    box.setEnabled(enabled);
}

/** The field background of a list or editor that is in use or not. */
void xshade(juce::Component& c, int colourId, bool inUse)
{
    c.setColour(colourId, inUse ? XGUIConstant::C_dialogEditorBackgroundColour : XGUIConstant::C_fieldDisabledColour);
}
} // namespace

// ------------------------------------------------------------------------------------- screen

XConsole3rdPartyScreen::XConsole3rdPartyScreen()
{
    const std::pair<juce::Label*, juce::String> captions[] = {
        { &descriptionLabel, XLabelText::XgetText(C_labelDescription) },
        { &ipLabel, XLabelText::XgetText(C_labelDeviceIP) },
        { &portLabel, XLabelText::XgetText(C_labelPort) },
        { &protocolLabel, XLabelText::XgetText(C_labelProtocol) },
        { &valueFormatLabel, XLabelText::XgetText(C_labelValueFormat) },
        { &maxLabel, "Control Value Max" },
        { &minLabel, "Control Value Min" },
        { &decimalLabel, "Num of decimal" },
        { &stringFormatLabel, XLabelText::XgetText(C_labelStringFormat) },
        { &checkSumTypeLabel, XLabelText::XgetText(C_labelCheckSumType) },
        { &checkSumStartLabel, XLabelText::XgetText(C_labelStartAt) },
        { &checkSumLengthLabel, XLabelText::XgetText(C_labelLength) },
        { &writeLabel, XLabelText::XgetText(C_labelWriteCommand) },
        { &writePositionLabel, XLabelText::XgetText(C_labelValuePosition) },
        { &writeStartLabel, XLabelText::XgetText(C_labelStartAt) },
        { &writeLengthLabel, XLabelText::XgetText(C_labelLength) },
        { &readLabel, XLabelText::XgetText(C_labelReadCommand) },
        { &replyLabel, XLabelText::XgetText(C_labelExpectedResult) },
        { &replyPositionLabel, XLabelText::XgetText(C_labelValuePosition) },
        { &replyStartLabel, XLabelText::XgetText(C_labelStartAt) },
        { &replyLengthLabel, XLabelText::XgetText(C_labelLength) },
        { &statusLabel, XLabelText::XgetText(C_labelPressTest) },
    };
    for (const auto& [label, text] : captions)
    {
        XConsoleDialogFrame::XstyleCaption(*label, text);
        addAndMakeVisible(*label);
    }
    for (auto* left : { &statusLabel, &writePositionLabel, &replyPositionLabel })
        left->setJustificationType(juce::Justification::centredLeft);
    for (auto* label : { &writeEnteredLabel, &readEnteredLabel, &replyEnteredLabel })
    {
        xstyleSmallCaption(*label, XLabelText::XgetText(C_labelEnteredCommand));
        addChildComponent(*label);
    }
    for (auto* label : { &writeHexLabel, &readHexLabel, &replyHexLabel })
    {
        xstyleSmallCaption(*label, XLabelText::XgetText(C_labelHex));
        addChildComponent(*label);
    }
    for (auto* editor : { &descriptionEditor, &ipEditor, &portEditor, &maxEditor, &minEditor, &writeEditor, &readEditor,
                          &replyEditor })
    {
        XConsoleDialogFrame::XstyleField(*editor);
        editor->addListener(this);
        addAndMakeVisible(*editor);
    }
    for (int i = 0; i < 2; ++i)
        protocolList.addItem(XLabelText::XgetText(C_transportTypeNameID[i]), i + 1);
    for (int i = 0; i < 6; ++i)
        valueFormatList.addItem(XLabelText::XgetText(C_valueFormatNameID[i]), i + 1);
    for (int i = 0; i < 4; ++i)
        decimalList.addItem(juce::String(i), i + 1);
    for (int i = 0; i < 2; ++i)
        stringFormatList.addItem(XLabelText::XgetText(C_stringFormatNameID[i]), i + 1);
    for (int i = 0; i < 4; ++i)
        checkSumTypeList.addItem(XLabelText::XgetText(C_checkSumTypeNameID[i]), i + 1);
    startByteList.addItem("None", C_noByteItem);
    endByteList.addItem("None", C_noByteItem);
    endByteList.addItem("CR", C_noByteItem + 1);
    endByteList.addItem("LF", C_noByteItem + 2);
    for (int b = 1; b < 256; ++b)
    {
        startByteList.addItem(XConsole3rdPartyByteGrid::XgetHexText((unsigned char) b), b);
        endByteList.addItem(XConsole3rdPartyByteGrid::XgetHexText((unsigned char) b), b);
    }
    for (auto* box : { &protocolList, &valueFormatList, &decimalList, &stringFormatList, &checkSumTypeList,
                       &checkSumStartList, &checkSumLengthList, &startByteList, &endByteList, &writeStartList,
                       &writeLengthList, &replyStartList, &replyLengthList })
    {
        xstyleList(*box);
        box->addListener(this);
        addAndMakeVisible(*box);
    }
    connectionTestButton.setButtonText(XLabelText::XgetText(C_labelConnectionTest));
    testWriteButton.setButtonText(XLabelText::XgetText(C_labelTestWrite));
    testReadButton.setButtonText(XLabelText::XgetText(C_labelTestRead));
    keepConnectedToggle.setButtonText(XLabelText::XgetText(C_labelKeepConnected));
    for (auto* button : std::initializer_list<juce::Button*> { &connectionTestButton, &testWriteButton, &testReadButton,
                                                               &keepConnectedToggle, &writeToggle, &readToggle })
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    keepConnectedToggle.setColour(juce::ToggleButton::textColourId, XGUIConstant::C_dialogScreenTextColour);
    setSize(765, 370);
}

XConsole3rdPartyScreen::~XConsole3rdPartyScreen()
{
    editedID = nullptr;
    stopTimer();
    if (testProcessor != nullptr && !testProcessor->XhasEnded())
        testProcessor->XstopThread(C_stopLimitMilliseconds);
    testProcessor.reset();
}

void XConsole3rdPartyScreen::XloadScreen(XDSP3rdPartyParameterID* identity, XControlBaseComponent* widget,
                                         bool readIsAllowed, bool writeIsAllowed)
{
    editedID = identity;
    widgetModel = widget;
    readAllowed = readIsAllowed;
    writeAllowed = writeIsAllowed;
    if (identity != nullptr)
        workingCopy.XcopyFromIDObject(identity);
    workingCopy.connectionTestResult = 0;
    xreconstructComboBox();
    xreloadValueToScreen();
    setSize(getWidth(), C_top3 + 700);
    resized();
}

XConsole3rdPartyByteRoles XConsole3rdPartyScreen::XgetByteRoles() const
{
    XConsole3rdPartyByteRoles roles;
    roles.hasStartByte = hasStartByte;
    roles.hasEndByte = hasEndByte;
    roles.hasCheckSum = hasCheckSum;
    roles.varnDuskCheckSum = hasCheckSum && workingCopy.checkSumType == DORMEK_3RD_CHECKSUM_VARN_DUSK;
    roles.hasValueFormat = hasValueFormat;
    roles.checkSumFirst = checkSumFirst;
    roles.checkSumEnd = checkSumEnd;
    return roles;
}

bool XConsole3rdPartyScreen::XisConnectionTestRunning() const
{
    return testProcessor != nullptr && !testProcessor->XhasEnded();
}

// ---------------------------------------------------------------------------------- showing

void XConsole3rdPartyScreen::xshowStatus(int status)
{
    switch (status)
    {
        case XDSP3rdPartyTestProcessor::C_resultTesting:
            statusLabel.setText(XLabelText::XgetText(C_labelTesting), juce::dontSendNotification);
            statusLabel.setColour(juce::Label::textColourId, juce::Colours::blue);
            break;
        case XDSP3rdPartyTestProcessor::C_resultAccepted:
            statusLabel.setText(XLabelText::XgetText(C_labelConnectionOK), juce::dontSendNotification);
            statusLabel.setColour(juce::Label::textColourId, juce::Colours::green);
            break;
        case XDSP3rdPartyTestProcessor::C_resultRefused:
            statusLabel.setText(XLabelText::XgetText(C_labelConnectionFailed), juce::dontSendNotification);
            statusLabel.setColour(juce::Label::textColourId, juce::Colours::red);
            break;
        default:
            statusLabel.setText(XLabelText::XgetText(C_labelPressTest), juce::dontSendNotification);
            statusLabel.setColour(juce::Label::textColourId, XGUIConstant::C_dialogScreenTextColour);
            break;
    }
}

void XConsole3rdPartyScreen::xreloadValueToScreen()
{
    auto& id = workingCopy;
    hasStartByte = id.startType != DORMEK_3RD_START_NONE;
    hasEndByte = id.endType != DORMEK_3RD_END_NONE;
    hasCheckSum = id.checkSumType != DORMEK_3RD_CHECKSUM_NONE;
    hasValueFormat = id.valueFormat != DORMEK_3RD_VALUE_NONE;
    checkSumFirst = id.checkSumStart;
    checkSumEnd = id.checkSumStart + id.checkSumLength;
    writeValueFirst = id.writeValueStart;
    writeValueEnd = id.writeValueStart + id.writeValueLength;
    replyValueFirst = id.readResultValueStart;
    replyValueEnd = id.readResultValueStart + id.readResultValueLength;
    writeBytes = id.writeBytes;
    readBytes = id.readBytes;
    replyBytes = id.readResultBytes;

    const bool tcp = id.transport == 0;
    descriptionEditor.setText(id.paramDescName, false);
    ipEditor.setText(id.deviceIP, false);
    portEditor.setText(juce::String(id.port), false);
    protocolList.setSelectedId(id.transport + 1, juce::dontSendNotification);
    keepConnectedToggle.setToggleState(id.keepTCPConnection, juce::dontSendNotification);
    keepConnectedToggle.setVisible(tcp);
    const bool testable = tcp && XUtility::XconvertStringToIPAddress(id.deviceIP) != 0 && id.port >= 1
                          && id.port <= 65534;
    connectionTestButton.setVisible(testable);
    statusLabel.setVisible(testable);
    xshowStatus(id.connectionTestResult);

    valueFormatList.setSelectedId((int) id.valueFormat + 1, juce::dontSendNotification);
    maxEditor.setText(id.XconvertDSPRawToDSPString(id.dspMax), false);
    minEditor.setText(id.XconvertDSPRawToDSPString(id.dspMin), false);
    for (juce::Component* c : { (juce::Component*) &maxEditor, (juce::Component*) &minEditor,
                                (juce::Component*) &maxLabel, (juce::Component*) &minLabel })
        c->setVisible(hasValueFormat);
    decimalList.setText(juce::String(id.dspDecimal), juce::dontSendNotification);
    decimalList.setVisible(id.valueFormat == DORMEK_3RD_VALUE_STRING_DECIMAL);
    decimalLabel.setVisible(id.valueFormat == DORMEK_3RD_VALUE_STRING_DECIMAL);

    stringFormatList.setSelectedId(id.stringFormat + 1, juce::dontSendNotification);
    startByteList.setSelectedId(id.startType == DORMEK_3RD_START_CUSTOM ? (int) id.customStartByte : C_noByteItem,
                                juce::dontSendNotification);
    endByteList.setSelectedId(id.endType == DORMEK_3RD_END_CUSTOM ? (int) id.customEndByte
                                                                  : (int) id.endType + C_noByteItem,
                              juce::dontSendNotification);
    checkSumTypeList.setSelectedId((int) id.checkSumType + 1, juce::dontSendNotification);
    checkSumStartList.setSelectedId(id.checkSumStart, juce::dontSendNotification);
    checkSumLengthList.setSelectedId(id.checkSumLength, juce::dontSendNotification);
    const bool summed = id.checkSumType == DORMEK_3RD_CHECKSUM_INCLUDE_START
                        || id.checkSumType == DORMEK_3RD_CHECKSUM_EXCLUDE_START;
    for (juce::Component* c : { (juce::Component*) &checkSumStartList, (juce::Component*) &checkSumLengthList,
                                (juce::Component*) &checkSumStartLabel, (juce::Component*) &checkSumLengthLabel })
        c->setVisible(summed);

    // Write side.
    writeOn = writeAllowed && id.writeEnable;
    const bool writeShown = writeOn && writeBytes.getSize() > 0;
    writeToggle.setToggleState(writeOn, juce::dontSendNotification);
    writeToggle.setEnabled(writeAllowed);
    writeEditor.setText(id.writeRawString, false);
    writeEditor.setEnabled(writeOn);
    xshade(writeEditor, juce::TextEditor::backgroundColourId, writeOn);
    writeEnteredLabel.setVisible(writeShown);
    writeHexLabel.setVisible(writeShown);
    writeStartList.setSelectedId(id.writeValueStart, juce::dontSendNotification);
    writeLengthList.setSelectedId(id.writeValueLength, juce::dontSendNotification);
    for (auto* box : { &writeStartList, &writeLengthList })
    {
        box->setVisible(writeShown && hasValueFormat);
        box->setEnabled(writeShown);
        xshade(*box, juce::ComboBox::backgroundColourId, writeShown);
    }
    testWriteButton.setVisible(writeShown);

    // Read side.
    readOn = readAllowed && tcp && id.readEnable;
    const bool replyShown = readOn && replyBytes.getSize() > 0;
    readToggle.setToggleState(readOn, juce::dontSendNotification);
    readToggle.setEnabled(tcp && readAllowed);
    readEditor.setText(id.readRawString, false);
    replyEditor.setText(id.readResultRawString, false);
    for (auto* editor : { &readEditor, &replyEditor })
    {
        editor->setEnabled(readOn);
        xshade(*editor, juce::TextEditor::backgroundColourId, readOn);
    }
    readEnteredLabel.setVisible(readOn && readBytes.getSize() > 0);
    readHexLabel.setVisible(readOn && readBytes.getSize() > 0);
    replyEnteredLabel.setVisible(replyShown);
    replyHexLabel.setVisible(replyShown);
    replyStartList.setSelectedId(id.readResultValueStart, juce::dontSendNotification);
    replyLengthList.setSelectedId(id.readResultValueLength, juce::dontSendNotification);
    for (auto* box : { &replyStartList, &replyLengthList })
    {
        box->setVisible(replyShown && hasValueFormat);
        box->setEnabled(replyShown);
        xshade(*box, juce::ComboBox::backgroundColourId, replyShown);
    }
    testReadButton.setVisible(readOn && readBytes.getSize() > 0 && replyBytes.getSize() > 0);

    const bool positionsShown = hasValueFormat && (writeShown || replyShown);
    for (auto* label : { &writePositionLabel, &writeStartLabel, &writeLengthLabel, &replyPositionLabel,
                         &replyStartLabel, &replyLengthLabel })
        label->setVisible(positionsShown);
    repaint();
}

void XConsole3rdPartyScreen::xreconstructComboBox()
{
    auto& id = workingCopy;
    const int s = id.startLength;
    const int e = id.endLength;

    xemptyList(checkSumStartList, false);
    xemptyList(checkSumLengthList, false);
    int n = 0;
    for (const auto* bytes : { &id.writeBytes, &id.readBytes, &id.readResultBytes })
        if (bytes->getSize() > 0 && (n == 0 || (int) bytes->getSize() < n))
            n = (int) bytes->getSize();
    if (n > 0
        && (id.checkSumType == DORMEK_3RD_CHECKSUM_INCLUDE_START || id.checkSumType == DORMEK_3RD_CHECKSUM_EXCLUDE_START))
    {
        xfillNumbers(checkSumStartList, s + 1, id.checkSumLength < 2 ? n - e : n - e - id.checkSumLength + 1);
        xfillNumbers(checkSumLengthList, 1, juce::jmin(2, n - e - id.checkSumStart + 1));
    }

    // The value lists of one command: positions after the start byte, lengths by value format.
    const auto fillValueLists = [&](juce::ComboBox& starts, juce::ComboBox& lengths, const juce::MemoryBlock& bytes,
                                    int start, int length) {
        xemptyList(starts, false);
        xemptyList(lengths, false);
        if (bytes.getSize() == 0 || id.valueFormat == DORMEK_3RD_VALUE_NONE)
            return;
        const int count = (int) bytes.getSize();
        xfillNumbers(starts, s + 1, length < 2 ? count - e : count - e - length + 1);
        switch (id.valueFormat)
        {
            case DORMEK_3RD_VALUE_STRING_DECIMAL: xfillNumbers(lengths, 1, count - e - start + 1); break;
            case DORMEK_3RD_VALUE_INT32: xfillNumbers(lengths, 4, 4); break;
            case DORMEK_3RD_VALUE_INT16: xfillNumbers(lengths, 2, 2); break;
            case DORMEK_3RD_VALUE_INT8: xfillNumbers(lengths, 1, 1); break;
            case DORMEK_3RD_VALUE_VARN_DUSK: xfillNumbers(lengths, 3, 3); break;
            default: lengths.setEnabled(true); break;
        }
    };
    fillValueLists(writeStartList, writeLengthList, id.writeBytes, id.writeValueStart, id.writeValueLength);
    fillValueLists(replyStartList, replyLengthList, id.readResultBytes, id.readResultValueStart,
                   id.readResultValueLength);
}

// ---------------------------------------------------------------------------------- editing

void XConsole3rdPartyScreen::xwarn(int message)
{
    const juce::ScopedValueSetter<bool> shown(warningShown, true);
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(message));
}

void XConsole3rdPartyScreen::xconvertWriteString()
{
    auto& id = workingCopy;
    id.xconvertStringToBinary(id.writeRawString, id.writeBytes, id.writeTokens, false);
    if ((int) id.writeBytes.getSize() < id.writeValueStart + id.writeValueLength - 1)
        id.writeValueStart = id.writeValueLength = -1;
}

void XConsole3rdPartyScreen::xconvertReplyString()
{
    auto& id = workingCopy;
    id.xconvertStringToBinary(id.readResultRawString, id.readResultBytes, id.readResultTokens, false);
    if ((int) id.readResultBytes.getSize() < id.readResultValueStart + id.readResultValueLength - 1)
        id.readResultValueStart = id.readResultValueLength = -1;
}

void XConsole3rdPartyScreen::xrederiveAndRegenerate()
{
    auto& id = workingCopy;
    const bool custom = id.startType == DORMEK_3RD_START_CUSTOM;
    id.startByte = custom ? id.customStartByte : 0;
    id.startLength = custom ? 1 : 0;
    switch (id.endType)
    {
        case DORMEK_3RD_END_CR: id.endByte = XDSP3rdPartyParameterID::C_CR; id.endLength = 1; break;
        case DORMEK_3RD_END_LF: id.endByte = XDSP3rdPartyParameterID::C_LF; id.endLength = 1; break;
        case DORMEK_3RD_END_CR_LF: id.endByte = XDSP3rdPartyParameterID::C_LF; id.endLength = 2; break;
        case DORMEK_3RD_END_CUSTOM: id.endByte = id.customEndByte; id.endLength = 1; break;
        default: id.endByte = 0; id.endLength = 0; break;
    }
    if (id.xconvertStringToBinary(id.writeRawString, id.writeBytes, id.writeTokens, false)
        && id.xconvertStringToBinary(id.readRawString, id.readBytes, id.readTokens, false))
        id.xconvertStringToBinary(id.readResultRawString, id.readResultBytes, id.readResultTokens, false);
}

void XConsole3rdPartyScreen::xcommit(juce::TextEditor& editor)
{
    if (editedID == nullptr || warningShown)
        return;
    auto& id = workingCopy;
    const juce::String text = editor.getText();
    if (&editor == &descriptionEditor)
        id.paramDescName = text;
    else if (&editor == &ipEditor)
    {
        if (text.isNotEmpty())
        {
            if (XUtility::XconvertStringToIPAddress(text) == 0)
                xwarn(C_messageInvalidIP);
            else
                id.deviceIP = text;
        }
    }
    else if (&editor == &portEditor)
    {
        const juce::int64 v = XUtility::XreadInt64(text);
        if (v != (juce::int64) id.port)
        {
            if (v <= 0 || v > 65535)
                xwarn(C_messageInvalidPort);
            else
                id.port = (unsigned int) v;
        }
    }
    else if (&editor == &maxEditor)
    {
        if (XUtility::XisDoubleNumberString(text))
        {
            const int r = id.XconvertDSPDoubleToDSPRaw(XUtility::XreadDouble(text));
            if (r != id.dspMax)
            {
                if (r < id.dspMin)
                    xwarn(C_messageMaxBelowMin);
                else
                {
                    id.dspMax = r;
                    xreconstructComboBox();
                }
            }
        }
    }
    else if (&editor == &minEditor)
    {
        if (XUtility::XisDoubleNumberString(text))
        {
            const int r = id.XconvertDSPDoubleToDSPRaw(XUtility::XreadDouble(text));
            if (r != id.dspMin)
            {
                if (r > id.dspMax)
                    xwarn(C_messageMinAboveMax);
                else
                {
                    id.dspMin = r;
                    xreconstructComboBox();
                }
            }
        }
    }
    else if (&editor == &writeEditor)
    {
        if (text != id.writeRawString)
        {
            id.writeRawString = text;
            xconvertWriteString();
            xreconstructComboBox();
        }
    }
    else if (&editor == &readEditor)
    {
        bool changed = false;
        juce::String typed = text;
        id.XsetReadRawString(typed, changed);
        if (changed)
            xreconstructComboBox();
    }
    else if (&editor == &replyEditor)
    {
        bool changed = false;
        juce::String typed = text;
        id.XsetReadResultRawString(typed, changed);
        if (changed)
            xreconstructComboBox();
    }
    xreloadValueToScreen();
}

void XConsole3rdPartyScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    xcommit(editor);
}

void XConsole3rdPartyScreen::textEditorFocusLost(juce::TextEditor& editor)
{
    xcommit(editor);
}

void XConsole3rdPartyScreen::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    juce::ignoreUnused(editor);
    xreloadValueToScreen();
}

void XConsole3rdPartyScreen::textEditorTextChanged(juce::TextEditor& editor)
{
    if (editedID == nullptr)
        return;
    auto& id = workingCopy;
    const juce::String text = editor.getText();
    if (&editor == &writeEditor)
    {
        if (text == id.writeRawString)
            return;
        id.writeRawString = text;
        xconvertWriteString();
        xreconstructComboBox();
    }
    else if (&editor == &readEditor)
    {
        const bool differs = text != id.readRawString;
        if (differs)
        {
            id.readRawString = text;
            id.xconvertStringToBinary(id.readRawString, id.readBytes, id.readTokens, false);
        }
        id.XregenerateProxyKey();
        id.XregenerateParamKey();
        if (differs)
            xreconstructComboBox();
    }
    else if (&editor == &replyEditor)
    {
        if (text == id.readResultRawString)
            return;
        id.readResultRawString = text;
        xconvertReplyString();
        xreconstructComboBox();
    }
    else
        return;
    xreloadValueToScreen();
}

void XConsole3rdPartyScreen::comboBoxChanged(juce::ComboBox* box)
{
    if (editedID == nullptr || box == nullptr)
        return;
    auto& id = workingCopy;
    const int item = box->getSelectedId();
    bool changed = false;
    if (box == &protocolList)
    {
        id.transport = item - 1;
        if (id.transport == 1)
            id.XsetReadEnable(false, changed);
        xreconstructComboBox();
    }
    else if (box == &valueFormatList)
    {
        if (item - 1 != (int) id.valueFormat)
        {
            id.valueFormat = (Dormek3rdPartyValueFormat) (item - 1);
            static constexpr int lengthByItem[7] = { 0, 0, 0, 4, 2, 1, 3 };
            if (item >= 3 && item <= 6)
                id.writeValueLength = id.readResultValueLength = lengthByItem[item];
            else
            {
                if (id.writeValueLength <= 0)
                    id.writeValueLength = 4;
                if (id.readResultValueLength <= 0)
                    id.readResultValueLength = 4;
            }
            xrederiveAndRegenerate();
            xreconstructComboBox();
        }
    }
    else if (box == &decimalList)
    {
        if (item != id.dspDecimal + 1 && item <= 5)
        {
            id.dspDecimal = item - 1;
            xreconstructComboBox();
        }
    }
    else if (box == &stringFormatList)
    {
        if (item - 1 != id.stringFormat)
        {
            id.stringFormat = item - 1;
            if (id.writeRawString.isNotEmpty())
                xconvertWriteString();
            if (id.readRawString.isNotEmpty())
                id.xconvertStringToBinary(id.readRawString, id.readBytes, id.readTokens, false);
            if (id.readResultRawString.isNotEmpty())
                xconvertReplyString();
            id.XregenerateProxyKey();
            id.XregenerateParamKey();
            xreconstructComboBox();
        }
    }
    else if (box == &startByteList || box == &endByteList || box == &checkSumTypeList || box == &checkSumStartList
             || box == &checkSumLengthList)
    {
        bool second = false;
        if (box == &startByteList && item < C_noByteItem)
        {
            id.XsetStartByteType(DORMEK_3RD_START_CUSTOM, changed);
            id.XsetStartBytesCustom((unsigned char) item, second);
        }
        else if (box == &startByteList)
            id.XsetStartByteType((Dormek3rdPartyStringStart) (item - C_noByteItem), changed);
        else if (box == &endByteList && item < C_noByteItem)
        {
            id.XsetEndByteType(DORMEK_3RD_END_CUSTOM, changed);
            id.XsetEndBytesCustom((unsigned char) item, second);
        }
        else if (box == &endByteList)
            id.XsetEndByteType((Dormek3rdPartyStringEnd) (item - C_noByteItem), changed);
        else if (box == &checkSumTypeList)
            id.XsetCheckSumType((Dormek3rdPartyCheckSumType) (item - 1), changed);
        else if (box == &checkSumStartList)
            id.XsetCheckSumStart(item, changed);
        else
            id.XsetCheckSumLength(item, changed);
        if (changed || second)
            xreconstructComboBox();
    }
    else if (box == &writeStartList || box == &replyStartList || box == &writeLengthList || box == &replyLengthList)
    {
        const bool write = box == &writeStartList || box == &writeLengthList;
        const int count = (int) (write ? id.writeBytes : id.readResultBytes).getSize();
        int& start = write ? id.writeValueStart : id.readResultValueStart;
        int& length = write ? id.writeValueLength : id.readResultValueLength;
        if (box == &writeStartList || box == &replyStartList)
        {
            if (count >= length + item - 1)
            {
                start = item;
                xreconstructComboBox();
            }
        }
        else if (count >= start + item - 1)
        {
            length = item;
            xreconstructComboBox();
        }
    }
    xreloadValueToScreen();
}

// ---------------------------------------------------------------------------------- buttons and tests

void XConsole3rdPartyScreen::buttonClicked(juce::Button* button)
{
    if (editedID == nullptr || button == nullptr)
        return;
    auto& id = workingCopy;
    bool changed = false;
    if (button == &keepConnectedToggle)
        id.keepTCPConnection = keepConnectedToggle.getToggleState();
    else if (button == &writeToggle)
    {
        if (writeToggle.getToggleState() != id.writeEnable)
        {
            id.writeEnable = writeToggle.getToggleState();
            xrederiveAndRegenerate();
            xreconstructComboBox();
        }
    }
    else if (button == &readToggle)
    {
        id.XsetReadEnable(readToggle.getToggleState(), changed);
        if (changed)
            xreconstructComboBox();
    }
    else if (button == &connectionTestButton)
    {
        xstartConnectionTest();
        return;
    }
    else if (button == &testWriteButton || button == &testReadButton)
    {
        xopenTestDialog(button == &testReadButton);
        return;
    }
    xreloadValueToScreen();
}

void XConsole3rdPartyScreen::xstartConnectionTest()
{
    connectionTestButton.setEnabled(false);
    xshowStatus(XDSP3rdPartyTestProcessor::C_resultTesting);
    if (testProcessor != nullptr)
    {
        if (!testProcessor->XhasEnded())
        {
            xwarn(C_messageTestRunning);
            return;
        }
        testProcessor.reset();
    }
    workingCopy.connectionTestResult = XDSP3rdPartyTestProcessor::C_resultTesting;
    // The thread tests a snapshot: the user may go on editing the working copy meanwhile.
    connectionSubject = std::make_unique<XDSP3rdPartyParameterID>();
    connectionSubject->XcopyFromIDObject(&workingCopy);
    testProcessor = std::make_unique<XDSP3rdPartyTestProcessor>(DORMEK_3RD_TEST_CONNECTION, connectionSubject.get());
    testProcessor->startThread();
    startTimer(C_testTimerMilliseconds);
}

void XConsole3rdPartyScreen::timerCallback()
{
    // The snapshot's result is complete once the thread says it has finished.
    if (testProcessor != nullptr && testProcessor->XisFinished()
        && workingCopy.connectionTestResult == XDSP3rdPartyTestProcessor::C_resultTesting)
        workingCopy.connectionTestResult = connectionSubject->connectionTestResult;
    xshowStatus(workingCopy.connectionTestResult);
    connectionTestButton.setEnabled(workingCopy.connectionTestResult != XDSP3rdPartyTestProcessor::C_resultTesting);
}

void XConsole3rdPartyScreen::xopenTestDialog(bool isRead)
{
    auto* dialog = XConsole3rdPartyTestDialog::XgetInstance();
    dialog->parameterID = &workingCopy;
    XConsole3rdPartyTestDialog::C_3rdPartyScreen->XactivateScreen(&workingCopy, isRead);
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(isRead ? C_labelTestRead : C_labelTestWrite), false,
                                      false, 0);
}

// ---------------------------------------------------------------------------------- layout and painting

void XConsole3rdPartyScreen::resized()
{
    const int w = getWidth();
    const int h = w / 2;
    const auto place = [](juce::Component& c, int x, int y, int width) { c.setBounds(x, y, width, 20); };
    place(descriptionLabel, 70, C_top1 + 20, 100);
    place(descriptionEditor, 175, C_top1 + 20, 200);
    place(ipLabel, 70, C_top1 + 45, 100);
    place(ipEditor, 175, C_top1 + 45, 200);
    place(connectionTestButton, 395, C_top1 + 45, 140);
    place(statusLabel, 545, C_top1 + 45, 140);
    place(portLabel, 70, C_top1 + 70, 100);
    place(portEditor, 175, C_top1 + 70, 200);
    place(protocolLabel, 70, C_top1 + 95, 100);
    place(protocolList, 175, C_top1 + 95, 200);
    place(keepConnectedToggle, 395, C_top1 + 95, 140);
    place(valueFormatLabel, 70, C_top2 + 20, 100);
    place(valueFormatList, 175, C_top2 + 20, 200);
    place(maxLabel, 70, C_top2 + 45, 100);
    place(maxEditor, 175, C_top2 + 45, 200);
    place(minLabel, h + 20, C_top2 + 45, 100);
    place(minEditor, h + 125, C_top2 + 45, 200);
    place(decimalLabel, 70, C_top2 + 70, 100);
    place(decimalList, 175, C_top2 + 70, 200);
    place(stringFormatLabel, 70, C_top3 + 20, 130);
    place(stringFormatList, 205, C_top3 + 20, 200);
    place(checkSumTypeLabel, 70, C_top3 + 45, 130);
    place(checkSumTypeList, 205, C_top3 + 45, 200);
    place(checkSumStartLabel, h - 20, C_top3 + 45, 100);
    place(checkSumStartList, h + 85, C_top3 + 45, 50);
    place(checkSumLengthLabel, h + 170, C_top3 + 45, 50);
    place(checkSumLengthList, h + 235, C_top3 + 45, 50);
    place(startByteList, 210, C_top3 + 105, 50);
    place(endByteList, w - 120, C_top3 + 105, 50);
    place(writeLabel, 70, C_top3 + 145, 100);
    place(writeToggle, 175, C_top3 + 145, 30);
    place(writeEditor, 265, C_top3 + 145, w - 390);
    place(writePositionLabel, 260, C_top3 + 170, 170);
    place(writeStartLabel, h - 20, C_top3 + 170, 100);
    place(writeStartList, h + 85, C_top3 + 170, 50);
    place(writeLengthLabel, h + 170, C_top3 + 170, 50);
    place(writeLengthList, h + 235, C_top3 + 170, 50);
    place(writeEnteredLabel, 70, C_top3 + 192, 130);
    place(writeHexLabel, 70, C_top3 + 206, 130);
    place(testWriteButton, 265, C_top3 + 295, 200);
    place(readLabel, 70, C_top3 + 345, 100);
    place(readToggle, 175, C_top3 + 345, 30);
    place(readEditor, 265, C_top3 + 345, w - 390);
    place(readEnteredLabel, 70, C_top3 + 392, 130);
    place(readHexLabel, 70, C_top3 + 406, 130);
    place(replyLabel, 70, C_top3 + 495, 100);
    place(replyEditor, 265, C_top3 + 495, w - 390);
    place(replyPositionLabel, 260, C_top3 + 520, 170);
    place(replyStartLabel, h - 20, C_top3 + 520, 100);
    place(replyStartList, h + 85, C_top3 + 520, 50);
    place(replyLengthLabel, h + 170, C_top3 + 520, 50);
    place(replyLengthList, h + 235, C_top3 + 520, 50);
    place(replyEnteredLabel, 70, C_top3 + 542, 130);
    place(replyHexLabel, 70, C_top3 + 556, 130);
    place(testReadButton, 265, C_top3 + 645, 200);
}

void XConsole3rdPartyScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour(XGUIConstant::C_dialogScreenBackgroundColour);
    g.fillRect(g.getClipBounds());
    XConsoleDialogFrame::XpaintGroup(g, w, C_top1, 130, XLabelText::XgetText(C_labelDeviceConfig));
    XConsoleDialogFrame::XpaintGroup(g, w, C_top2, 105, XLabelText::XgetText(C_labelValueFormatGroup));
    XConsoleDialogFrame::XpaintGroup(g, w, C_top3, 680, XLabelText::XgetText(C_labelCommands));

    // The write and read areas: outlined when the caller allows them, else covered.
    const auto area = [&](juce::Rectangle<float> r, bool allowed) {
        if (allowed)
        {
            g.setColour(C_darkGrey);
            g.drawRoundedRectangle(r, 5.0f, 1.0f);
        }
        else
        {
            g.setColour(C_darkGrey.withAlpha((juce::uint8) 0x80));
            g.fillRoundedRectangle(r, 5.0f);
        }
    };
    area(juce::Rectangle<int>(70, C_top3 + 130, w - 130, 195).toFloat(), writeAllowed);
    area(juce::Rectangle<int>(70, C_top3 + 330, w - 130, 345).toFloat(), readAllowed);

    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    g.drawFittedText(XLabelText::XgetText(C_labelStartByte), 100, C_top3 + 100, 100, 27, juce::Justification::centredRight,
                     2);
    if (hasStartByte)
    {
        g.setColour(XGUIConstant::C_3rdPartyStartByteColour);
        g.fillRoundedRectangle(juce::Rectangle<int>(205, C_top3 + 100, 60, 27).toFloat(), 5.0f);
    }
    g.setColour(juce::Colours::black);
    g.drawFittedText(XLabelText::XgetText(C_labelEndByte), w - 230, C_top3 + 100, 100, 27,
                     juce::Justification::centredRight, 2);
    if (hasEndByte)
    {
        g.setColour(XGUIConstant::C_3rdPartyStartByteColour);
        g.fillRoundedRectangle(juce::Rectangle<int>(w - 125, C_top3 + 100, 60, 27).toFloat(), 5.0f);
    }
    if (hasCheckSum)
    {
        g.setColour(XGUIConstant::C_3rdPartyCheckSumColour);
        g.fillRoundedRectangle(juce::Rectangle<int>(60, C_top3 + 43, w - 120, 24).toFloat(), 5.0f);
    }
    const auto roles = XgetByteRoles();
    auto& id = workingCopy;
    if (writeOn)
    {
        if (hasValueFormat && writeBytes.getSize() > 0)
        {
            g.setColour(XGUIConstant::C_3rdPartyDataColour);
            g.fillRoundedRectangle(juce::Rectangle<int>(265, C_top3 + 168, w - 390, 24).toFloat(), 5.0f);
        }
        if (id.writeTokens.isEmpty())
            id.xconvertStringToBinary(id.writeRawString, id.writeBytes, id.writeTokens, true);
        XConsole3rdPartyByteGrid::XpaintCommandGrid(g, roles, writeBytes, id.writeTokens, C_top3 + 195, true,
                                                    writeValueFirst, writeValueEnd);
    }
    if (readOn)
    {
        if (hasValueFormat && replyBytes.getSize() > 0)
        {
            g.setColour(XGUIConstant::C_3rdPartyDataColour);
            g.fillRoundedRectangle(juce::Rectangle<int>(265, C_top3 + 518, w - 390, 24).toFloat(), 5.0f);
        }
        if (id.readTokens.isEmpty())
            id.xconvertStringToBinary(id.readRawString, id.readBytes, id.readTokens, true);
        XConsole3rdPartyByteGrid::XpaintCommandGrid(g, roles, readBytes, id.readTokens, C_top3 + 395, false, 0, 0);
        if (id.readResultTokens.isEmpty())
            id.xconvertStringToBinary(id.readResultRawString, id.readResultBytes, id.readResultTokens, true);
        XConsole3rdPartyByteGrid::XpaintCommandGrid(g, roles, replyBytes, id.readResultTokens, C_top3 + 545, true,
                                                    replyValueFirst, replyValueEnd);
    }
}

// ------------------------------------------------------------------------------------- dialog

XConsole3rdPartyDialog* XConsole3rdPartyDialog::C_Singleton = nullptr;
XConsole3rdPartyScreen* XConsole3rdPartyDialog::C_3rdPartyScreen = nullptr;
XScrollWindow* XConsole3rdPartyDialog::C_3rdPartyScroll = nullptr;

XConsole3rdPartyDialog* XConsole3rdPartyDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XConsole3rdPartyDialog();
    return C_Singleton;
}

void XConsole3rdPartyDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XConsole3rdPartyDialog::XConsole3rdPartyDialog()
{
    C_3rdPartyScreen = new XConsole3rdPartyScreen();
    C_3rdPartyScroll = XConsoleDialogFrame::XmakeScrollWindow(*this, *C_3rdPartyScreen);
    buttons.XaddTo(*this, this);
    setBounds(0, 0, 845, 610);
}

XConsole3rdPartyDialog::~XConsole3rdPartyDialog()
{
    XConsoleDialogFrame::XdeleteScreen(C_3rdPartyScreen, C_3rdPartyScroll);
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsole3rdPartyDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XConsole3rdPartyDialog::resized()
{
    XConsoleDialogFrame::XlayoutScreenDialog(getWidth(), getHeight(), *C_3rdPartyScroll, *C_3rdPartyScreen, 825,
                                             buttons.okButton, buttons.cancelButton);
}

void XConsole3rdPartyDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.cancelButton)
    {
        XreportDialogResult(*this, C_cancelResult);
        return;
    }
    if (button != &buttons.okButton)
        return;
    auto* screen = C_3rdPartyScreen;
    if (screen->editedID != nullptr)
        screen->editedID->XcopyFromIDObject(&screen->workingCopy);
    auto* widget = widgetModel;
    if (widget != nullptr && widget->controlKind == DORMEK_CONTROL_3RD_PARTY && !widget->parameterList.isEmpty())
        if (auto* first = dynamic_cast<XDSP3rdPartyParameterID*>(widget->parameterList.getFirst()))
            XConsoleDialogFrame::XfillUnsetRange(*widget, first->dspMax, first->dspMin);
    XreportDialogResult(*this, C_okResult);
}
