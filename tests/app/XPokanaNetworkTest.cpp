// The main loop's start of the panel and its network: ports, warnings, suspend and resume, and the
// start without any network address.
#include "tests/app/XPokanaTestSupport.h"
#include "core/XUtility.h"
#include "lua/XLuaDeviceDriverManager.h"

#include <sched.h>

using namespace pokana_test;
using namespace kaltor_wire;

TEST_F(XPokanaTest, ATakenControlPortIsLoggedAndWarnedAndTheOtherServersRun)
{
    juce::StreamingSocket holder;
    ASSERT_TRUE(holder.createListener(0, "127.0.0.1"));
    XKaltorService::C_Singleton.controlServerPort = holder.getBoundPort();
    const juce::String port(holder.getBoundPort());

    panel = std::make_unique<XPokana>();
    panel->XstartMainLoop(XPokana::C_stateStartUp, 0);
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_statePeriodic; }));

    EXPECT_EQ(logCount("XKaltorService::XstartService: TCP control server start failure port " + port), 1);
    EXPECT_TRUE(panel->lastWarningText.startsWith("Error on setting server on the following Network Ports\n\n"));
    EXPECT_TRUE(panel->lastWarningText.contains("\n\n    " + port + "\n\nThe application might not work properly."))
        << panel->lastWarningText;
    auto& kaltor = XKaltorService::C_Singleton;
    EXPECT_EQ(kaltor.XgetControlServerPort(), 0);
    EXPECT_GT(kaltor.XgetUpdateServerPort(), 0);
    EXPECT_GT(kaltor.XgetGroupServerPort(), 0);
}

TEST_F(XPokanaTest, TheNetworkStartWiresTheValueProxiesToTheLuaDrivers)
{
    startPanel();
    auto* values = XDSPProxyManager::C_Singleton.load();
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(XLuaDeviceDriverManager::XgetInstance()->XhasListener(values));
    panel.reset();
    EXPECT_FALSE(XLuaDeviceDriverManager::XgetInstance()->XhasListener(values));
}

TEST_F(XPokanaTest, SuspendClosesThePortsAndResumeReopensThem)
{
    startPanel();
    auto& kaltor = XKaltorService::C_Singleton;
    panel->XsuspendNetwork();
    EXPECT_EQ(kaltor.XgetControlServerPort(), 0);
    EXPECT_EQ(kaltor.XgetUDPServerPort(), 0);
    XLoopbackPeer refused(controlPort);
    EXPECT_FALSE(refused.connected);

    panel->XresumeNetwork();
    ASSERT_GT(kaltor.XgetControlServerPort(), 0);
    EXPECT_GT(kaltor.XgetUDPServerPort(), 0);
    XLoopbackPeer peer(kaltor.XgetControlServerPort());
    ASSERT_TRUE(peer.connected);
    EXPECT_EQ(request(peer, stringFrame("GetStr", { { "/Dev/Model", "" } })).word, "Ok");
}

TEST_F(XPokanaTest, WithoutAnAddressThePanelGoesOnAloneAfterThirtyOnePasses)
{
    // A network of this test's own with no interface but an unconfigured loopback.
    if (::unshare(CLONE_NEWNET) != 0)
        GTEST_SKIP() << "no network namespace of its own";
    panel = std::make_unique<XPokana>();
    panel->networkRetryMilliseconds = 1;
    panel->XstartMainLoop(XPokana::C_stateStartUp, 0);
    ASSERT_TRUE(pumpUntil([this] { return panel->XgetNextTimerState() == XPokana::C_statePeriodic; }));

    EXPECT_EQ(panel->networkRetryCount, 31);
    EXPECT_TRUE(XSystemSetting::C_Singleton.networkUnavailable);
    ASSERT_NE(XSystemSetting::C_Singleton.systemDevice, nullptr);
    EXPECT_EQ(juce::String(XUtility::XconvertMacAddressToString(XSystemSetting::C_Singleton.systemDevice->mac)),
              "00-00-00-00-00-66");
    EXPECT_FALSE(panel->networkStarted);
    EXPECT_FALSE(panel->splashShown);
    EXPECT_FALSE(panel->panelLoadFailed);

    // A black screen: nothing drawn but the background.
    const juce::Image shot = panel->createComponentSnapshot(panel->getLocalBounds());
    for (int y = 0; y < shot.getHeight(); y += 7)
        for (int x = 0; x < shot.getWidth(); x += 7)
            ASSERT_EQ(shot.getPixelAt(x, y).getARGB(), 0xFF000000u) << x << "," << y;
}

TEST_F(XPokanaTest, AResizeIsSaved)
{
    panel = std::make_unique<XPokana>();
    EXPECT_EQ(panel->getWidth(), 800);
    panel->setSize(1024, 1100);
    EXPECT_EQ(panel->menuBarHeight, 150);
    XSystemSetting::XsingletonInitialization();
    KaltorControlApplication::XreleaseLookAndFeels();
    KaltorControlApplication::XprepareStartUp();
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(1024, 1100));
}
