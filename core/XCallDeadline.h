#pragma once
// A time by which the calling thread must be back from whatever it waits for. Whoever runs work
// that must end in time (the Lua runtime, around each entry into a driver's script) sets one for
// its thread with a scope; the waits of the network layer (socket polls, connects, HTTP
// transfers) then wait at most until it and give up once it has passed. A thread without one
// waits as its callers ask. Per thread; costs one thread-local read where nothing is set.

#include <chrono>

class XCallDeadline
{
public:
    using Clock = std::chrono::steady_clock;

    /** The wait the caller wants, cut to what is left of the thread's deadline (0 once it has
        passed); a negative wish (no limit) becomes what is left. Unchanged without a deadline. */
    static int XclampWait(int wantedMilliseconds)
    {
        const Clock::time_point deadline = xdeadline();
        if (deadline == Clock::time_point::max())
            return wantedMilliseconds;
        // Rounded up: a wait of what is left ends at the deadline, not just before it.
        const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (microseconds <= 0)
            return 0;
        const long long left = (microseconds + 999) / 1000;
        if (wantedMilliseconds < 0 || left < wantedMilliseconds)
            return (int) left;
        return wantedMilliseconds;
    }

    /** True once the thread's deadline has passed; false without one. */
    static bool XhasPassed()
    {
        const Clock::time_point deadline = xdeadline();
        return deadline != Clock::time_point::max() && Clock::now() >= deadline;
    }

    /** Sets the thread's deadline (the earlier one stays when one is set already) and puts the
        one before back when it ends. */
    class XScope
    {
    public:
        explicit XScope(Clock::time_point deadline) : previous(xdeadline())
        {
            if (deadline < previous)
                xdeadline() = deadline;
        }
        ~XScope() { xdeadline() = previous; }
        XScope(const XScope&) = delete;
        XScope& operator=(const XScope&) = delete;

    private:
        const Clock::time_point previous;
    };

private:
    static Clock::time_point& xdeadline()
    {
        static thread_local Clock::time_point deadline = Clock::time_point::max();
        return deadline;
    }
};
