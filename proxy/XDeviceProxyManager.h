#pragma once
// The common core of the family device-proxy managers: one recursive lock over a map from 64-bit
// device key to proxy (owned, 101 slots) and a map from the 32-bit hash of the device name to the
// same proxies, the added and removed listener lists, look-up, insertion and removal. TProxy is the
// family's proxy base (TProxy, XDalmiranteDeviceProxy).
// Events arrive on service threads. The lock guards the maps only; no proxy operation, listener
// call or wait for the message thread happens while it is held. A proxy used outside the lock is
// held (XholdForCommand) so that a concurrent removal deletes it only after its last use.

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XDalmiranteDeviceProxy.h"

class XKaltorDeviceDefinition;

template <class TProxy>
class XDeviceProxyRegistry
{
public:
    /** className starts every log line ("XKaltorDeviceProxyManager"). */
    explicit XDeviceProxyRegistry(const char* className);
    /** Deletes every proxy (once its last command returned) and empties the maps and lists. */
    virtual ~XDeviceProxyRegistry();

    /** The proxy under key, or null. The lock is taken only for the look-up; the caller uses the
        proxy afterwards. */
    TProxy* XgetDeviceProxy(long long key);
    /** The proxy under key held as a command holds it, or null: it is not deleted before the
        caller lets it go with XreleaseAfterCommand(). */
    TProxy* XholdDeviceProxy(long long key) { return xfindAndHold(key); }
    /** Every proxy that keep accepts, in map order, each held as a command holds it: none is
        deleted before the caller lets it go with XreleaseAfterCommand(). keep runs under the lock
        and must not call out. */
    std::vector<TProxy*> XholdDeviceProxies(const std::function<bool(TProxy*)>& keep);
    /** Number of proxies in the key map. */
    int XgetDeviceProxyCount();
    /** Unlinks the key's proxy, tells the removed-listeners and deletes it after its last command. */
    void xremoveDeviceProxy(long long key);

    /** Registration of the listeners told of new, updated and removed proxies (message thread). */
    void XaddProxyAddedListener(XProxyListener* listener) { xeditListeners(addedListeners, listener, true); }
    void XremoveProxyAddedListener(XProxyListener* listener) { xeditListeners(addedListeners, listener, false); }
    void XaddProxyRemovedListener(XProxyListener* listener) { xeditListeners(removedListeners, listener, true); }
    void XremoveProxyRemovedListener(XProxyListener* listener) { xeditListeners(removedListeners, listener, false); }

    /** The 32-bit name hash of the name map: h = 31 * h + c over the name's characters. */
    static juce::uint32 XhashDeviceName(const juce::String& name);

    static constexpr int C_mapSlots = 101;

protected:
    /** A proxy taken out of the lock with a hold; let go (and deleted if removed meanwhile) when
        this ends. */
    class XHeldProxy
    {
    public:
        explicit XHeldProxy(TProxy* held) : proxy(held) {}
        ~XHeldProxy()
        {
            if (proxy != nullptr)
                proxy->XreleaseAfterCommand();
        }
        TProxy* operator->() const { return proxy; }
        TProxy* get() const { return proxy; }
        explicit operator bool() const { return proxy != nullptr; }

    private:
        TProxy* proxy;
        JUCE_DECLARE_NON_COPYABLE(XHeldProxy)
    };

    /** The key's proxy, held; null when the key has none. */
    TProxy* xfindAndHold(long long key);
    /** Under the lock: takes the key's proxy out of both maps; null when there is none. */
    TProxy* xunlinkLocked(long long key);
    /** Under the lock: enters a proxy under its key (never negative) and its name (when not empty).
        A proxy already under the key is unlinked into replaced. true when the key entry is new. */
    bool xinsertLocked(long long key, TProxy* proxy, std::vector<TProxy*>& replaced);
    /** Outside the lock: tells the removed-listeners, makes the value proxies forget the device's
        identity and deletes the proxy after its last command. */
    void xretire(TProxy* proxy);
    /** Outside the lock: calls the added-listeners, last first, on the message thread (at once
        when this is the message thread, else posted with the proxy held). */
    void xtellAdded(TProxy* proxy, bool isNew);
    /** Creates the proxy of a definition through the object factory with a copy of the record.
        Refuses (logged, null) a negative key and an object that is not a family device proxy. The
        caller holds the lock. */
    TProxy* xcreateProxyLocked(long long key, XDeviceID* identity, XKaltorDeviceDefinition* definition,
                                             std::unique_ptr<XDeviceID> copy);
    /** The find-or-create step of a device-information record. Under the lock: the key's proxy
        when it is online or of the record's model (updating set); otherwise a new proxy of the
        record's model from makeCopy's copy of the record (isNew set when its key entry is new).
        Then, outside the lock, the proxies it displaced (an offline proxy of another model, a
        duplicate) are retired. The proxy returned is held (XholdForCommand); null when none. */
    TProxy* xfindOrCreateHeld(long long key, XDeviceID* record,
                              const std::function<std::unique_ptr<XDeviceID>(XKaltorDeviceDefinition*)>& makeCopy,
                              bool& isNew, bool& updating);
    /** Fills a record from a new device's heartbeat: key, model, MAC (the key's low 48 bits, most
        significant first), the addresses that parse as dotted IPv4 (the mask also sets the
        broadcast address) and the DHCP flag. */
    static void xfillHeartBeatRecord(XDeviceID& record, unsigned long long key, const juce::String& model,
                                     const juce::String& ip, const juce::String& gateway, const juce::String& mask,
                                     bool dhcp);
    /** Whether the factory's object is of the class this manager keeps. */
    virtual bool xisKeptProxy(XBaseProxy* object);
    /** The Kaltor definition of a model name, or null (logged with the device and model names). */
    XKaltorDeviceDefinition* xfindDefinition(const juce::String& operation, XDeviceID* identity);

    juce::CriticalSection managerLock;
    juce::HashMap<juce::int64, TProxy*> proxyMap { C_mapSlots };
    juce::HashMap<juce::uint32, TProxy*> nameMap { C_mapSlots };
    const juce::String className;

private:
    enum class XNotice
    {
        added,
        updated,
        removed
    };
    void xtell(TProxy* proxy, XNotice notice);
    void xeditListeners(juce::Array<XProxyListener*>& list, XProxyListener* listener, bool add);

    /** Guards the two listener lists. */
    juce::CriticalSection listenerLock;
    juce::Array<XProxyListener*> addedListeners;
    juce::Array<XProxyListener*> removedListeners;

    JUCE_DECLARE_NON_COPYABLE(XDeviceProxyRegistry)
};

/** The registry of the Brivanta and Kaltor families. */
class XDeviceProxyManager : public XDeviceProxyRegistry<XBrivantaDeviceProxy>
{
public:
    using XDeviceProxyRegistry::XDeviceProxyRegistry;
};
