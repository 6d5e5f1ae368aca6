#include "app/KaltorControlApplication.h"
#include "app/PokanaAboutDialog.h"
#include "app/PokanaConfigDialog.h"
#include "app/PokanaNetworkConfigDialog.h"
#include "app/PokanaPasswordDialog.h"
#include "app/PokanaScreenSelectionDialog.h"
#include "app/XControlExitDialog.h"
#include "app/XDisplayEventWake.h"
#include "app/XPokana.h"
#include "gui/dialog/XConsole3rdPartyControlConfigDialog.h"
#include "gui/dialog/XConsole3rdPartyDialog.h"
#include "gui/dialog/XConsole3rdPartyTestDialog.h"
#include "gui/dialog/XConsoleDeviceIPMappingDialog.h"
#include "gui/dialog/XConsoleGenericControlDialog.h"
#include "gui/dialog/XConsoleNativeControlStringDialog.h"
#include "gui/dialog/XConsoleDocumentDataDialog.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "gui/dialog/XDeviceCardConfigDialog.h"
#include "gui/dialog/XDeviceCardConfigWarningDialog.h"
#include "gui/dialog/XDeviceForceDanteSetupDialog.h"
#include "gui/dialog/XDeviceSetupDialog.h"
#include "gui/dialog/XDanteDeviceSetupDialog.h"
#include "gui/dialog/XDeviceWithDanteSetupDialog.h"
#include "gui/dialog/XIP232DeviceSetupDialog.h"
#include "gui/dialog/XNetworkInterfaceSelectionDialog.h"
#include "gui/editor/XSidePanel.h"
#include "gui/toolkit/XAsyncUserSelectionDialog.h"
#include "gui/toolkit/XFileChooser.h"
#include "gui/toolkit/XMouseMoveEventFilter.h"
#include "gui/view/XGUIConstant.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "core/XLogWriter.h"
#include "core/XOem.h"
#include "core/XSystemSetting.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "net/XNetworkTimerManager.h"
#include "proxy/XProxyObjectCreators.h"
#include "model/component/XComponentObjectCreators.h"
#include "model/dsp/XDSPObjectCreators.h"
#include "model/ctl/XCTLObjectCreators.h"
#include "model/control/XControlObjectCreators.h"
#include "model/container/XContainerObjectCreators.h"
#include "model/device/XDeviceObjectCreators.h"
#include "gui/view/XViewObjectCreators.h"

#include <csignal>
#include <dlfcn.h>

KaltorControlApplication::MainWindow::MainWindow(bool addToDesktop)
    : juce::DocumentWindow(C_applicationTitle, juce::Colour(0xFFD3D3D3), juce::DocumentWindow::allButtons,
                           addToDesktop)
{
    XconfigureWindow(*this);
}

void KaltorControlApplication::MainWindow::XconfigureWindow(juce::DocumentWindow& window)
{
    window.setResizable(true, false);
    window.setUsingNativeTitleBar(true);
    window.setResizeLimits(300, 272, 8192, 8192);
}

void KaltorControlApplication::MainWindow::closeButtonPressed()
{
    auto* panel = dynamic_cast<XPokana*>(getContentComponent());
    if (panel == nullptr)
        return;
    panel->XcheckAndPrepareToExitApplication();
    startTimer(50);
}

KaltorControlApplication::KaltorControlApplication() = default;
KaltorControlApplication::~KaltorControlApplication() = default;

XPokana* KaltorControlApplication::XgetPanel() const
{
    return mainWindow != nullptr ? dynamic_cast<XPokana*>(mainWindow->getContentComponent()) : nullptr;
}

void KaltorControlApplication::suspended()
{
    if (auto* panel = XgetPanel())
        panel->XsuspendNetwork();
}

void KaltorControlApplication::resumed()
{
    if (auto* panel = XgetPanel())
        panel->XresumeNetwork();
}

void KaltorControlApplication::MainWindow::timerCallback()
{
    stopTimer();
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void KaltorControlApplication::XregisterLayers()
{
    XProxyObjectCreators::Xregister();
    XComponentObjectCreators::Xregister();
    XDSPObjectCreators::Xregister();
    XCTLObjectCreators::Xregister();
    XControlObjectCreators::Xregister();
    XContainerObjectCreators::Xregister();
    XDeviceObjectCreators::Xregister();
    XViewObjectCreators::Xregister();
    XLookAndFeel::XregisterWithSettings();
}

void KaltorControlApplication::XprepareStartUp()
{
    XregisterLayers();
    std::signal(SIGPIPE, SIG_IGN);
    XOem::C_CurrentOEM = XOem::C_buildOEM;
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    XSystemSetting::XinitializeApplication(C_applicationFolderName, C_applicationTitle, true, false);
    const juce::File applicationFolder(XSystemSetting::C_Singleton.applicationFolder);
    XPokana::XremoveUnfinishedUploads(applicationFolder);
    juce::LookAndFeel::setDefaultLookAndFeel(XSystemSetting::C_Singleton.designLookAndFeel.get());
    // Before any device comes online: full value reads of both DSP families unless FULL_PARAM_READ
    // is off.
    const int valueReads = XSystemSetting::C_Singleton.fullParamRead ? 0 : 1;
    XBrivantaDSPDeviceProxy::C_proxyBehaviour = valueReads;
    XKaltorDSPDeviceProxy::C_proxyBehaviour = valueReads;
}

juce::Rectangle<int> KaltorControlApplication::XinitialContentSize()
{
    const auto& s = XSystemSetting::C_Singleton;
    if (s.lastControlWidth != 0 && s.lastControlHeight != 0)
        return { s.lastControlWidth, s.lastControlHeight };
    return { C_defaultWidth, C_defaultHeight };
}

void KaltorControlApplication::XreleaseLookAndFeels()
{
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    auto& s = XSystemSetting::C_Singleton;
    s.designLookAndFeel.reset();
    s.dadazLookAndFeel.reset();
    s.smallLabelLookAndFeel.reset();
    s.mediumLabelLookAndFeel.reset();
    s.largeLabelLookAndFeel.reset();
}

void KaltorControlApplication::initialise(const juce::String&)
{
    auto window = std::make_unique<MainWindow>();
    XprepareStartUp();

    auto panel = std::make_unique<XPokana>();
    panel->XstartMainLoop(XPokana::C_stateStartUp, 50);
    window->setContentOwned(panel.release(), true);
    window->centreWithSize(window->getWidth(), window->getHeight());
    window->setVisible(true);
    displayWake = std::make_unique<XDisplayEventWake>(*window);
    mainWindow = std::move(window);
}

void KaltorControlApplication::shutdown()
{
    displayWake.reset();
    mainWindow.reset();
    XdeleteSingletons();
    // Every line of the run on disk before the process ends; a line logged later restarts it.
    XLogWriter::XshutdownLog();
}

void KaltorControlApplication::XdeleteSingletons()
{
    // The setup dialogs first: their screens let go of the devices they are bound to while those
    // still live.
    XDeviceSetupDialog::XdeleteInstance();
    XIP232DeviceSetupDialog::XdeleteInstance();
    XDanteDeviceSetupDialog::XdeleteInstance();
    XDeviceForceDanteSetupDialog::XdeleteInstance();
    XDeviceWithDanteSetupDialog::XdeleteInstance();
    // The pool waits for every running command before the proxies they use are deleted; the
    // device proxies go before the value proxies, which look their devices up while they live.
    XProxyProcessorPool::XdeleteInstance();
    XBrivantaDeviceProxyManager::XdeleteInstance();
    XKaltorDeviceProxyManager::XdeleteInstance();
    XDSPProxyManager::XdeleteInstance();
    XLuaDeviceDriverManager::XdeleteInstance();
    // No network thread may outlive the application: the tick first, then the clean-up thread.
    XNetworkTimerManager::XshutdownInstance();
    XDeviceAbsenceWatch::XshutdownInstance();
    XNetworkThreadCleanupManager::XshutdownInstance();

    XdeleteSidePanels();
    XGUIConstant::XreleaseConstant();
    XAsyncUserSelectionDialog::XdeleteInstance();
    XControlExitDialog::XdeleteInstance();
    PokanaAboutDialog::XdeleteInstance();
    PokanaNetworkSelectionDialog::XdeleteInstance();
    PokanaConfigDialog::XdeleteInstance();
    PokanaNetworkConfigDialog::XdeleteInstance();
    PokanaPasswordDialog::XdeleteInstance();
    PokanaScreenSelectionDialog::XdeleteInstance();
    XConsoleNewPresetDialog::XdeleteInstance();
    XDeviceCardConfigDialog::XdeleteInstance();
    XDeviceCardConfigWarningDialog::XdeleteInstance();
    XConsoleDocumentDataDialog::XdeleteInstance();
    XConsoleDeviceIPMappingDialog::XdeleteInstance();
    XConsole3rdPartyDialog::XdeleteInstance();
    XConsole3rdPartyTestDialog::XdeleteInstance();
    XConsole3rdPartyControlConfigDialog::XdeleteInstance();
    XConsoleNativeControlStringDialog::XdeleteInstance();
    XConsoleGenericControlDialog::XdeleteInstance();
    XNetworkInterfaceSelectionDialog::XdeleteInstance();
    XFileChooser::XdeleteInstance();
    {
        auto& settings = XSystemSetting::C_Singleton;
        const juce::ScopedLock guard(settings.systemDeviceLock);
        settings.systemDevice.reset();
    }
    XreleaseLookAndFeels();
    XMouseMoveEventFilter::XdeleteInstance();
}

bool KaltorControlApplication::XhasDisplay()
{
    // The same client library the framework loads for its windows, asked the same question
    // before the framework is started (it does not survive a missing display). The library
    // stays loaded: the framework opens it next.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*)(void*);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    bool found = false;
    if (open != nullptr && close != nullptr)
        if (void* display = open(nullptr))
        {
            found = true;
            close(display);
        }
    return found;
}
