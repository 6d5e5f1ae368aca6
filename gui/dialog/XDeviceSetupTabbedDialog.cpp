#include "gui/dialog/XDeviceSetupTabbedDialog.h"

#include "core/XLabelText.h"
#include "gui/dialog/XDeviceSetupScreen.h"
#include "gui/toolkit/XModalDialog.h"
#include "gui/toolkit/XScrollWindow.h"
#include "model/device/XPhysicalDevice.h"

XDeviceSetupTabbedDialog::XDeviceSetupTabbedDialog() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
    doneButton.setButtonText(XLabelText::XgetText(219));
    doneButton.addListener(this);
    addAndMakeVisible(doneButton);
}

void XDeviceSetupTabbedDialog::xsetTabBarAndSize(int width, int height)
{
    setTabBarDepth(C_tabBarDepth);
    setBounds(0, 0, width, height);
}

XDeviceSetupTabbedDialog::~XDeviceSetupTabbedDialog()
{
    doneButton.removeListener(this);
    xbindDevice(nullptr);
}

void XDeviceSetupTabbedDialog::xbindDevice(XPhysicalDevice* device)
{
    if (device == boundDevice)
        return;
    if (boundDevice != nullptr)
        boundDevice->XremoveStatusListener(this);
    boundDevice = device;
    if (device != nullptr)
        device->XaddStatusListener(this);
}

void XDeviceSetupTabbedDialog::xactivateTab(int index)
{
    if (auto* screen = xscreenOfTab(index))
        screen->XactivateScreen(boundDevice);
}

void XDeviceSetupTabbedDialog::xdeactivateTab(int index)
{
    if (auto* screen = xscreenOfTab(index))
        screen->XdeActivateScreen();
}

void XDeviceSetupTabbedDialog::currentTabChanged(int newIndex, const juce::String&)
{
    if (boundDevice == nullptr)
        return;
    xdeactivateTab(activeScreenIndex);
    activeScreenIndex = newIndex;
    xactivateTab(newIndex);
}

void XDeviceSetupTabbedDialog::buttonClicked(juce::Button* button)
{
    auto* window = findParentComponentOfClass<juce::DialogWindow>();
    if (button != &doneButton)
        return;
    xdeactivateTab(getCurrentTabIndex());
    activeScreenIndex = -1;
    xbindDevice(nullptr);
    if (window != nullptr)
    {
        window->exitModalState(0);
        return;
    }
    for (int i = buttonListeners.size(); --i >= 0;)
        if (i < buttonListeners.size())
            buttonListeners[i]->XdialogButtonPressedHandler(dialogID, 0);
}

void XDeviceSetupTabbedDialog::XdeviceDestroyedHandler(XComponent* component)
{
    if (boundDevice == nullptr || component != static_cast<XComponent*>(boundDevice))
        return;
    // The screen of the current tab hears of it too; deactivating it twice is harmless.
    xdeactivateTab(activeScreenIndex);
    activeScreenIndex = -1;
    xbindDevice(nullptr);
}

void XDeviceSetupTabbedDialog::paint(juce::Graphics& g)
{
    juce::TabbedComponent::paint(g);
    g.setColour(juce::Colours::grey);
    g.drawRect(getLocalBounds(), 1);
}

void XDeviceSetupTabbedDialog::resized()
{
    juce::TabbedComponent::resized();
    const int w = getWidth(), h = getHeight();
    doneButton.setBounds((w - 74) / 2, h - 44, 70, 30);
    const int screenWidth = w < C_narrowWidth ? C_narrowScreenWidth : w - 24;
    for (const auto& shown : xscrollWindows())
    {
        if (shown.first != nullptr)
            shown.first->setSize(w - 4, h - 79);
        if (shown.second != nullptr)
            shown.second->setSize(screenWidth, shown.second->getHeight());
    }
}

XScrollWindow* XDeviceSetupTabbedDialog::xmakeScrollWindow(juce::Component* screen)
{
    auto* scroll = new XScrollWindow();
    scroll->setViewedComponent(screen, false);
    return scroll;
}

void XDeviceSetupTabbedDialog::xreleaseScrollWindow(XScrollWindow* scroll)
{
    if (scroll != nullptr)
        scroll->setViewedComponent(nullptr, false);
}

void XDeviceSetupTabbedDialog::xdisplayDeviceSetup(XDeviceSetupTabbedDialog* dialog)
{
    XModalDialog::XdisplayModalDialog(dialog, XLabelText::XgetText(216), true, false, 0);
}
