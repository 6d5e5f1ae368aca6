// The value proxy's write state machine, its network updates, the online and has-value flags,
// the write interval and spacing, the refused numbered-command paths and the use count, on a
// recording leaf (no network).
#include <gtest/gtest.h>

#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "tests/proxy/XValueProxyTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
class DSPProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        proxy.XobjectInitialize();
        XDSPProxy::C_needDSPProxyCleanup = false;
    }
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }

    bool waitIdle() { return proxy_test::waitIdle(&proxy); }

    XTestAppFolder folder;
    XTestLogCapture log;
    RecordingValueProxy proxy;
};
} // namespace

TEST_F(DSPProxyTest, ThreeQuickChangesSendOneWriteOfTheThird)
{
    juce::var first(1);
    ASSERT_TRUE(proxy.XupdateNetwork(first, false, 1000));
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    // The next write waits out the 1000 ms gap since the first began: all three land in it.
    for (int v : { 2, 3, 4 })
    {
        juce::var value(v);
        EXPECT_TRUE(proxy.XupdateNetwork(value, false, 1000));
    }
    EXPECT_EQ(proxy.XgetWriteState(), XDSPProxy::C_stateWritePending);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() >= 2; }));
    ASSERT_TRUE(waitIdle());
    XProxyProcessorPool::XdeleteInstance(); // every worker has returned
    const auto sends = proxy.sends();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ((int) sends[0], 1);
    EXPECT_EQ((int) sends[1], 4);
    EXPECT_EQ(proxy.XgetUseCount(), 0);
}

TEST_F(DSPProxyTest, AnEqualValueIsWrittenAgainOnlyWhenForced)
{
    juce::var value(7);
    proxy.XupdateNetwork(value, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    proxy.XupdateNetwork(value, false);
    EXPECT_EQ(proxy.XgetWriteState(), XDSPProxy::C_stateIdle);
    proxy.XupdateNetwork(value, true);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 2; }));
    // A value of another type is not "the same" even when it compares equal.
    ASSERT_TRUE(waitIdle());
    juce::var text("7");
    proxy.XupdateNetwork(text, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 3; }));
}

TEST_F(DSPProxyTest, WriteIntervalsOutsideOneHundredToTwoThousandUseTheDefault)
{
    const struct
    {
        int given, stored;
    } cases[] = { { 99, -1 }, { 100, 100 }, { 2000, 2000 }, { 2001, -1 }, { -5, -1 }, { 0, -1 } };
    for (auto& c : cases)
    {
        juce::var value(c.given); // a new value each time
        proxy.XupdateNetwork(value, false, c.given);
        EXPECT_EQ(proxy.XgetMinimumWriteInterval(), c.stored) << c.given;
    }
}

TEST_F(DSPProxyTest, TheSecondOfTwoCloseWritesWaitsTheWholeGap)
{
    // The spacing sleeps the whole gap, not the remainder: two starts in a row are a gap apart.
    for (int interval : { -1, 150 })
    {
        juce::var value(interval);
        proxy.XupdateNetwork(value, false, interval);
        const int gap = interval > 100 ? interval : 100;
        proxy.xwaitWriteGap();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        proxy.xwaitWriteGap();
        EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - start, gap - 1.0) << interval;
    }
    ASSERT_TRUE(waitIdle());
}

TEST_F(DSPProxyTest, ANetworkValueDuringAWriteIsIgnoredAndAnEqualOneIsSilent)
{
    ChangeCounter changes(proxy);
    juce::var five(5);
    EXPECT_TRUE(proxy.XupdateUIObject(five));
    EXPECT_EQ(changes.pump(), 1);
    EXPECT_EQ((int) proxy.XgetCachedValue(), 5);
    EXPECT_EQ(proxy.XgetWriteState(), XDSPProxy::C_stateIdle);
    EXPECT_TRUE(proxy.XupdateUIObject(five));
    EXPECT_EQ(changes.pump(), 1);

    Gate gate;
    proxy.gate = &gate;
    juce::var user(9);
    proxy.XupdateNetwork(user, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sending.load() == 1; }));
    EXPECT_EQ(proxy.XgetWriteState(), XDSPProxy::C_stateSending);
    juce::var device(6);
    proxy.XupdateUIObject(device);
    EXPECT_EQ((int) proxy.XgetCachedValue(), 9);
    // The device holds the user's value: the read that checks the 6 told during the write says so.
    proxy.readValue = 9;
    gate.open();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([&] { return proxy.reads.load() == 1; }));
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ((int) proxy.XgetCachedValue(), 9);
    // Idle again and past the time after the write in which told values are checked: the
    // device's value shows.
    proxy.endCheckTime();
    proxy.XupdateUIObject(device);
    EXPECT_EQ((int) proxy.XgetCachedValue(), 6);
}

TEST_F(DSPProxyTest, AValueToldAroundAWriteIsCheckedByOneReadSoTheScreenEndsAtWhatTheDeviceHolds)
{
    // The screen shows 5 and the user writes 9. The device tells values before the write's
    // answer, in its pause or after it (an older echo, its own limit, another panel's change look
    // alike), and holds what its read answers. None shows while the write goes; the screen ends
    // at what the device holds, asked once. Then the user's next touch goes and stays.
    enum When { beforeAnswer, inPause, afterPause };
    const struct
    {
        const char* what;
        When when;
        std::vector<int> told;
        int holds;
        int reads;
    } cases[] = {
        { "an older echo in the pause", inPause, { 5 }, 9, 1 },
        { "an older echo after the pause", afterPause, { 5 }, 9, 1 },
        { "an older echo before the answer", beforeAnswer, { 5 }, 9, 1 },
        { "its own limit in the pause", inPause, { 8 }, 8, 1 },
        { "its own limit before the answer", beforeAnswer, { 8 }, 8, 1 },
        { "another panel's change after the pause", afterPause, { 50 }, 50, 1 },
        { "another panel's change, then an older echo", inPause, { 50, 5 }, 50, 1 },
        { "the write's own echo", inPause, { 9 }, 9, 0 },
        { "nothing", inPause, {}, 9, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingValueProxy leaf;
        leaf.XobjectInitialize();
        juce::var shown(5);
        leaf.XupdateUIObject(shown);
        leaf.afterWritePauseMilliseconds = c.when == inPause ? 1000 : 0;
        leaf.readValue = c.holds;
        Gate gate;
        leaf.gate = &gate;
        const auto tell = [&] {
            for (int told : c.told)
            {
                juce::var device(told);
                leaf.XupdateUIObject(device);
            }
        };
        juce::var user(9);
        leaf.XupdateNetwork(user, false);
        ASSERT_TRUE(waitFor([&] { return leaf.sending.load() == 1; }));
        if (c.when == beforeAnswer)
            tell();
        gate.open();
        if (c.when == inPause)
        {
            ASSERT_TRUE(waitFor([&] { return leaf.writeTaken(); }));
            tell();
        }
        EXPECT_EQ((int) leaf.XgetCachedValue(), 9) << "shown while the write goes";
        ASSERT_TRUE(proxy_test::waitIdle(&leaf));
        if (c.when == afterPause)
            tell();
        ASSERT_TRUE(waitFor([&] { return (int) leaf.XgetCachedValue() == c.holds && leaf.reads.load() == c.reads; }))
            << "shown " << (int) leaf.XgetCachedValue() << ", read " << leaf.reads.load() << " times";
        XProxyProcessorPool::XdeleteInstance(); // every read started has ended
        EXPECT_EQ(leaf.reads.load(), c.reads);
        EXPECT_EQ((int) leaf.XgetCachedValue(), c.holds);

        // The step after: the next touch reaches the device and stays.
        leaf.afterWritePauseMilliseconds = 0;
        leaf.readValue = 12;
        juce::var touch(12);
        leaf.XupdateNetwork(touch, false);
        ASSERT_TRUE(waitFor([&] { return leaf.sends().size() == 2; }));
        ASSERT_TRUE(proxy_test::waitIdle(&leaf));
        XProxyProcessorPool::XdeleteInstance();
        EXPECT_EQ((int) leaf.sends().back(), 12);
        EXPECT_EQ((int) leaf.XgetCachedValue(), 12);
        EXPECT_EQ(leaf.reads.load(), c.reads);
    }
}

TEST_F(DSPProxyTest, ATouchWhileTheCheckIsReadWinsOverItsAnswer)
{
    // An older echo after the write of 9 is checked; while the device has not answered the read,
    // the user touches 12. The read's old answer (9) is not shown; 12 goes and stays.
    Gate readGate;
    proxy.readGate = &readGate;
    proxy.readValue = 9;
    juce::var user(9);
    proxy.XupdateNetwork(user, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    juce::var echo(0);
    proxy.XupdateUIObject(echo);
    ASSERT_TRUE(waitFor([&] { return proxy.reads.load() == 1; }));
    juce::var touch(12);
    proxy.XupdateNetwork(touch, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 2; }));
    ASSERT_TRUE(waitIdle());
    readGate.open();
    XProxyProcessorPool::XdeleteInstance(); // the read has ended
    EXPECT_EQ((int) proxy.XgetCachedValue(), 12);
    EXPECT_EQ((int) proxy.sends().back(), 12);
    EXPECT_EQ(proxy.reads.load(), 1);
}

TEST_F(DSPProxyTest, ACheckTheDeviceLeavesUnansweredGivesWayToWhatItTellsAndTheNextTouchStays)
{
    // After the write of 9 the device tells 6 and then 7 but leaves the read that checks them
    // unanswered. Once that read has waited out the check's time, the newest told value shows
    // (the device is taken at its word), and so does what it tells meanwhile; the next touch goes.
    proxy.checkAfterWriteMilliseconds = 100;
    Gate readGate;
    proxy.readGate = &readGate;
    juce::var user(9);
    proxy.XupdateNetwork(user, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    for (int told : { 6, 7 })
    {
        juce::var device(told);
        proxy.XupdateUIObject(device);
    }
    ASSERT_TRUE(waitFor([&] { return proxy.reads.load() == 1; }));
    EXPECT_EQ((int) proxy.XgetCachedValue(), 9);
    EXPECT_EQ(XDSPProxy::C_checksOutCount.load(), 1);
    ASSERT_TRUE(waitFor([&] { return proxy.XendOverdueCheck(); }));
    EXPECT_EQ((int) proxy.XgetCachedValue(), 7);
    juce::var later(8);
    proxy.XupdateUIObject(later);
    EXPECT_EQ((int) proxy.XgetCachedValue(), 8);

    juce::var touch(12);
    proxy.XupdateNetwork(touch, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 2; }));
    ASSERT_TRUE(waitIdle());
    readGate.open();
    XProxyProcessorPool::XdeleteInstance(); // the read has ended
    EXPECT_EQ((int) proxy.XgetCachedValue(), 12);
    EXPECT_EQ(XDSPProxy::C_checksOutCount.load(), 0);
}

TEST_F(DSPProxyTest, AKindThatCannotReadItsControlDropsOlderEchoesAndShowsOtherValues)
{
    // A drag from 5 writes 7 and then 9; afterwards the device tells a value. One of the drag's
    // values (or the one shown before it) is taken for an older echo; any other shows.
    const struct
    {
        const char* what;
        int told;
        int shown;
    } cases[] = {
        { "the echo of the first write", 5, 9 },
        { "the echo of the second write", 7, 9 },
        { "its own limit", 8, 8 },
        { "another panel's change", 50, 50 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingValueProxy leaf(false);
        leaf.XobjectInitialize();
        juce::var shown(5);
        leaf.XupdateUIObject(shown);
        for (int v : { 7, 9 })
        {
            juce::var user(v);
            leaf.XupdateNetwork(user, false);
            ASSERT_TRUE(waitFor([&] { return (int) leaf.sends().size() == (v == 7 ? 1 : 2); }));
            ASSERT_TRUE(proxy_test::waitIdle(&leaf));
        }
        juce::var told(c.told);
        leaf.XupdateUIObject(told);
        EXPECT_EQ((int) leaf.XgetCachedValue(), c.shown);
        XProxyProcessorPool::XdeleteInstance();
        EXPECT_EQ(leaf.reads.load(), 0);
    }
}

TEST_F(DSPProxyTest, AFailedWriteReturnsToIdleSoTheDeviceValueShows)
{
    proxy.fail = true;
    juce::var user(3);
    proxy.XupdateNetwork(user, false);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    juce::var device(8);
    proxy.XupdateUIObject(device);
    EXPECT_EQ((int) proxy.XgetCachedValue(), 8);
}

TEST_F(DSPProxyTest, AUserChangeDuringANetworkUpdateIsWrittenAndKeptPending)
{
    // A change listener that writes while the network update's change message is delivered.
    struct Writer : juce::ChangeListener
    {
        explicit Writer(RecordingValueProxy& p) : proxy(p) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override
        {
            if (done)
                return;
            done = true;
            juce::var value(42);
            proxy.XupdateNetwork(value, false);
        }
        RecordingValueProxy& proxy;
        bool done = false;
    } writer(proxy);
    proxy.addChangeListener(&writer);
    Gate gate;
    proxy.gate = &gate;
    // The update's state 2 lasts until its change message was sent; a write then is taken.
    juce::var device(1);
    proxy.XupdateUIObject(device);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    ASSERT_TRUE(writer.done);
    ASSERT_TRUE(waitFor([&] { return proxy.sending.load() == 1; }));
    gate.open();
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 1; }));
    EXPECT_EQ((int) proxy.sends()[0], 42);
    ASSERT_TRUE(waitIdle());
    proxy.removeChangeListener(&writer);

    // State 2 itself: a write arriving while the update is under way goes pending, and the end of
    // the update leaves it pending.
    struct InUpdate : RecordingValueProxy
    {
        void probe()
        {
            {
                const juce::ScopedLock sl(valueLock);
                writeState = C_stateUIUpdate;
            }
            juce::var value(77);
            XupdateNetwork(value, false);
        }
    } second;
    second.XobjectInitialize();
    Gate hold;
    second.gate = &hold;
    second.probe();
    ASSERT_TRUE(waitFor([&] { return second.sending.load() == 1; }));
    hold.open();
    ASSERT_TRUE(waitFor([&] { return second.sends().size() == 1; }));
    EXPECT_EQ((int) second.sends()[0], 77);
    XProxyProcessorPool::XdeleteInstance();
}

TEST_F(DSPProxyTest, OnlineAndHasValueFlags)
{
    ChangeCounter changes(proxy);
    EXPECT_FALSE(proxy.XsetProxyOnlineStatus(false));
    EXPECT_TRUE(proxy.XsetProxyOnlineStatus(true));
    EXPECT_FALSE(proxy.XhasValue());
    EXPECT_TRUE(proxy.XmarkHasValue());
    EXPECT_FALSE(proxy.XmarkHasValue());
    EXPECT_EQ(changes.pump(), 1); // both messages before delivery give one callback
    EXPECT_TRUE(proxy.XsetProxyOnlineStatus(false));
    EXPECT_FALSE(proxy.XhasValue());
    EXPECT_EQ(changes.pump(), 2);
    EXPECT_TRUE(proxy.XsetProxyOnlineStatus(true));
    EXPECT_FALSE(proxy.XhasValue()); // going online does not set it
}

TEST_F(DSPProxyTest, AReadAppliesTheValueAndMarksOnlineAndKnown)
{
    proxy.readValue = 12;
    proxy.XreadProxyDSPValueFromNetwork();
    ASSERT_TRUE(waitFor([&] { return proxy.XhasValue(); }));
    EXPECT_EQ((int) proxy.XgetCachedValue(), 12);
    EXPECT_TRUE(proxy.XisProxyOnline());
    XProxyProcessorPool::XdeleteInstance();
    EXPECT_EQ(proxy.XgetUseCount(), 0);
    EXPECT_TRUE(XDSPProxy::C_needDSPProxyCleanup.load());
}

TEST_F(DSPProxyTest, NumberedCommandsOtherThanWriteAndReadAreRefused)
{
    EXPECT_FALSE(proxy.XperformRemoteCommand(PROXY_CMD_REMOTE_RESET));
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_ALL_VALUES));
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_VALUE_WRITE, juce::var(1)));
    EXPECT_EQ(log.count("XDSPProxy->XperformRemoteCommand: DSPProxy does not support this calling method!"), 1);
    EXPECT_EQ(log.count("XDSPProxy->XprocessRemoteCommand: DSPProxy does not support this calling method!"), 2);
    EXPECT_TRUE(proxy.XperformRemoteCommand(PROXY_CMD_VALUE_READ));
    juce::String text = "x";
    proxy.XobtainDSPWriteCommandString(1, text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(log.count("XDSPProxy::XobtainDSPWriteCommandString: obtain string method not defined yet!"), 1);
}

TEST_F(DSPProxyTest, TheUseCountNeverGoesBelowZeroAndAsksForCleanupAtZero)
{
    proxy.XincreaseUseCount();
    proxy.XincreaseUseCount();
    proxy.XdecreaseUseCount();
    EXPECT_FALSE(XDSPProxy::C_needDSPProxyCleanup.load());
    proxy.XdecreaseUseCount();
    EXPECT_TRUE(XDSPProxy::C_needDSPProxyCleanup.load());
    XDSPProxy::C_needDSPProxyCleanup = false;
    proxy.XdecreaseUseCount();
    EXPECT_EQ(proxy.XgetUseCount(), 0);
    EXPECT_TRUE(XDSPProxy::C_needDSPProxyCleanup.load());
}

TEST_F(DSPProxyTest, TouchesWhileAWriteWaitsMakeNoSecondWriterAndTheNewestGoesAGapAfterIt)
{
    // However long the first send waits, the changes meanwhile replace one pending value: one
    // writer, and the newest value goes once the first is done, at least a gap (150 ms) after it.
    proxy.afterWritePauseMilliseconds = XDSPProxy::C_afterWritePauseMilliseconds;
    Gate gate;
    proxy.gate = &gate;
    juce::var first(1);
    proxy.XupdateNetwork(first, false, 150);
    ASSERT_TRUE(waitFor([&] { return proxy.sending.load() == 1; }));
    for (int v = 2; v <= 12; ++v)
    {
        juce::var value(v);
        EXPECT_TRUE(proxy.XupdateNetwork(value, false, 150));
        juce::Thread::sleep(20); // a drag's pace
    }
    EXPECT_EQ(proxy.XgetWriteState(), XDSPProxy::C_stateWritePending);
    gate.open();
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 2; }));
    ASSERT_TRUE(waitIdle());

    // Not held: a change just after a write began goes a whole gap after it, not 200 ms later.
    proxy.gate = nullptr;
    juce::var next(20), last(21);
    proxy.XupdateNetwork(next, false, 150);
    ASSERT_TRUE(waitFor([&] { return proxy.sending.load() == 3; }));
    proxy.XupdateNetwork(last, false, 150);
    ASSERT_TRUE(waitFor([&] { return proxy.sends().size() == 4; }));
    ASSERT_TRUE(waitIdle());
    XProxyProcessorPool::XdeleteInstance();
    const auto sends = proxy.sends();
    const auto times = proxy.sendTimes();
    ASSERT_EQ(sends.size(), 4u);
    EXPECT_EQ((int) sends[1], 12);
    EXPECT_EQ((int) sends[3], 21);
    EXPECT_EQ((int) proxy.XgetCachedValue(), 21);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 150.0 - 1.0) << i;
    EXPECT_EQ(proxy.mostWriters.load(), 1);
    EXPECT_FALSE(proxy.XisWriterActive());
}

TEST_F(DSPProxyTest, AWriteThatDoesNotReachTheDeviceStaysOwedUntilTheDeviceIsBack)
{
    // The two ways back: a retry (the network tick's) while online, and the return online.
    for (const bool byOnline : { false, true })
    {
        SCOPED_TRACE(byOnline ? "back online" : "retried on the tick");
        const int owedBefore = XDSPProxy::C_owedWriteCount.load();
        RecordingValueProxy leaf;
        leaf.XobjectInitialize();
        leaf.XsetProxyOnlineStatus(true);
        leaf.unreachable = true;
        juce::var user(3);
        leaf.XupdateNetwork(user, false);
        ASSERT_TRUE(waitFor([&] { return leaf.XhasOwedWrite() && !leaf.XisWriterActive(); }));
        EXPECT_EQ(leaf.XgetWriteState(), XDSPProxy::C_stateWritePending);
        EXPECT_EQ(XDSPProxy::C_owedWriteCount.load(), owedBefore + 1);

        // Neither the device's updates nor a read replace the owed value.
        juce::var device(8);
        leaf.XupdateUIObject(device);
        leaf.readValue = 9;
        leaf.xDSPRead();
        EXPECT_EQ((int) leaf.XgetCachedValue(), 3);
        EXPECT_EQ(leaf.XgetWriteState(), XDSPProxy::C_stateWritePending);

        // A touch while away is tried at once and stays owed as the newest value.
        juce::var newer(4);
        leaf.XupdateNetwork(newer, false);
        ASSERT_TRUE(waitFor([&] { return leaf.sends().size() == 2 && !leaf.XisWriterActive(); }));
        EXPECT_TRUE(leaf.XhasOwedWrite());
        if (byOnline)
            leaf.XsetProxyOnlineStatus(false);

        leaf.unreachable = false;
        if (byOnline)
            EXPECT_TRUE(leaf.XsetProxyOnlineStatus(true));
        else
            EXPECT_TRUE(leaf.XretryOwedWrite());
        ASSERT_TRUE(waitFor([&] { return leaf.sends().size() == 3; }));
        ASSERT_TRUE(proxy_test::waitIdle(&leaf));
        EXPECT_EQ((int) leaf.sends().back(), 4);
        EXPECT_FALSE(leaf.XhasOwedWrite());
        EXPECT_EQ(XDSPProxy::C_owedWriteCount.load(), owedBefore);
        EXPECT_FALSE(leaf.XretryOwedWrite()); // nothing owed: nothing sent
        // Sent: the device's values show again (just after the write, once its read says so).
        leaf.readValue = 8;
        leaf.XupdateUIObject(device);
        EXPECT_TRUE(waitFor([&] { return (int) leaf.XgetCachedValue() == 8; }));
        XProxyProcessorPool::XdeleteInstance();
        EXPECT_EQ(leaf.mostWriters.load(), 1);
        EXPECT_EQ(leaf.sends().size(), 3u);
    }
}
