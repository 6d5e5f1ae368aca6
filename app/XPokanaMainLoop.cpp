// The main loop of the touch panel: one step per timer event on the message thread.
#include "app/XPokana.h"
#include "app/PokanaAboutDialog.h"
#include "app/PokanaScreenSelectionDialog.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XSettingTime.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "gui/control/XControlDisplay.h"
#include "gui/dialog/XSaveFailedNotice.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XKaltorDeviceID.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XObjectDefinitionLibrary.h"
#include "net/XBrivantaService.h"

namespace
{
constexpr int C_defaultPeriodMilliseconds = 10000;
constexpr int C_selectAddressLiteral = 27; // "Select the IP address you would like to use for\nthis application."
constexpr int C_blinkMilliseconds = 1000;
} // namespace

void XPokana::XstartMainLoop(int state, int delayMilliseconds)
{
    stopTimer();
    nextTimerState = state;
    startTimer(delayMilliseconds);
}

int XPokana::xperiodicDelay() const { return periodicIntervalMs > 0 ? periodicIntervalMs : C_defaultPeriodMilliseconds; }

void XPokana::xcontinueWith(int expectedState, int state, int delayMilliseconds)
{
    if (nextTimerState.compare_exchange_strong(expectedState, state))
        startTimer(delayMilliseconds);
}

void XPokana::timerCallback()
{
    stopTimer();
    int state = nextTimerState.load();
    if (state < C_stateStartUp || state > C_statePeriodic)
    {
        nextTimerState = C_stateNone;
        XLogger::Xlog(XLOG_ERROR, "XPokana::timerCallback: Unexpected timer event type!");
        return;
    }
    // Steps 1 to 7 leave the loop in state 0 unless they choose another. A command that claimed
    // the loop after this event was queued wins: its own timer start is on its way.
    if (state != C_statePeriodic && !nextTimerState.compare_exchange_strong(state, C_stateNone))
        return;

    switch (state)
    {
        case C_stateStartUp:
            xstartUpPass();
            break;
        case C_stateNetworkStart:
            xnetworkStartStep();
            break;
        case C_stateQuit:
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
            break;
        case C_stateReload:
            xreloadStep();
            break;
        case C_stateIdentifyOn:
            identifyLabel.setVisible(true);
            addAndMakeVisible(identifyLabel);
            identifyLabel.toFront(false);
            xcontinueWith(C_stateNone, C_stateIdentifyBlink, C_blinkMilliseconds);
            break;
        case C_stateIdentifyOff:
            removeChildComponent(&identifyLabel);
            xcontinueWith(C_stateNone, C_statePeriodic, xperiodicDelay());
            break;
        case C_stateIdentifyBlink:
        {
            const bool before = identifyBlinkPhase;
            identifyBlinkPhase = !identifyBlinkPhase;
            const auto alpha = (juce::uint8) (before ? 0x80 : 0xCC);
            identifyLabel.setColour(juce::Label::backgroundColourId, juce::Colour(C_blinkColour).withAlpha(alpha));
            xcountIdentifyTime(C_blinkMilliseconds);
            xcontinueWith(C_stateNone, C_stateIdentifyBlink, C_blinkMilliseconds);
            break;
        }
        default:
            xperiodicStep();
            break;
    }
    xcarryOutRememberedExit();
}

void XPokana::xstartUpPass()
{
    xhideMenuBar();
    menuBar = std::make_unique<XPokanaMenuBar>();
    menuBar->XaddListener(this);
    resized();
    auto& s = XSystemSetting::C_Singleton;
    // First run: the About dialog, before any library is loaded; the licence counts as taken from
    // now on. The loop waits, its timer stopped, until the dialog's answer (dialog 11) runs this
    // pass again.
    if (s.eulaVersion != 1)
    {
        s.eulaVersion = 1;
        // Not kept for the next start: the installer is told (the licence counts for this run).
        if (!XSystemSetting::XsaveSystemXML())
            XSaveFailedNotice::XshowSettingsSaveFailed();
        auto* about = PokanaAboutDialog::XgetInstance();
        xshowDialogOverPages(*about, *about, C_dialogFirstRunAbout, getLocalBounds());
        return;
    }

    if (networkRetryCount == 0)
    {
        // The views' shared colours, shapes and images, before any view is made.
        XGUIConstant::XinitializeConstant();
        auto& libraries = XDefinitionLibraryManager::C_Singleton;
        if (libraries.XloadEmbeddedLibraries())
            XObjectDefinitionLibrary::XloadLibraryConfigFile();
    }

    juce::StringArray addresses;
    XUtility::XgetSystemFilteredIPAddressList(addresses);
    if (addresses.isEmpty())
    {
        const int before = networkRetryCount++;
        if (before < C_networkRetryLimit)
        {
            xcontinueWith(C_stateNone, C_stateStartUp, networkRetryMilliseconds);
            return;
        }
        s.networkUnavailable = true;
        if (!XSystemSetting::XinitializeSystemDevice(new XKaltorDeviceID(), C_noNetworkMac, {}, {}))
            XSaveFailedNotice::XshowSettingsSaveFailed();
        xcontinueWith(C_stateNone, C_stateNetworkStart, 1000);
        return;
    }

    // One address, or the one used last; with several others the operator chooses (dialog 5),
    // and the answer goes on with the start (the loop waits, its timer stopped).
    juce::String chosen = addresses.size() == 1 ? addresses[0] : juce::String();
    for (const auto& address : addresses)
        if (address.equalsIgnoreCase(s.lastUsedIP))
            chosen = address;
    if (chosen.isEmpty())
    {
        auto* selection = PokanaNetworkSelectionDialog::XgetInstance();
        PokanaNetworkSelectionDialog::XsetSelectionStringArray(XLiteral::XgetText(C_selectAddressLiteral), addresses);
        xshowDialogOverPages(*selection, *selection, C_dialogNetworkSelection, getLocalBounds());
        splashShown = false;
        repaint();
        return;
    }

    juce::StringArray macs;
    XUtility::XgetSystemFilteredMacAddressList(macs);
    juce::String mac = macs.isEmpty() ? juce::String(C_noNetworkMac) : macs[0];
    for (const auto& candidate : macs)
        if (candidate.equalsIgnoreCase(s.lastUsedMAC))
            mac = candidate;
    // An identity or settings file that could not be saved is told; the panel runs on with them.
    if (!XSystemSetting::XinitializeSystemDevice(new XKaltorDeviceID(), mac, chosen, addresses))
        XSaveFailedNotice::XshowSettingsSaveFailed();
    xcontinueWith(C_stateNone, C_stateNetworkStart, 1000);
}

void XPokana::xnetworkStartStep()
{
    splashShown = false;
    if (XSystemSetting::C_Singleton.networkUnavailable)
    {
        resized();
        repaint();
        xcontinueWith(C_stateNone, C_statePeriodic, xperiodicDelay());
        return;
    }
    xstartNetworkServices();
    panelLoadFailed = !XloadControlPanelFromConfig();
    repaint();
    resized();
    XBrivantaService::XsendDeviceInfoRequest();
    xcontinueWith(C_stateNone, C_statePeriodic, xperiodicDelay());
}

void XPokana::xreloadStep()
{
    xdismissActiveDialog();
    xrestoreControlScreens();
    dialogShown = false;
    xenableMenuButtons(true);
    // A design run while identifying ends the identify.
    removeChildComponent(&identifyLabel);
    XloadControlPanelFromConfig();
    panelLoadFailed = false;
    xchangeStatusFlags(0, C_statusReloadPending | C_statusIdentify);
    resized();
    repaint();
    xcontinueWith(C_stateNone, C_statePeriodic, xperiodicDelay());
}

void XPokana::xperiodicStep()
{
    if (periodicIntervalMs > 0 && juce::isPositiveAndBelow(currentPage, pageDisplays.size()))
        pageDisplays[currentPage]->XsynchronizeAll3rdPartyControlWithRemoteDSPValue();
    periodicIntervalMs = xsettingMilliseconds(XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead,
                                              "DSP_3RD_PARTY_PERIODIC_READ");
    identifyElapsedMs = 0;
    xrunPageTimeouts(xperiodicDelay());
    xcontinueWith(C_statePeriodic, C_statePeriodic, xperiodicDelay());
}

void XPokana::xcountIdentifyTime(int elapsedMilliseconds)
{
    // While identifying, the periodic step does not run; its time-outs and the auto-lock go on
    // counting here, one periodic step for each period that has passed.
    identifyElapsedMs += elapsedMilliseconds;
    const int period = xperiodicDelay();
    while (identifyElapsedMs >= period)
    {
        identifyElapsedMs -= period;
        xrunPageTimeouts(period);
    }
}

int XPokana::xsettingMilliseconds(int seconds, const char* name)
{
    bool clamped = false;
    const int milliseconds = XSettingTime::XclampedMilliseconds(seconds, clamped);
    if (clamped && !clampedTimeNames.contains(name))
    {
        clampedTimeNames.add(name);
        XLogger::Xlog(XLOG_ERROR, juce::String("XPokana: ") + name + " of " + juce::String(seconds)
                                      + " s is out of range; " + juce::String(milliseconds / 1000) + " s is used");
    }
    return milliseconds;
}

void XPokana::xshowWarning(const juce::String& text)
{
    lastWarningText = text;
    shownWarnings.add(text);
    XLogger::Xlog(XLOG_ERROR, "XPokana::xshowWarning: " + text.replace("\n", " "));
    // Shown inside the panel, over the page, as the touch dialogs are: the panel is the one
    // window of its screen.
    warningWindow = std::make_unique<XPokanaWarning>(text);
    addAndMakeVisible(*warningWindow);
    warningWindow->setBounds(getLocalBounds().withSizeKeepingCentre(juce::jmin(getWidth(), 520), juce::jmin(getHeight(), 260)));
}
