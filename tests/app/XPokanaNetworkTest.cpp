// The main loop's start of the panel and its network: ports, warnings, suspend and resume, the
// Dalmirante and VO232 discovery, and the start without any network address.
#include "tests/app/XPokanaTestSupport.h"
#include "core/XUtility.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XIP232DeviceID.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "net/XDalmiranteMessage.h"
#include "net/XIP232Service.h"
#include "proxy/XDSPDalmiranteProxy.h"
#include "proxy/XDalmiranteDeviceProxyManager.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/support/XDalmiranteDeviceTest.h"
#include "tests/support/XThreadNamespaces.h"

#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace pokana_test;
using namespace kaltor_wire;

namespace
{
/** The calling thread in a network of its own, with nothing in it but an unconfigured loopback,
    for as long as the object lives; then back in the network it had. Threads started meanwhile
    live in the new network: ending runs first, on the way out, and must end them all there. */
class XEmptyNetwork
{
public:
    explicit XEmptyNetwork(std::function<void()> ending) : end(std::move(ending))
    {
        XstartFrameworkTimerThread();
        original = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        // Left only where the thread can come back.
        why = original < 0 ? juce::String("the thread's network cannot be held") : XwhyNoWayBack(original, CLONE_NEWNET);
        entered = why.isEmpty() && ::unshare(CLONE_NEWNET) == 0;
        if (why.isEmpty() && !entered)
            why = "no network of its own: " + juce::String(std::strerror(errno));
    }
    ~XEmptyNetwork()
    {
        if (entered)
        {
            end();
            const juce::StringArray left = XothersInThisNamespace("net");
            EXPECT_TRUE(left.isEmpty()) << "threads left in the test's network: " << left.joinIntoString(", ");
            if (::setns(original, CLONE_NEWNET) != 0)
                ADD_FAILURE() << "the thread could not go back to its own network";
        }
        if (original >= 0)
            ::close(original);
    }
    XEmptyNetwork(const XEmptyNetwork&) = delete;
    XEmptyNetwork& operator=(const XEmptyNetwork&) = delete;

    /** True once the calling thread is in the new network; why not, when it is not. */
    bool entered = false;
    juce::String why;

private:
    std::function<void()> end;
    int original = -1;
};
} // namespace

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
    // A network of this test's own with no interface but an unconfigured loopback. The panel and
    // the services it started end there; the setting the start changes is put back afterwards.
    const juce::ScopedValueSetter<bool> unavailable(XSystemSetting::C_Singleton.networkUnavailable,
                                                    XSystemSetting::C_Singleton.networkUnavailable);
    XEmptyNetwork network([this] {
        panel.reset();
        KaltorControlApplication::XdeleteSingletons();
    });
    if (!network.entered)
        GTEST_SKIP() << network.why;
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
    // A saved size stays in the process's settings and would size every later panel: it is put
    // back when the test ends.
    auto& s = XSystemSetting::C_Singleton;
    const juce::ScopedValueSetter<int32_t> width(s.lastControlWidth, s.lastControlWidth);
    const juce::ScopedValueSetter<int32_t> height(s.lastControlHeight, s.lastControlHeight);
    panel = std::make_unique<XPokana>();
    EXPECT_EQ(panel->getWidth(), 800);
    panel->setSize(1024, 1100);
    EXPECT_EQ(panel->menuBarHeight, 150);
    XSystemSetting::XsingletonInitialization();
    KaltorControlApplication::XreleaseLookAndFeels();
    KaltorControlApplication::XprepareStartUp();
    EXPECT_EQ(KaltorControlApplication::XinitialContentSize(), juce::Rectangle<int>(1024, 1100));
}

namespace
{
// The running panel beside a Dalmirante device on loopback.
class XPokanaDalmiranteTest : public XPokanaTest, protected XDalmiranteTestDevice
{
protected:
    void SetUp() override
    {
        XPokanaTest::SetUp();
        XstartDevice();
    }
    void TearDown() override
    {
        panel.reset();
        XProxyProcessorPool::XdeleteInstance(); // every write has returned
        XDalmiranteDeviceProxyManager::XgetInstance()->xremoveDeviceProxy((long long) device.deviceID);
        XstopDevice();
        XPokanaTest::TearDown();
    }
    proxy_test::TestModels models;
};

struct XRecordedGateways : public XIP232DeviceServiceListener
{
    void XDeviceInfoReceived(unsigned long long id, XIP232DeviceID*, bool) override { ids.add(id); }
    /** Filled on the reply server's threads; read once the wait is over. */
    juce::Array<unsigned long long, juce::CriticalSection> ids;
};
} // namespace

TEST_F(XPokanaDalmiranteTest, AnAnnouncedDalmiranteDeviceIsFoundAndAWidgetBoundToItWrites)
{
    startPanel();
    // The device's record as its information brings it: known to the registry, offline.
    models.add("DALM-PANEL", 300016);
    device.modelName = "DALM-PANEL";
    auto* devices = XDalmiranteDeviceProxyManager::XgetInstance();
    devices->XDeviceInfoReceived(device.deviceID, &device, false);
    auto* found = devices->XgetDeviceProxy((long long) device.deviceID);
    ASSERT_NE(found, nullptr);
    ASSERT_FALSE(found->XisProxyOnline());

    // Announced on the network for as long as the test waits: the panel's service thread gives it
    // its heartbeat and event stream, and its proxy goes online.
    const juce::String key = juce::String::toHexString((juce::int64) device.deviceID).paddedLeft('0', 12);
    juce::String description = "Dalmirante-";
    for (int i = 0; i < 12; i += 2)
        description << key.substring(i, i + 2) << (i < 10 ? ":" : "@");
    description << host;
    ASSERT_TRUE(pumpUntil([&] {
        XDalmiranteService::C_Singleton.XupdateDiscoveredService({ description, host, juce::Time::currentTimeMillis() });
        return found->XisProxyOnline();
    }, 60000));
    // The event stream is asked for on the proxy's own thread, a moment after it goes online.
    EXPECT_TRUE(pumpUntil([&] { return countRequests("GET", "/sse") >= 1; }));

    // A widget's value proxy on that device writes the set action.
    XDSPDalmiranteParameterID id;
    juce::String control = "/awdsp/Gain1/gain/0";
    id.XdecodeParameterFromControlString(control);
    id.XsetDevicePhysicalID(device.deviceID);
    id.XregenerateProxyKey();
    auto* proxy = XDSPProxyManager::XgetInstance()->XholdDSPProxyObject((long long) device.deviceID, &id);
    ASSERT_NE(dynamic_cast<XDSPDalmiranteProxy*>(proxy), nullptr);
    juce::var value(-6);
    ASSERT_TRUE(proxy->XupdateNetwork(value, false));
    const juce::String body = XDalmiranteMessage::XcreateSetActionBody(id.controlString, "-6");
    EXPECT_TRUE(pumpUntil([&] {
        for (const auto& request : requests())
            if (request["path"].toString() == "/api" && request["body"].toString() == body)
                return true;
        return false;
    }));
}

TEST_F(XPokanaTest, AVO232AnswerIsReadWhileTheNetworkRunsAndNotAfterTheEnd)
{
    startPanel();
    auto& vo232 = XIP232Service::C_Singleton;
    XRecordedGateways gateways;
    vo232.XaddDeviceListener(&gateways);
    // A gateway's answer: its MAC address first, then its settings (all zero here).
    std::string answer("\x00\x1d\xc1\x12\x34\x56", 6);
    answer.resize(XIP232Service::C_minimumAnswerLength, '\0');
    XDatagramPeer gateway;
    ASSERT_GT(vo232.XgetReplyPort(), 0);
    ASSERT_TRUE(gateway.sendTo(answer, vo232.XgetReplyPort()));
    EXPECT_TRUE(pumpUntil([&] { return gateways.ids.size() == 1; }));
    EXPECT_EQ(gateways.ids[0], 0x001dc1123456ull);

    panel->XsuspendNetwork();
    EXPECT_EQ(vo232.XgetReplyPort(), 0);
    panel->XresumeNetwork();
    EXPECT_GT(vo232.XgetReplyPort(), 0);
    panel.reset();
    EXPECT_EQ(vo232.XgetReplyPort(), 0);
    EXPECT_FALSE(XDalmiranteService::C_Singleton.isThreadRunning());
    vo232.XremoveDeviceListener(&gateways);
}
