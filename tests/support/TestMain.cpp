// Test entry point: the JUCE message manager exists for every test, as it does in the application,
// and the network singletons a test started are stopped before the process ends (as the
// application's quit does), so no network thread outlives the statics it uses.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "XNetworkThreadCleanupManager.h"
#include "XNetworkTimerManager.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    XNetworkTimerManager::XshutdownInstance();
    XNetworkThreadCleanupManager::XshutdownInstance();
    return result;
}
