#include "gui/dialog/XDeviceWithDanteSetupDialog.h"

#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "gui/dialog/XDanteDeviceSetupChannelScreen.h"
#include "gui/dialog/XDanteDeviceSetupConfigScreen.h"
#include "gui/dialog/XDanteDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDanteDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupBluetoothScreen.h"
#include "gui/dialog/XDeviceSetupCardConfigScreen.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceSetupMorvaAmpScreen.h"
#include "gui/dialog/XDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "gui/dialog/XDeviceSetupUSBScreen.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"
#include "object/XBaseObject.h"

XDeviceWithDanteSetupDialog* XDeviceWithDanteSetupDialog::C_Singleton = nullptr;
XDeviceSetupGeneralScreen* XDeviceWithDanteSetupDialog::C_generalScreen = nullptr;
XDeviceSetupNetworkScreen* XDeviceWithDanteSetupDialog::C_networkScreen = nullptr;
XDeviceSetupCardConfigScreen* XDeviceWithDanteSetupDialog::C_cardConfigScreen = nullptr;
XDeviceSetupResourceScreen* XDeviceWithDanteSetupDialog::C_resourceScreen = nullptr;
XDeviceSetupBluetoothScreen* XDeviceWithDanteSetupDialog::C_bluetoothScreen = nullptr;
XDeviceSetupUSBScreen* XDeviceWithDanteSetupDialog::C_usbScreen = nullptr;
XDeviceSetupMorvaAmpScreen* XDeviceWithDanteSetupDialog::C_morvaAmpScreen = nullptr;
XDanteDeviceSetupGeneralScreen* XDeviceWithDanteSetupDialog::C_danteGeneralScreen = nullptr;
XDanteDeviceSetupNetworkScreen* XDeviceWithDanteSetupDialog::C_danteNetworkScreen = nullptr;
XDanteDeviceSetupConfigScreen* XDeviceWithDanteSetupDialog::C_danteConfigScreen = nullptr;
XDanteDeviceSetupChannelScreen* XDeviceWithDanteSetupDialog::C_danteChannelScreen = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_generalScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_networkScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_cardConfigScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_resourceScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_bluetoothScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_usbScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_morvaAmpScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_danteGeneralScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_danteNetworkScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_danteConfigScroll = nullptr;
XScrollWindow* XDeviceWithDanteSetupDialog::C_danteChannelScroll = nullptr;

namespace
{
/** The object ID of the Dante connection-detail model. */
constexpr DormekObjectID C_detailModelID = 702000;
} // namespace

XDeviceWithDanteSetupDialog::XDeviceWithDanteSetupDialog()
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
    C_danteGeneralScreen = new XDanteDeviceSetupGeneralScreen();
    C_danteGeneralScroll = xmakeScrollWindow(C_danteGeneralScreen);
    C_danteNetworkScreen = new XDanteDeviceSetupNetworkScreen();
    C_danteNetworkScroll = xmakeScrollWindow(C_danteNetworkScreen);
    C_danteConfigScreen = new XDanteDeviceSetupConfigScreen();
    C_danteConfigScroll = xmakeScrollWindow(C_danteConfigScreen);
    C_danteChannelScreen = new XDanteDeviceSetupChannelScreen();
    C_danteChannelScroll = xmakeScrollWindow(C_danteChannelScreen);
    xsetTabBarAndSize(C_width, C_height);
}

XDeviceWithDanteSetupDialog::~XDeviceWithDanteSetupDialog()
{
    // The window may have been closed without Done: the screen of the stored tab is still bound.
    // Every screen leaves its device or model before it goes, so that none stays in their lists.
    xdeactivateStored();
    xbindDevice(nullptr);
    clearTabs(); // the tabs never own their scroll windows
    fourthTabScreen = nullptr;
    for (int i = C_firstDanteTab; i < C_tabCount; ++i)
        XdanteScreenOfTab(i)->XdeActivateScreen();
    xdeleteScreen(C_generalScreen, C_generalScroll);
    xdeleteScreen(C_networkScreen, C_networkScroll);
    xdeleteScreen(C_cardConfigScreen, C_cardConfigScroll);
    xdeleteScreen(C_resourceScreen, C_resourceScroll);
    xdeleteScreen(C_bluetoothScreen, C_bluetoothScroll);
    xdeleteScreen(C_usbScreen, C_usbScroll);
    xdeleteScreen(C_morvaAmpScreen, C_morvaAmpScroll);
    xdeleteScreen(C_danteGeneralScreen, C_danteGeneralScroll);
    xdeleteScreen(C_danteNetworkScreen, C_danteNetworkScroll);
    xdeleteScreen(C_danteConfigScreen, C_danteConfigScroll);
    xdeleteScreen(C_danteChannelScreen, C_danteChannelScroll);
    danteModel.reset();
}

XDeviceWithDanteSetupDialog* XDeviceWithDanteSetupDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XDeviceWithDanteSetupDialog();
    return C_Singleton;
}

void XDeviceWithDanteSetupDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

void XDeviceWithDanteSetupDialog::XopenForDevice(XPhysicalDevice* device)
{
    xopenInstanceFor<XDeviceWithDanteSetupDialog>(device);
}

XDanteDeviceSetupScreen* XDeviceWithDanteSetupDialog::XdanteScreenOfTab(int index)
{
    switch (index)
    {
        case 4: return C_danteGeneralScreen;
        case 5: return C_danteNetworkScreen;
        case 6: return C_danteConfigScreen;
        case 7: return C_danteChannelScreen;
        default: return nullptr;
    }
}

XDeviceSetupScreen* XDeviceWithDanteSetupDialog::xscreenOfTab(int index) const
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

std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> XDeviceWithDanteSetupDialog::xscrollWindows() const
{
    return { { C_generalScroll, C_generalScreen },       { C_networkScroll, C_networkScreen },
             { C_cardConfigScroll, C_cardConfigScreen }, { C_resourceScroll, C_resourceScreen },
             { C_bluetoothScroll, C_bluetoothScreen },   { C_usbScroll, C_usbScreen },
             { C_morvaAmpScroll, C_morvaAmpScreen } };
}

void XDeviceWithDanteSetupDialog::xactivateIndex(int index)
{
    if (auto* dante = XdanteScreenOfTab(index))
    {
        if (danteModel != nullptr)
            dante->XactivateScreen(danteModel.get(), false);
        return;
    }
    xactivateTab(index);
}

void XDeviceWithDanteSetupDialog::xdeactivateIndex(int index)
{
    if (auto* dante = XdanteScreenOfTab(index))
        dante->XdeActivateScreen();
    else
        xdeactivateTab(index);
}

void XDeviceWithDanteSetupDialog::xdeactivateStored()
{
    xdeactivateIndex(activeScreenIndex);
    activeScreenIndex = -1;
}

void XDeviceWithDanteSetupDialog::XsetupDevice(XPhysicalDevice* device)
{
    // The screen bound so far leaves before anything changes: a Dante screen thus leaves the old
    // model's lists before the model is deleted, and no late message of the old device or model
    // finds a screen still bound to it.
    xdeactivateStored();
    xbindDevice(device);
    std::unique_ptr<XDanteConnectionDetailDevice> made;
    if (device != nullptr)
    {
        made.reset(dynamic_cast<XDanteConnectionDetailDevice*>(XBaseObject::XcreateObject(C_detailModelID, nullptr, device)));
        if (made == nullptr)
            XLogger::Xlog(XLOG_ERROR, "XDeviceWithDanteSetupDialog::XsetupDevice: cannot make the Dante model");
    }
    danteModel = std::move(made); // the previous model goes
    if (XgetBoundDevice() == nullptr || danteModel == nullptr)
        return;

    // Removing the tabs reports tab −1; the first tab added becomes current and activates the
    // General screen.
    clearTabs();
    const auto colour = XGUIConstant::C_dialogScreenBackgroundColour;
    addTab(XLabelText::XgetText(214), colour, C_generalScroll, false);
    addTab(XLabelText::XgetText(215), colour, C_networkScroll, false);
    addTab(XLabelText::XgetText(674), colour, C_cardConfigScroll, false);
    fourthTabScreen = nullptr;
    const juce::String modelName = XDeviceSetupDialog::XmodelNameOf(device);
    XScrollWindow* scroll = C_resourceScroll;
    XDeviceSetupScreen* screen = C_resourceScreen;
    switch (XDeviceSetupDialog::XfourthTabOf(modelName))
    {
        case XDeviceSetupDialog::XFourthTab::bluetooth: scroll = C_bluetoothScroll, screen = C_bluetoothScreen; break;
        case XDeviceSetupDialog::XFourthTab::usb: scroll = C_usbScroll, screen = C_usbScreen; break;
        case XDeviceSetupDialog::XFourthTab::amplifier: scroll = C_morvaAmpScroll, screen = C_morvaAmpScreen; break;
        case XDeviceSetupDialog::XFourthTab::resource: break;
    }
    addTab(XDeviceSetupDialog::XfourthTabText(modelName), colour, scroll, false);
    fourthTabScreen = screen;
    addTab(XLabelText::XgetText(186), colour, C_danteGeneralScroll, false);
    addTab(XLabelText::XgetText(187), colour, C_danteNetworkScroll, false);
    addTab(XLabelText::XgetText(354), colour, C_danteConfigScroll, false);
    addTab(XLabelText::XgetText(190), colour, C_danteChannelScroll, false);
    activeScreenIndex = getCurrentTabIndex();
    xactivateIndex(activeScreenIndex);
    resized();
}

void XDeviceWithDanteSetupDialog::currentTabChanged(int newIndex, const juce::String&)
{
    if (XgetBoundDevice() == nullptr || danteModel == nullptr)
        return;
    xdeactivateIndex(activeScreenIndex);
    activeScreenIndex = newIndex;
    xactivateIndex(newIndex);
}

void XDeviceWithDanteSetupDialog::buttonClicked(juce::Button* button)
{
    if (button != &doneButton)
        return;
    xdeactivateIndex(getCurrentTabIndex());
    activeScreenIndex = -1;
    xbindDevice(nullptr);
    danteModel.reset();
    XreportDialogResult(*this, 0);
}

void XDeviceWithDanteSetupDialog::XdeviceDestroyedHandler(XComponent* component)
{
    if (XgetBoundDevice() == nullptr || component != static_cast<XComponent*>(XgetBoundDevice()))
        return;
    // The screen of the stored tab hears of it too, or of its model; deactivating twice is harmless.
    xdeactivateStored();
    xbindDevice(nullptr);
}

void XDeviceWithDanteSetupDialog::resized()
{
    XDeviceSetupTabbedDialog::resized();
    const int w = getWidth(), h = getHeight();
    const int screenWidth = w < C_narrowWidth ? C_narrowScreenWidth : w - 24;
    for (auto* scroll : { C_danteGeneralScroll, C_danteNetworkScroll, C_danteConfigScroll, C_danteChannelScroll })
        if (scroll != nullptr)
            scroll->setSize(w - 4, h - 79);
    for (int i = C_firstDanteTab; i < C_tabCount; ++i)
        if (auto* screen = XdanteScreenOfTab(i))
            screen->setSize(screenWidth, screen->getHeight());
}
