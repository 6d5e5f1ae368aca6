#pragma once
// Worker threads for asynchronous proxy commands. A command is filled into a processor (the
// command's record) and started; the pool hands it to a "Proxy_Processor" thread that waits for
// work, or starts a new thread while fewer than the ceiling exist, or else keeps it in a queue
// that the next thread to finish a command takes from. A finished processor goes back to the pool
// on the next network tick (message thread) and is handed out again; processors and threads idle
// for 30 ticks are deleted. A command is refused only when the new thread it needs
// cannot start.
// A singleton created on first use under a lock; the application deletes it at quit, which waits
// for every running and queued command.

#include <juce_core/juce_core.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "proxy/XBaseProxy.h"
#include "net/XNetworkThread.h"
#include "net/XNetworkTimerManager.h"

class XProxyProcessorPool;
class XProxyProcessorThread;

/** One command: filled by its caller, run by one of the pool's threads. Owned by the pool. */
class XProxyProcessor
{
public:
    XProxyProcessor() = default;

    /** Starts the filled command: the proxy is held for it, and the command goes to a waiting
        thread of the pool, a new thread, or the pool's queue. The caller fills proxy, command,
        arguments and arity first, and starts one command at a time (the pool hands a processor out
        only once its command has returned). Any thread. False when no thread could take the
        command (a new thread failed to start): it never runs, its place and the proxy's hold are
        given back and the processor is clear for the next tick. */
    bool XstartCommand();

    /** The proxy the command runs on: held from XstartCommand until the command has returned,
        then cleared. */
    XBaseProxy* proxy = nullptr;
    XProxyCommandType command = PROXY_CMD_REMOTE_RESET;
    /** Count of arguments, 0 to 10; another value runs no handler. */
    int arity = 0;
    /** Copies of the arguments; slots beyond the arity keep older values and are not used. */
    juce::var arguments[10];
    /** The command's place in its device's line (XBaseProxy::XdrawUnitPlace), or null: the
        command waits for its turn before it runs and gives the place back when it returns. */
    std::unique_ptr<XDeviceUploadUnit::XPlace> unitPlace;
    /** Milliseconds left before an idle processor is deleted (pool list lock). */
    int idleBudget = -1;
    /** From hand-out until the command has returned; the tick takes back processors that are clear. */
    std::atomic<bool> busy { false };

    static const juce::String C_threadName; // "Proxy_Processor"

private:
    friend class XProxyProcessorPool;
    friend class XProxyProcessorThread;

    /** Runs the filled command once, on the calling pool thread. Returns the proxy whose hold
        the thread gives back (XreleaseAfterCommand) once it is ready for its next command. */
    XBaseProxy* xrunCommand();
    /** The end of every command, however its handler ended: the place given back, the finish hook
        run, the processor clear. */
    void xendCommand(XBaseProxy* target);

    /** The pool that handed the processor out and runs its commands; it owns the processor. */
    XProxyProcessorPool* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE(XProxyProcessor)
};

/** A pool thread: runs the command it is given, then the queued ones, then waits for the next
    (watching for it briefly before it sleeps).
    Created, handed commands and deleted by its pool only. */
class XProxyProcessorThread : public XNetworkThread
{
public:
    explicit XProxyProcessorThread(XProxyProcessorPool& pool);
    ~XProxyProcessorThread() override;

protected:
    void xrun() override;
    /** Part of every stop request: wakes the wait for the next command. */
    void xwakeUp() override;

private:
    friend class XProxyProcessorPool;

    /** The pool that owns the thread and outlives it. */
    XProxyProcessorPool& pool;
    /** Watches for the next command to be assigned, for at most
        XProxyProcessorPool::C_lookAheadMicroseconds after the last one, before the thread sleeps
        (queueLock not held). Ends early on a stop request. */
    void xlookAheadForCommand();

    /** The guarded fields below are written under the pool's queueLock. */
    std::condition_variable commandAssigned;
    /** The next command to run; set by the pool only while the thread waits with none. Also read
        without the lock by the look-ahead, which takes the lock before it uses it. */
    std::atomic<XProxyProcessor*> assigned { nullptr };
    /** True while the thread looks ahead instead of sleeping: a command assigned meanwhile needs
        no notification. */
    bool lookingAhead = false;
    /** Milliseconds left before the waiting thread is ended. */
    int idleBudget = -1;

    JUCE_DECLARE_NON_COPYABLE(XProxyProcessorThread)
};

class XProxyProcessorPool : public XNetworkTimerListener
{
public:
    /** Registers with the network tick. At most threadCeiling threads run commands at once. */
    explicit XProxyProcessorPool(int threadCeiling = C_threadCeiling);
    /** Leaves the tick, then waits (without limit) until every running and queued command has
        returned, and deletes every processor and thread. Not on a pool thread. */
    ~XProxyProcessorPool() override;

    /** The one pool, created under C_createLock on first use. */
    static XProxyProcessorPool* XgetInstance();
    /** Deletes the pool (waiting for running and queued commands); the next XgetInstance creates a
        new one. The pool stays reachable while it waits, so commands queued by running handlers
        are waited for too. Message thread, at quit. */
    static void XdeleteInstance();

    /** A processor to fill and start at once: the idle one that came back first, else a new one.
        Busy from here on. Never null. Any thread. */
    XProxyProcessor* XgetProcessor();

    /** The tick: finished processors come back, idle processors and waiting threads lose 1000 ms
        of budget and those out of budget are deleted (threads asked to end together, then joined
        outside the locks). Message thread, under the timer's lock, then the pool's locks one at a
        time. */
    void XtimerCallback() override;

    int XgetBusyCount() const;
    int XgetIdleCount() const;
    /** The most processors (commands handed out or idle) that existed at once. */
    int XgetPeakProcessorCount() const;
    /** Threads alive now, and the most that were alive at once. */
    int XgetThreadCount() const;
    int XgetPeakThreadCount() const;
    /** Started commands waiting for a thread. */
    int XgetQueuedCount() const;

    static constexpr int C_idleBudgetMilliseconds = 30000;
    static constexpr int C_tickMilliseconds = 1000;
    static constexpr int C_stopLimitMilliseconds = 10000;
    /** The most threads at once. Commands beyond it wait in the queue and run as soon as a thread
        finishes one. A handler that waits for another command it queued could wait for ever only
        if every thread ran such a handler at once; the panel's blocking conversations (one or two
        per device, a few for a design upload) stay far below this count even on a large system,
        while a flood of short commands (a thousand devices going on- and offline in one tick) no
        longer costs a thread each. */
    static constexpr int C_threadCeiling = 256;
    /** How long a thread that has finished a command keeps watching for the next one before it
        sleeps: a caller that starts commands one after another (a widget's writes, a conversation
        of several commands) hands the next one over without waking a sleeping thread, which costs
        both sides a system call and the woken thread its wake-up time. */
    static constexpr int C_lookAheadMicroseconds = 50;

    /** Pause between the rounds of the shutdown wait; tests shorten it. */
    int shutdownPollMilliseconds = 1000;

    static std::atomic<XProxyProcessorPool*> C_Singleton;
    static juce::CriticalSection C_createLock;

private:
    friend class XProxyProcessor;
    friend class XProxyProcessorThread;

    /** Gives a started command to a waiting thread, a new thread below the ceiling, or the
        queue; false when the new thread failed to start (it is deleted again). Any thread. */
    bool xdispatch(XProxyProcessor* processor);
    /** Called by a thread that has finished a command, with queueLock held: the next queued
        command for it, or null after it has joined the waiting threads. */
    XProxyProcessor* xnextForThread(XProxyProcessorThread* thread);
    /** The tick's list work, with listLock held: finished processors come back, idle ones age, and
        those out of budget leave the idle list into expired. */
    void xtakeBackAndAge(juce::Array<XProxyProcessor*>& expired);
    /** The tick's thread work, with queueLock held: waiting threads age, and those out of budget
        leave the pool into expired. */
    void xageThreads(std::vector<XProxyProcessorThread*>& expired);
    /** Asks every thread to end, then joins and deletes each (limit C_stopLimitMilliseconds; one
        that outlives it goes to the thread clean-up). */
    static void xstopAndDelete(const std::vector<XProxyProcessorThread*>& threads);

    /** Guards both processor lists and the processors' peak count. */
    juce::CriticalSection listLock;
    juce::Array<XProxyProcessor*> busyProcessors;
    juce::Array<XProxyProcessor*> idleProcessors;
    int peakProcessorCount = 0;

    const int threadCeiling;
    /** Guards the threads, the waiting threads, the queue, each thread's assigned command and
        budget, and the threads' peak count. Never taken together with listLock. */
    mutable std::mutex queueLock;
    std::vector<XProxyProcessorThread*> threads;
    /** Threads waiting with no command, the longest waiting first. */
    std::deque<XProxyProcessorThread*> waitingThreads;
    std::deque<XProxyProcessor*> queue;
    int peakThreadCount = 0;

    JUCE_DECLARE_NON_COPYABLE(XProxyProcessorPool)
};
