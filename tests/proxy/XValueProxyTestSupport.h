#pragma once
// Shared pieces of the value-proxy tests: a change listener that counts the change messages of a
// proxy (delivered on the message thread, which the test pumps), and a leaf value proxy whose
// sends are recorded and can be held at a gate or made to fail, and whose reads answer a set value.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/proxy/XProxyTestSupport.h"

namespace proxy_test
{
/** The manager's proxy of the identity on the device as the leaf class, held like a widget model
    holds it, its after-write pause taken out; null when the manager gives none of that class. */
template <class Proxy>
Proxy* holdValueProxy(XDSPProxyManager& manager, long long deviceKey, XDSPParameterID& id)
{
    auto* proxy = dynamic_cast<Proxy*>(manager.XgetDSPProxyObject(deviceKey, &id));
    if (proxy != nullptr)
    {
        proxy->XincreaseUseCount();
        proxy->afterWritePauseMilliseconds = 0;
    }
    return proxy;
}

/** Waits (bounded) until the proxy's write state is idle. */
inline bool waitIdle(XDSPProxy* proxy)
{
    return waitFor([&] { return proxy->XgetWriteState() == XDSPProxy::C_stateIdle; });
}

/** Counts change messages; pump() delivers what is pending. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter(juce::ChangeBroadcaster& source) : broadcaster(source) { broadcaster.addChangeListener(this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    /** Delivers pending messages; the count afterwards. */
    int pump()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        return count.load();
    }
    juce::ChangeBroadcaster& broadcaster;
    std::atomic<int> count { 0 };
};

/** A device's own thread for what it says some time after answering a request (a late echo):
    each action runs once its time has come, in order. Joined by the destructor. */
struct LateTeller
{
    LateTeller() : thread([this] { loop(); }) {}
    ~LateTeller()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    void after(int milliseconds, std::function<void()> action)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            due.push_back({ std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), std::move(action) });
        }
        wake.notify_all();
    }
    /** Nothing is left to say. */
    bool quiet()
    {
        std::lock_guard<std::mutex> guard(lock);
        return due.empty() && !running;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!stopping)
        {
            if (due.empty())
            {
                wake.wait(guard, [this] { return stopping || !due.empty(); });
                continue;
            }
            const auto at = due.front().first;
            if (wake.wait_until(guard, at, [this] { return stopping; }))
                break;
            if (std::chrono::steady_clock::now() < at)
                continue;
            auto action = std::move(due.front().second);
            due.pop_front();
            running = true;
            guard.unlock();
            action();
            guard.lock();
            running = false;
        }
    }
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> due;
    bool running = false;
    bool stopping = false;
    std::thread thread;
};

/** A value proxy whose wire is a recorder: each send stores the value and its time; a gate holds
    it; fail makes the device refuse it, unreachable makes it not reach the device. Follows the
    write and read contract of every leaf, and counts the writers that run at once. */
struct RecordingValueProxy : XDSPProxy
{
    /** Its read gives readValue, as the device's answer; told values after a write are checked
        by it unless canRead is false. */
    explicit RecordingValueProxy(bool canRead = true)
    {
        afterWritePauseMilliseconds = 0;
        checksByRead = canRead;
    }
    XDeviceID* XgetDeviceIDCache() override { return nullptr; }
    void XclearDeviceIDCache() override {}
    bool xDSPWrite() override
    {
        const int running = ++writers;
        for (int most = mostWriters.load(); running > most && !mostWriters.compare_exchange_weak(most, running);)
        {
        }
        const bool allSent = xrunWrites(wire, [this](const juce::var& value) {
            ++sending;
            {
                std::lock_guard<std::mutex> guard(lock);
                sentAt.push_back(juce::Time::getMillisecondCounterHiRes()); // when the send began
            }
            if (gate != nullptr)
                gate->pass();
            {
                std::lock_guard<std::mutex> guard(lock);
                sent.push_back(value);
            }
            if (unreachable.load())
                return C_writeUnreached;
            return fail.load() ? C_writeRefused : C_writeSent;
        });
        --writers;
        return allSent;
    }
    bool xDSPRead() override
    {
        ++reads;
        if (readGate != nullptr)
            readGate->pass();
        juce::var value(readValue.load());
        xapplyReadValue(value, true);
        return true;
    }
    std::vector<juce::var> sends()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sent;
    }
    std::vector<double> sendTimes()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sentAt;
    }
    using XDSPProxy::xwaitWriteGap;
    /** True once the device has answered the write being sent (it waits out its pause). */
    bool writeTaken()
    {
        const juce::ScopedLock sl(valueLock);
        return writeAnswered;
    }

    /** The time after the last write in which told values are checked ends now. */
    void endCheckTime()
    {
        const juce::ScopedLock sl(valueLock);
        checkUntil = 0;
    }

    Gate* gate = nullptr;
    /** Holds each read before the device answers it. */
    Gate* readGate = nullptr;
    std::atomic<bool> fail { false };
    std::atomic<int> sending { 0 };
    std::atomic<int> readValue { 0 };
    std::atomic<int> reads { 0 };
    std::atomic<bool> unreachable { false };
    std::atomic<int> writers { 0 }, mostWriters { 0 };
    XTurnLock wire;
    std::mutex lock;
    std::vector<juce::var> sent;
    std::vector<double> sentAt;
};
/** The pooled workers of the process, each a command on a proxy. The services' own threads (the
    absence watch, the log writer, the clean-up) start once a process, whatever the controls, and
    are not counted. */
inline int pooledWorkersOfProcess()
{
    int workers = 0;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        if (task.getChildFile("comm").loadFileAsString().trim() == "Proxy proc")
            ++workers;
    return workers;
}
} // namespace proxy_test
