#include "proxy/XDSPProxy.h"

#include <sys/time.h>

#include "ids/XDSPParameterID.h"
#include "ids/XDeviceID.h"
#include "core/XLogger.h"
#include "proxy/XProxyProcessorPool.h"

std::atomic<bool> XDSPProxy::C_needDSPProxyCleanup { false };
std::atomic<int> XDSPProxy::C_owedWriteCount { 0 };

XDSPProxy::XDSPProxy() = default;

XDSPProxy::~XDSPProxy()
{
    const juce::ScopedLock sl(valueLock);
    xsetOwedLocked(false);
}

void XDSPProxy::XobjectInitialize()
{
    XBaseProxy::XobjectInitialize();
    {
        const juce::ScopedLock sl(valueLock);
        writeState = C_stateIdle;
        cachedValue = 0;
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
    {
        const juce::ScopedLock sl(valueLock);
        if (!force && value.hasSameTypeAs(cachedValue) && value == cachedValue)
            return true;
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
        // The proxy's one writer sends the newest value when its turn comes. Without one, a
        // writer starts; also for a value owed to an unreached device, which may be back.
        writing = writerActive;
        writerActive = true;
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
        if (writeState == C_stateWritePending && !writeOwed.load())
            writeState = C_stateIdle;
    }
    return false;
}

bool XDSPProxy::XretryOwedWrite()
{
    {
        const juce::ScopedLock sl(valueLock);
        if (!writeOwed.load() || writerActive || writeState != C_stateWritePending)
            return false;
        writerActive = true;
    }
    if (xstartWorker(PROXY_CMD_VALUE_WRITE))
        return true;
    XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XretryOwedWrite: Cannot get processor.");
    const juce::ScopedLock sl(valueLock);
    writerActive = false; // still owed: the next tick tries again
    return false;
}

bool XDSPProxy::XisWriterActive() const
{
    const juce::ScopedLock sl(valueLock);
    return writerActive;
}

void XDSPProxy::XreadProxyDSPValueFromNetwork()
{
    if (!xstartWorker(PROXY_CMD_VALUE_READ))
        XLogger::Xlog(XLOG_ERROR, "XDSPProxy->XreadProxyDSPValueFromNetwork: Cannot get processor.");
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
    {
        const juce::ScopedLock sl(valueLock);
        if (value.hasSameTypeAs(cachedValue) && value == cachedValue)
            return true;
        if (writeState == C_stateUIUpdate)
        {
            // The change message already under way covers it.
            cachedValue = value;
            return true;
        }
        if (writeState != C_stateIdle)
            return true; // a write is pending or being sent: the user's value stays
        cachedValue = value;
        writeState = C_stateUIUpdate;
    }
    sendChangeMessage();
    {
        const juce::ScopedLock sl(valueLock);
        // A user change that arrived meanwhile keeps its pending state.
        if (writeState == C_stateUIUpdate)
            writeState = C_stateIdle;
    }
    return true;
}

bool XDSPProxy::XsetProxyOnlineStatus(bool online)
{
    if (proxyOnline.exchange(online) == online)
        return false;
    if (!online)
        hasValue = false;
    sendChangeMessage();
    // A device back online is reachable again: what it is owed goes out now.
    if (online)
        XretryOwedWrite();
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
        xDSPWrite();
        return true;
    }
    if (command == PROXY_CMD_VALUE_READ)
    {
        xDSPRead();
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

void XDSPProxy::xwaitWriteGap()
{
    const int interval = minimumWriteInterval.load();
    const int gap = interval > C_defaultWriteGapMilliseconds ? interval : C_defaultWriteGapMilliseconds;
    if (XcurrentMilliseconds() < lastWriteTime.load() + gap)
        juce::Thread::sleep(gap); // the whole gap, not the remainder
    lastWriteTime = XcurrentMilliseconds();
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
    return true;
}

void XDSPProxy::xsetOwedLocked(bool owed)
{
    if (writeOwed.exchange(owed) != owed)
        C_owedWriteCount += owed ? 1 : -1;
}

bool XDSPProxy::xrunWrites(juce::CriticalSection& sendLock, const XWriteSender& send)
{
    bool allSent = true;
    for (;;)
    {
        xwaitWriteGap();
        XWriteOutcome outcome = C_writeSent;
        {
            // A read of this proxy on the wire is waited for; the value taken after that wait is
            // the newest, and the spacing counts from the moment this write goes.
            const juce::ScopedLock sending(sendLock);
            juce::var value;
            {
                const juce::ScopedLock sl(valueLock);
                if (!xtakeNextValueLocked(value))
                    return allSent;
            }
            newerValue.reset();
            lastWriteTime = XcurrentMilliseconds();
            outcome = send(value);
        }
        if (outcome == C_writeUnreached)
        {
            xoweWrite();
            return false;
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

bool XDSPProxy::xendSend()
{
    {
        const juce::ScopedLock sl(valueLock);
        xsetOwedLocked(false);
        if (writeState == C_stateWritePending)
            return true;
        writerActive = false;
        if (writeState != C_stateSending && writeState != C_stateIdle)
            return false;
        writeState = C_stateIdle;
    }
    sendChangeMessage();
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
    {
        const juce::ScopedLock sl(valueLock);
        taken = xtakeNextValueLocked(value);
        if (taken)
        {
            writeState = C_stateIdle;
            writerActive = false;
            xsetOwedLocked(false);
        }
    }
    if (taken)
        sendChangeMessage();
}

void XDSPProxy::xreturnToIdle(int fromState, bool alsoFromIdle)
{
    bool changed = false;
    {
        const juce::ScopedLock sl(valueLock);
        if (writeState == fromState || (alsoFromIdle && writeState == C_stateIdle))
        {
            writeState = C_stateIdle;
            changed = true;
        }
    }
    if (changed)
        sendChangeMessage();
}

void XDSPProxy::xapplyReadValue(juce::var& value, bool setOnline)
{
    XupdateUIObject(value);
    if (setOnline)
        XsetProxyOnlineStatus(true);
    XmarkHasValue();
    xreturnToIdle(C_stateSending, true);
}
