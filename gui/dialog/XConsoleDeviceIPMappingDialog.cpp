#include "gui/dialog/XConsoleDeviceIPMappingDialog.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"

// ------------------------------------------------------------------------------------- screen

XConsoleDeviceIPMappingScreen::XConsoleDeviceIPMappingScreen()
    : rows(*this, *this, [] { return std::make_unique<XTextEditor>(); }, 415)
{
    XConsoleDialogFrame::XstyleCaption(addressCaption, XLabelText::XgetText(429));
    XConsoleDialogFrame::XstyleField(addressEditor);
    addressEditor.addListener(this);
    addAndMakeVisible(addressCaption);
    addAndMakeVisible(addressEditor);
    setSize(560, 150);
}

XConsoleDeviceIPMappingScreen::~XConsoleDeviceIPMappingScreen()
{
    addressEditor.removeListener(this);
}

void XConsoleDeviceIPMappingScreen::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    XConsoleDialogFrame::XpaintGroup(g, getWidth(), C_addressGroupTop, 55, XLabelText::XgetText(641), 500);
    if (parameterGroupShown)
        XConsoleDialogFrame::XpaintGroup(g, getWidth(), C_parameterGroupTop, 25 * rowCount + 30,
                                         XLabelText::XgetText(656));
}

void XConsoleDeviceIPMappingScreen::resized()
{
    addressCaption.setBounds(70, 30, 100, 20);
    addressEditor.setBounds(175, 30, getWidth() - 245, 20);
    rows.XlayoutRows(C_parameterGroupTop, getWidth());
}

void XConsoleDeviceIPMappingScreen::XloadScreen(const juce::String& address, XDeviceGenericParameterID* parameters,
                                                juce::Array<XGenericParameterIDDescription*>* list)
{
    descriptions = list;
    controlIP = address;
    deviceParameters = parameters;
    if (parameters != nullptr)
        workingCopy.XcopyFromDeviceIDObject(parameters);
    rowCount = list == nullptr ? 0 : list->size();
    rows.XrebuildRows(list);
    resized();
    repaint();
    xreloadValueToScreen();
    parameterGroupShown = rowCount > 0;
    setSize(getWidth(), rowCount > 0 ? C_parameterGroupTop + 25 * rowCount + 30 : 65);
}

void XConsoleDeviceIPMappingScreen::xreloadValueToScreen()
{
    addressEditor.setText(controlIP, false);
    rows.XshowValues(workingCopy.deviceAttr);
}

void XConsoleDeviceIPMappingScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    xcommit(editor);
}

void XConsoleDeviceIPMappingScreen::textEditorFocusLost(juce::TextEditor& editor)
{
    xcommit(editor);
}

void XConsoleDeviceIPMappingScreen::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    juce::ignoreUnused(editor);
    xreloadValueToScreen();
}

void XConsoleDeviceIPMappingScreen::xcommit(juce::TextEditor& editor)
{
    if (warningShown)
        return;
    if (&editor == &addressEditor)
    {
        const juce::String typed = addressEditor.getText();
        if (typed.isNotEmpty())
        {
            if (XUtility::XconvertStringToIPAddress(typed) != 0)
                controlIP = typed;
            else
            {
                const juce::ScopedValueSetter<bool> shown(warningShown, true);
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(53));
            }
        }
    }
    else
        rows.XstoreValue(editor, workingCopy.deviceAttr);
    xreloadValueToScreen();
}

// ------------------------------------------------------------------------------------- dialog

XConsoleDeviceIPMappingDialog* XConsoleDeviceIPMappingDialog::C_Singleton = nullptr;
XConsoleDeviceIPMappingScreen* XConsoleDeviceIPMappingDialog::C_genericScreen = nullptr;
XScrollWindow* XConsoleDeviceIPMappingDialog::C_genericScroll = nullptr;

XConsoleDeviceIPMappingDialog* XConsoleDeviceIPMappingDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XConsoleDeviceIPMappingDialog();
    return C_Singleton;
}

void XConsoleDeviceIPMappingDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XConsoleDeviceIPMappingDialog::XConsoleDeviceIPMappingDialog()
{
    C_genericScreen = new XConsoleDeviceIPMappingScreen();
    C_genericScroll = new XScrollWindow();
    C_genericScroll->setViewedComponent(C_genericScreen, false);
    addAndMakeVisible(C_genericScroll);
    buttons.XaddTo(*this, this);
    setWantsKeyboardFocus(true);
    setBounds(0, 0, 640, 130);
}

XConsoleDeviceIPMappingDialog::~XConsoleDeviceIPMappingDialog()
{
    C_genericScroll->setViewedComponent(nullptr, false);
    delete C_genericScreen;
    delete C_genericScroll;
    C_genericScreen = nullptr;
    C_genericScroll = nullptr;
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsoleDeviceIPMappingDialog::XsetupDialog(juce::String& address, XDeviceGenericParameterID* parameters,
                                                 juce::Array<XGenericParameterIDDescription*>* descriptions)
{
    C_genericScreen->XloadScreen(address, parameters, descriptions);
}

int XConsoleDeviceIPMappingDialog::XgetDialogHeight(int descriptionCount)
{
    return descriptionCount > 0 ? 180 + 25 * descriptionCount : 130;
}

void XConsoleDeviceIPMappingDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XConsoleDeviceIPMappingDialog::resized()
{
    XConsoleDialogFrame::XlayoutScreenDialog(getWidth(), getHeight(), *C_genericScroll, *C_genericScreen, 620,
                                             buttons.okButton, buttons.cancelButton);
}

void XConsoleDeviceIPMappingDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.okButton)
    {
        if (C_genericScreen->deviceParameters != nullptr)
            C_genericScreen->deviceParameters->XcopyFromDeviceIDObject(&C_genericScreen->workingCopy);
        XreportDialogResult(*this, C_okResult);
    }
    else if (button == &buttons.cancelButton)
        XreportDialogResult(*this, C_cancelResult);
}

void XConsoleDeviceIPMappingDialog::focusGained(juce::Component::FocusChangeType cause)
{
    juce::ignoreUnused(cause);
    C_genericScreen->addressEditor.grabKeyboardFocus();
}
