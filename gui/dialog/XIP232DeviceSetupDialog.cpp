#include "gui/dialog/XIP232DeviceSetupDialog.h"

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/dialog/XIP232DeviceSetupNetworkScreen.h"
#include "gui/dialog/XIP232DeviceSetupSerialScreen.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"

XIP232DeviceSetupDialog* XIP232DeviceSetupDialog::C_Singleton = nullptr;
XIP232DeviceSetupGeneralScreen* XIP232DeviceSetupDialog::C_generalScreen = nullptr;
XIP232DeviceSetupNetworkScreen* XIP232DeviceSetupDialog::C_networkScreen = nullptr;
XIP232DeviceSetupSerialScreen* XIP232DeviceSetupDialog::C_serialScreen = nullptr;
XScrollWindow* XIP232DeviceSetupDialog::C_generalScroll = nullptr;
XScrollWindow* XIP232DeviceSetupDialog::C_networkScroll = nullptr;
XScrollWindow* XIP232DeviceSetupDialog::C_serialScroll = nullptr;

// ------------------------------------------------------------------------------------------------ General screen

XIP232DeviceSetupGeneralScreen::XIP232DeviceSetupGeneralScreen()
{
    nameEditor.setMultiLine(false);
    nameEditor.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    cancelButton.setButtonText(XLabelText::XgetText(80));
    modifyButton.setButtonText(XLabelText::XgetText(220));
    nameEditor.addListener(this);
    cancelButton.addListener(this);
    modifyButton.addListener(this);
}

XIP232DeviceSetupGeneralScreen::~XIP232DeviceSetupGeneralScreen()
{
    nameEditor.removeListener(this);
    XDeviceSetupScreen::XdeActivateScreen();
}

juce::String XIP232DeviceSetupGeneralScreen::xrecordedName() const
{
    if (boundDevice == nullptr || boundDevice->proxy == nullptr)
        return {};
    const auto record = boundDevice->proxy->XcopyDeviceID();
    return record != nullptr ? record->name : juce::String();
}

void XIP232DeviceSetupGeneralScreen::XactivateScreen(XPhysicalDevice* device)
{
    // The screen reads the device when it paints; it joins none of its listener lists, but the
    // base's binding tells it of the device's destruction.
    XDeviceSetupScreen::XactivateScreen(device);
    nameGroupShown = identityGroupShown = device != nullptr;
    if (device != nullptr)
    {
        const bool online = XisDeviceOnline(device);
        nameTop = 10;
        addAndMakeVisible(nameEditor);
        nameEditor.setText(xrecordedName(), false);
        XsetFieldEnabled(nameEditor, false);
        addAndMakeVisible(modifyButton);
        modifyButton.setEnabled(online);
        removeChildComponent(&cancelButton);
        identityTop = 75;
        setBounds(0, 0, getWidth(), 190);
    }
    else
    {
        removeChildComponent(&nameEditor);
        nameEditor.setVisible(false);
        removeChildComponent(&modifyButton);
        modifyButton.setEnabled(false);
        removeChildComponent(&cancelButton);
        identityTop = 10;
        setBounds(0, 0, getWidth(), 125);
    }
    resized();
    repaint();
}

void XIP232DeviceSetupGeneralScreen::buttonClicked(juce::Button* button)
{
    if (button == &modifyButton && !editing)
    {
        editing = true;
        modifyButton.setButtonText(XLabelText::XgetText(225));
        XsetFieldEnabled(nameEditor, true);
        nameEditor.grabKeyboardFocus();
        nameEditor.addListener(this);
        addAndMakeVisible(cancelButton);
        resized();
    }
    else if (button == &modifyButton)
    {
        if (!xapplyNameChange())
            xcancelNameChange();
    }
    else if (button == &cancelButton)
        xcancelNameChange();
}

void XIP232DeviceSetupGeneralScreen::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!xapplyNameChange())
        xcancelNameChange();
}

void XIP232DeviceSetupGeneralScreen::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    xcancelNameChange();
}

void XIP232DeviceSetupGeneralScreen::xlockEditor()
{
    XsetFieldEnabled(nameEditor, false);
    modifyButton.setButtonText(XLabelText::XgetText(220));
    removeChildComponent(&cancelButton);
}

void XIP232DeviceSetupGeneralScreen::xcancelNameChange()
{
    editing = false;
    nameEditor.removeListener(this);
    nameEditor.setText(xrecordedName(), false);
    xlockEditor();
}

bool XIP232DeviceSetupGeneralScreen::xapplyNameChange()
{
    editing = false;
    nameEditor.removeListener(this);
    if (dynamic_cast<XIP232PhysicalDevice*>(boundDevice) == nullptr)
        return false;
    const juce::String oldName = xrecordedName();
    const juce::String newName = nameEditor.getText();
    if (newName == oldName)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(101));
        return false;
    }
    if (newName.trim().isEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(51));
        nameEditor.setText(oldName, false);
        return false;
    }
    auto* manager = XPhysicalDeviceManager::XgetInstance();
    if (!manager->XcheckAvailableDeviceName(newName))
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(52));
        nameEditor.setText(oldName, false);
        return false;
    }
    // No operation carries a name to a gateway: whatever the answer, nothing is sent.
    XMessageBox::XshowYesNoMessage(XLiteral::XgetText(103) + "\"" + newName + "\"" + XLiteral::XgetText(36));
    xlockEditor();
    return true;
}

void XIP232DeviceSetupGeneralScreen::resized()
{
    const int w = getWidth();
    if (nameGroupShown)
    {
        nameEditor.setBounds(195, nameTop + 20, w - 370, 20);
        modifyButton.setBounds(w - 170, nameTop + 20, 50, 25);
        cancelButton.setBounds(w - 120, nameTop + 20, 50, 25);
    }
}

void XIP232DeviceSetupGeneralScreen::paint(juce::Graphics& g)
{
    g.fillAll(XGUIConstant::C_dialogScreenBackgroundColour);
    const int w = getWidth();
    const auto left = juce::Justification::centredLeft;
    auto group = [&](int top, int height, int title) {
        g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
        g.drawRoundedRectangle(50.0f, (float) top, (float) (w - 100), (float) height, 5.0f, 1.0f);
        g.setFont(XLookAndFeel::C_fontSizeMedium);
        g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
        g.drawText(XLabelText::XgetText(title), 55, top + 2, 400, 15, left, true);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.setColour(XGUIConstant::C_dialogScreenTextColour);
    };
    if (nameGroupShown)
    {
        group(nameTop, 55, 131);
        g.drawText(XLabelText::XgetText(188), 75, nameTop + 20, 120, 20, left, true);
    }
    if (!identityGroupShown)
        return;
    group(identityTop, 105, 196);
    const int labels[] = { 21, 23, 192 };
    for (int row = 0; row < 3; ++row)
        g.drawText(XLabelText::XgetText(labels[row]), 75, identityTop + 20 + 25 * row, 120, 20, left, true);
    if (boundDevice == nullptr)
        return;
    juce::String mac, model;
    if (auto* proxy = boundDevice->proxy)
    {
        const auto address = proxy->XgetDeviceMacAddress();
        mac = XUtility::XconvertMacAddressToString(address.data());
        if (const auto record = proxy->XcopyDeviceID())
            model = record->modelName;
    }
    const juce::String values[] = { mac, model, boundDevice->XgetDeviceFullVersionString() };
    for (int row = 0; row < 3; ++row)
        g.drawText(values[row], 195, identityTop + 20 + 25 * row, w - 265, 20, left, true);
}

// ------------------------------------------------------------------------------------------------ dialog

XIP232DeviceSetupDialog::XIP232DeviceSetupDialog()
{
    C_generalScreen = new XIP232DeviceSetupGeneralScreen();
    C_generalScroll = xmakeScrollWindow(C_generalScreen);
    C_networkScreen = new XIP232DeviceSetupNetworkScreen();
    C_networkScroll = xmakeScrollWindow(C_networkScreen);
    C_serialScreen = new XIP232DeviceSetupSerialScreen();
    C_serialScroll = xmakeScrollWindow(C_serialScreen);
    // The tabs stay until the dialog goes; no device is bound yet, so adding the first does nothing.
    const auto colour = XGUIConstant::C_dialogScreenBackgroundColour;
    addTab(XLabelText::XgetText(214), colour, C_generalScroll, false);
    addTab(XLabelText::XgetText(215), colour, C_networkScroll, false);
    addTab(XLabelText::XgetText(605), colour, C_serialScroll, false);
    xsetTabBarAndSize(C_width, C_height);
}

XIP232DeviceSetupDialog::~XIP232DeviceSetupDialog()
{
    activeScreenIndex = -1;
    xbindDevice(nullptr);
    clearTabs();
    xdeleteScreen(C_generalScreen, C_generalScroll);
    xdeleteScreen(C_networkScreen, C_networkScroll);
    xdeleteScreen(C_serialScreen, C_serialScroll);
}

void XIP232DeviceSetupDialog::XbindDevice(XPhysicalDevice* device)
{
    auto* gateway = dynamic_cast<XIP232PhysicalDevice*>(device);
    xbindDevice(gateway);
    if (gateway == nullptr)
        return;
    activeScreenIndex = getCurrentTabIndex();
    xactivateTab(activeScreenIndex);
}

void XIP232DeviceSetupDialog::XopenForDevice(XPhysicalDevice* device)
{
    if (C_Singleton == nullptr)
        C_Singleton = new XIP232DeviceSetupDialog();
    C_Singleton->XbindDevice(device);
    XModalDialog::XdisplayModalDialog(C_Singleton, XLabelText::XgetText(216), true, false, 0);
}

void XIP232DeviceSetupDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

XDeviceSetupScreen* XIP232DeviceSetupDialog::xscreenOfTab(int index) const
{
    switch (index)
    {
        case 0: return C_generalScreen;
        case 1: return C_networkScreen;
        case 2: return C_serialScreen;
        default: return nullptr;
    }
}

std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> XIP232DeviceSetupDialog::xscrollWindows() const
{
    return { { C_generalScroll, C_generalScreen }, { C_networkScroll, C_networkScreen }, { C_serialScroll, C_serialScreen } };
}
