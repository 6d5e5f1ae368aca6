#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>
#include "XNetworkThreadCleanupManager.h"
#include "support/XTestLogCapture.h"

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

// A network thread stand-in: runs until asked to exit, takes stopDelay ms to wind down, and
// records its end and its deletion.
class RecordingThread : public juce::Thread
{
public:
    RecordingThread(const std::string& n, EventLog& e, int stopDelay)
        : juce::Thread(n), name(n), events(e), stopDelayMilliseconds(stopDelay)
    {
        startThread();
    }
    ~RecordingThread() override
    {
        stopThread(1000);
        events.add("delete " + name);
    }
    void run() override
    {
        while (!threadShouldExit())
            wait(-1);
        if (stopDelayMilliseconds > 0)
            juce::Thread::sleep(stopDelayMilliseconds);
        events.add("stop " + name);
    }

private:
    std::string name;
    EventLog& events;
    int stopDelayMilliseconds;
};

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
