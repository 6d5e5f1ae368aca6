#pragma once
// The base of every thread of the network layer and of the services built on it (server accept
// loops, connection processors, client connection threads, UDP processors, HTTP connections,
// service threads). It stops a thread only by asking it: no thread is ever cancelled by force.
//
// How to write one:
//   class XMyThread : public XNetworkThread
//   {
//   public:
//       XMyThread() : XNetworkThread("My Thread", "My thread") {}
//       ~XMyThread() override { XstopThread(-1); } // members the loop uses go after it has ended
//   protected:
//       void xrun() override
//       {
//           while (!threadShouldExit())
//           {
//               // every wait is woken by a stop request: xpause, xwaitForHandle on a socket, or
//               // a wait of its own that xwakeUp() ends
//               if (xwaitForHandle(socketHandle, true, -1) == 1)
//                   readAndHandle();
//           }
//       }
//       void xwakeUp() override { /* shut the socket down, notify the event, ... */ }
//   };
//
// Names: the first is the thread's name in the log (getThreadName()); the second, at most 15 bytes
// (XThreadName), is the name the system shows for it (ps, top, gdb), the same for every thread of
// its kind, with a port where one thread runs per connection or port ("TCP srv :19150", "UDP proc
// :19153"). The thread gives it to itself when it begins.
//
// Stopping:
//   - XrequestStop() asks and wakes, and returns at once (any thread);
//   - XstopThread(limit) asks, wakes and waits up to the limit; false when it is still running;
//   - XstopAndDelete(thread, limit) stops and deletes, or, when the thread outlives the limit,
//     hands it to XNetworkThreadCleanupManager, which deletes it once it has left run and logs it.
// Every loop that can block (reads, sends, retries, pauses) checks threadShouldExit(); loops that
// run on a caller's thread (pooled connections without a thread of their own) check
// XstopRequested(). juce::Thread::stopThread, which cancels a thread that outlives its limit, is
// not available on these threads.

#include <juce_core/juce_core.h>
#include <atomic>

class XNetworkThread : public juce::Thread
{
public:
    XNetworkThread(const juce::String& threadName, const juce::String& systemName);
    /** A thread still running here is waited for without limit (never cancelled); the most derived
        class stops the thread in its own destructor when its loop uses members of its own. */
    ~XNetworkThread() override;

    /** Asks the thread to end and wakes it: the exit request, the thread's event and xwakeUp().
        Returns at once. Any thread, also before the thread started. */
    void XrequestStop();
    /** XrequestStop, then waits at most limitMilliseconds (-1: without limit) for the thread to
        leave run. True when it has ended or never started. Never cancels. Not on the thread itself. */
    bool XstopThread(int limitMilliseconds);
    /** True when the object may be deleted: the thread never started, or it has left run (a flag it
        sets last) and the toolkit has let go of it. */
    bool XhasEnded() const;
    /** True when this thread or the calling thread has been asked to stop: the test of a loop that
        runs on a caller's thread on behalf of this one. */
    bool XstopRequested() const;
    /** Wakes the thread's xwaitForHandle (the one in progress, else the next) without asking the
        thread to end: for loops that also end on a flag of their own. Any thread; never blocks. */
    void XwakeWait();

    /** Stops the thread within the limit and deletes it; a thread that outlives the limit is
        handed to the clean-up, which deletes it once it has ended. The caller gives the thread
        up. Null is ignored. Not on the thread itself. */
    static void XstopAndDelete(XNetworkThread* thread, int limitMilliseconds);

    /** The name the system shows for the thread once it runs (at most 15 bytes). */
    const juce::String& XgetSystemName() const { return systemName; }

    /** Cancels by force when the limit runs out: never used on these threads. */
    bool stopThread(int) = delete;

protected:
    /** The thread's work. Must return soon after threadShouldExit() turns true. */
    virtual void xrun() = 0;
    /** Wakes what the thread waits on besides its event (shuts its socket down, ...). Called by
        XrequestStop on any thread; must not block and must not wait for a lock that the thread
        holds while it waits. */
    virtual void xwakeUp() {}
    /** Gives the thread another system name (its short form), one that holds what is known only
        once the constructor has begun (the port the system chose). Before the thread starts. */
    void xsetSystemName(const juce::String& name);
    /** Waits on the thread's event for at most the time; false when the thread is to stop. */
    bool xpause(int milliseconds);
    /** Waits at most waitMilliseconds (-1: without limit) until the socket handle is ready for
        reading (or writing), or a stop request or XwakeWait wakes the thread: 1 ready (a pending
        error or hang-up counts, the next read tells), 0 time-out or woken, -1 the handle is
        invalid or the wait failed. So a loop sleeps until data or its stop comes, and checks its
        stop after every 0. Own thread. */
    int xwaitForHandle(int handle, bool forReading, int waitMilliseconds);
    /** The same wait over several handles (each with its events; revents filled in), also over
        none: the count of handles ready, 0 time-out or woken, -1 the wait failed. Own thread. */
    int xwaitForHandles(struct pollfd* entries, int count, int waitMilliseconds);

private:
    void run() final;

    /** Set before the thread starts; read by it when it begins. */
    juce::String systemName;
    enum RunState { C_notEntered, C_inside, C_left };
    std::atomic<int> runState { C_notEntered };
    /** A counter descriptor that XwakeWait makes readable and xwaitForHandle empties; -1 when the
        system gave none (the waits then fall back to short slices). */
    int wakeHandle = -1;

    JUCE_DECLARE_NON_COPYABLE(XNetworkThread)
};
