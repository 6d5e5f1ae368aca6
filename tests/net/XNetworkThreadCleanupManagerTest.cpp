#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>
#include "net/XNetworkThreadCleanupManager.h"
#include "net/XNetworkTimerManager.h"
#include "net/XTCPKaltorClientConnection.h"
#include "net/XTCPProcessor.h"
#include "net/XTCPServer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// What happened to the handed-over threads, in order, with a bounded wait for a number of events.
class EventLog
{
public:
    void add(const std::string& event)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            events.push_back(event);
        }
        changed.notify_all();
    }
    bool waitForCount(size_t count, int limitMilliseconds)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(limitMilliseconds), [&] { return events.size() >= count; });
    }
    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;
};

// A network thread stand-in that records its deletion; the kinds below start it and record what
// their loops do.
class EventThread : public XNetworkThread
{
public:
    EventThread(const std::string& n, EventLog& e) : XNetworkThread(n, n), name(n), events(e) {}
    ~EventThread() override
    {
        XstopThread(-1);
        events.add("delete " + name);
    }

protected:
    std::string name;
    EventLog& events;
};

// Runs until asked to exit, takes stopDelay ms to wind down, and records its end.
class RecordingThread : public EventThread
{
public:
    RecordingThread(const std::string& n, EventLog& e, int stopDelay) : EventThread(n, e), stopDelayMilliseconds(stopDelay)
    {
        startThread();
    }

protected:
    void xrun() override
    {
        while (!threadShouldExit())
            wait(-1);
        if (stopDelayMilliseconds > 0)
            juce::Thread::sleep(stopDelayMilliseconds);
        events.add("stop " + name);
    }

private:
    int stopDelayMilliseconds;
};

// Does not heed its stop request until the test lets it go; it reads its own members after that,
// so deleting it early shows under the address sanitizer.
class StubbornThread : public EventThread
{
public:
    StubbornThread(const std::string& n, EventLog& e, juce::WaitableEvent& r) : EventThread(n, e), release(r)
    {
        startThread();
    }

protected:
    void xrun() override
    {
        events.add("running " + name);
        release.wait(-1);
        events.add("left " + name);
    }

private:
    juce::WaitableEvent& release;
};

// True when stopThread(int), which cancels a thread that outlives its limit, can be called on T.
template <typename T, typename = void>
struct CanCancelByForce : std::false_type
{
};
template <typename T>
struct CanCancelByForce<T, std::void_t<decltype(std::declval<T&>().stopThread(1))>> : std::true_type
{
};
static_assert(!CanCancelByForce<XNetworkThread>::value && !CanCancelByForce<XTCPServer>::value
                  && !CanCancelByForce<XTCPKaltorProcessor>::value
                  && !CanCancelByForce<XTCPKaltorClientConnection>::value
                  && !CanCancelByForce<XNetworkTimerManager>::value
                  && !CanCancelByForce<XNetworkThreadCleanupManager>::value,
              "network threads are stopped by asking, never cancelled");
static_assert(CanCancelByForce<juce::Thread>::value, "the detection itself works");

const char* const slowStopLine = "XNetworkThreadCleanupManager::run: **** Thread stopped using more than 200ms : ";
} // namespace

TEST(XNetworkThreadCleanupManager, StopsAndDeletesThreadsOneAtATimeInHandOverOrder)
{
    XTestLogCapture log;
    EventLog events;
    auto* cleanup = XNetworkThreadCleanupManager::XgetInstance();
    ASSERT_NE(cleanup, nullptr);
    EXPECT_EQ(XNetworkThreadCleanupManager::XgetInstance(), cleanup);

    cleanup->XaddThreadToCleanup(nullptr); // skipped
    cleanup->XaddThreadToCleanup(new RecordingThread("A", events, 0));
    cleanup->XaddThreadToCleanup(new RecordingThread("B", events, 250));
    cleanup->XaddThreadToCleanup(new RecordingThread("C", events, 0));

    ASSERT_TRUE(events.waitForCount(6, 20000));
    EXPECT_EQ(events.get(), (std::vector<std::string> { "stop A", "delete A", "stop B", "delete B", "stop C", "delete C" }));

    // Only B took more than 200 ms; its line ends in the milliseconds it took.
    ASSERT_EQ(log.count(slowStopLine), 1);
    for (auto& line : log.lines())
        if (line.contains(slowStopLine))
            EXPECT_GE(line.fromLastOccurrenceOf(": ", false, false).getIntValue(), 250);

    XNetworkThreadCleanupManager::XshutdownInstance();
    EXPECT_EQ(XNetworkThreadCleanupManager::C_Singleton, nullptr);
}

TEST(XNetworkThreadCleanupManager, ShutdownStopsAndDeletesWhatIsStillQueued)
{
    EventLog events;
    auto* cleanup = XNetworkThreadCleanupManager::XgetInstance();
    ASSERT_NE(cleanup, nullptr);
    // A winds down slowly, so B and C are still queued when the shutdown begins.
    cleanup->XaddThreadToCleanup(new RecordingThread("A", events, 600));
    cleanup->XaddThreadToCleanup(new RecordingThread("B", events, 0));
    cleanup->XaddThreadToCleanup(new RecordingThread("C", events, 0));
    XNetworkThreadCleanupManager::XshutdownInstance();

    EXPECT_EQ(events.get(), (std::vector<std::string> { "stop A", "delete A", "stop B", "delete B", "stop C", "delete C" }));
    EXPECT_EQ(XNetworkThreadCleanupManager::C_Singleton, nullptr);
}

namespace
{
// The clean-up with its stop limit shortened to 100 ms, and what a stubborn thread needs.
class XNetworkThreadCleanupShortLimit : public ::testing::Test
{
protected:
    XNetworkThreadCleanupShortLimit() { cleanup->stopLimitMilliseconds = 100; }
    // A failed check must not leave a stubborn thread waiting for ever nor the clean-up behind it.
    ~XNetworkThreadCleanupShortLimit() override
    {
        release.signal();
        XNetworkThreadCleanupManager::XshutdownInstance();
    }

    XTestLogCapture log;
    EventLog events;
    juce::WaitableEvent release;
    XNetworkThreadCleanupManager* cleanup = XNetworkThreadCleanupManager::XgetInstance();
};
} // namespace

TEST_F(XNetworkThreadCleanupShortLimit, ThreadThatOutlivesItsLimitIsLoggedAndDeletedOnlyOnceItHasLeftRun)
{
    auto* stubborn = new StubbornThread("Stubborn", events, release);
    // On a loaded machine its thread may start late: the order below needs it running first.
    ASSERT_TRUE(events.waitForCount(1, 20000));
    cleanup->XaddThreadToCleanup(stubborn);
    // Threads handed over after it are not held up by it.
    cleanup->XaddThreadToCleanup(new RecordingThread("Next", events, 0));
    ASSERT_TRUE(events.waitForCount(3, 20000));
    ASSERT_TRUE(XwaitUntil([&] { return log.count("Thread still running 100 ms after its stop") == 1; }, 20000));
    EXPECT_EQ(events.get(), (std::vector<std::string> { "running Stubborn", "stop Next", "delete Next" }));

    release.signal();
    ASSERT_TRUE(events.waitForCount(5, 20000));
    EXPECT_EQ(events.get(), (std::vector<std::string> { "running Stubborn", "stop Next", "delete Next", "left Stubborn",
                                                        "delete Stubborn" }));
    EXPECT_EQ(log.count(" ms after its stop and was deleted : Stubborn"), 1);
    XNetworkThreadCleanupManager::XshutdownInstance();
}

TEST_F(XNetworkThreadCleanupShortLimit, ShutdownNeverDeletesAThreadThatStillRuns)
{
    auto* stubborn = new StubbornThread("AtExit", events, release);
    ASSERT_TRUE(events.waitForCount(1, 20000));
    cleanup->XaddThreadToCleanup(stubborn);
    ASSERT_TRUE(XwaitUntil([&] { return log.count("Thread still running 100 ms after its stop") == 1; }, 20000));

    XNetworkThreadCleanupManager::XshutdownInstance();
    EXPECT_EQ(log.count("Thread still running at exit, left undeleted : AtExit"), 1);
    EXPECT_EQ(events.get(), (std::vector<std::string> { "running AtExit" }));

    // What the exit would leave behind ends in its own time; the test deletes it then.
    release.signal();
    EXPECT_TRUE(stubborn->XstopThread(20000));
    delete stubborn;
}

TEST(XNetworkThread, StopIsAskedNeverForcedAndOutlivingThreadsGoToTheCleanup)
{
    EventLog events;
    juce::WaitableEvent release;

    // Never started: ended at once.
    {
        struct NeverStarted : XNetworkThread
        {
            NeverStarted() : XNetworkThread("NeverStarted", "NeverStarted") {}
            void xrun() override {}
        } neverStarted;
        EXPECT_TRUE(neverStarted.XhasEnded());
        EXPECT_TRUE(neverStarted.XstopThread(0));
    }

    // A thread that heeds the request ends within the limit and is deleted by the caller.
    XNetworkThread::XstopAndDelete(new RecordingThread("Quick", events, 0), 20000);
    EXPECT_EQ(events.get(), (std::vector<std::string> { "stop Quick", "delete Quick" }));

    // One that does not is handed to the clean-up: the call returns after its limit.
    auto* stubborn = new StubbornThread("Slow", events, release);
    ASSERT_TRUE(events.waitForCount(3, 20000));
    EXPECT_FALSE(stubborn->XstopThread(20));
    EXPECT_TRUE(stubborn->threadShouldExit());
    EXPECT_FALSE(stubborn->XhasEnded());
    XNetworkThread::XstopAndDelete(stubborn, 20);
    release.signal();
    ASSERT_TRUE(events.waitForCount(5, 20000));
    EXPECT_EQ(events.get()[4], "delete Slow");
    XNetworkThreadCleanupManager::XshutdownInstance();
}

TEST(XNetworkThread, RunsUnderItsShortSystemNameAndKeepsItsNameForTheLog)
{
    // What the system shows for the running thread, read by the thread itself.
    struct Named : XNetworkThread
    {
        Named(const juce::String& logName, const juce::String& systemName) : XNetworkThread(logName, systemName) {}
        ~Named() override { XstopThread(-1); }
        void xrun() override
        {
            shown = juce::File("/proc/thread-self/comm").loadFileAsString().trimEnd();
            ran.signal();
        }
        juce::String shown;
        juce::WaitableEvent ran;
    };
    struct Case { const char* logName; const char* systemName; const char* shown; };
    const Case cases[] = {
        { "TCP Server Thread :19150", "TCP srv :19150", "TCP srv :19150" },
        // A system name longer than the system keeps is cut, its port whole.
        { "TCP_Kaltor_19150", "TCP Kaltor Connection :19150", "TCP Kalt :19150" },
    };
    for (const auto& c : cases)
    {
        Named thread(c.logName, c.systemName);
        EXPECT_EQ(thread.XgetSystemName(), c.shown);
        thread.startThread();
        ASSERT_TRUE(thread.ran.wait(20000));
        EXPECT_EQ(thread.shown, c.shown) << c.logName;
        EXPECT_EQ(thread.getThreadName(), c.logName);
    }
}
