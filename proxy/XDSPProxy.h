#pragma once
// The value proxy: the live counterpart of one controllable parameter of one device, shared by all
// holders of that parameter (widget models, the main component's LEDs, DSP device proxies, Lua
// drivers). It keeps the newest value, turns user changes into spaced writes on pooled
// "Proxy_Processor" threads (a burst becomes one write of the newest value), applies values that
// come back from the network and tells its listeners by change messages on the message thread.
// Created, owned and deleted only by XDSPProxyManager; the wire lives in the leaf classes.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <juce_events/juce_events.h>

#include "net/XTurnSignal.h"
#include "proxy/XBaseProxy.h"

class XDSPParameterID;
class XDeviceID;
class XOwedWriteWatch;

class XDSPProxy : public XBaseProxy
{
public:
    /** Write states. */
    enum DormekProxyWriteState
    {
        C_stateIdle = 0,
        C_stateWritePending = 1,
        C_stateUIUpdate = 2,
        C_stateSending = 3
    };

    /** Cached value void, interval -1, last write 0, use count 0. */
    XDSPProxy();
    /** Releases the cached value and the owned parameter identity. */
    ~XDSPProxy() override;

    /** Idle, cached value 0, no value received, identity and device cache cleared, offline. */
    void XobjectInitialize() override;

    // ------------------------------------------------------------------ operations of every leaf
    /** Binds the proxy to a parameter; the base resets the use count, the leaves copy the identity. */
    virtual void XinitializeDSPProxyObject(XDSPParameterID* id);
    /** The identity record of the parameter's device (a copy owned by this proxy), or null. Valid
        until XclearDeviceIDCache or the proxy's deletion; code that may run beside a clear uses
        XholdDeviceIDCache. */
    virtual XDeviceID* XgetDeviceIDCache() = 0;
    virtual void XclearDeviceIDCache() = 0;
    /** The write request of the user interface (message thread); true unless no worker could be had. */
    virtual bool XupdateNetwork(juce::var& value, bool force);
    /** Stores writeInterval when it lies from 100 to 2000 ms (else -1, the default 100 ms), then writes. */
    virtual bool XupdateNetwork(juce::var& value, bool force, int writeInterval);
    /** Applies a value that came from the network; always true. Any thread. */
    virtual bool XupdateUIObject(juce::var& value);
    /** The text of the write of value and of the read, for display; the base logs and gives "". */
    virtual void XobtainDSPWriteCommandString(juce::var value, juce::String& text);
    virtual void XobtainDSPReadCommandString(juce::String& text);
    /** Pooled command 100 and 101 (worker threads). */
    virtual bool xDSPWrite() = 0;
    virtual bool xDSPRead() = 0;

    /** Starts a pooled read (command 101); with a device watch, through the device's read line
        (XOwedWriteWatch::XqueueRead). */
    void XreadProxyDSPValueFromNetwork();
    /** A write owed to a device that could not be reached (refused connect, lost connection, no
        reply in time): starts the proxy's one writer again to send the newest value, unless one
        runs. True when a writer was started. The device's watch calls it (byWatch: the writer's
        end is told to the watch, and its failure to reach the device logs nothing more); without
        a watch, the proxy's return online. Any thread. */
    bool XretryOwedWrite(bool byWatch = false);
    /** The pending value waits for XretryOwedWrite: its last send did not reach the device, or
        it was touched while another write of the device was on its way unanswered. */
    bool XhasOwedWrite() const { return writeOwed.load(); }
    /** A writer (the one pooled write command of this proxy) runs or is queued. */
    bool XisWriterActive() const;

    // ------------------------------------------------------------------ the proxy base
    /** Stores the flag; offline clears the has-value flag; a change message when it changed. */
    bool XsetProxyOnlineStatus(bool online) override;
    using XBaseProxy::XperformRemoteCommand;
    /** 100 runs xDSPWrite, 101 xDSPRead (true whatever they gave); any other number logs, false. */
    bool XperformRemoteCommand(XProxyCommandType command) override;
    /** Value proxies are driven only by their two pooled commands: every numbered-command call, of
        any arity and mode, logs and returns false. */
    template <typename... Arguments>
    bool XprocessRemoteCommand(XProxyProcessingMode, XProxyCommandType, const Arguments&...)
    {
        return xrefuseProcessRemoteCommand();
    }
    /** The pooled command's hold was taken when the worker was handed out (see xstartWorker). */
    void XpreppareProxyObjectForAsyncProcessing() override;
    /** Use count - 1; at 0 or below the count is 0 and C_needDSPProxyCleanup is set. */
    void XfinishProxyObjectForAsyncProcessing() override;

    // ------------------------------------------------------------------ holders
    /** A holder attaches: use count + 1. Any thread; holders on other threads than the message
        thread get the proxy already held from the manager (XDSPProxyManager::XholdDSPProxyObject). */
    void XincreaseUseCount();
    /** A holder lets go: use count - 1; at 0 or below the count is 0 and cleanup is asked for. */
    void XdecreaseUseCount();
    int XgetUseCount() const { return useCount.load(); }

    /** A copy of the cached value, taken under the value lock. */
    juce::var XgetCachedValue() const;
    int XgetWriteState() const;
    bool XhasValue() const { return hasValue.load(); }
    /** Sets the has-value flag; true (and a change message) when it was clear. */
    bool XmarkHasValue();
    /** The owned identity (null until initialised). Read-only for callers; the proxy owns it. */
    XDSPParameterID* XgetParameterID() const { return parameterID.get(); }
    int XgetMinimumWriteInterval() const { return minimumWriteInterval.load(); }

    /** Shared copy of the device identity cache; null when the device is unknown. Any thread. */
    std::shared_ptr<XDeviceID> XholdDeviceIDCache();

    /** The watch of the device's owed writes, shared by the device's proxies (the manager sets it
        when it enters the proxy; null for a proxy of no manager, which retries on its own). */
    void XsetOwedWriteWatch(std::shared_ptr<XOwedWriteWatch> watch);
    std::shared_ptr<XOwedWriteWatch> XgetOwedWriteWatch() const;

    /** Set whenever a use count falls to 0; read and cleared by the manager's cleanup pass. */
    static std::atomic<bool> C_needDSPProxyCleanup;
    /** Number of proxies that owe their device a write; the manager's tick looks for them only
        while it is above 0. */
    static std::atomic<int> C_owedWriteCount;

    static constexpr int C_defaultWriteGapMilliseconds = 100;
    static constexpr int C_minWriteIntervalMilliseconds = 100;
    static constexpr int C_maxWriteIntervalMilliseconds = 2000;
    static constexpr int C_afterWritePauseMilliseconds = 200;
    /** After a write's answer, for this long a value the device tells that differs from the one
        shown is not taken as what it holds (it may be an older echo, sent late): it is checked. */
    static constexpr int C_checkAfterWriteMilliseconds = 1000;

    /** The pause after a successful write; tests shorten it. */
    std::atomic<int> afterWritePauseMilliseconds { C_afterWritePauseMilliseconds };
    /** The time after a write's answer in which told values are checked; tests may change it. */
    std::atomic<int> checkAfterWriteMilliseconds { C_checkAfterWriteMilliseconds };
    /** Reads of what the device holds that told values after writes asked for; counted as the
        state that asks for one is entered (any thread). */
    int XgetCheckReadCount() const { return checkReads.load(); }
    /** A check whose read the device has left unanswered for a second is given up: the newest
        value told since it began shows (the device is taken at its word), and so does each told
        while the read still waits. The manager's tick calls it while C_checksOutCount is above 0.
        True when a value was shown. Any thread. */
    bool XendOverdueCheck();
    /** Number of proxies whose check's read is out. */
    static std::atomic<int> C_checksOutCount;

    /** Milliseconds since the epoch, as the write spacing measures them. */
    static juce::int64 XcurrentMilliseconds();

protected:
    // ------------------------------------------------------------------ the write and read contract
    /** How one send of a leaf ended. */
    enum XWriteOutcome
    {
        C_writeSent = 0,     ///< the device took it (or the kind has nothing to send it on)
        C_writeRefused = 1,  ///< the device answered with a refusal, or the value cannot be sent:
                             ///< not sent again, the device's values show again
        C_writeUnreached = 2 ///< the device could not be reached: the newest value stays owed
    };
    /** A leaf's send of one value, run under the leaf's send lock; it logs its own failure line
        (through xlogSendFailure). */
    using XWriteSender = std::function<XWriteOutcome(const juce::var& value)>;
    /** The text a value's frame carries, for the leaves whose frame is built again at the moment
        it goes on the wire (net/XWireMoment.h). */
    using XWireText = std::function<juce::String(const juce::var& value)>;

    /** The write contract, run by the proxy's one writer (command 100): spacing, then under the
        send lock the newest pending value is taken and sent; a success pauses (cut short by a
        newer value) and sends the next pending value, if any, a gap after the last write went; a
        refusal returns to idle; an unreached device leaves the value owed and the writer ends
        (no pooled thread waits for the device). False when a send did not succeed. */
    bool xrunWrites(XTurnLock& sendLock, const XWriteSender& send, const XWireText& wireText = {});
    /** A leaf's line for a send that failed; a look at a device known to be away (a writer of the
        device's watch whose send did not reach it) logs nothing: the watch logs the absence once. */
    void xlogSendFailure(const juce::String& line, bool unreached);
    /** The end of a writer that sends nothing (a kind without a wire): the pending value is the
        value; idle with a change message. */
    void xfinishWritesWithoutWire();
    /** Spacing before a write: sleeps the whole gap when the last write started less than a gap
        ago, then stores the new start time. */
    void xwaitWriteGap();
    /** The gap between two writes of this proxy: the interval, at least 100 ms. */
    int xwriteGap() const;
    /** The wire moment of a send (net/XWireMoment.h): the rest of the gap since the write before
        it (previousWrite) is waited, the write's time is stamped, and a value newer than carried
        becomes carried (true). */
    bool xtakeNewestAtWire(juce::var& carried, juce::int64 previousWrite);
    /** The read contract: apply, online, has-value, sending or idle -> idle with a change message. */
    void xapplyReadValue(juce::var& value, bool setOnline);
    /** Under the value lock: fromState (and idle, when asked) becomes idle; a change message when
        it did. */
    void xreturnToIdle(int fromState, bool alsoFromIdle);
    /** The identity copied into a new owned identity of kind ID, which replaces the held one; null
        (nothing replaced) for null or another kind. */
    template <class ID>
    ID* xadoptIdentityCopy(XDSPParameterID* id)
    {
        auto* given = dynamic_cast<ID*>(id);
        if (given == nullptr)
            return nullptr;
        auto copy = std::make_unique<ID>();
        copy->XcopyFromIDObject(given);
        auto* adopted = copy.get();
        parameterID = std::move(copy);
        return adopted;
    }
    /** Hands a worker command 100 or 101; the use count rises first. False when none could be had. */
    bool xstartWorker(XProxyCommandType command);

    /** The device identity cache, filled from find() when it is empty (when two threads fill it at
        once the first record stays); null while find() gives none. */
    XDeviceID* xcachedDeviceID(const std::function<std::shared_ptr<XDeviceID>()>& find);
    /** Replaces the device identity cache (null clears). */
    void xsetDeviceIDCache(std::shared_ptr<XDeviceID> record);
    /** Under valueLock, as the state turns idle after a write: a kind that checks told values by
        a read starts its check now when a differing value was told during the write (true: the
        caller starts it, xstartCheck, outside the lock); a kind that cannot takes the network
        value held during the write as the cached value. */
    bool xendWriteLocked();
    /** Set by the leaf: it can read this one control, and its read's answer is what the device
        holds. A value told after a write that differs from the one shown is then checked by that
        read; a leaf that cannot keeps the newest told value that is none of the values just
        written or shown before them (those are taken for older echoes). The base cannot. */
    std::atomic<bool> checksByRead { false };
    /** The check's read of this control (a pooled worker, PROXY_CMD_VALUE_CHECK); its answer is
        applied by xapplyReadValue or XupdateUIObject on the same thread. The base runs xDSPRead. */
    virtual bool xcheckRead() { return xDSPRead(); }
    /** True on the thread of this proxy's check read: a value applied there is the device's
        answer, taken unless the user touched the control since the check began. */
    bool xisCheckAnswer() const;

    std::unique_ptr<XDSPParameterID> parameterID;
    /** Guards writeState and cachedValue; never held while a worker is started, a change message
        is sent or the network is used. */
    mutable juce::CriticalSection valueLock;
    int writeState = C_stateIdle;
    juce::var cachedValue;
    /** Under valueLock: the device has answered the write being sent, which now waits out its
        pause. */
    bool writeAnswered = false;
    /** Under valueLock, for a kind that cannot check by a read: the newest value told during the
        write that is none of recentValues, shown once the write ends unless a newer user value is
        to be written by then. */
    bool networkValueHeld = false;
    juce::var heldNetworkValue;
    /** Under valueLock, for a kind that cannot check by a read: the value shown before the user's
        first touch of a burst and the values written since (the newest last, a few at most); a
        told value among them is taken for an older echo. */
    juce::Array<juce::var> recentValues;
    /** Under valueLock: milliseconds (XcurrentMilliseconds) until which a told value that differs
        from the shown one is checked; set by each answered write. */
    juce::int64 checkUntil = 0;
    /** Under valueLock: a differing value was told while the write was sending: checked once the
        writes end. */
    bool checkWanted = false;
    /** Under valueLock: the check's read is out; a differing value told meanwhile asks for one
        more (checkAgain) once it is back. */
    bool checkRunning = false;
    bool checkAgain = false;
    juce::var checkAgainValue;
    /** Under valueLock: when the check's read began (XcurrentMilliseconds), and the newest value
        told that the check is about (checkToldHeld: one is kept). */
    juce::int64 checkStartedAt = 0;
    bool checkToldHeld = false;
    juce::var checkTold;
    /** Under valueLock: user values taken since the proxy was made; the count when the check's
        read began. A check answer after a newer touch is not applied. */
    juce::uint32 touchCount = 0;
    juce::uint32 checkTouchCount = 0;
    std::atomic<int> checkReads { 0 };
    std::atomic<int> useCount { 0 };
    std::atomic<juce::int64> lastWriteTime { 0 };
    std::atomic<int> minimumWriteInterval { -1 };
    std::atomic<bool> hasValue { false };
    /** Under valueLock: the proxy's one writer runs or is queued. */
    bool writerActive = false;
    /** Under valueLock: that writer was started by the device's watch. */
    bool watchWriter = false;
    /** Under valueLock: that writer's first write is counted as on its way at the device's watch
        (XOwedWriteWatch::XadmitWriter, XbeginWrite) and has not been taken yet. */
    bool writerHoldsTurn = false;
    /** Under valueLock: the device's watch (see XsetOwedWriteWatch). */
    std::shared_ptr<XOwedWriteWatch> owedWriteWatch;
    /** Written under valueLock: the pending value failed to reach the device and waits for a retry. */
    std::atomic<bool> writeOwed { false };
    /** Reads started by the device watch's line and not yet ended. */
    std::atomic<int> linedReads { 0 };

    /** The device's reads can be looked after (the leaf has a look at the device): a read not
        answered in its whole reply wait is owed and asked again once the device answers. The
        base has none. */
    virtual bool xcanLookAtDevice() { return false; }
    /** A request the device answers at once, sent now (pooled worker): true when it answered. */
    virtual bool xlookAtDevice() { return false; }
    /** A write of this proxy waits for its send lock, held by a read of it: a leaf whose reads can
        be cut for a write cuts it here once it has waited a moment. Called in steps while the
        write waits. The base cuts nothing: the write waits for the read. */
    virtual void xmakeWayForWrite() {}
    /** A write of this proxy waits for the send lock (xenterSendLockForWrite): a read of it that
        was cut lets it go first. */
    bool XwriteAwaitsSendLock() const { return writesAwaitingSendLock.load() > 0; }
    /** A read of this proxy was withdrawn for its write (the leaf's read was cut): it is not
        asked again, as the write's answer tells what the device holds. Should that write end
        refused, or not be sent at all, the read is asked again then; one that does not reach the
        device stays owed, and its answer decides once it is sent. Any thread. */
    void xleaveReadToWrite();
    /** Signalled by a write request; cuts the writer's after-write pause short. */
    juce::WaitableEvent newerValue;

    /** Guards deviceIDCache (the pointer only); innermost. */
    std::mutex deviceIDCacheLock;
    /** A copy of the device's identity record, owned here, so that no record of a device proxy is
        read outside that proxy's identity lock. */
    std::shared_ptr<XDeviceID> deviceIDCache;

private:
    friend class XOwedWriteWatch;

    static bool xrefuseProcessRemoteCommand();
    /** Enters the leaf's send lock for a write: at once when free, else in steps, making way
        (xmakeWayForWrite) while a read of this proxy holds it. */
    void xenterSendLockForWrite(XTurnLock& sendLock);
    /** Leaves a send lock entered by xenterSendLockForWrite at the end of the scope. */
    struct XEnteredSendLock
    {
        XTurnLock& lock;
        ~XEnteredSendLock() { lock.exit(); }
    };
    /** How often a write waiting for a read of its proxy asks again for the read to make way: the
        read's release wakes it at once, but the read's time to be cut comes by the clock. */
    static constexpr int C_makeWayStepMilliseconds = 20;
    /** Writes waiting in xenterSendLockForWrite. */
    std::atomic<int> writesAwaitingSendLock { 0 };
    /** Under valueLock: a read withdrawn for this proxy's write waits for that write's end
        (xleaveReadToWrite). */
    bool readLeftToWrite = false;
    /** The write's end for a read left to it: written (the device answered the value, which
        the control now has), else refused or never sent, when the read is asked again. */
    void xsettleReadLeftToWrite(bool written);
    /** The device watch's read line starts this proxy's read: true when a worker took it. */
    bool xstartLinedRead();
    /** The device watch's look at the device (command 102): true when a worker took it. */
    bool xstartLook();
    /** Starts the check's read (command 103); checkRunning was set under valueLock. */
    void xstartCheck();
    /** After the check's read: one more when a value told meanwhile differs from what it
        answered and the proxy is idle, else the check ends. */
    void xendCheck();
    /** Under valueLock, idle: a told value that differs from the shown one, in the window after
        a write. True when it is shown now; otherwise it is checked (startCheck: the caller starts
        the read) or dropped as an older echo. */
    bool xtoldAfterWriteLocked(const juce::var& value, bool& startCheck);
    /** Under valueLock, sending: a told value that differs from the value being written. */
    void xtoldDuringWriteLocked(const juce::var& value);
    /** Under valueLock: the value is one of recentValues. */
    bool xisRecentLocked(const juce::var& value) const;
    /** Under valueLock: checkRunning, the count of checks out and the check's start time. */
    void xsetCheckRunningLocked(bool running);
    /** Under valueLock: the newest told value the check is about. */
    void xkeepToldLocked(const juce::var& value);
    /** Under valueLock: pending -> sending with a copy of the cached value; when nothing is
        pending, the writer ends (false). */
    bool xtakeNextValueLocked(juce::var& value);
    /** After a send that reached the device (sent or refused): true when a newer value is
        pending (the writer goes on); otherwise idle, the writer ends, a change message. */
    bool xendSend();
    /** Under valueLock: a writer that ends or never starts before its counted write was taken
        tells the watch that the write is not on its way. */
    void xgiveBackTurnLocked();
    /** After an unreached send: the value stays pending and owed, the writer ends. */
    void xoweWrite();
    /** Under valueLock: the owed flag and the count of owing proxies. */
    void xsetOwedLocked(bool owed);

    JUCE_DECLARE_NON_COPYABLE(XDSPProxy)
};

/** The names the other parts of the system use for the value proxy. */
using XValueProxy = XDSPProxy;
