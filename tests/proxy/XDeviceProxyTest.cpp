// The device proxy base and the Brivanta device proxy without a device: the offline countdown on
// ticks driven by the test, the online and offline actions queued on going online and offline,
// transfer progress, identity updates, firmware status, login, and the UDP-test supervision.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ids/XBrivantaDeviceID.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "net/XBrivantaService.h"
#include "net/XNetworkTimerManager.h"
#include "object/XDeviceModelDefinition.h"
#include "object/XKaltorDeviceDefinition.h"
#include "core/XSystemSetting.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
/** A Brivanta proxy that records its online and offline actions instead of talking to a device;
    the offline action can be held at a gate. */
struct RecordingBrivantaProxy : XBrivantaDeviceProxy
{
    // The default argument is evaluated anew at each call, so proxies made without an id do not
    // share one identity object.
    explicit RecordingBrivantaProxy(XDeviceID* id = new XBrivantaDeviceID()) : XBrivantaDeviceProxy(id)
    {
        // Called from the constructor body, when this class's members are already set up. A
        // virtual call made in here would reach the overrides of this class, but not those of
        // LateHeartbeatProxy, whose part does not exist yet.
        XobjectInitialize();
    }
    ~RecordingBrivantaProxy() override
    {
        // Set as destruction begins, before the base destructors run. The flag lives outside the
        // proxy, because a test cannot ask a deleted object whether it is gone, and it must
        // outlive the proxy.
        if (destroyed != nullptr)
            *destroyed = true;
    }
    using XBrivantaDeviceProxy::XperformRemoteCommand;
    // Takes over just the two online/offline commands in their form without arguments; any other
    // command goes on to the real proxy. The using-declaration keeps the base overloads with
    // arguments visible, which this override would otherwise hide.
    bool XperformRemoteCommand(XProxyCommandType command) override
    {
        if (command != PROXY_CMD_DEVICE_ONLINE && command != PROXY_CMD_DEVICE_OFFLINE)
            return XBrivantaDeviceProxy::XperformRemoteCommand(command);
        {
            // The guard has its own block so that the lock is free again before the gate below.
            // Held across the gate, it would block recorded(), and with it settle(), for as long
            // as the offline action is kept waiting.
            std::lock_guard<std::mutex> guard(lock);
            actions.push_back((int) command);
        }
        if (command == PROXY_CMD_DEVICE_OFFLINE && offlineGate != nullptr)
        {
            // Raised before the gate: a test waits for this flag and opens the gate afterwards, so
            // in the other order each side would wait for the other.
            offlineStarted = true;
            offlineGate->pass();
        }
        return true;
    }
    std::vector<int> recorded()
    {
        // Returns a copy made under the lock, so callers can compare it while a command on another
        // thread appends.
        std::lock_guard<std::mutex> guard(lock);
        return actions;
    }
    /** Waits until n actions were recorded and no command is left in flight. */
    std::vector<int> settle(size_t n)
    {
        // An action is recorded before its command has returned, so the number of actions alone
        // does not show that the command is finished. The result of the wait is dropped; a caller
        // that cares compares the returned list.
        waitFor([&] { return recorded().size() >= n && XgetPendingCommandCount() == 0; });
        return recorded();
    }

    void XtimerCallback() override
    {
        // Counts ticks from the network timer as well as those a test makes by hand, hence the
        // atomic.
        ++ticks;
        XBrivantaDeviceProxy::XtimerCallback();
    }

    // Guards actions, which commands append to on their own threads.
    std::mutex lock;
    std::vector<int> actions;
    std::atomic<int> ticks { 0 };
    // Null lets the offline action run straight through. A gate set here must outlive the command
    // that waits at it.
    Gate* offlineGate = nullptr;
    std::atomic<bool> offlineStarted { false };
    std::atomic<bool>* destroyed = nullptr;
};

/** A recording proxy whose next change to offline, made by the tick under the online lock, waits
    until a heartbeat has started and gives it a moment: the heartbeat then arrives while the change
    is half made. */
struct LateHeartbeatProxy : RecordingBrivantaProxy
{
    // Stages the collision: the tick opens tickInside, the heartbeat thread passes it and opens
    // heartbeatStarted, and the tick goes on to the real change after a short sleep.
    bool XsetProxyOnlineStatus(bool online) override
    {
        // The exchange uses up the request, so one change per round is delayed. A change to online
        // stops at the first condition and leaves the request standing.
        if (!online && heartbeatDue.exchange(false))
        {
            // Must come before the wait below: the heartbeat thread opens heartbeatStarted after
            // it has passed this gate, so the reverse order would leave both threads waiting.
            tickInside->open();
            heartbeatStarted->pass();
            // The heartbeat opens its gate just before it makes its call, so passing the gate does
            // not mean the call has arrived. The sleep makes the overlap likely, not certain, and
            // the test's expectations hold either way.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return RecordingBrivantaProxy::XsetProxyOnlineStatus(online);
    }
    int count(XProxyCommandType command)
    {
        const auto all = recorded();
        return (int) std::count(all.begin(), all.end(), (int) command);
    }

    /** Set by the test for one round, with the round's two gates. */
    std::atomic<bool> heartbeatDue { false };
    // Plain pointers: the test sets both before it starts the round's threads, and both gates last
    // until those threads are joined.
    Gate* tickInside = nullptr;
    Gate* heartbeatStarted = nullptr;
};

// The version and password vary between tests, while name and device ID are fixed. An empty
// password, the default, stands for a device without one.
XBrivantaDeviceID* brivantaID(const juce::String& version, const juce::String& password = {})
{
    auto* id = new XBrivantaDeviceID();
    id->version = version;
    id->devicePassword = password;
    id->name = "Stage left";
    id->deviceID = 0x02000000002A;
    return id;
}
} // namespace

TEST(DeviceProxy, TheFourthSilentTickTakesTheDeviceOfflineAndAHeartbeatBringsItBack)
{
    // A tolerance of n lets n silent ticks pass and the next one takes the device offline: with 3
    // it is the fourth, with 0 the first.
    Tolerance tolerance(3);
    RecordingBrivantaProxy proxy;
    EXPECT_FALSE(proxy.XisProxyOnline());
    EXPECT_EQ(proxy.XgetOfflineCountdown(), -1);

    proxy.XsetDeviceOnlineStatus(true);
    // The numbers are the recorded command values: 6 is PROXY_CMD_DEVICE_ONLINE and 7 is
    // PROXY_CMD_DEVICE_OFFLINE.
    EXPECT_EQ(proxy.settle(1), std::vector<int>({ 6 }));
    EXPECT_EQ(proxy.XgetOfflineCountdown(), 3);
    for (int tick = 1; tick <= 3; ++tick)
    {
        proxy.XtimerCallback();
        ASSERT_TRUE(proxy.XisProxyOnline()) << "tick " << tick;
    }
    proxy.XsetDeviceOnlineStatus(true); // a heartbeat re-arms and queues nothing
    EXPECT_EQ(proxy.XgetOfflineCountdown(), 3);
    // These make six ticks since the device came online, more than the tolerance of 3 allows. It
    // stays online because the heartbeat in between set the countdown back to 3.
    for (int tick = 1; tick <= 3; ++tick)
        proxy.XtimerCallback();
    EXPECT_TRUE(proxy.XisProxyOnline());
    proxy.XtimerCallback(); // the fourth without a heartbeat
    EXPECT_FALSE(proxy.XisProxyOnline());
    EXPECT_EQ(proxy.XgetOfflineCountdown(), -1);
    EXPECT_EQ(proxy.settle(2), std::vector<int>({ 6, 7 }));

    proxy.XsetDeviceOnlineStatus(false); // already offline: nothing
    proxy.XsetDeviceOnlineStatus(true);
    EXPECT_EQ(proxy.settle(3), std::vector<int>({ 6, 7, 6 }));
    // The proxy is a local object, so its last command has to finish before the scope ends;
    // settle(4) waits for that fourth action.
    proxy.XsetDeviceOnlineStatus(false);
    proxy.settle(4);
}

TEST(DeviceProxy, WithToleranceZeroTheFirstTickTakesTheDeviceOffline)
{
    Tolerance tolerance(0);
    RecordingBrivantaProxy proxy;
    proxy.XsetDeviceOnlineStatus(true);
    EXPECT_EQ(proxy.XgetOfflineCountdown(), 0);
    // The pool keeps no order between commands: the online action is let finish first.
    EXPECT_EQ(proxy.settle(1), std::vector<int>({ 6 }));
    proxy.XtimerCallback();
    EXPECT_FALSE(proxy.XisProxyOnline());
    EXPECT_EQ(proxy.settle(2), std::vector<int>({ 6, 7 }));
}

TEST(DeviceProxy, AHeartbeatMeetingTheOfflineTickLeavesTheOnlineCommandLast)
{
    // Every change of the flag queues its command: an online proxy has had one online command more
    // than offline commands, whatever the order in which the two threads got through.
    Tolerance tolerance(0);
    LateHeartbeatProxy proxy;
    proxy.XsetDeviceOnlineStatus(true);
    ASSERT_EQ(proxy.settle(1), std::vector<int>({ 6 }));
    // Thread timing differs from run to run, so the collision is tried several times on the same
    // proxy, which is online again at the start of each round.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        Gate tickInside, heartbeatStarted;
        proxy.tickInside = &tickInside;
        proxy.heartbeatStarted = &heartbeatStarted;
        // Set last, when both gate pointers are in place, since it arms the wait that uses them.
        proxy.heartbeatDue = true;
        // With tolerance 0 this single tick is enough to start the change to offline.
        std::thread tick([&] { proxy.XtimerCallback(); });
        std::thread heartbeat([&] {
            tickInside.pass();
            heartbeatStarted.open();
            proxy.XsetDeviceOnlineStatus(true);
        });
        tick.join();
        heartbeat.join();
        // The flag changes before the queued commands have run, so the counts can be compared once
        // nothing is pending.
        ASSERT_TRUE(waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }));
        ASSERT_TRUE(proxy.XisProxyOnline());
        // Each round adds one command of each kind to the first online one: 2 against 1 after the
        // first round, 6 against 5 after the fifth.
        ASSERT_EQ(proxy.count(PROXY_CMD_DEVICE_ONLINE), proxy.count(PROXY_CMD_DEVICE_OFFLINE) + 1);
    }
    proxy.XsetDeviceOnlineStatus(false);
    ASSERT_TRUE(waitFor([&] { return proxy.XgetPendingCommandCount() == 0; }));
}

TEST(DeviceProxy, AProxyRemovedDuringItsOfflineCommandIsDeletedAfterIt)
{
    Tolerance tolerance(0);
    Gate gate;
    std::atomic<bool> destroyed { false };
    // On the heap, because XdeleteWhenIdle() deletes the proxy itself.
    auto* proxy = new RecordingBrivantaProxy();
    proxy->destroyed = &destroyed;
    proxy->offlineGate = &gate;
    proxy->XsetDeviceOnlineStatus(true);
    proxy->XtimerCallback();
    // Waits until the offline command is really inside its action, so that the deletion below
    // meets a busy proxy. The online action needs no wait, as its order relative to the offline
    // one does not matter here.
    ASSERT_TRUE(waitFor([&] { return proxy->offlineStarted.load(); }));
    proxy->XdeleteWhenIdle();
    EXPECT_FALSE(destroyed.load());
    gate.open();
    // The proxy may be gone at any moment once the gate is open, so from here on the test reads
    // its own flag and not the proxy.
    EXPECT_TRUE(waitFor([&] { return destroyed.load(); }));
}

TEST(DeviceProxy, AProxyGivenUpForDeletionLeavesTheNetworkTickAtOnce)
{
    // The tick's thread must not call a proxy that is being destroyed: an online proxy given up
    // while a command still holds it is off the tick before that command returns.
    Tolerance tolerance(100);
    auto* timer = XNetworkTimerManager::XgetInstance();
    ASSERT_NE(timer, nullptr);
    std::atomic<bool> destroyed { false };
    auto* proxy = new RecordingBrivantaProxy();
    proxy->destroyed = &destroyed;
    proxy->XsetDeviceOnlineStatus(true);
    proxy->settle(1);
    // The condition itself makes a tick on each try and may run many times. A tolerance of 100
    // keeps these silent ticks from taking the proxy offline.
    ASSERT_TRUE(waitFor([&] {
        timer->timerCallback(); // ticks reach listeners once the watchdog runs
        return proxy->ticks.load() > 0;
    }));

    // Stands in for a command in flight, so that the deletion is put off without a second thread.
    proxy->XholdForCommand();
    proxy->XdeleteWhenIdle();
    ASSERT_FALSE(destroyed.load());
    // Read after the proxy was given up, since ticks before that moment are legitimate. The one
    // made next must leave the count unchanged.
    const int seen = proxy->ticks.load();
    timer->timerCallback();
    EXPECT_EQ(proxy->ticks.load(), seen);
    // Releases the last hold, which deletes the proxy on this thread before the call returns;
    // hence the check without a wait.
    proxy->XreleaseAfterCommand();
    EXPECT_TRUE(destroyed.load());
}

TEST(DeviceProxy, ProgressOfFourStepsShowsEachQuarterAndThenClears)
{
    XDeviceProxy proxy(new XDeviceID());
    proxy.XobjectInitialize();
    proxy.XsetProgressTotal(4);
    const double expected[] = { 0.25, 0.5, 0.75 };
    for (double fraction : expected)
    {
        // This form of the call finishes a step: with a total of 4, the first three calls give
        // 1/4, 2/4 and 3/4.
        proxy.XupdateDeviceIDLocalProgress(false, true, "Loading", 0.0);
        EXPECT_DOUBLE_EQ(proxy.XgetLocalProgressFraction(), fraction);
        EXPECT_EQ(proxy.XgetLocalStatusFlags() & DORMEK_LOCAL_STATUS_PROGRESS, (juce::uint32) DORMEK_LOCAL_STATUS_PROGRESS);
        EXPECT_EQ(proxy.XgetLocalProgressText(), "Loading");
    }
    // The fourth step completes the total, so flag, fraction and text are cleared instead of
    // showing 1.0.
    proxy.XupdateDeviceIDLocalProgress(false, true, "Loading", 0.0);
    EXPECT_EQ(proxy.XgetLocalStatusFlags() & DORMEK_LOCAL_STATUS_PROGRESS, 0u);
    EXPECT_DOUBLE_EQ(proxy.XgetLocalProgressFraction(), 0.0);
    EXPECT_TRUE(proxy.XgetLocalProgressText().isEmpty());

    // A partial report inside a step: (steps + fraction) / total.
    proxy.XsetProgressTotal(4);
    // Setting the total anew restarts the step count. One finished step plus half of the next
    // gives (1 + 0.5) / 4 = 0.375.
    proxy.XupdateDeviceIDLocalProgress(false, true, "Loading", 0.0);
    proxy.XupdateDeviceIDLocalProgress(true, false, "Segment", 0.5);
    EXPECT_DOUBLE_EQ(proxy.XgetLocalProgressFraction(), 1.5 / 4);
}

TEST(DeviceProxy, IdentityUpdatesAnnounceOnlyWhatChanged)
{
    auto* held = new XDeviceID();
    held->deviceID = 42;
    held->name = "Foyer";
    XDeviceProxy proxy(held);
    proxy.XobjectInitialize();
    ActionRecorder recorder;
    proxy.addActionListener(&recorder);

    XDeviceID same;
    same.deviceID = 42;
    same.name = "Foyer";
    EXPECT_FALSE(proxy.XcheckAndUpdateDeviceID(&same));
    XDeviceID renamed;
    renamed.deviceID = 42;
    renamed.name = "Lobby";
    EXPECT_TRUE(proxy.XcheckAndUpdateDeviceID(&renamed));
    EXPECT_EQ(proxy.XgetDeviceName(), "Lobby");
    // The flag is still 0, so setting 0 is no change and announces nothing.
    EXPECT_FALSE(proxy.XsetDeviceIDStatusFlag(0));
    EXPECT_TRUE(proxy.XsetDeviceIDStatusFlag(5));
    // Four calls, two changes: "d" comes from the rename and "e" from the status flag. An
    // announcement by either of the unchanged calls would show up here.
    EXPECT_EQ(recorder.waitForCount(2), juce::StringArray({ "d", "e" }));

    // The plain device proxy handles no command.
    XTestLogCapture log;
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_REMOTE_RESET));
    EXPECT_EQ(log.count("XBaseProxy->XperformRemoteCommand: unknown command with 0 argument :0"), 1);
    // The recorder is declared after the proxy and so destroyed before it; it has to be off the
    // listener list by then.
    proxy.removeActionListener(&recorder);
}

TEST(BrivantaDeviceProxy, FirmwareStatusAgainstTheModelsExpectedVersion)
{
    XDeviceModelDefinition model;
    model.cpuFirmware = "5_4_2";
    XKaltorDeviceDefinition definition;
    definition.deviceModelDefinition = &model;

    struct Case
    {
        const char* reported;
        bool older, majorOlder;
    };
    // Against 5.4.2, 5.3.9 has the same major number and is merely older (0x04), while 4.9.9 has a
    // lower major number and gets 0x08 alone. A newer version sets neither bit, and an empty one
    // counts as major older.
    const Case cases[] = { { "5.3.9", true, false }, { "4.9.9", false, true }, { "5.4.2", false, false },
                           { "6.0.0", false, false }, { "", false, true } };
    for (const auto& c : cases)
    {
        RecordingBrivantaProxy proxy(brivantaID(c.reported));
        proxy.XsetDeviceDefinitionCache(&definition);
        const auto flags = proxy.XgetLocalStatusFlags();
        EXPECT_EQ((flags & 0x04) != 0, c.older) << c.reported;
        EXPECT_EQ((flags & 0x08) != 0, c.majorOlder) << c.reported;
    }
    RecordingBrivantaProxy proxy(brivantaID("5.3.9"));
    // No definition has been set on this proxy yet, so there are no points to report.
    EXPECT_EQ(proxy.XgetNumIOPoints(3, 0), 0);
    definition.numIn = 8;
    proxy.XsetDeviceDefinitionCache(&definition);
    EXPECT_EQ(proxy.XgetNumIOPoints(4, 0), 8);
    // Only numIn was filled in, and it is read through first argument 4; the count behind 3 stays
    // 0.
    EXPECT_EQ(proxy.XgetNumIOPoints(3, 0), 0);
}

TEST(BrivantaDeviceProxy, LoginComparesTheExactPasswordAndKeepsWhatWasTyped)
{
    RecordingBrivantaProxy open(brivantaID("5.4.2"));
    EXPECT_TRUE(open.XloginToDevice("anything", false));
    EXPECT_EQ(open.XgetDeviceLocalPassword(), "anything");
    EXPECT_TRUE(open.XisDevicePasswordValid());
    EXPECT_FALSE(open.XisDeviceHasPassword());

    RecordingBrivantaProxy locked(brivantaID("5.4.2", "Secret"));
    EXPECT_TRUE(locked.XisDeviceHasPassword());
    EXPECT_FALSE(locked.XloginToDevice("secret", false));
    EXPECT_FALSE(locked.XisDevicePasswordValid());
    // With true as second argument a wrong password is stored and the login succeeds, yet the
    // validity check still compares it with the device's own password and fails.
    EXPECT_TRUE(locked.XloginToDevice("wrong", true));
    EXPECT_EQ(locked.XgetDeviceLocalPassword(), "wrong");
    EXPECT_FALSE(locked.XisDevicePasswordValid());
    EXPECT_TRUE(locked.XloginToDevice("Secret", false));
    EXPECT_TRUE(locked.XisDevicePasswordValid());

    // A foreign identity stores nothing.
    RecordingBrivantaProxy foreign(new XDeviceID());
    EXPECT_FALSE(foreign.XloginToDevice("Secret", true));
    EXPECT_FALSE(foreign.XisDevicePasswordValid());
    EXPECT_TRUE(foreign.XgetDeviceFullVersionString().isEmpty());

    auto* id = brivantaID("5.4.2");
    id->analogID = 6;
    id->analogVersion = 7;
    id->panelID = 5;
    id->panelVersion = 2;
    RecordingBrivantaProxy versions(id);
    EXPECT_EQ(versions.XgetDeviceFullVersionString(), "Digital(5.4.2) Analog(6:7) Panel(5:2)");
}

TEST(BrivantaDeviceProxy, ReplyTimeHistogramBounds)
{
    // The upper bounds are inclusive: 10 ms falls in bucket 4 and 11 ms in bucket 5, 2000 ms in 11
    // and 2001 ms in 12. Bucket 12 is open-ended.
    const std::pair<int, int> cases[] = { { 0, 0 },      { 1, 0 },     { 2, 1 },     { 3, 2 },      { 4, 3 },
                                          { 5, 3 },      { 6, 4 },     { 10, 4 },    { 11, 5 },     { 30, 6 },
                                          { 50, 7 },     { 100, 8 },   { 500, 9 },   { 1000, 10 },  { 1001, 11 },
                                          { 2000, 11 },  { 2001, 12 }, { 90000, 12 } };
    for (auto [milliseconds, bucket] : cases)
        EXPECT_EQ(XBrivantaDeviceProxy::XgetReplyTimeBucket(milliseconds), bucket) << milliseconds;
}

/** The UDP tests with the service's clients running (the probes go to loopback, where nothing answers). */
class BrivantaUDPTest : public ::testing::Test
{
protected:
    void SetUp() override { XBrivantaService::C_Singleton.XstartClient(); }
    // Runs after the test body, so the proxies local to it are already destroyed when the client
    // stops.
    void TearDown() override { XBrivantaService::C_Singleton.XstopClient(); }

    XBrivantaDeviceID* loopbackID()
    {
        auto* id = brivantaID("5.4.2");
        id->ipText = "127.0.0.1";
        return id;
    }
};

TEST_F(BrivantaUDPTest, ASingleTestFailsAfterSixtyOneSilentTicksAndAReplyPassesIt)
{
    RecordingBrivantaProxy proxy(loopbackID());
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UDP_TEST));
    EXPECT_EQ(proxy.udpTestState.load(), XBrivantaDeviceProxy::C_testRunning);
    // Ticks 1 to 61 leave the test running; the 62nd, made below, fails it.
    for (int tick = 1; tick <= 61; ++tick)
    {
        proxy.XtimerCallback();
        ASSERT_EQ(proxy.udpTestState.load(), XBrivantaDeviceProxy::C_testRunning) << "tick " << tick;
    }
    proxy.XtimerCallback();
    EXPECT_EQ(proxy.udpTestState.load(), XBrivantaDeviceProxy::C_testFailed);

    // A reply outside the interface test passes it, even with no test running.
    proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_END_UDP_TEST);
    proxy.XhandleUDPTestReply();
    EXPECT_EQ(proxy.udpTestState.load(), XBrivantaDeviceProxy::C_testPassed);
}

TEST_F(BrivantaUDPTest, InterfaceTestCountsALostProbeAndSendsTheNextInTheSameTick)
{
    RecordingBrivantaProxy proxy(loopbackID());
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UDP_TEST_ON_INTERFACE, "192.0.2.1"));
    EXPECT_EQ(proxy.probesSent.load(), 1);
    // Four ticks raise the counter to 4 without a loss. The fifth finds it there, counts the probe
    // as lost, sends the second one and starts the counter again at 0.
    for (int tick = 1; tick <= 4; ++tick)
        proxy.XtimerCallback();
    EXPECT_EQ(proxy.probesLost.load(), 0);
    proxy.XtimerCallback(); // the counter had reached 4
    EXPECT_EQ(proxy.probesLost.load(), 1);
    // A lost probe is counted in the last bucket, together with replies slower than 2000 ms.
    EXPECT_EQ(proxy.replyHistogram[12].load(), 1);
    EXPECT_EQ(proxy.probesSent.load(), 2);
    EXPECT_EQ(proxy.udpTestTicks.load(), 0);

    // A reply to the outstanding probe; a second one finds none outstanding and is ignored.
    proxy.probeSendTime = juce::Time::currentTimeMillis() - 5000;
    proxy.XhandleUDPTestReply();
    proxy.XhandleUDPTestReply();
    EXPECT_EQ(proxy.repliesReceived.load(), 1);
    EXPECT_EQ(proxy.replyHistogram[12].load(), 2);

    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_END_UDP_TEST));
    EXPECT_FALSE(proxy.interfaceTestRunning.load());
    EXPECT_EQ(proxy.udpTestState.load(), XBrivantaDeviceProxy::C_testNone);
    // Ending the test must also stop the probing: a further tick may not raise this number.
    const int sent = proxy.probesSent.load();
    proxy.XtimerCallback();
    EXPECT_EQ(proxy.probesSent.load(), sent);
}

TEST(BrivantaDeviceProxy, CommandArgumentsOfTheWrongKind)
{
    XTestLogCapture log;
    RecordingBrivantaProxy proxy(brivantaID("5.4.2"));
    // Firmware commands without a firmware object do nothing and report done; Ethernet set-up
    // without its configuration is refused.
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE, "not a firmware"));
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, 1));
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SET_ETHERNET, "not a configuration"));
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SET_TIME_ZONE, true, "UTC", 3));
    EXPECT_EQ(log.count("XBaseProxy->XperformRemoteCommand: unknown command with 3 argument :27"), 1);

    // The extra argument selects an overload that the recording override does not replace, so the
    // proxy's real handling runs and sets the data status.
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE, 0));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
}

TEST(BrivantaDeviceProxy, TheFactoryBuildsTheDeviceProxies)
{
    auto* object = XBaseObject::XcreateObject(300001, nullptr, new XBrivantaDeviceID());
    auto* proxy = dynamic_cast<XBrivantaDeviceProxy*>(object);
    // The cast gives null for a missing object as well as for one of another type, so this one
    // check covers both.
    ASSERT_NE(proxy, nullptr);
    EXPECT_FALSE(proxy->XisProxyOnline());
    EXPECT_EQ(proxy->XgetOfflineCountdown(), -1);
    proxy->XdeleteWhenIdle();

    auto* plain = dynamic_cast<XDeviceProxy*>(XBaseObject::XcreateObject(300000, nullptr, new XDeviceID()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->XgetNetworkViewGUIObjectID(), 410000);
    plain->XdeleteWhenIdle();
}
