#include "gui/dialog/XConsoleGenericControlDialog.h"
#include <cmath>
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XGenericParameterIDDescription.h"
#include "model/component/XMessageBox.h"
#include "model/control/XControlBaseComponent.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
constexpr int C_labelDeviceIP = 429, C_labelProtocol = 431, C_labelNone = 453, C_labelUnknown = 60;
constexpr int C_messageLabelIDs[4] = { 630, 631, 632, 633 };
constexpr int C_groupTitleIDs[4] = { 634, 428, 635, 636 };
constexpr int C_messageInvalidIP = 53, C_messageMaxBelowMin = 145, C_messageMinAboveMax = 146;

XGenericProtocolDefinition* xfindProtocol(unsigned int id)
{
    return dynamic_cast<XGenericProtocolDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(id));
}

/** The rounded integer of a number text (halves upwards, clamped to the int range); false for a text
    that is no number. */
bool xreadRounded(const juce::String& text, int& value)
{
    if (!XUtility::XisDoubleNumberString(text))
        return false;
    value = XUtility::XroundHalfUpToInt(XUtility::XreadDouble(text));
    return true;
}
} // namespace

XConsoleGenericControlScreen::XConsoleGenericControlScreen()
    : rows(*this, *this, [] { return std::make_unique<juce::TextEditor>(); }, 365)
{
    XConsoleDialogFrame::XstyleCaption(ipLabel, XLabelText::XgetText(C_labelDeviceIP));
    XConsoleDialogFrame::XstyleCaption(maxLabel, "Control Value Max");
    XConsoleDialogFrame::XstyleCaption(minLabel, "Control Value Min");
    XConsoleDialogFrame::XstyleCaption(decimalLabel, "Num of decimal");
    XConsoleDialogFrame::XstyleCaption(protocolLabel, XLabelText::XgetText(C_labelProtocol));
    for (int i = 0; i < 4; ++i)
        XConsoleDialogFrame::XstyleCaption(messageLabels[i], XLabelText::XgetText(C_messageLabelIDs[i]));
    for (auto* label : { &ipLabel, &maxLabel, &minLabel, &decimalLabel, &protocolLabel, &messageLabels[0],
                         &messageLabels[1], &messageLabels[2], &messageLabels[3] })
        addAndMakeVisible(*label);
    for (auto* editor : { &ipEditor, &maxEditor, &minEditor })
    {
        XConsoleDialogFrame::XstyleField(*editor);
        editor->addListener(this);
        addAndMakeVisible(*editor);
    }
    for (auto* box : { &decimalList, &protocolList, &messageLists[0], &messageLists[1], &messageLists[2],
                       &messageLists[3] })
    {
        box->setJustificationType(juce::Justification::centredLeft);
        box->setColour(juce::ComboBox::backgroundColourId, XGUIConstant::C_dialogEditorBackgroundColour);
        box->addListener(this);
        addAndMakeVisible(*box);
    }
    for (int i = 0; i < 4; ++i)
        decimalList.addItem(juce::String(i), i + 1);
    protocolList.addItem(XLabelText::XgetText(C_labelNone), C_noProtocolItem);
    if (auto* library = XDefinitionLibraryManager::C_Singleton.XgetGenericProtocolLibrary())
    {
        const auto ids = library->XgetDefinitionIDList();
        for (auto id : ids)
        {
            auto* definition = library->XgetDefinition(id);
            if (definition == nullptr)
            {
                XLogger::Xlog(XLOG_ERROR, "XObjectDeifnitionLibrary->XgetDefinitionDescriptionList: Detected Null "
                                          "definition in hashmap");
                continue;
            }
            if (definition->description.isNotEmpty())
                protocolList.addItem(definition->description, (int) id);
        }
    }
    setSize(765, 370);
}

XConsoleGenericControlScreen::~XConsoleGenericControlScreen()
{
    for (auto* editor : { &ipEditor, &maxEditor, &minEditor })
        editor->removeListener(this);
}

unsigned int* XConsoleGenericControlScreen::xmessageField(int index)
{
    unsigned int* fields[4] = { &workingCopy.writeMsgID, &workingCopy.writeReplyID, &workingCopy.readMsgID,
                                &workingCopy.readReplyID };
    return fields[index];
}

void XConsoleGenericControlScreen::xsingleItemMessageLists(int labelEntry)
{
    for (auto& box : messageLists)
    {
        box.clear(juce::dontSendNotification);
        box.addItem(XLabelText::XgetText(labelEntry), C_noMessageItem);
    }
}

void XConsoleGenericControlScreen::xfillMessageLists(unsigned int protocolID, bool withNone)
{
    juce::Array<int> ids;
    juce::StringArray texts;
    if (auto* definition = xfindProtocol(protocolID))
        definition->XgetMessageDescriptionList(ids, texts);
    for (auto& box : messageLists)
    {
        box.clear(juce::dontSendNotification);
        if (withNone)
            box.addItem(XLabelText::XgetText(C_labelNone), C_noMessageItem);
        for (int i = 0; i < ids.size(); ++i)
            if (texts[i].isNotEmpty() && ids[i] != 0)
                box.addItem(texts[i], ids[i]);
    }
}

void XConsoleGenericControlScreen::xfitHeight()
{
    setSize(getWidth(), C_groupTops[3] + 25 * rows.XgetRowCount() + 30);
}

void XConsoleGenericControlScreen::XloadScreen(XControlBaseComponent* widget, XDSPGenericParameterID* parameter)
{
    control = widget;
    callerParameter = parameter;
    workingCopy.XcopyFromIDObject(parameter);
    descriptions.clearQuick();
    if (workingCopy.protocol != 0)
    {
        if (auto* definition = xfindProtocol(workingCopy.protocol))
        {
            for (auto* d : definition->description.keyParamList)
                descriptions.add(d);
            xfillMessageLists(workingCopy.protocol, true);
        }
        else
            xsingleItemMessageLists(C_labelNone);
    }
    else
    {
        protocolList.setSelectedId(C_noProtocolItem, juce::dontSendNotification);
        xsingleItemMessageLists(C_labelNone);
    }
    xreconstructParamKeyFields();
    xreconstructComboBox();
    xreloadValueToScreen();
    xfitHeight();
}

void XConsoleGenericControlScreen::xreconstructParamKeyFields()
{
    rows.XrebuildRows(&descriptions);
    resized();
    repaint();
}

void XConsoleGenericControlScreen::xreconstructComboBox()
{
    decimalList.setText(juce::String(workingCopy.dspDecimal), juce::sendNotificationAsync);
    protocolList.setSelectedId(workingCopy.protocol != 0 ? (int) workingCopy.protocol : C_noProtocolItem,
                               juce::dontSendNotification);
    for (int i = 0; i < 4; ++i)
    {
        const unsigned int id = *xmessageField(i);
        messageLists[i].setSelectedId(id != 0 ? (int) id : C_noMessageItem, juce::dontSendNotification);
    }
}

void XConsoleGenericControlScreen::xreloadValueToScreen()
{
    ipEditor.setText(workingCopy.deviceIP, false);
    maxEditor.setText(juce::String(workingCopy.dspMax), false);
    minEditor.setText(juce::String(workingCopy.dspMin), false);
    rows.XshowValues(workingCopy.keyAttr);
}

void XConsoleGenericControlScreen::comboBoxChanged(juce::ComboBox* box)
{
    if (box == nullptr)
        return;
    const int item = box->getSelectedId();
    if (box == &decimalList)
    {
        if (item - 1 != workingCopy.dspDecimal && item <= 5)
        {
            workingCopy.dspDecimal = item - 1;
            xreconstructComboBox();
        }
    }
    else if (box == &protocolList)
    {
        const unsigned int chosen = item == C_noProtocolItem ? 0u : (unsigned int) juce::jmax(0, item);
        if (chosen != workingCopy.protocol)
        {
            workingCopy.protocol = chosen;
            descriptions.clearQuick();
            if (chosen == 0)
            {
                protocolList.setSelectedId(C_noProtocolItem, juce::dontSendNotification);
                xsingleItemMessageLists(C_labelUnknown);
            }
            else if (auto* definition = xfindProtocol(chosen))
            {
                definition->description.XinitializeParameterIDData(&workingCopy);
                for (auto* d : definition->description.keyParamList)
                    descriptions.add(d);
                xfillMessageLists(chosen, false);
                for (int i = 0; i < 4; ++i)
                {
                    const unsigned int id = *xmessageField(i);
                    messageLists[i].setSelectedId(id > 0 ? (int) id : C_noMessageItem, juce::dontSendNotification);
                }
            }
            xreconstructParamKeyFields();
            xfitHeight();
        }
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            if (box == &messageLists[i])
                *xmessageField(i) = item == C_noMessageItem ? 0u : (unsigned int) juce::jmax(0, item);
    }
    xreconstructComboBox();
    xreloadValueToScreen();
}

void XConsoleGenericControlScreen::xcommit(juce::TextEditor& editor)
{
    if (callerParameter == nullptr || warningShown)
        return;
    const juce::ScopedValueSetter<bool> committing(warningShown, true);
    const juce::String text = editor.getText();
    int value = 0;
    if (&editor == &ipEditor)
    {
        if (text.isNotEmpty())
        {
            if (XUtility::XconvertStringToIPAddress(text) != 0)
                workingCopy.deviceIP = text;
            else
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageInvalidIP));
        }
    }
    else if (&editor == &maxEditor)
    {
        if (xreadRounded(text, value) && value != workingCopy.dspMax)
        {
            if (value < workingCopy.dspMin)
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageMaxBelowMin));
            else
            {
                workingCopy.dspMax = value;
                xreconstructComboBox();
            }
        }
    }
    else if (&editor == &minEditor)
    {
        if (xreadRounded(text, value) && value != workingCopy.dspMin)
        {
            if (value > workingCopy.dspMax)
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageMinAboveMax));
            else
            {
                workingCopy.dspMin = value;
                xreconstructComboBox();
            }
        }
    }
    else
        rows.XstoreValue(editor, workingCopy.keyAttr);
    xreloadValueToScreen();
}

void XConsoleGenericControlScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    xcommit(editor);
}

void XConsoleGenericControlScreen::textEditorFocusLost(juce::TextEditor& editor)
{
    xcommit(editor);
}

void XConsoleGenericControlScreen::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    juce::ignoreUnused(editor);
    xreloadValueToScreen();
}

void XConsoleGenericControlScreen::textEditorTextChanged(juce::TextEditor& editor)
{
    juce::ignoreUnused(editor);
}

void XConsoleGenericControlScreen::buttonClicked(juce::Button* button)
{
    juce::ignoreUnused(button);
    if (callerParameter != nullptr)
        xreloadValueToScreen();
}

void XConsoleGenericControlScreen::resized()
{
    const int w = getWidth();
    ipLabel.setBounds(70, 30, 100, 20);
    ipEditor.setBounds(175, 30, 200, 20);
    maxLabel.setBounds(70, 95, 100, 20);
    maxEditor.setBounds(175, 95, 200, 20);
    minLabel.setBounds(w / 2 + 20, 95, 100, 20);
    minEditor.setBounds(w / 2 + 125, 95, 200, 20);
    decimalLabel.setBounds(70, 120, 100, 20);
    decimalList.setBounds(175, 120, 200, 20);
    protocolLabel.setBounds(70, 185, 100, 20);
    protocolList.setBounds(175, 185, 200, 20);
    for (int i = 0; i < 4; ++i)
    {
        messageLabels[i].setBounds(70, 210 + 25 * i, 100, 20);
        messageLists[i].setBounds(175, 210 + 25 * i, 200, 20);
    }
    rows.XlayoutRows(C_groupTops[3], w);
}

void XConsoleGenericControlScreen::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    const int heights[4] = { 55, 80, 155, 25 * rows.XgetRowCount() + 30 };
    for (int i = 0; i < 4; ++i)
        XConsoleDialogFrame::XpaintGroup(g, getWidth(), C_groupTops[i], heights[i],
                                         XLabelText::XgetText(C_groupTitleIDs[i]));
}

// ------------------------------------------------------------------------------------- dialog

XConsoleGenericControlDialog* XConsoleGenericControlDialog::C_Singleton = nullptr;
XConsoleGenericControlScreen* XConsoleGenericControlDialog::C_genericScreen = nullptr;
XScrollWindow* XConsoleGenericControlDialog::C_genericScroll = nullptr;

XConsoleGenericControlDialog* XConsoleGenericControlDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XConsoleGenericControlDialog();
    return C_Singleton;
}

void XConsoleGenericControlDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XConsoleGenericControlDialog::XConsoleGenericControlDialog()
{
    C_genericScreen = new XConsoleGenericControlScreen();
    C_genericScroll = XConsoleDialogFrame::XmakeScrollWindow(*this, *C_genericScreen);
    buttons.XaddTo(*this, this);
    setBounds(0, 0, 845, 610);
}

XConsoleGenericControlDialog::~XConsoleGenericControlDialog()
{
    XConsoleDialogFrame::XdeleteScreen(C_genericScreen, C_genericScroll);
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsoleGenericControlDialog::XsetupDialog(XControlBaseComponent* widget, XDSPGenericParameterID* bound)
{
    control = widget;
    parameter = bound;
    if (bound != nullptr)
        C_genericScreen->XloadScreen(widget, bound);
}

void XConsoleGenericControlDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XConsoleGenericControlDialog::resized()
{
    XConsoleDialogFrame::XlayoutScreenDialog(getWidth(), getHeight(), *C_genericScroll, *C_genericScreen, 825,
                                             buttons.okButton, buttons.cancelButton);
}

void XConsoleGenericControlDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.cancelButton)
    {
        XreportDialogResult(*this, C_cancelResult);
        return;
    }
    if (button != &buttons.okButton)
        return;
    auto* screen = C_genericScreen;
    if (screen->callerParameter != nullptr)
        screen->callerParameter->XcopyFromIDObject(&screen->workingCopy);
    auto* widget = screen->control;
    if (widget != nullptr && widget->controlKind == DORMEK_CONTROL_GENERIC && !widget->parameterList.isEmpty())
        if (auto* first = dynamic_cast<XDSPGenericParameterID*>(widget->parameterList.getFirst()))
            XConsoleDialogFrame::XfillUnsetRange(*widget, first->dspMax, first->dspMin);
    XreportDialogResult(*this, C_okResult);
}
