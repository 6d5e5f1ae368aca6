#pragma once
// Worker threads for asynchronous proxy commands. Each queued command gets a whole
// "Proxy_Processor" thread for its duration; a finished processor goes back to the pool on the next
// network tick (message thread) and is handed out again, and one idle for 30 ticks is deleted.
// A processor's thread stays alive between commands, waiting for the next one, so a command costs
// a hand-over rather than a thread start; deleting a processor asks its thread to end.
// The pool never refuses: with no idle processor it creates one. A singleton created on first use
// under a lock; the application deletes it at quit, which waits for every running command.

#include <juce_core/juce_core.h>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "proxy/XBaseProxy.h"
#include "net/XNetworkThread.h"
#include "net/XNetworkTimerManager.h"

class XProxyProcessor : public XNetworkThread
{
public:
    XProxyProcessor();
    /** Asks the thread to end and waits for it; a command handed over and not yet run is run first. */
    ~XProxyProcessor() override;

    /** Starts the filled command: the proxy is held for it, and the command is handed to the
        processor's thread, which is started on the first command and waits for the next one after
        each. The caller fills proxy, command, arguments and arity first, and hands over one
        command at a time (the pool hands a processor out only once its command has returned).
        Any thread. */
    void XstartCommand();

    /** The proxy the command runs on: held from XstartCommand until the command has returned,
        then cleared. */
    XBaseProxy* proxy = nullptr;
    XProxyCommandType command = PROXY_CMD_REMOTE_RESET;
    /** Count of arguments, 0 to 10; another value runs no handler. */
    int arity = 0;
    /** Copies of the arguments; slots beyond the arity keep older values and are not used. */
    juce::var arguments[10];
    /** Milliseconds left before an idle processor is deleted (pool lock). */
    int idleBudget = -1;
    /** From hand-out until the command has returned; the tick takes back processors that are clear. */
    std::atomic<bool> busy { false };

    static const juce::String C_threadName; // "Proxy_Processor"

protected:
    /** Waits for a command, runs it (hooks, handler by arity), and waits again, until asked to end. */
    void xrun() override;
    /** Part of every stop request: wakes the wait for the next command. */
    void xwakeUp() override;

private:
    /** Runs the filled command once. */
    void xrunCommand();

    /** Guards commandWaiting; the hand-over of the filled fields to the thread goes through it. */
    std::mutex commandLock;
    std::condition_variable commandArrived;
    bool commandWaiting = false;
    /** Set by the first XstartCommand; read and written only by the processor's holder. */
    bool threadStarted = false;

    JUCE_DECLARE_NON_COPYABLE(XProxyProcessor)
};

class XProxyProcessorPool : public XNetworkTimerListener
{
public:
    /** Registers with the network tick. */
    XProxyProcessorPool();
    /** Leaves the tick, then waits (without limit) until every running command has returned, and
        deletes every processor. Not on a processor thread. */
    ~XProxyProcessorPool() override;

    /** The one pool, created under C_createLock on first use. */
    static XProxyProcessorPool* XgetInstance();
    /** Deletes the pool (waiting for running commands); the next XgetInstance creates a new one.
        The pool stays reachable while it waits, so commands queued by running handlers are waited
        for too. Message thread, at quit. */
    static void XdeleteInstance();

    /** A processor to fill and start at once: the idle one that came back first, else a new one.
        Busy from here on. Never null. Any thread. */
    XProxyProcessor* XgetProcessor();

    /** The tick: finished processors come back, idle ones lose 1000 ms of budget and those out of
        budget are deleted (their waiting threads asked to end together, then joined outside the
        pool lock). Message thread, under the timer's lock, then the pool lock. */
    void XtimerCallback() override;

    int XgetBusyCount() const;
    int XgetIdleCount() const;
    /** The most processors that existed at once. */
    int XgetPeakProcessorCount() const;

    static constexpr int C_idleBudgetMilliseconds = 30000;
    static constexpr int C_tickMilliseconds = 1000;
    static constexpr int C_stopLimitMilliseconds = 10000;

    /** Pause between the rounds of the shutdown wait; tests shorten it. */
    int shutdownPollMilliseconds = 1000;

    static std::atomic<XProxyProcessorPool*> C_Singleton;
    static juce::CriticalSection C_createLock;

private:
    /** The tick's list work, with listLock held: finished processors come back, idle ones age, and
        those out of budget leave the idle list into expired. */
    void xtakeBackAndAge(juce::Array<XProxyProcessor*>& expired);
    /** Asks every processor's thread to end, then joins and deletes each (limit
        C_stopLimitMilliseconds; one that outlives it goes to the thread clean-up). */
    static void xstopAndDelete(const juce::Array<XProxyProcessor*>& processors);

    /** Guards both lists and the peak count. */
    juce::CriticalSection listLock;
    juce::Array<XProxyProcessor*> busyProcessors;
    juce::Array<XProxyProcessor*> idleProcessors;
    int peakProcessorCount = 0;

    JUCE_DECLARE_NON_COPYABLE(XProxyProcessorPool)
};
