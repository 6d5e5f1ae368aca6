#include "proxy/XDSPProxy.h"

#include <sys/time.h>

#include <optional>
#include <utility>

#include "ids/XDSPParameterID.h"
#include "ids/XDeviceID.h"
#include "core/XLogger.h"
#include "net/XRequestOutcome.h"
#include "net/XWireMoment.h"
#include "proxy/XOwedWriteWatch.h"
#include "proxy/XProxyProcessorPool.h"

std::atomic<bool> XDSPProxy::C_needDSPProxyCleanup { false };
std::atomic<int> XDSPProxy::C_owedWriteCount { 0 };
std::atomic<int> XDSPProxy::C_checksOutCount { 0 };

namespace
{
/** The proxy whose check read runs on this thread (null on any other thread). */
thread_local const XDSPProxy* tCheckReadOf = nullptr;
/** The proxy whose read (of its own control) runs on this thread: its answer is what the device
    holds, not a value told after a write. */
thread_local const XDSPProxy* tReadOf = nullptr;

/** Marks the thread as running a read of the proxy for the scope. */
struct XReadScope
{
    explicit XReadScope(const XDSPProxy* proxy) : outer(std::exchange(tReadOf, proxy)) {}
    ~XReadScope() { tReadOf = outer; }
    const XDSPProxy* outer;
};
/** The values kept for the older-echo test of a kind that cannot read its control. */
constexpr int C_recentValueCount = 8;

bool sameValue(const juce::var& a, const juce::var& b)
{
    return a.hasSameTypeAs(b) && a == b;
}
} // namespace

XDSPProxy::XDSPProxy() = default;

XDSPProxy::~XDSPProxy()
{
    const juce::ScopedLock sl(valueLock);
    xsetOwedLocked(false);
    xsetCheckRunningLocked(false);
}

void XDSPProxy::XobjectInitialize()
{
    XBaseProxy::XobjectInitialize();
    {
        const juce::ScopedLock sl(valueLock);
        writeState = C_stateIdle;
        cachedValue = 0;
        writeAnswered = networkValueHeld = false;
        heldNetworkValue = juce::var();
        recentValues.clearQuick();
        checkUntil = 0;
        checkWanted = checkAgain = checkToldHeld = false;
        readLeftToWrite = false;
        checkAgainValue = checkTold = juce::var();
        xsetCheckRunningLocked(false);
        xsetOwedLocked(false);
    }
    hasValue = false;
    parameterID.reset();
    xsetDeviceIDCache(nullptr);
    proxyOnline = false;
}

void XDSPProxy::XinitializeDSPProxyObject(XDSPParameterID*)
{
    useCount = 0;
}

// ------------------------------------------------------------------------------ user writes

bool XDSPProxy::XupdateNetwork(juce::var& value, bool force, int writeInterval)
{
    minimumWriteInterval = (writeInterval >= C_minWriteIntervalMilliseconds
                            && writeInterval <= C_maxWriteIntervalMilliseconds)
                               ? writeInterval
                               : -1;
    return XupdateNetwork(value, force);
}

bool XDSPProxy::XupdateNetwork(juce::var& value, bool force)
{
    bool writing = false;
    bool owedNow = false;
    std::shared_ptr<XOwedWriteWatch> waitedFor, touchedWatch;
    {
        const juce::ScopedLock sl(valueLock);
        if (!force && sameValue(value, cachedValue))
            return true;
        // A newer touch: a check of the device's value begun before it no longer counts.
        ++touchCount;
        if (!checksByRead.load() && writeState == C_stateIdle && XcurrentMilliseconds() >= checkUntil)
        {
            // A burst of touches begins: the value shown is what the device may echo of its first write.
            recentValues.clearQuick();
            recentValues.add(cachedValue);
        }
        switch (writeState)
        {
            case C_stateWritePending:
            case C_stateIdle:
            case C_stateSending:
            case C_stateUIUpdate:
                // A user change during a network update is written as well; the update's end
                // leaves the pending state alone.
                cachedValue = value;
                writeState = C_stateWritePending;
                break;
            default:
                return true;
        }
        touchedWatch = owedWriteWatch;
        // The proxy's one writer sends the newest value when its turn comes. Without one, a
        // writer starts, unless the device is away or another write of it is on its way
        // unanswered: then the value waits, owed, for that write's answer or the device's next
        // look (its watch), and costs nothing meanwhile.
        writing = writerActive;
        if (!writing && owedWriteWatch != nullptr && !owedWriteWatch->XadmitWriter())
        {
            xsetOwedLocked(true);
            owedNow = true;
            if (!owedWriteWatch->XisAway())
                waitedFor = owedWriteWatch;
        }
        else
        {
            if (!writing)
            {
                watchWriter = false;
                writerHoldsTurn = owedWriteWatch != nullptr;
            }
            writerActive = true;
        }
    }
    if (touchedWatch != nullptr)
        touchedWatch->XnoteTouch();
    if (owedNow)
    {
        // The write waited for may have been answered before this value became owed: then
        // nothing else would start it before the next tick.
        if (waitedFor != nullptr && waitedFor->XgetUnansweredCount() == 0)
            waitedFor->XsendOwedNow();
        return true;
    }
    if (writing)
    {
        newerValue.signal(); // a writer pausing after a write goes on (a gap after that write)
        return true;
    }
    if (xstartWorker(PROXY_CMD_VALUE_WRITE))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XupdateNetwork: Cannot get processor.");
    {
        const juce::ScopedLock sl(valueLock);
        writerActive = false;
        xgiveBackTurnLocked();
        if (writeState == C_stateWritePending && !writeOwed.load())
            writeState = C_stateIdle;
    }
    return false;
}

bool XDSPProxy::XretryOwedWrite(bool byWatch)
{
    {
        const juce::ScopedLock sl(valueLock);
        if (!writeOwed.load() || writerActive || writeState != C_stateWritePending)
            return false;
        writerActive = true;
        watchWriter = byWatch;
        // On its way from now on: no touch of the device starts a writer beside it.
        if (owedWriteWatch != nullptr)
        {
            owedWriteWatch->XbeginWrite();
            writerHoldsTurn = true;
        }
    }
    if (xstartWorker(PROXY_CMD_VALUE_WRITE))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XretryOwedWrite: Cannot get processor.");
    const juce::ScopedLock sl(valueLock);
    writerActive = false; // still owed: the next tick tries again
    watchWriter = false;
    xgiveBackTurnLocked();
    return false;
}

void XDSPProxy::XsetOwedWriteWatch(std::shared_ptr<XOwedWriteWatch> watch)
{
    const juce::ScopedLock sl(valueLock);
    if (writeOwed.load() && owedWriteWatch != nullptr)
        owedWriteWatch->XnoteOwed(false);
    owedWriteWatch = std::move(watch);
    if (writeOwed.load() && owedWriteWatch != nullptr)
        owedWriteWatch->XnoteOwed(true);
}

std::shared_ptr<XOwedWriteWatch> XDSPProxy::XgetOwedWriteWatch() const
{
    const juce::ScopedLock sl(valueLock);
    return owedWriteWatch;
}

bool XDSPProxy::XisWriterActive() const
{
    const juce::ScopedLock sl(valueLock);
    return writerActive;
}

void XDSPProxy::XreadProxyDSPValueFromNetwork()
{
    if (auto watch = XgetOwedWriteWatch())
    {
        watch->XqueueRead(this);
        return;
    }
    if (!xstartWorker(PROXY_CMD_VALUE_READ))
        XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XreadProxyDSPValueFromNetwork: Cannot get processor.");
}

bool XDSPProxy::xstartLook()
{
    return xstartWorker(PROXY_CMD_VALUE_LOOK);
}

bool XDSPProxy::xstartLinedRead()
{
    ++linedReads;
    if (xstartWorker(PROXY_CMD_VALUE_READ))
        return true;
    --linedReads;
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XreadProxyDSPValueFromNetwork: Cannot get processor.");
    return false;
}

bool XDSPProxy::xstartWorker(XProxyCommandType command)
{
    auto* pool = XProxyProcessorPool::XgetInstance();
    if (pool == nullptr)
        return false;
    // The hold is taken before the worker exists, so a cleanup pass between the hand-out and the
    // worker's start cannot find the proxy unheld.
    XincreaseUseCount();
    auto* processor = pool->XgetProcessor();
    if (processor == nullptr)
    {
        XdecreaseUseCount();
        return false;
    }
    processor->proxy = this;
    processor->command = command;
    processor->arity = 0;
    if (processor->XstartCommand())
        return true;
    XdecreaseUseCount();
    return false;
}

// ------------------------------------------------------------------------------ network values

bool XDSPProxy::XupdateUIObject(juce::var& value)
{
    const bool answer = xisCheckAnswer();
    // A read's answer is shown as a told value is, but never checked.
    const bool read = tReadOf == this;
    bool startCheck = false;
    bool shown = false;
    {
        const juce::ScopedLock sl(valueLock);
        const bool same = sameValue(value, cachedValue);
        if (answer)
        {
            // The device's answer to the check: what it holds, unless the user touched since.
            if (same || touchCount != checkTouchCount || (writeState != C_stateIdle && writeState != C_stateUIUpdate))
                return true;
        }
        else if (writeState == C_stateSending)
        {
            // Told while the write is on its way or in its pause: never shown now.
            if (!same)
                xtoldDuringWriteLocked(value);
            return true;
        }
        else if (same)
        {
            return true;
        }
        if (writeState == C_stateUIUpdate)
        {
            // The change message already under way covers it.
            cachedValue = value;
            return true;
        }
        if (writeState != C_stateIdle)
            return true; // a write is pending: the user's value stays
        // Just after a write, a differing value is checked by a read first (or, where the kind
        // cannot read, dropped as an older echo when it is one).
        shown = answer || read || XcurrentMilliseconds() >= checkUntil || xtoldAfterWriteLocked(value, startCheck);
        if (shown)
        {
            cachedValue = value;
            writeState = C_stateUIUpdate;
        }
    }
    if (startCheck)
        xstartCheck();
    if (!shown)
        return true;
    sendChangeMessage();
    {
        const juce::ScopedLock sl(valueLock);
        // A user change that arrived meanwhile keeps its pending state.
        if (writeState == C_stateUIUpdate)
            writeState = C_stateIdle;
    }
    return true;
}

bool XDSPProxy::xisCheckAnswer() const
{
    return tCheckReadOf == this;
}

bool XDSPProxy::xisRecentLocked(const juce::var& value) const
{
    for (const auto& recent : recentValues)
        if (sameValue(recent, value))
            return true;
    return false;
}

void XDSPProxy::xtoldDuringWriteLocked(const juce::var& value)
{
    // An older echo, the device's own limit and another panel's change look alike: a kind that
    // reads its control asks the device once the writes end; one that cannot keeps the newest
    // value that is not an older echo, shown once the write ends.
    if (checksByRead.load())
    {
        checkWanted = true;
        xkeepToldLocked(value);
        return;
    }
    if (xisRecentLocked(value))
        return;
    heldNetworkValue = value;
    networkValueHeld = true;
}

bool XDSPProxy::xtoldAfterWriteLocked(const juce::var& value, bool& startCheck)
{
    if (!checksByRead.load())
        return !xisRecentLocked(value);
    if (checkRunning)
    {
        // A read the device has left unanswered for a second decides nothing more.
        if (XcurrentMilliseconds() - checkStartedAt >= checkAfterWriteMilliseconds.load())
            return true;
        // The read out may have been answered before this value was told.
        checkAgain = true;
        checkAgainValue = value;
        xkeepToldLocked(value);
        return false;
    }
    xsetCheckRunningLocked(true);
    checkTouchCount = touchCount;
    ++checkReads;
    xkeepToldLocked(value);
    startCheck = true;
    return false;
}

void XDSPProxy::xstartCheck()
{
    if (xstartWorker(PROXY_CMD_VALUE_CHECK))
        return;
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy->xstartCheck: Cannot get processor.");
    const juce::ScopedLock sl(valueLock);
    xsetCheckRunningLocked(false);
    checkAgain = checkToldHeld = false;
}

void XDSPProxy::xsetCheckRunningLocked(bool running)
{
    if (running)
        checkStartedAt = XcurrentMilliseconds();
    if (std::exchange(checkRunning, running) != running)
        C_checksOutCount += running ? 1 : -1;
}

void XDSPProxy::xkeepToldLocked(const juce::var& value)
{
    checkTold = value;
    checkToldHeld = true;
}

bool XDSPProxy::XendOverdueCheck()
{
    {
        const juce::ScopedLock sl(valueLock);
        if (!checkRunning || !checkToldHeld
            || XcurrentMilliseconds() - checkStartedAt < checkAfterWriteMilliseconds.load())
            return false;
        checkToldHeld = checkAgain = false;
        if (writeState != C_stateIdle || sameValue(checkTold, cachedValue))
            return false;
        cachedValue = checkTold;
        checkTold = juce::var();
    }
    sendChangeMessage();
    return true;
}

void XDSPProxy::xendCheck()
{
    {
        const juce::ScopedLock sl(valueLock);
        const bool again = std::exchange(checkAgain, false) && writeState == C_stateIdle
                           && !sameValue(checkAgainValue, cachedValue);
        checkAgainValue = juce::var();
        if (!again)
        {
            checkToldHeld = false;
            xsetCheckRunningLocked(false);
            return;
        }
        xsetCheckRunningLocked(true);
        checkTouchCount = touchCount;
        ++checkReads;
    }
    xstartCheck();
}

bool XDSPProxy::XsetProxyOnlineStatus(bool online)
{
    if (proxyOnline.exchange(online) == online)
        return false;
    if (!online)
        hasValue = false;
    sendChangeMessage();
    // A device back online may be reachable again: what it is owed goes out now, through the
    // device's watch one look for the whole device; its reads that wait are looked after now too.
    if (online && writeOwed.load())
    {
        if (auto watch = XgetOwedWriteWatch())
            watch->XlookAgain();
        else
            XretryOwedWrite();
    }
    if (online && XOwedWriteWatch::C_readsUnsettled.load() > 0)
        if (auto watch = XgetOwedWriteWatch())
            watch->XnoteDeviceAnswers();
    return true;
}

bool XDSPProxy::XmarkHasValue()
{
    if (hasValue.exchange(true))
        return false;
    sendChangeMessage();
    return true;
}

juce::var XDSPProxy::XgetCachedValue() const
{
    const juce::ScopedLock sl(valueLock);
    return cachedValue;
}

int XDSPProxy::XgetWriteState() const
{
    const juce::ScopedLock sl(valueLock);
    return writeState;
}

// ------------------------------------------------------------------------------ command texts

void XDSPProxy::XobtainDSPWriteCommandString(juce::var, juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy::XobtainDSPWriteCommandString: obtain string method not defined yet!");
    text = {};
}

void XDSPProxy::XobtainDSPReadCommandString(juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy::XobtainDSPReadCommandString: obtain string method not defined yet!");
    text = {};
}

// ------------------------------------------------------------------------------ numbered commands

bool XDSPProxy::XperformRemoteCommand(XProxyCommandType command)
{
    if (command == PROXY_CMD_VALUE_WRITE)
    {
        // Only the proxy's one writer runs this command, and it was started with the flag.
        std::shared_ptr<XOwedWriteWatch> startedBy;
        {
            const juce::ScopedLock sl(valueLock);
            if (watchWriter)
                startedBy = owedWriteWatch;
        }
        xDSPWrite();
        if (startedBy != nullptr)
            startedBy->XwriterEnded();
        return true;
    }
    if (command == PROXY_CMD_VALUE_READ)
    {
        XRequestOutcome::XbeginRequest();
        // A read of the device's line waits for its turn there; one dropped meanwhile (the
        // device answered a write of this control) asks nothing.
        bool ask = true;
        if (linedReads.load() > 0)
            if (auto watch = XgetOwedWriteWatch())
                ask = watch->XawaitReadTurn(this);
        bool read = !ask;
        if (ask)
        {
            const XReadScope reading(this);
            read = xDSPRead();
        }
        const auto end = read ? XOwedWriteWatch::XReadEnd::answered
                         : XRequestOutcome::XwasUnreached() ? XOwedWriteWatch::XReadEnd::unanswered
                                                            : XOwedWriteWatch::XReadEnd::refused;
        // A read of the device's line makes room for the next; a read started otherwise does not.
        int lined = linedReads.load();
        while (lined > 0 && !linedReads.compare_exchange_weak(lined, lined - 1))
        {
        }
        if (lined > 0)
            if (auto watch = XgetOwedWriteWatch())
                watch->XreadEnded(this, end);
        return true;
    }
    if (command == PROXY_CMD_VALUE_CHECK)
    {
        // What the read gives on this thread is the device's answer (xisCheckAnswer).
        const XDSPProxy* outer = std::exchange(tCheckReadOf, this);
        XRequestOutcome::XbeginRequest();
        xcheckRead();
        tCheckReadOf = outer;
        xendCheck();
        return true;
    }
    if (command == PROXY_CMD_VALUE_LOOK)
    {
        const bool answered = xlookAtDevice();
        if (auto watch = XgetOwedWriteWatch())
            watch->XlookEnded(answered);
        return true;
    }
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XperformRemoteCommand: DSPProxy does not support this calling method!");
    return false;
}

bool XDSPProxy::xrefuseProcessRemoteCommand()
{
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XprocessRemoteCommand: DSPProxy does not support this calling method!");
    return false;
}

void XDSPProxy::XpreppareProxyObjectForAsyncProcessing()
{
    // The use count was raised when the worker was handed out (xstartWorker).
}

void XDSPProxy::XfinishProxyObjectForAsyncProcessing()
{
    XdecreaseUseCount();
}

// ------------------------------------------------------------------------------ holders

void XDSPProxy::XincreaseUseCount()
{
    ++useCount;
}

void XDSPProxy::XdecreaseUseCount()
{
    int count = useCount.load();
    for (;;)
    {
        const int next = count <= 1 ? 0 : count - 1;
        if (useCount.compare_exchange_weak(count, next))
        {
            if (next == 0)
                C_needDSPProxyCleanup = true;
            return;
        }
    }
}

// ------------------------------------------------------------------------------ device identity cache

std::shared_ptr<XDeviceID> XDSPProxy::XholdDeviceIDCache()
{
    XgetDeviceIDCache(); // fills the cache when the device became known
    const std::lock_guard<std::mutex> guard(deviceIDCacheLock);
    return deviceIDCache;
}

XDeviceID* XDSPProxy::xcachedDeviceID(const std::function<std::shared_ptr<XDeviceID>()>& find)
{
    {
        const std::lock_guard<std::mutex> guard(deviceIDCacheLock);
        if (deviceIDCache != nullptr)
            return deviceIDCache.get();
    }
    auto found = find(); // outside the lock: it asks a device-proxy manager
    if (found == nullptr)
        return nullptr;
    const std::lock_guard<std::mutex> guard(deviceIDCacheLock);
    if (deviceIDCache == nullptr)
        deviceIDCache = std::move(found);
    return deviceIDCache.get();
}

void XDSPProxy::xsetDeviceIDCache(std::shared_ptr<XDeviceID> record)
{
    const std::lock_guard<std::mutex> guard(deviceIDCacheLock);
    deviceIDCache = std::move(record);
}

// ------------------------------------------------------------------------------ the write contract

juce::int64 XDSPProxy::XcurrentMilliseconds()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    return (juce::int64) now.tv_sec * 1000 + now.tv_usec / 1000;
}

int XDSPProxy::xwriteGap() const
{
    const int interval = minimumWriteInterval.load();
    return interval > C_defaultWriteGapMilliseconds ? interval : C_defaultWriteGapMilliseconds;
}

void XDSPProxy::xwaitWriteGap()
{
    const int gap = xwriteGap();
    if (XcurrentMilliseconds() < lastWriteTime.load() + gap)
        juce::Thread::sleep(gap); // the whole gap, not the remainder
    lastWriteTime = XcurrentMilliseconds();
}

bool XDSPProxy::xtakeNewestAtWire(juce::var& carried, juce::int64 previousWrite)
{
    // The writer waited its gap before it took its value, so normally nothing is left to wait
    // here; what the clock says is left of the gap since the last write is waited (at most the gap).
    const int gap = xwriteGap();
    const juce::int64 rest = previousWrite + gap - XcurrentMilliseconds();
    if (rest > 0)
        juce::Thread::sleep((int) juce::jmin<juce::int64>(rest, gap));
    lastWriteTime = XcurrentMilliseconds();
    const juce::ScopedLock sl(valueLock);
    if (writeState != C_stateWritePending)
        return false;
    carried = cachedValue;
    writeState = C_stateSending;
    newerValue.reset();
    return true;
}

bool XDSPProxy::xtakeNextValueLocked(juce::var& value)
{
    if (writeState != C_stateWritePending)
    {
        writerActive = false;
        return false;
    }
    value = cachedValue;
    writeState = C_stateSending;
    // A device value told during the last write is older than the user's value going now.
    writeAnswered = false;
    networkValueHeld = false;
    heldNetworkValue = juce::var();
    checkWanted = checkToldHeld = false;
    return true;
}

bool XDSPProxy::xendWriteLocked()
{
    writeAnswered = false;
    if (std::exchange(checkWanted, false))
    {
        if (checkRunning)
        {
            checkAgain = true;
            checkAgainValue = juce::var();
            return false;
        }
        xsetCheckRunningLocked(true);
        checkTouchCount = touchCount;
        ++checkReads;
        return true;
    }
    if (!std::exchange(networkValueHeld, false))
        return false;
    cachedValue = heldNetworkValue;
    heldNetworkValue = juce::var();
    return false;
}

void XDSPProxy::xsetOwedLocked(bool owed)
{
    if (writeOwed.exchange(owed) == owed)
        return;
    C_owedWriteCount += owed ? 1 : -1;
    if (owedWriteWatch != nullptr)
        owedWriteWatch->XnoteOwed(owed);
}

void XDSPProxy::xgiveBackTurnLocked()
{
    if (std::exchange(writerHoldsTurn, false) && owedWriteWatch != nullptr)
        owedWriteWatch->XendUnsentWrite();
}

void XDSPProxy::xlogSendFailure(const juce::String& line, bool unreached)
{
    {
        const juce::ScopedLock sl(valueLock);
        if (unreached && watchWriter && writeOwed.load())
            return;
    }
    XLogger::Xlog(XLOG_ERROR, line);
}

bool XDSPProxy::xrunWrites(XTurnLock& sendLock, const XWriteSender& send, const XWireText& wireText)
{
    bool allSent = true;
    for (;;)
    {
        std::shared_ptr<XOwedWriteWatch> watch;
        juce::var writtenValue;
        bool nothingToSend = false;
        const juce::int64 previousWrite = lastWriteTime.load();
        xwaitWriteGap();
        XWriteOutcome outcome = C_writeSent;
        {
            // A read of this proxy on the wire is waited for (where the leaf can, it is cut once
            // it has waited a moment: xmakeWayForWrite); the value taken after that wait is the
            // newest, and the spacing counts from the moment this write goes.
            // Where the leaf's frame can be built again, the value and the spacing are taken once
            // more when the frame goes on the wire, after any wait for the device's connection.
            xenterSendLockForWrite(sendLock);
            const XEnteredSendLock sending { sendLock };
            juce::var value;
            {
                const juce::ScopedLock sl(valueLock);
                watch = owedWriteWatch;
                // The writer's first write was counted on its way when the writer started; each
                // later one is counted here.
                const bool counted = std::exchange(writerHoldsTurn, false);
                if (!xtakeNextValueLocked(value))
                {
                    if (counted && watch != nullptr)
                        watch->XendUnsentWrite();
                    nothingToSend = true;
                }
                else if (!counted && watch != nullptr)
                    watch->XbeginWrite();
            }
            if (!nothingToSend)
            {
                newerValue.reset();
                lastWriteTime = XcurrentMilliseconds();
                std::optional<XWireMoment::XWriterScope> atWire;
                if (wireText)
                    atWire.emplace([this, &wireText, carried = value, replaced = false,
                                    previousWrite](juce::var& newest, juce::String& text) mutable {
                        replaced = xtakeNewestAtWire(carried, previousWrite) || replaced;
                        if (replaced)
                        {
                            newest = carried;
                            text = wireText(carried);
                        }
                        return replaced;
                    });
                outcome = send(value);
                writtenValue = value;
            }
        }
        if (nothingToSend)
        {
            // No value went: a read left to this writer is asked again.
            xsettleReadLeftToWrite(false);
            return allSent;
        }
        if (outcome == C_writeUnreached)
        {
            // A read left to this write stays left to it: the owed value's answer decides.
            xoweWrite();
            if (watch != nullptr)
                watch->XnoteUnreached();
            return false;
        }
        if (watch != nullptr)
        {
            watch->XnoteReached();
            // The device answered the value: a read of this control asked before, still
            // waiting in the device's line, would only tell it again.
            if (outcome == C_writeSent && hasValue.load())
                watch->XforgetRead(this);
        }
        xsettleReadLeftToWrite(outcome == C_writeSent);
        {
            const juce::ScopedLock sl(valueLock);
            if (writeState == C_stateSending)
                writeAnswered = true;
            if (outcome == C_writeSent)
            {
                // What the device tells from now until a while after it may be an older echo.
                checkUntil = XcurrentMilliseconds() + checkAfterWriteMilliseconds.load();
                if (!checksByRead.load())
                {
                    recentValues.add(writeState == C_stateSending ? cachedValue : writtenValue);
                    if (recentValues.size() > C_recentValueCount)
                        recentValues.remove(0);
                }
            }
        }
        if (outcome == C_writeSent)
        {
            // Network values in the pause are not applied; a newer value ends it.
            if (const int pause = afterWritePauseMilliseconds.load(); pause > 0)
                newerValue.wait(pause);
        }
        else
        {
            allSent = false;
        }
        if (!xendSend())
            return allSent;
    }
}

void XDSPProxy::xleaveReadToWrite()
{
    const juce::ScopedLock sl(valueLock);
    readLeftToWrite = true;
}

void XDSPProxy::xsettleReadLeftToWrite(bool written)
{
    {
        const juce::ScopedLock sl(valueLock);
        if (!std::exchange(readLeftToWrite, false))
            return;
    }
    if (written)
        XmarkHasValue(); // what the device answered holding
    else
        XreadProxyDSPValueFromNetwork();
}

void XDSPProxy::xenterSendLockForWrite(XTurnLock& sendLock)
{
    if (sendLock.tryEnter())
        return;
    // A read of this proxy holds it, waiting for its reply: cut once it has waited a moment, it
    // leaves the control to this write (xleaveReadToWrite). The read's release wakes the write; whether the read has waited long enough to be cut is the clock's to say,
    // so the way is asked for again every C_makeWayStepMilliseconds meanwhile.
    ++writesAwaitingSendLock;
    {
        XTurnSignal::XWaiter waiter(sendLock.XturnKey());
        while (!sendLock.tryEnter())
        {
            xmakeWayForWrite();
            waiter.XwaitFor(std::chrono::milliseconds(C_makeWayStepMilliseconds));
        }
    }
    --writesAwaitingSendLock;
}

bool XDSPProxy::xendSend()
{
    bool check = false;
    {
        const juce::ScopedLock sl(valueLock);
        xsetOwedLocked(false);
        if (writeState == C_stateWritePending)
            return true;
        writerActive = false;
        if (writeState != C_stateSending && writeState != C_stateIdle)
            return false;
        writeState = C_stateIdle;
        check = xendWriteLocked();
    }
    sendChangeMessage();
    if (check)
        xstartCheck();
    return false;
}

void XDSPProxy::xoweWrite()
{
    const juce::ScopedLock sl(valueLock);
    // A successful read meanwhile may have set the state idle; the user's value stays owed all
    // the same (a network value is never applied while a write is sending).
    if (writeState == C_stateSending || writeState == C_stateIdle)
        writeState = C_stateWritePending;
    if (writeState == C_stateWritePending)
        xsetOwedLocked(true);
    writerActive = false;
}

void XDSPProxy::xfinishWritesWithoutWire()
{
    juce::var value;
    bool taken = false;
    std::shared_ptr<XOwedWriteWatch> watch;
    {
        const juce::ScopedLock sl(valueLock);
        taken = xtakeNextValueLocked(value);
        // Nothing goes on a wire: nothing of the device waits for this writer.
        xgiveBackTurnLocked();
        watch = owedWriteWatch;
        if (taken)
        {
            writeState = C_stateIdle;
            writerActive = false;
            xsetOwedLocked(false);
        }
    }
    if (taken)
        sendChangeMessage();
    // Values touched while this one was counted on its way go now.
    if (watch != nullptr && watch->XgetOwedCount() > 0 && watch->XgetUnansweredCount() == 0)
        watch->XsendOwedNow();
}

void XDSPProxy::xreturnToIdle(int fromState, bool alsoFromIdle)
{
    bool changed = false;
    bool check = false;
    {
        const juce::ScopedLock sl(valueLock);
        if (writeState == fromState || (alsoFromIdle && writeState == C_stateIdle))
        {
            writeState = C_stateIdle;
            check = xendWriteLocked();
            changed = true;
        }
    }
    if (changed)
        sendChangeMessage();
    if (check)
        xstartCheck();
}

void XDSPProxy::xapplyReadValue(juce::var& value, bool setOnline)
{
    {
        const XReadScope reading(this);
        XupdateUIObject(value);
    }
    if (setOnline)
        XsetProxyOnlineStatus(true);
    XmarkHasValue();
    // The check began idle: a write since has its own end.
    if (!xisCheckAnswer())
        xreturnToIdle(C_stateSending, true);
}
