#include "gui/dialog/XConsole3rdPartyControlConfigDialog.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectMember.h"
#include "model/control/XControlBaseComponent.h"
#include "model/dsp/XDSP3rdPartyControlList.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XParameterDefinition.h"

namespace
{
constexpr int C_labelControlName = 493, C_labelNameGroup = 502, C_labelConfigurationGroup = 477,
              C_labelReadWrite = 503, C_labelReadOnly = 504, C_labelYes = 81, C_labelNo = 82;
constexpr int C_captionIDs[8] = { 494, 159, 474, 475, 495, 496, 497, 498 };
constexpr int C_messageSetFailed = 152, C_messageRemoveFailed = 153, C_messageInvalidChar = 154,
              C_messageNameUsed = 155, C_messageLimit = 156, C_messageTooLong = 280;

/** The number of 3rd-party names the device above the module holds: the count request of the
    module's parents only tells whether there is any, so the device is asked itself. */
int xdeviceNameCount(XDSPModuleComponent& module)
{
    for (XBaseObject* above = module.parent; above != nullptr; above = above->parent)
        if (auto* device = dynamic_cast<XProjectMember*>(above))
            return device->XgetProject3rdPartyCount();
    return 0;
}

bool xisDSPKind(const XControlBaseComponent& c)
{
    return c.controlKind == DORMEK_CONTROL_DSP || c.controlKind == DORMEK_CONTROL_DALMIRANTE;
}
} // namespace

XConsole3rdPartyControlConfigScreen::XConsole3rdPartyControlConfigScreen()
{
    XConsoleDialogFrame::XstyleCaption(nameCaption, XLabelText::XgetText(C_labelControlName));
    addAndMakeVisible(nameCaption);
    XConsoleDialogFrame::XstyleField(nameField);
    nameField.addListener(this);
    addAndMakeVisible(nameField);
    for (int i = 0; i < 8; ++i)
    {
        XConsoleDialogFrame::XstyleCaption(captions[i], XLabelText::XgetText(C_captionIDs[i]));
        addAndMakeVisible(captions[i]);
        XConsoleDialogFrame::XstyleField(valueFields[i]);
        valueFields[i].setColour(juce::TextEditor::backgroundColourId, XGUIConstant::C_fieldDisabledColour);
        valueFields[i].setEnabled(false);
        addAndMakeVisible(valueFields[i]);
    }
    setSize(580, 330);
}

XConsole3rdPartyControlConfigScreen::~XConsole3rdPartyControlConfigScreen()
{
    nameField.removeListener(this);
}

void XConsole3rdPartyControlConfigScreen::XaddScreenListener(XDialogScreenListener* listener)
{
    screenListeners.addIfNotAlreadyThere(listener);
}

void XConsole3rdPartyControlConfigScreen::XremoveScreenListener(XDialogScreenListener* listener)
{
    screenListeners.removeFirstMatchingValue(listener);
}

bool XConsole3rdPartyControlConfigScreen::xhasDSPModule() const
{
    return control != nullptr && xisDSPKind(*control)
           && dynamic_cast<XDSPModuleComponent*>(control->offlineModule) != nullptr;
}

void XConsole3rdPartyControlConfigScreen::xrestoreName()
{
    nameField.setText(loadedName, true);
}

void XConsole3rdPartyControlConfigScreen::XloadScreen(XControlBaseComponent* widget)
{
    control = widget;
    loadedName = juce::String();
    if (widget != nullptr)
        widget->Xget3rdPartyConfigName(loadedName);
    enteredName = loadedName;
    nameField.setText(loadedName, true);
    if (widget == nullptr)
        return;
    auto* definition = widget->cachedParameterDefinition;
    auto* dsp = xisDSPKind(*widget) ? dynamic_cast<XDSPParameterDefinition*>(definition) : nullptr;
    const int type = dsp != nullptr ? juce::jlimit(0, 3, (int) dsp->thirdPartyType) : 0;
    const bool readWrite = xisDSPKind(*widget) && definition != nullptr && definition->modType != 1;
    int maximum = widget->maxValue;
    int minimum = widget->minValue;
    if (definition != nullptr)
    {
        maximum = juce::jmin(definition->maximum, widget->maxValue);
        minimum = juce::jmax(definition->minimum, widget->minValue);
    }
    const juce::String texts[8] = {
        XLabelText::XgetText(XDSP3rdPartyConfigData::C_typeNameID[type]),
        XLabelText::XgetText(readWrite ? C_labelReadWrite : C_labelReadOnly),
        widget->XgetDSPDisplayStirngFromDisplayRawValue(maximum),
        widget->XgetDSPDisplayStirngFromDisplayRawValue(minimum),
        juce::String(maximum),
        juce::String(minimum),
        XLabelText::XgetText(dsp == nullptr || dsp->thirdPartyToggle ? C_labelYes : C_labelNo),
        XLabelText::XgetText(dsp == nullptr || dsp->thirdPartyIncrement ? C_labelYes : C_labelNo),
    };
    for (int i = 0; i < 8; ++i)
        valueFields[i].setText(texts[i], false);
    setSize(getWidth(), configurationGroupTop + 250);
    resized();
}

void XConsole3rdPartyControlConfigScreen::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &nameField)
        return;
    const juce::String text = nameField.getText();
    juce::String invalid;
    if (!XUtility::Xvalidate3rdPartyControlName(text, invalid))
    {
        // Each refused character that occurs, once, in the order "=", double quote, blank.
        juce::String listed;
        for (auto c : XUtility::C_invalid3rdPartyNameChar)
            if (text.containsChar(c))
                listed << juce::String::charToString(c);
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageInvalidChar) + listed);
        xrestoreName();
    }
    else if (text.length() > C_maxNameLength)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageTooLong));
        xrestoreName();
    }
}

void XConsole3rdPartyControlConfigScreen::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (&editor != &nameField || control == nullptr)
        return;
    juce::String text = nameField.getText();
    if (text == loadedName)
        return;
    if (xhasDSPModule() && control->offlineModule->XpropagateParentCheck3rdPartyControlConfigNameRequest(0, text))
    {
        for (int i = screenListeners.size(); --i >= 0;)
            if (auto* listener = screenListeners[i])
                listener->XdialogScreenActionHandler(XSCREEN_ACTION_APPLY);
        return;
    }
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageNameUsed));
    xrestoreName();
}

void XConsole3rdPartyControlConfigScreen::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (&editor == &nameField)
        xrestoreName();
}

bool XConsole3rdPartyControlConfigScreen::XacceptName()
{
    if (control == nullptr)
        return false;
    enteredName = nameField.getText();
    if (enteredName == loadedName)
        return false;
    int limit = C_limitOther;
    if (xisDSPKind(*control) && !control->parameterList.isEmpty())
        if (auto* dormek = dynamic_cast<XDSPDormekParameterID*>(control->parameterList.getFirst());
            dormek != nullptr && dormek->dspType == DORMEK_DSP_TYPE_BRIVANTA)
            limit = C_limitBrivanta;
    auto* module = xhasDSPModule() ? dynamic_cast<XDSPModuleComponent*>(control->offlineModule) : nullptr;
    auto* parameter = control->parameterList.size() == 1 ? control->parameterList.getFirst() : nullptr;
    const bool requestPossible = module != nullptr && parameter != nullptr;
    if (enteredName.isEmpty())
    {
        if (requestPossible
            && module->XpropagateParentRemove3rdPartyControlConfigRequest(parameter->XgenerateParamKey(), 0,
                                                                          module->componentID))
        {
            loadedName = juce::String();
            return true;
        }
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageRemoveFailed));
        xrestoreName();
        return false;
    }
    if (loadedName.isEmpty() && module != nullptr
        && xdeviceNameCount(*module) >= limit)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageLimit) + juce::String(limit));
        xrestoreName();
        return false;
    }
    if (requestPossible
        && module->XpropagateParentSet3rdPartyControlConfigRequest(parameter->XgenerateParamKey(), 0,
                                                                   module->componentID, enteredName))
    {
        loadedName = enteredName;
        return true;
    }
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageSetFailed));
    xrestoreName();
    return false;
}

void XConsole3rdPartyControlConfigScreen::resized()
{
    const int w = getWidth();
    nameCaption.setBounds(70, nameGroupTop + 20, 100, 20);
    nameField.setBounds(175, nameGroupTop + 20, w - 260, 20);
    for (int i = 0; i < 8; ++i)
    {
        captions[i].setBounds(70, configurationGroupTop + 20 + 25 * i, 100, 20);
        valueFields[i].setBounds(175, configurationGroupTop + 20 + 25 * i, w - 260, 20);
    }
}

void XConsole3rdPartyControlConfigScreen::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    XConsoleDialogFrame::XpaintGroup(g, getWidth(), nameGroupTop, 55, XLabelText::XgetText(C_labelNameGroup));
    XConsoleDialogFrame::XpaintGroup(g, getWidth(), configurationGroupTop, 230,
                                     XLabelText::XgetText(C_labelConfigurationGroup));
}

// ------------------------------------------------------------------------------------- dialog

XConsole3rdPartyControlConfigDialog* XConsole3rdPartyControlConfigDialog::C_Singleton = nullptr;
XConsole3rdPartyControlConfigScreen* XConsole3rdPartyControlConfigDialog::C_3rdPartyScreen = nullptr;
XScrollWindow* XConsole3rdPartyControlConfigDialog::C_3rdPartyScroll = nullptr;

XConsole3rdPartyControlConfigDialog* XConsole3rdPartyControlConfigDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XConsole3rdPartyControlConfigDialog();
    return C_Singleton;
}

void XConsole3rdPartyControlConfigDialog::XdeleteInstance()
{
    delete C_Singleton;
}

XConsole3rdPartyControlConfigDialog::XConsole3rdPartyControlConfigDialog()
{
    C_3rdPartyScreen = new XConsole3rdPartyControlConfigScreen();
    C_3rdPartyScreen->XaddScreenListener(this);
    C_3rdPartyScroll = XConsoleDialogFrame::XmakeScrollWindow(*this, *C_3rdPartyScreen);
    buttons.XaddTo(*this, this);
    setWantsKeyboardFocus(true);
    setBounds(0, 0, 600, 380);
}

XConsole3rdPartyControlConfigDialog::~XConsole3rdPartyControlConfigDialog()
{
    C_3rdPartyScreen->XremoveScreenListener(this);
    XConsoleDialogFrame::XdeleteScreen(C_3rdPartyScreen, C_3rdPartyScroll);
    if (C_Singleton == this)
        C_Singleton = nullptr;
}

void XConsole3rdPartyControlConfigDialog::XsetupDialog(XControlBaseComponent* control)
{
    if (C_3rdPartyScreen != nullptr)
        C_3rdPartyScreen->XloadScreen(control);
}

void XConsole3rdPartyControlConfigDialog::XdialogScreenActionHandler(DormekDialogScreenAction action)
{
    if (action == XSCREEN_ACTION_APPLY)
        buttonClicked(&buttons.okButton);
    else if (action == XSCREEN_ACTION_CANCEL)
        buttonClicked(&buttons.cancelButton);
}

void XConsole3rdPartyControlConfigDialog::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
}

void XConsole3rdPartyControlConfigDialog::resized()
{
    XConsoleDialogFrame::XlayoutScreenDialog(getWidth(), getHeight(), *C_3rdPartyScroll, *C_3rdPartyScreen, 580,
                                             buttons.okButton, buttons.cancelButton);
}

void XConsole3rdPartyControlConfigDialog::buttonClicked(juce::Button* button)
{
    if (button == &buttons.cancelButton)
        XreportDialogResult(*this, C_cancelResult);
    else if (button == &buttons.okButton && C_3rdPartyScreen->XacceptName())
        XreportDialogResult(*this, C_okResult);
}

void XConsole3rdPartyControlConfigDialog::focusGained(juce::Component::FocusChangeType cause)
{
    juce::ignoreUnused(cause);
    C_3rdPartyScreen->nameField.grabKeyboardFocus();
}
