#pragma once
// The one recursive lock under which all Lua script execution of all drivers runs (and the
// control-logic Lua block, which only tries it). It can be waited for with a condition, so that a
// network thread delivering an event for a driver or an object that is being closed gives up its
// wait instead of holding up the close. Any thread. Usable with juce::GenericScopedLock and
// juce::GenericScopedTryLock.

#include <juce_core/juce_core.h>
#include <mutex>

class XLuaScriptLock
{
public:
    XLuaScriptLock() = default;

    /** Waits without limit. */
    void enter() const { mutex.lock(); }
    /** Takes the lock when it is free (or held by the calling thread); never waits. */
    bool tryEnter() const { return mutex.try_lock(); }
    void exit() const { mutex.unlock(); }

    /** Waits in steps of C_waitStepMilliseconds for as long as keepWaiting() holds; true when the
        lock was taken, false (not taken) when keepWaiting() turned false first. */
    template <typename Condition>
    bool XenterWhile(Condition&& keepWaiting) const
    {
        for (;;)
        {
            if (mutex.try_lock_for(std::chrono::milliseconds(C_waitStepMilliseconds)))
                return true;
            if (!keepWaiting())
                return false;
        }
    }
    /** Waits at most the time; true when taken. */
    bool XenterWithin(int milliseconds) const
    {
        return mutex.try_lock_for(std::chrono::milliseconds(juce::jmax(0, milliseconds)));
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
    mutable std::recursive_timed_mutex mutex;

    JUCE_DECLARE_NON_COPYABLE(XLuaScriptLock)
};
