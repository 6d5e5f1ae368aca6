#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include <juce_events/juce_events.h>
#include "net/XNetworkTimerManager.h"
#include "tests/support/XTestLogCapture.h"

// Tests run on the message thread with no message loop running, so the toolkit's timer stays
// silent unless a test pumps messages; a tick is driven by calling timerCallback() directly.

namespace
{
struct RecordingListener : XNetworkTimerListener
{
    RecordingListener(std::string n, std::vector<std::string>& calls) : name(std::move(n)), log(calls) {}
    void XtimerCallback() override
    {
        log.push_back(name);
        if (onTick)
            onTick();
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> onTick;
};

// Polls until the condition holds or the limit runs out; true when it held.
bool waitFor(std::function<bool()> condition, int limitMilliseconds, bool pumpMessages = false)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        if (pumpMessages)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        else
            juce::Thread::sleep(10);
    }
    return true;
}

XNetworkTimerManager* runningTimer()
{
    auto* timer = XNetworkTimerManager::XgetInstance();
    if (timer == nullptr)
        return nullptr;
    // Ticks reach listeners once the watchdog runs.
    std::vector<std::string> calls;
    RecordingListener probe("probe", calls);
    timer->XaddTimerListener(&probe);
    const bool ticking = waitFor([&] { timer->timerCallback(); return !calls.empty(); }, 5000);
    timer->XremoveTimerListener(&probe);
    return ticking ? timer : nullptr;
}
} // namespace

TEST(XNetworkTimerManager, TickCallsListenersLastFirstWhileOneRemovesItself)
{
    auto* timer = runningTimer();
    ASSERT_NE(timer, nullptr);

    std::vector<std::string> calls;
    RecordingListener a("A", calls), b("B", calls), c("C", calls);
    timer->XaddTimerListener(&a);
    timer->XaddTimerListener(&b);
    timer->XaddTimerListener(&c);
    timer->XaddTimerListener(&a); // already there: still one entry
    timer->XaddTimerListener(nullptr);
    b.onTick = [&] { timer->XremoveTimerListener(&b); };

    timer->timerCallback();
    EXPECT_EQ(calls, (std::vector<std::string> { "C", "B", "A" }));
    calls.clear();
    timer->timerCallback();
    EXPECT_EQ(calls, (std::vector<std::string> { "C", "A" }));

    // The last listener removing itself as the walk starts: the ones before it still get the tick.
    calls.clear();
    c.onTick = [&] { timer->XremoveTimerListener(&c); };
    timer->timerCallback();
    EXPECT_EQ(calls, (std::vector<std::string> { "C", "A" }));

    timer->XremoveTimerListener(&a);
    timer->XremoveTimerListener(&a);
    calls.clear();
    timer->timerCallback();
    EXPECT_TRUE(calls.empty());
    XNetworkTimerManager::XshutdownInstance();
}

TEST(XNetworkTimerManager, WatchdogRestartsAStalledTickOnce)
{
    XTestLogCapture log;
    const char* line = "***** Detected failed timer, need to restart timer";
    auto* timer = XNetworkTimerManager::XgetInstance();
    ASSERT_NE(timer, nullptr);
    std::vector<std::string> calls;
    RecordingListener listener("L", calls);
    timer->XaddTimerListener(&listener);

    // The message loop is not running, so no tick arrives; the watchdog needs five wake-ups.
    EXPECT_TRUE(waitFor([&] { return log.count(line) > 0; }, 10000));
    EXPECT_EQ(log.count(line), 1);

    // With the message loop running again the restarted timer ticks and the watchdog stays calm.
    EXPECT_TRUE(waitFor([&] { return calls.size() >= 2; }, 6000, true));
    EXPECT_EQ(log.count(line), 1);

    timer->XremoveTimerListener(&listener);
    XNetworkTimerManager::XshutdownInstance();
}

TEST(XNetworkTimerManager, AfterShutdownNoInstanceIsHandedOut)
{
    auto* timer = runningTimer();
    ASSERT_NE(timer, nullptr);
    XNetworkTimerManager::XshutdownInstance();
    EXPECT_TRUE(XNetworkTimerManager::C_timerExited);
    EXPECT_EQ(XNetworkTimerManager::C_Singleton, nullptr);
    EXPECT_EQ(XNetworkTimerManager::XgetInstance(), nullptr);
    EXPECT_EQ(XNetworkTimerManager::XgetInstance(), nullptr);
    XNetworkTimerManager::XshutdownInstance(); // a second shutdown does nothing
}
