// The answers of the touch dialogs shown over the pages and the menu bar's buttons. The dialogs
// do not act on the panel themselves: each answer arrives here as (dialog ID, button). Message
// thread only.
#include "app/XPokana.h"
#include "app/PokanaAboutDialog.h"
#include "app/PokanaConfigDialog.h"
#include "app/PokanaNetworkConfigDialog.h"
#include "app/PokanaPasswordDialog.h"
#include "app/PokanaScreenSelectionDialog.h"
#include "app/XControlExitDialog.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "gui/control/XControlDisplay.h"
#include "gui/dialog/XSaveFailedNotice.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XKaltorControlDevice.h"

namespace
{
constexpr int C_wrongPagePasswordLabel = 948;   // "Incorrect password"
constexpr int C_passwordRequiredLabel = 952;    // "Password required."
constexpr int C_pleaseSelectLabel = 85;         // "Please Select"
constexpr int C_okLabel = 79;                   // "Ok"
constexpr int C_cancelLabel = 80;               // "Cancel"
constexpr int C_noInterfaceLiteral = 26;        // "No Network Interface Selected. Abort Application."
constexpr int C_reloadDelayMs = 10;
constexpr int C_continueDelayMs = 50;
constexpr int C_networkStartDelayMs = 1000;

/** The text typed into the password screen; empty when the screen does not exist. */
juce::String xpasswordEntry()
{
    return PokanaPasswordDialog::C_passwordScreen != nullptr ? PokanaPasswordDialog::C_passwordScreen->XgetEntry()
                                                             : juce::String();
}
} // namespace

void XPokana::xcloseDialog(XBaseDialog& dialog, juce::Component& component)
{
    dialog.XremoveDialogButtonListener(this);
    activeDialog = nullptr;
    if (component.getParentComponent() == this)
        removeChildComponent(&component);
    dialogShown = false;
}

void XPokana::xgiveBack()
{
    xrestoreControlScreens();
    xenableMenuButtons(true);
}

void XPokana::xdismissActiveDialog()
{
    if (activeDialog == nullptr)
        return;
    if (auto* dialog = dynamic_cast<XBaseDialog*>(activeDialog))
        dialog->XremoveDialogButtonListener(this);
    if (activeDialog->getParentComponent() == this)
        removeChildComponent(activeDialog);
    activeDialog = nullptr;
    dialogShown = false;
}

void XPokana::XdialogButtonPressedHandler(int dialogID, int button)
{
    switch (dialogID)
    {
        case C_dialogConfiguration:
            if (auto* dialog = PokanaConfigDialog::C_Singleton)
                xcloseDialog(*dialog, *dialog);
            xgiveBack();
            return;
        case C_dialogNetworkConfiguration:
        {
            auto* dialog = PokanaNetworkConfigDialog::C_Singleton;
            if (dialog != nullptr)
                xcloseDialog(*dialog, *dialog);
            xgiveBack();
            if (PokanaNetworkConfigDialog::C_networkConfigScreen != nullptr
                && PokanaNetworkConfigDialog::C_networkConfigScreen->designInstalled)
                XstartMainLoop(C_stateReload, C_reloadDelayMs);
            return;
        }
        case C_dialogScreenSelection:
        {
            auto* dialog = PokanaScreenSelectionDialog::XgetInstance();
            xcloseDialog(*dialog, *dialog);
            xgiveBack();
            if (button < 1)
            {
                // The selection stays until a page is chosen while none is shown.
                if (currentPage < 0)
                    xwaitForAnyPageLogin();
            }
            // The page already shown needs no change, unless a locked panel keeps it hidden:
            // then choosing it is the way to the access password.
            else if (button - 1 != currentPage || xisPanelLocked())
                XmenuPageChangeHandler(button - 1);
            return;
        }
        case C_dialogAbout:
        case C_dialogFirstRunAbout:
        {
            auto* dialog = PokanaAboutDialog::XgetInstance();
            xcloseDialog(*dialog, *dialog);
            xgiveBack();
            if (dialogID == C_dialogFirstRunAbout)
                XstartMainLoop(C_stateStartUp, C_continueDelayMs);
            return;
        }
        case C_dialogNetworkSelection:
        {
            auto* dialog = PokanaNetworkSelectionDialog::XgetInstance();
            xcloseDialog(*dialog, *dialog);
            xgiveBack();
            xanswerNetworkSelection(button);
            return;
        }
        case C_dialogPagePassword:
        case C_dialogConfigurationPassword:
        case C_dialogAccessPassword:
        case C_dialogNetworkConfigurationPassword:
            break;
        case C_dialogExit:
            xanswerExit(button);
            return;
        default:
            return;
    }

    // The password dialog: read the entry before the dialog empties it (after this call).
    const juce::String entry = xpasswordEntry();
    auto* passwordDialog = PokanaPasswordDialog::XgetInstance();
    xcloseDialog(*passwordDialog, *passwordDialog);
    if (dialogID == C_dialogPagePassword || dialogID == C_dialogAccessPassword)
    {
        xgiveBack();
        // Cancelled: the page shown before is back (a locked panel keeps it hidden); with none,
        // the screen selection waits for a login again.
        if (button == 1 && currentPage < 0)
            xwaitForAnyPageLogin();
        if (button != 0)
            return;
        if (dialogID == C_dialogPagePassword)
            xanswerPagePassword(entry);
        else
            xanswerAccessPassword(entry);
        return;
    }

    // Configuration and network configuration: behind the design's configuration password; a
    // wrong one says nothing.
    const juce::String configPassword = controlDevice != nullptr ? controlDevice->password : juce::String();
    if (button != 0 || (configPassword.isNotEmpty() && entry != configPassword))
    {
        xgiveBack();
        return;
    }
    if (dialogID == C_dialogConfigurationPassword)
    {
        auto* config = PokanaConfigDialog::XgetInstance();
        config->XloadDialogData();
        xshowDialogOverPages(*config, *config, C_dialogConfiguration, getLocalBounds());
    }
    else
    {
        auto* network = PokanaNetworkConfigDialog::XgetInstance();
        if (PokanaNetworkConfigDialog::C_networkConfigScreen != nullptr)
            PokanaNetworkConfigDialog::C_networkConfigScreen->XloadDialogData();
        xshowDialogOverPages(*network, *network, C_dialogNetworkConfiguration, getLocalBounds());
    }
    xhideMenuBar();
}

void XPokana::xanswerPagePassword(const juce::String& entry)
{
    if (entry == pagePasswords[pendingPage])
    {
        if (pendingPage >= 0)
            pageLogins.set(pendingPage, entry);
        xchangePage(pendingPage);
    }
    else if (currentPage >= 0)
        xaskForPassword(XLabelText::XgetText(C_wrongPagePasswordLabel), C_dialogPagePassword);
    else
        xwaitForAnyPageLogin();
}

void XPokana::xanswerAccessPassword(const juce::String& entry)
{
    const juce::String accessPassword = controlDevice != nullptr ? controlDevice->accessPassword : juce::String();
    if (entry != accessPassword)
    {
        xaskForPassword(XLiteral::XgetText(C_wrongAccessPasswordLiteral), C_dialogAccessPassword);
        return;
    }
    panelAccessGranted = true;
    accessCountdown = controlDevice != nullptr ? controlDevice->accessTimeout : -1;
    if (currentPage < 0)
        xwaitForAnyPageLogin();
    else
        XmenuPageChangeHandler(pendingPage);
}

void XPokana::xanswerNetworkSelection(int button)
{
    juce::StringArray addresses, macs;
    XUtility::XgetSystemFilteredIPAddressList(addresses);
    XUtility::XgetSystemFilteredMacAddressList(macs);
    if (button < 1 || button > addresses.size())
    {
        XLogger::Xlog(XLOG_ERROR, "XPokana->XdialogButtonPressedHandler: User did not select IP address. Abort!");
        juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, XLabelText::XgetText(C_pleaseSelectLabel),
                                           XLiteral::XgetText(C_noInterfaceLiteral), XLabelText::XgetText(C_okLabel),
                                           XLabelText::XgetText(C_cancelLabel), nullptr,
                                           juce::ModalCallbackFunction::create([](int) {
                                               if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                   app->systemRequestedQuit();
                                           }));
        return;
    }
    const juce::String address = addresses[button - 1];
    juce::String mac;
    const juce::String lastMac = XSystemSetting::C_Singleton.lastUsedMAC;
    if (macs.isEmpty())
        mac = C_noNetworkMac;
    else if (lastMac.isNotEmpty() && macs.contains(lastMac, true))
        mac = macs[macs.indexOf(lastMac, true)];
    else
        mac = button - 1 < macs.size() ? macs[button - 1] : macs[0];
    // The operator chose the interface: a choice that could not be kept for the next start is told.
    if (!XSystemSetting::XinitializeSystemDevice(new XKaltorDeviceID(), mac, address, addresses))
        XSaveFailedNotice::XshowSettingsSaveFailed();
    XstartMainLoop(C_stateNetworkStart, C_networkStartDelayMs);
}

void XPokana::xanswerExit(int button)
{
    if (button != 0)
    {
        auto* dialog = XControlExitDialog::XgetInstance();
        xcloseDialog(*dialog, *dialog);
        xgiveBack();
        return;
    }
    XcheckAndPrepareToExitApplication();
    exitRequested = true;
    xcarryOutRememberedExit();
}

void XPokana::xcarryOutRememberedExit()
{
    if (!exitRequested)
        return;
    const int state = nextTimerState.load();
    // While the loop starts up, reloads or identifies, the exit waits for its end.
    if (state != C_stateNone && state != C_stateIdentifyBlink && state != C_statePeriodic)
        return;
    exitRequested = false;
    XstartMainLoop(C_stateQuit, C_continueDelayMs);
}

void XPokana::XmenuButtonActionHandler(DormekControlMenuButtonID button)
{
    const bool dialogUp = activeDialog != nullptr || dialogShown;
    switch (button)
    {
        case XMENU_BUTTON_EXIT:
        {
            if (dialogUp)
                return;
            auto* dialog = XControlExitDialog::XgetInstance();
            xshowDialogOverPages(*dialog, *dialog, C_dialogExit, getLocalBounds());
            xhideMenuBar();
            return;
        }
        case XMENU_BUTTON_CONFIGURATION:
        case XMENU_BUTTON_NETWORK_CONFIGURATION:
        {
            if (dialogUp)
                return;
            const int passwordDialog = button == XMENU_BUTTON_CONFIGURATION ? C_dialogConfigurationPassword
                                                                            : C_dialogNetworkConfigurationPassword;
            if (controlDevice != nullptr && controlDevice->password.isNotEmpty())
            {
                xaskForPassword(XLabelText::XgetText(C_passwordRequiredLabel), passwordDialog);
                return;
            }
            xhideControlScreens();
            xenableMenuButtons(false);
            XdialogButtonPressedHandler(passwordDialog, 0);
            return;
        }
        case XMENU_BUTTON_ABOUT:
        {
            if (dialogUp)
                return;
            auto* dialog = PokanaAboutDialog::XgetInstance();
            xshowDialogOverPages(*dialog, *dialog, C_dialogAbout, getLocalBounds());
            xhideMenuBar();
            return;
        }
        case XMENU_BUTTON_SCREENS:
        {
            if (dialogUp || pageDisplays.isEmpty())
                return;
            auto* dialog = PokanaScreenSelectionDialog::XgetInstance();
            juce::Array<XControlDisplay*> pages;
            for (auto* display : pageDisplays)
                pages.add(display);
            dialog->XsetScreensSelection(&pages, getWidth(), getHeight());
            xshowDialogOverPages(*dialog, *dialog, C_dialogScreenSelection, getLocalBounds());
            xhideMenuBar();
            return;
        }
        case XMENU_BUTTON_LOGOUT:
            XlogoutShownPage();
            return;
        case XMENU_BUTTON_HIDE:
            xhideMenuBar();
            return;
        default:
            XLogger::Xlog(XLOG_ERROR, "XPokana->XmenuButtonActionHandler: Invalid Button ID");
            return;
    }
}
