#pragma once
// The one recursive lock under which all Lua script execution of all drivers runs (and the
// control-logic Lua block, which only tries it). It can be waited for with a condition, so that a
// network thread delivering an event for a driver or an object that is being closed gives up its
// wait instead of holding up the close. Any thread. Usable with juce::GenericScopedLock and
// juce::GenericScopedTryLock.

#include <juce_core/juce_core.h>
#include <chrono>
#include <condition_variable>
#include <mutex>

class XLuaScriptLock
{
public:
    XLuaScriptLock() = default;

    /** Waits without limit. */
    void enter() const { mutex.lock(); }
    /** Takes the lock when it is free (or held by the calling thread); never waits. */
    bool tryEnter() const { return mutex.try_lock(); }
    /** Leaves the lock and wakes the conditional waiters. */
    void exit() const
    {
        mutex.unlock();
        {
            const std::lock_guard<std::mutex> guard(releaseMutex);
            ++releases;
        }
        released.notify_all();
    }

    /** Waits for as long as keepWaiting() holds (looked at least every C_waitStepMilliseconds);
        true when the lock was taken, false (not taken) when keepWaiting() turned false first. */
    template <typename Condition>
    bool XenterWhile(Condition&& keepWaiting) const
    {
        for (;;)
        {
            unsigned long long seen = 0;
            {
                const std::lock_guard<std::mutex> guard(releaseMutex);
                seen = releases;
            }
            if (mutex.try_lock())
                return true;
            if (!keepWaiting())
                return false;
            std::unique_lock<std::mutex> guard(releaseMutex);
            released.wait_for(guard, std::chrono::milliseconds(C_waitStepMilliseconds),
                              [&] { return releases != seen; });
        }
    }
    /** Waits at most the time; true when taken. */
    bool XenterWithin(int milliseconds) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(juce::jmax(0, milliseconds));
        return XenterWhile([deadline] { return std::chrono::steady_clock::now() < deadline; });
    }

    static constexpr int C_waitStepMilliseconds = 5;

    /** Leaves a lock taken by XenterWhile, XenterWithin or tryEnter when it goes out of scope. */
    class XExitOnLeave
    {
    public:
        explicit XExitOnLeave(const XLuaScriptLock& taken) : lock(taken) {}
        ~XExitOnLeave() { lock.exit(); }

    private:
        const XLuaScriptLock& lock;
        JUCE_DECLARE_NON_COPYABLE(XExitOnLeave)
    };

private:
    // A plain recursive mutex (the timed kind is not understood by the thread checker), with a
    // count of releases that conditional waiters wait on.
    mutable std::recursive_mutex mutex;
    mutable std::mutex releaseMutex;
    mutable std::condition_variable released;
    mutable unsigned long long releases = 0;

    JUCE_DECLARE_NON_COPYABLE(XLuaScriptLock)
};
