#include "gui/dialog/XDanteDeviceSetupGeneralScreen.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XDeviceSetupScreen.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"

XDanteDeviceSetupGeneralScreen::XDanteDeviceSetupGeneralScreen()
{
    nameEditor.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    nameEditor.addListener(this);
    modifyButton.setButtonText(XLabelText::XgetText(220));
    cancelButton.setButtonText(XLabelText::XgetText(80));
    identifyButton.setButtonText(XLabelText::XgetText(628));
    softResetButton.setButtonText(XLabelText::XgetText(342));
    for (auto* button : { &modifyButton, &cancelButton, &identifyButton, &softResetButton })
        button->addListener(this);
}

XDanteDeviceSetupGeneralScreen::~XDanteDeviceSetupGeneralScreen()
{
    XdeActivateScreen();
}

void XDanteDeviceSetupGeneralScreen::xleaveNotifications(XDanteConnectionDetailDevice& model)
{
    model.detailListeners.removeAllInstancesOf(this);
}

juce::String XDanteDeviceSetupGeneralScreen::xdeviceName() const
{
    auto* device = XgetDevice();
    return device != nullptr ? device->XgetDanteDeviceName() : juce::String();
}

void XDanteDeviceSetupGeneralScreen::XactivateScreen(XDanteConnectionDetailDevice* model, bool standalone)
{
    xbindModel(model);
    if (model == nullptr)
        return;
    auto* device = XgetDevice();
    sectionsShown = true;
    nameChangeable = standalone;
    softResetOffered = standalone && device != nullptr
                       && (device->XgetDanteDeviceCapability() & C_softResetCapability) != 0;
    editing = false;

    xshowChild(nameEditor, true);
    nameEditor.setText(xdeviceName(), false);
    XDeviceSetupScreen::XsetFieldEnabled(nameEditor, false);
    modifyButton.setButtonText(XLabelText::XgetText(220));
    xshowChild(modifyButton, nameChangeable);
    xshowChild(cancelButton, false);
    xshowChild(identifyButton, true);
    xshowChild(softResetButton, softResetOffered);
    setBounds(0, 0, getWidth(), C_height);
    resized();
    model->detailListeners.addIfNotAlreadyThere(this);
    repaint();
}

void XDanteDeviceSetupGeneralScreen::XdeActivateScreen()
{
    xunbindModel();
}

void XDanteDeviceSetupGeneralScreen::changeListenerCallback(juce::ChangeBroadcaster*)
{
    repaint();
}

void XDanteDeviceSetupGeneralScreen::XdanteDeviceDetailUpdatedHandler()
{
    repaint();
}

void XDanteDeviceSetupGeneralScreen::buttonClicked(juce::Button* button)
{
    if (boundModel == nullptr)
        return;
    if (button == &modifyButton)
    {
        if (editing)
        {
            if (!xapplyNameChange())
                xcancelNameChange();
            return;
        }
        editing = true;
        modifyButton.setButtonText(XLabelText::XgetText(225));
        XDeviceSetupScreen::XsetFieldEnabled(nameEditor, true);
        nameEditor.addListener(this);
        nameEditor.grabKeyboardFocus();
        xshowChild(cancelButton, true);
    }
    else if (button == &cancelButton)
        xcancelNameChange();
    else if (button == &identifyButton)
    {
        if (auto* device = XgetDanteDevice())
            device->XsendDeviceIdentify();
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(222));
    }
    else if (button == &softResetButton)
    {
        if (!XMessageBox::XshowYesNoMessage(XLiteral::XgetText(104) + "\"" + xdeviceName() + "\""))
            return;
        if (auto* device = XgetDanteDevice())
            device->XsendDeviceSoftReset();
        XMessageBox::XshowInfoMessage(XLiteral::XgetText(105));
    }
}

void XDanteDeviceSetupGeneralScreen::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!editing)
        return;
    if (!xapplyNameChange())
        xcancelNameChange();
}

void XDanteDeviceSetupGeneralScreen::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    xcancelNameChange();
}

void XDanteDeviceSetupGeneralScreen::xlockNameEditor()
{
    XDeviceSetupScreen::XsetFieldEnabled(nameEditor, false);
    modifyButton.setButtonText(XLabelText::XgetText(220));
    xshowChild(cancelButton, false);
}

void XDanteDeviceSetupGeneralScreen::xcancelNameChange()
{
    editing = false;
    xlockNameEditor();
    nameEditor.setText(xdeviceName(), false);
}

juce::String XDanteDeviceSetupGeneralScreen::XinvalidNameCharacters(const juce::String& name)
{
    juce::String invalid;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (!XUtility::C_validDanteDeviceNameChar.containsChar(*p))
            invalid += juce::String::charToString(*p);
    return invalid;
}

bool XDanteDeviceSetupGeneralScreen::xapplyNameChange()
{
    // The screen keeps listening to its own editor: Return and Escape only act while editing.
    editing = false;
    const juce::String oldName = xdeviceName();
    const juce::String newName = nameEditor.getText();
    if (newName == oldName)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(101));
        return false;
    }
    const juce::String invalid = XinvalidNameCharacters(newName);
    if (invalid.isNotEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(102) + invalid);
        return false;
    }
    const juce::String question = XLiteral::XgetText(99) + "\"" + oldName + "\"" + XLiteral::XgetText(100) + "\""
                                  + newName + "\"" + XLiteral::XgetText(36);
    if (!XMessageBox::XshowYesNoMessage(question))
        return false;
    xlockNameEditor();
    if (auto* device = XgetDanteDevice())
        device->XconfigSetDeviceName(newName);
    return true;
}

int XDanteDeviceSetupGeneralScreen::XresetSectionMessage() const
{
    if (softResetOffered || boundModel == nullptr)
        return 0;
    auto* device = XgetDevice();
    const bool moduleResets = device != nullptr && (device->XgetDanteDeviceCapability() & C_softResetCapability) != 0;
    return moduleResets ? 109 : 110;
}

void XDanteDeviceSetupGeneralScreen::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    if (!sectionsShown)
        return;
    const auto left = juce::Justification::centredLeft;
    xpaintGroup(g, w, C_nameTop, 55, XLabelText::XgetText(131));
    xpaintGroup(g, w, C_identityTop, 230, XLabelText::XgetText(196));
    xpaintGroup(g, w, C_resetTop, 55, XLabelText::XgetText(198));
    xpaintCaption(g, XLabelText::XgetText(199), C_nameTop + 20);
    const int captions[] = { 24, 343, 344, 353, 191, 192, 629 };
    for (int i = 0; i < 7; ++i)
        xpaintCaption(g, XLabelText::XgetText(captions[i]), C_identityTop + 20 + 25 * i);
    if (!nameChangeable)
    {
        g.setColour(juce::Colours::red);
        g.drawText(XLabelText::XgetText(345), w - 170, C_nameTop + 20, 100, 20, left, true);
        g.setColour(XGUIConstant::C_dialogScreenTextColour);
    }
    if (const int message = XresetSectionMessage())
        g.drawText(XLiteral::XgetText(message), 50, C_resetTop + 20, w - 100, 25, juce::Justification::centred, true);
    auto* device = XgetDevice();
    if (boundModel == nullptr)
        return;
    // Texts from the device are drawn as plain text, whatever they hold.
    const juce::String values[] = {
        device != nullptr ? device->XgetDanteDeviceVendor() : juce::String(),
        device != nullptr ? device->XgetDanteDeviceProductType() : juce::String(),
        device != nullptr ? device->XgetDanteDeviceProductVersion() : juce::String(),
        device != nullptr ? device->XgetDanteDeviceModelName() : juce::String(),
        device != nullptr ? device->XgetDanteDeviceSWVersion() : juce::String(),
        device != nullptr ? device->XgetDanteDeviceFWVersion() : juce::String() };
    for (int i = 0; i < 6; ++i)
        g.drawText(values[i], 195, C_identityTop + 20 + 25 * i, w - 265, 20, left, true);
    g.drawFittedText(XLiteral::XgetText(223), 195, C_identityTop + 195, w - 265, 40, left, 2);
}

void XDanteDeviceSetupGeneralScreen::resized()
{
    const int w = getWidth();
    nameEditor.setBounds(195, C_nameTop + 20, w - 370, 20);
    modifyButton.setBounds(w - 170, C_nameTop + 20, 50, 25);
    cancelButton.setBounds(w - 120, C_nameTop + 20, 50, 25);
    identifyButton.setBounds(195, C_identityTop + 170, 200, 25);
    softResetButton.setBounds((w - 150) / 2, C_resetTop + 20, 150, 25);
}
