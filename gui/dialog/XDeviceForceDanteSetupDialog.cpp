#include "gui/dialog/XDeviceForceDanteSetupDialog.h"

#include "core/XLabelText.h"
#include "gui/dialog/XDeviceSetupCardConfigScreen.h"
#include "gui/dialog/XDeviceSetupForceDanteNetworkScreen.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDeviceSetupNetworkScreen.h"
#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XPhysicalDevice.h"

XDeviceForceDanteSetupDialog* XDeviceForceDanteSetupDialog::C_Singleton = nullptr;
XDeviceSetupGeneralScreen* XDeviceForceDanteSetupDialog::C_generalScreen = nullptr;
XScrollWindow* XDeviceForceDanteSetupDialog::C_generalScroll = nullptr;
XDeviceSetupNetworkScreen* XDeviceForceDanteSetupDialog::C_networkScreen = nullptr;
XScrollWindow* XDeviceForceDanteSetupDialog::C_networkScroll = nullptr;
XDeviceSetupCardConfigScreen* XDeviceForceDanteSetupDialog::C_cardConfigScreen = nullptr;
XScrollWindow* XDeviceForceDanteSetupDialog::C_cardConfigScroll = nullptr;
XDeviceSetupResourceScreen* XDeviceForceDanteSetupDialog::C_resourceScreen = nullptr;
XScrollWindow* XDeviceForceDanteSetupDialog::C_resourceScroll = nullptr;
XDeviceSetupForceDanteNetworkScreen* XDeviceForceDanteSetupDialog::C_danteNetworkScreen = nullptr;
XScrollWindow* XDeviceForceDanteSetupDialog::C_danteNetworkScroll = nullptr;

namespace
{
/** The tab texts by tab index (label table entries). */
constexpr int C_tabLabels[] = { 214, 215, 674, 102, 187 };
} // namespace

XDeviceForceDanteSetupDialog::XDeviceForceDanteSetupDialog()
{
    C_generalScreen = new XDeviceSetupGeneralScreen();
    C_generalScroll = xmakeScrollWindow(C_generalScreen);
    C_networkScreen = new XDeviceSetupNetworkScreen();
    C_networkScroll = xmakeScrollWindow(C_networkScreen);
    C_cardConfigScreen = new XDeviceSetupCardConfigScreen();
    C_cardConfigScroll = xmakeScrollWindow(C_cardConfigScreen);
    C_resourceScreen = new XDeviceSetupResourceScreen();
    C_resourceScroll = xmakeScrollWindow(C_resourceScreen);
    C_danteNetworkScreen = new XDeviceSetupForceDanteNetworkScreen();
    C_danteNetworkScroll = xmakeScrollWindow(C_danteNetworkScreen);
    // The tabs stay for the dialog's life; they never own the scroll windows, which the
    // destructor deletes after their screens.
    XScrollWindow* const scrolls[] = { C_generalScroll, C_networkScroll, C_cardConfigScroll, C_resourceScroll,
                                       C_danteNetworkScroll };
    for (int i = 0; i < 5; ++i)
        addTab(XLabelText::XgetText(C_tabLabels[i]), XGUIConstant::C_dialogScreenBackgroundColour, scrolls[i], false);
    xsetTabBarAndSize(C_width, C_height);
}

XDeviceForceDanteSetupDialog::~XDeviceForceDanteSetupDialog()
{
    // The screens let go of their devices as they go.
    activeScreenIndex = -1;
    xbindDevice(nullptr);
    clearTabs();
    xdeleteScreen(C_generalScreen, C_generalScroll);
    xdeleteScreen(C_networkScreen, C_networkScroll);
    xdeleteScreen(C_cardConfigScreen, C_cardConfigScroll);
    xdeleteScreen(C_resourceScreen, C_resourceScroll);
    xdeleteScreen(C_danteNetworkScreen, C_danteNetworkScroll);
}

XDeviceForceDanteSetupDialog* XDeviceForceDanteSetupDialog::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XDeviceForceDanteSetupDialog();
    return C_Singleton;
}

void XDeviceForceDanteSetupDialog::XdeleteInstance()
{
    delete C_Singleton;
    C_Singleton = nullptr;
}

void XDeviceForceDanteSetupDialog::XopenForDevice(XPhysicalDevice* device)
{
    xopenInstanceFor<XDeviceForceDanteSetupDialog>(device);
}

void XDeviceForceDanteSetupDialog::XsetupDevice(XPhysicalDevice* device)
{
    // A window closed by its close button skipped Done: its screen is still bound (and may still
    // be editing) and lets go of the old device first.
    xdeactivateTab(activeScreenIndex);
    xbindDevice(device);
    activeScreenIndex = device != nullptr ? getCurrentTabIndex() : -1;
    xactivateTab(activeScreenIndex);
    resized();
}

XDeviceSetupScreen* XDeviceForceDanteSetupDialog::xscreenOfTab(int index) const
{
    switch (index)
    {
        case 0: return C_generalScreen;
        case 1: return C_networkScreen;
        case 2: return C_cardConfigScreen;
        case 3: return C_resourceScreen;
        case C_danteTab: return C_danteNetworkScreen;
        default: return nullptr;
    }
}

std::vector<std::pair<XScrollWindow*, XDeviceSetupScreen*>> XDeviceForceDanteSetupDialog::xscrollWindows() const
{
    return { { C_generalScroll, C_generalScreen },
             { C_networkScroll, C_networkScreen },
             { C_cardConfigScroll, C_cardConfigScreen },
             { C_resourceScroll, C_resourceScreen },
             { C_danteNetworkScroll, C_danteNetworkScreen } };
}
