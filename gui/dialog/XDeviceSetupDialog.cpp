#include "gui/dialog/XDeviceSetupDialog.h"

#include <iterator>

#include "core/XLabelText.h"
#include "gui/dialog/XDeviceSetupBluetoothScreen.h"
#include "gui/dialog/XDeviceSetupCardConfigScreen.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceSetupMorvaAmpScreen.h"
#include "gui/dialog/XDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "gui/dialog/XDeviceSetupUSBScreen.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XPhysicalDevice.h"

XDeviceSetupDialog* XDeviceSetupDialog::C_Singleton = nullptr;
XDeviceSetupGeneralScreen* XDeviceSetupDialog::C_generalScreen = nullptr;
XDeviceSetupNetworkScreen* XDeviceSetupDialog::C_networkScreen = nullptr;
XDeviceSetupCardConfigScreen* XDeviceSetupDialog::C_cardConfigScreen = nullptr;
XDeviceSetupResourceScreen* XDeviceSetupDialog::C_resourceScreen = nullptr;
XDeviceSetupBluetoothScreen* XDeviceSetupDialog::C_bluetoothScreen = nullptr;
XDeviceSetupUSBScreen* XDeviceSetupDialog::C_usbScreen = nullptr;
XDeviceSetupMorvaAmpScreen* XDeviceSetupDialog::C_morvaAmpScreen = nullptr;
XScrollWindow* XDeviceSetupDialog::C_generalScroll = nullptr;
XScrollWindow* XDeviceSetupDialog::C_networkScroll = nullptr;
XScrollWindow* XDeviceSetupDialog::C_cardConfigScroll = nullptr;
XScrollWindow* XDeviceSetupDialog::C_resourceScroll = nullptr;
XScrollWindow* XDeviceSetupDialog::C_bluetoothScroll = nullptr;
XScrollWindow* XDeviceSetupDialog::C_usbScroll = nullptr;
XScrollWindow* XDeviceSetupDialog::C_morvaAmpScroll = nullptr;

namespace
{
/** The fourth tab by model name, first match wins; any other name gives the resource tab. */
struct XFourthTab
{
    const char* modelName;
    int label;          // 0: the fixed text
    const char* text;
};
const XFourthTab C_fourthTabs[] = { { "QVL-IO-BT", 962, "" }, { "QVL-IO-USB", 0, "USB Config" }, { "MORVA-AMP", 0, "Amp Config" } };
constexpr int C_resourceTabLabel = 102;
} // namespace

juce::String XDeviceSetupDialog::XmodelNameOf(XPhysicalDevice* device)
{
    if (device == nullptr || device->proxy == nullptr)
        return {};
    const auto record = device->proxy->XcopyDeviceID();
    return record != nullptr ? record->modelName : juce::String();
}

XDeviceSetupDialog::XFourthTab XDeviceSetupDialog::XfourthTabOf(const juce::String& modelName)
{
    // In the order of C_fourthTabs.
    const XFourthTab kinds[] = { XFourthTab::bluetooth, XFourthTab::usb, XFourthTab::amplifier };
    for (size_t i = 0; i < std::size(C_fourthTabs); ++i)
        if (modelName == C_fourthTabs[i].modelName)
            return kinds[i];
    return XFourthTab::resource;
}

XDeviceSetupDialog::XDeviceSetupDialog()
{
    C_generalScreen = new XDeviceSetupGeneralScreen();
    C_generalScroll = xmakeScrollWindow(C_generalScreen);
    C_networkScreen = new XDeviceSetupNetworkScreen();
    C_networkScroll = xmakeScrollWindow(C_networkScreen);
    C_cardConfigScreen = new XDeviceSetupCardConfigScreen();
    C_cardConfigScroll = xmakeScrollWindow(C_cardConfigScreen);
    C_resourceScreen = new XDeviceSetupResourceScreen();
    C_resourceScroll = xmakeScrollWindow(C_resourceScreen);
    C_bluetoothScreen = new XDeviceSetupBluetoothScreen();
    C_bluetoothScroll = xmakeScrollWindow(C_bluetoothScreen);
    C_usbScreen = new XDeviceSetupUSBScreen();
    C_usbScroll = xmakeScrollWindow(C_usbScreen);
    C_morvaAmpScreen = new XDeviceSetupMorvaAmpScreen();
    C_morvaAmpScroll = xmakeScrollWindow(C_morvaAmpScreen);
    xsetTabBarAndSize(C_width, C_height);
}

XDeviceSetupDialog::~XDeviceSetupDialog()
{
    // The tabs never own their scroll windows; the screens let go of their devices as they go.
    activeScreenIndex = -1;
    xbindDevice(nullptr);
    clearTabs();
    fourthTabScreen = nullptr;
    xdeleteScreen(C_generalScreen, C_generalScroll);
    xdeleteScreen(C_networkScreen, C_networkScroll);
    xdeleteScreen(C_cardConfigScreen, C_cardConfigScroll);
    xdeleteScreen(C_resourceScreen, C_resourceScroll);
    xdeleteScreen(C_bluetoothScreen, C_bluetoothScroll);
    xdeleteScreen(C_usbScreen, C_usbScroll);
    xdeleteScreen(C_morvaAmpScreen, C_morvaAmpScroll);
}

XDeviceSetupDialog* XDeviceSetupDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XDeviceSetupDialog();
    return C_Singleton;
}

void XDeviceSetupDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

void XDeviceSetupDialog::XopenForDevice(XPhysicalDevice* device)
{
    xopenInstanceFor<XDeviceSetupDialog>(device);
}

juce::String XDeviceSetupDialog::XfourthTabText(const juce::String& modelName)
{
    for (const auto& tab : C_fourthTabs)
        if (modelName == tab.modelName)
            return tab.label != 0 ? XLabelText::XgetText(tab.label) : juce::String(tab.text);
    return XLabelText::XgetText(C_resourceTabLabel);
}

void XDeviceSetupDialog::XsetupDevice(XPhysicalDevice* device)
{
    xbindDevice(device);
    // Removing the tabs reports tab −1, which deactivates the screen that was active; the first
    // tab added becomes current and activates the General screen.
    clearTabs();
    const auto colour = XGUIConstant::C_dialogScreenBackgroundColour;
    addTab(XLabelText::XgetText(214), colour, C_generalScroll, false);
    addTab(XLabelText::XgetText(215), colour, C_networkScroll, false);
    addTab(XLabelText::XgetText(674), colour, C_cardConfigScroll, false);
    fourthTabScreen = nullptr;
    const juce::String modelName = XmodelNameOf(device);
    XScrollWindow* scroll = C_resourceScroll;
    XDeviceSetupScreen* screen = C_resourceScreen;
    switch (XfourthTabOf(modelName))
    {
        case XFourthTab::bluetooth: scroll = C_bluetoothScroll, screen = C_bluetoothScreen; break;
        case XFourthTab::usb: scroll = C_usbScroll, screen = C_usbScreen; break;
        case XFourthTab::amplifier: scroll = C_morvaAmpScroll, screen = C_morvaAmpScreen; break;
        case XFourthTab::resource: break;
    }
    addTab(XfourthTabText(modelName), colour, scroll, false);
    fourthTabScreen = screen;
    activeScreenIndex = getCurrentTabIndex();
    xactivateTab(activeScreenIndex);
    resized();
}

XDeviceSetupScreen* XDeviceSetupDialog::xscreenOfTab(int index) const
{
    switch (index)
    {
        case 0: return C_generalScreen;
        case 1: return C_networkScreen;
        case 2: return C_cardConfigScreen;
        case 3: return fourthTabScreen;
        default: return nullptr;
    }
}

std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> XDeviceSetupDialog::xscrollWindows() const
{
    return { { C_generalScroll, C_generalScreen },       { C_networkScroll, C_networkScreen },
             { C_cardConfigScroll, C_cardConfigScreen }, { C_resourceScroll, C_resourceScreen },
             { C_bluetoothScroll, C_bluetoothScreen },   { C_usbScroll, C_usbScreen },
             { C_morvaAmpScroll, C_morvaAmpScreen } };
}
