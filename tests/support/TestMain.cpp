// Test entry point: every layer is registered and the JUCE message manager exists for every test,
// as in the application, and the network singletons a test started are stopped before the process ends (as the
// application's quit does), so no network thread outlives the statics it uses.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/KaltorControlApplication.h"
#include "app/XControlExitDialog.h"
#include "core/XSystemSetting.h"
#include "gui/editor/XSidePanel.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/toolkit/XAsyncUserSelectionDialog.h"
#include "gui/view/XGUIPicture.h"
#include "net/XDeviceAbsenceWatch.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XNetworkTimerManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XTestFonts.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    // Every picture is drawn in the fonts the reference pictures were drawn in, whichever others the
    // machine has: the toolkit's default typeface would otherwise be the first of its own list of
    // names that is installed.
    XpinTestFonts();
    // Tests point HOME at temporary folders of their own. The desktop libraries take their cache
    // folder from HOME the first time they need it and write there later, sometimes after the
    // test removed its folder: fix that folder now, from the HOME the run started with.
    if (std::getenv("XDG_CACHE_HOME") == nullptr)
        if (const char* home = std::getenv("HOME"))
            setenv("XDG_CACHE_HOME", (std::string(home) + "/.cache").c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    KaltorControlApplication::XregisterLayers();
    juce::ScopedJuceInitialiser_GUI juce;
    // The settings are read before any network thread starts, as the application does at start-up:
    // a thread that logs first would otherwise fill them while a window reads its texts.
    XSystemSetting::XsingletonInitialization();
    // Windows are drawn in the design look, as the application sets it at start-up; an instance of
    // the test program's own, since tests make the settings' look and feels again.
    XLookAndFeel designLook;
    juce::LookAndFeel::setDefaultLookAndFeel(&designLook);
    const int result = RUN_ALL_TESTS();
    // The dialogs kept for the run go before the toolkit does, as at the application's end.
    XdeleteSidePanels();
    XAsyncUserSelectionDialog::XdeleteInstance();
    XControlExitDialog::XdeleteInstance();
    XGUIPicture::XstopWorker();
    // The pool lets every command a test left queued finish while the statics it uses still live.
    XProxyProcessorPool::XdeleteInstance();
    XNetworkTimerManager::XshutdownInstance();
    XDeviceAbsenceWatch::XshutdownInstance();
    XNetworkThreadCleanupManager::XshutdownInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return result;
}
