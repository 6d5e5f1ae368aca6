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

#include "proxy/XBaseProxy.h"

class XDSPParameterID;
class XDeviceID;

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

    /** Starts a pooled read (command 101). */
    void XreadProxyDSPValueFromNetwork();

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

    /** Set whenever a use count falls to 0; read and cleared by the manager's cleanup pass. */
    static std::atomic<bool> C_needDSPProxyCleanup;

    static constexpr int C_defaultWriteGapMilliseconds = 100;
    static constexpr int C_minWriteIntervalMilliseconds = 100;
    static constexpr int C_maxWriteIntervalMilliseconds = 2000;
    static constexpr int C_afterWritePauseMilliseconds = 200;

    /** The pause after a successful write; tests shorten it. */
    std::atomic<int> afterWritePauseMilliseconds { C_afterWritePauseMilliseconds };

    /** Milliseconds since the epoch, as the write spacing measures them. */
    static juce::int64 XcurrentMilliseconds();

protected:
    // ------------------------------------------------------------------ the write and read contract
    /** Spacing before a write: sleeps the whole gap when the last write started less than a gap
        ago, then stores the new start time. */
    void xwaitWriteGap();
    /** Pending -> sending with a copy of the cached value; false when another worker took it. */
    bool xtakePendingValue(juce::var& value);
    /** After a successful send: the pause, then sending or idle -> idle with a change message. */
    void xfinishSuccessfulWrite();
    /** After a failed or refused send: sending or pending (taken) -> idle with a change message, so
        that no state stays sending for ever. */
    void xfinishFailedWrite();
    /** A refusal found before the value was taken: pending -> idle with a change message. */
    void xabandonPendingWrite();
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

    std::unique_ptr<XDSPParameterID> parameterID;
    /** Guards writeState and cachedValue; never held while a worker is started, a change message
        is sent or the network is used. */
    mutable juce::CriticalSection valueLock;
    int writeState = C_stateIdle;
    juce::var cachedValue;
    std::atomic<int> useCount { 0 };
    std::atomic<juce::int64> lastWriteTime { 0 };
    std::atomic<int> minimumWriteInterval { -1 };
    std::atomic<bool> hasValue { false };

    /** Guards deviceIDCache (the pointer only); innermost. */
    std::mutex deviceIDCacheLock;
    /** A copy of the device's identity record, owned here, so that no record of a device proxy is
        read outside that proxy's identity lock. */
    std::shared_ptr<XDeviceID> deviceIDCache;

private:
    static bool xrefuseProcessRemoteCommand();

    JUCE_DECLARE_NON_COPYABLE(XDSPProxy)
};

/** The names the other parts of the system use for the value proxy. */
using XValueProxy = XDSPProxy;
