#pragma once
// Shared pieces of the proxy tests: bounded waits, a proxy whose command can be held until the
// test lets it go, and a recorder of action messages (delivered on the message thread, which the
// test pumps while it waits).

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "proxy/XBaseProxy.h"
#include "core/XSystemSetting.h"

namespace proxy_test
{
/** Polls until the condition holds or the limit runs out; true when it held. */
inline bool waitFor(const std::function<bool()>& condition, int limitMilliseconds = 10000, bool pumpMessages = false)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        if (pumpMessages)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        else
            juce::Thread::sleep(2);
    }
    return true;
}

/** A gate a command waits at until the test opens it. */
struct Gate
{
    void open()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            opened = true;
        }
        changed.notify_all();
    }
    /** Waits at most ten seconds (a test that forgets to open fails instead of hanging). */
    void pass()
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [this] { return opened; });
    }
    std::mutex lock;
    std::condition_variable changed;
    bool opened = false;
};

/** A proxy that counts its hooks and commands; a command waits at the gate when one is set. */
struct GateProxy : XBaseProxy
{
    using XBaseProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            commands.push_back((int) command);
            threads.push_back(std::this_thread::get_id());
        }
        ++started;
        if (gate != nullptr)
            gate->pass();
        ++finished;
        return command != PROXY_CMD_REMOTE_RESET;
    }
    void XpreppareProxyObjectForAsyncProcessing() override { ++prepared; }
    void XfinishProxyObjectForAsyncProcessing() override { ++finishedHooks; }
    ~GateProxy() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    Gate* gate = nullptr;
    std::atomic<bool>* destroyed = nullptr;
    std::atomic<int> started { 0 }, finished { 0 }, prepared { 0 }, finishedHooks { 0 };
    std::mutex lock;
    std::vector<int> commands;
    std::vector<std::thread::id> threads;
};

/** Records the action texts a broadcaster sends. */
struct ActionRecorder : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override
    {
        std::lock_guard<std::mutex> guard(lock);
        received.add(message);
    }
    juce::StringArray actions()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }
    /** Pumps the message loop until n actions arrived (bounded); then what arrived. */
    juce::StringArray waitForCount(int n)
    {
        waitFor([&] { return actions().size() >= n; }, 5000, true);
        // Anything sent beyond n arrives in the same pump; give it one more short round.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return actions();
    }
    std::mutex lock;
    juce::StringArray received;
};

/** OFFLINE_TORANCE for one test. */
struct Tolerance
{
    explicit Tolerance(int value)
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        previous = XSystemSetting::C_Singleton.offlineTolerance;
        XSystemSetting::C_Singleton.offlineTolerance = value;
    }
    ~Tolerance() { XSystemSetting::C_Singleton.offlineTolerance = previous; }
    int previous;
};
} // namespace proxy_test
