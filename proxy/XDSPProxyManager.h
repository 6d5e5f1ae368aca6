#pragma once
// The registry of all value proxies: hands out the one proxy of a parameter of a device (creating
// it of the right kind on the first request), routes every value a network service, a device
// proxy or a Lua driver reports to that parameter's proxy, keeps the Kaltor subscriptions of shown
// pages per device, deletes proxies nobody holds on the next network tick, and runs the periodic
// reads. A singleton created on first use; the main component deletes it at quit.
// Threads: the message thread (holders, the tick), service and event-stream threads (reported
// values), pooled workers and Lua driver threads. One recursive lock guards the per-device maps;
// it is held only while the maps are read or changed: no proxy is created, initialised or given a
// value, no device-proxy manager is asked and nothing is sent while it is held.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include <juce_core/juce_core.h>

#include "core/DormekValueDataType.h"
#include "net/X3rdPartyDSPServiceListener.h"
#include "net/XBrivantaServiceListener.h"
#include "proxy/XDSPDormekProxy.h"
#include "proxy/XDSPProxy.h"
#include "net/XDalmiranteServiceListener.h"
#include "net/XGenericDSPServiceListener.h"
#include "net/XKaltorServiceListener.h"
#include "proxy/XLuaDeviceDriverListener.h"
#include "proxy/XOwedWriteWatch.h"
#include "net/XNetworkTimerManager.h"

class XDSPParameterID;
class XDSPDormekParameterID;
class XDSPGenericParameterID;
class XDSP3rdPartyParameterID;
class XDSPGenericProxy;
class XDSPProxySubscriptionSender;

class XDSPProxyManager : public XKaltorDSPServiceListener,
                         public XBrivantaDSPServiceListener,
                         public XDalmiranteDSPServiceListener,
                         public X3rdPartyDSPServiceListener,
                         public XGenericDSPServiceListener,
                         public XLuaDeviceDriverListener,
                         public XDSPDormekProxyListener,
                         public XNetworkTimerListener
{
public:
    /** Empty maps; periodic reads off, countdown DSP_3RD_PARTY_PERIODIC_READ x 1000 ms (5000 when
        the setting is 0 or less). Registers with nothing (see XattachToNetwork). */
    XDSPProxyManager();
    /** Leaves the network (when attached), waits for the unsubscription sender, then deletes every
        proxy (after its last pooled command) and every per-device entry. */
    ~XDSPProxyManager() override;

    /** The one manager, created under C_createLock when missing. */
    static XDSPProxyManager* XgetInstance();
    /** Deletes the manager; the next XgetInstance creates a new one. Message thread, at quit,
        after the processor pool was deleted. */
    static void XdeleteInstance();

    // ------------------------------------------------------------------ finding proxies
    /** The proxy of the identity on the device, created on the first request; null for an
        identity of an unknown kind. Two threads asking at once get the same proxy (the one
        entered first; the other is discarded). Any thread. */
    XDSPProxy* XgetDSPProxyObject(long long deviceKey, XDSPParameterID* id);
    /** The same, with the use count already raised under the lock for the caller, so that no
        cleanup pass can delete it before the caller holds it. For holders off the message thread. */
    XDSPProxy* XholdDSPProxyObject(long long deviceKey, XDSPParameterID* id);
    /** The same, held for a short use off the message thread (XBaseProxy::XholdForCommand): a
        cleanup pass meanwhile deletes it only after XreleaseAfterCommand. Null as above. */
    XDSPProxy* XholdDSPProxyForRead(long long deviceKey, XDSPParameterID* id);
    /** True when the device's proxy map or alias map holds the identity's proxy key; creates nothing. */
    bool XhasDSPProxy(long long deviceKey, XDSPParameterID* id);
    /** A value text read from a device: the identity's proxy (created when missing, device key from
        the identity) gets it (converted by the proxy's kind). */
    void XupdateDSPProxyValueFromNetwork(XDSPParameterID* id, juce::String& value);
    /** A value text for a target text of a device: proxy key = 64-bit hash of the target; no
        creation. */
    void XupdateDSPProxyValueFromNetwork(long long deviceKey, juce::String& target, juce::String& value);
    /** Appends the identity of every held proxy of the device that needs periodic queries. The
        identities stay owned by their proxies; the caller must hold the proxies' device while it uses
        them (as the DSP device proxies do while their values are read). */
    void XgetAllDSPProxyParametersForDevice(long long deviceKey,
                                            juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0>& ids);
    /** Online flag of every proxy of the device. */
    void XupdateDSPProxyOnlineStatus(long long deviceKey, bool online);
    /** Clears the device identity cache of every proxy of the device (device-proxy managers, before
        they delete or replace a device proxy). */
    void XclearAllProxyObjectDeviceIDCache(long long deviceKey);
    /** Number of proxies of the device (0 when unknown), and of all devices. */
    int XgetDSPProxyCount(long long deviceKey);
    int XgetDSPProxyCount();
    bool XhasDevice(long long deviceKey);
    /** The keys of the devices that have value proxies, taken under the manager's lock. */
    std::vector<long long> XgetDeviceKeys();
    /** Copies of the subscribed control strings of the device, in order. */
    juce::StringArray XgetSubscriptionList(long long deviceKey);

    // ------------------------------------------------------------------ start-up and reload (main component)
    /** Adds the manager to the DSP listener lists of the Kaltor, Brivanta, Dalmirante, 3rd-party and
        generic services and to the network tick, turns periodic reads off, sets the countdown from
        DSP_3RD_PARTY_PERIODIC_READ and builds the control-logic value types. The Lua driver runtime
        adds the manager as its XLuaDeviceDriverListener when it starts. Message thread. */
    void XattachToNetwork();
    /** Removes the manager from every list XattachToNetwork added it to. */
    void XdetachFromNetwork();
    /** Empties and builds again the table of control-logic value types: for every definition of
        the control-logic library, then of the DSP module library, for every parameter of it, key =
        64-bit hash of definition name + parameter number in decimal, value = its data type; a key
        met twice is logged. Turns periodic reads off and sets the countdown. Message thread. */
    void XconstructParamDataTypeCache();
    /** The control-logic value type of a module definition's parameter; X_VALUE_TYPE_INT when none. */
    DormekValueDataType XgetParamDataType(const juce::String& moduleDefinitionName, int parameterID);
    static juce::int64 XparamDataTypeKey(const juce::String& moduleDefinitionName, int parameterID);
    /** Enters one value type (tests and the table builder). */
    void XsetParamDataType(juce::int64 key, DormekValueDataType type);
    /** XreInitializeGenericProtocolDescription on every generic proxy, under the lock (after the
        generic definitions were reloaded with the panel file). */
    void XreInitializeGenericProxies();

    /** The periodic-read switch and its countdown (ms). */
    void XsetPeriodicReadEnabled(bool enabled);
    bool XisPeriodicReadEnabled() const { return periodicReadEnabled.load(); }
    int XgetPeriodicReadCountdown() const { return periodicReadCountdown.load(); }
    static int XperiodicReadSeconds();

    // ------------------------------------------------------------------ XKaltorDSPServiceListener
    void XDSPKaltorDataUpdated(long long deviceKey, long long proxyKey, juce::String& value) override;
    /** The device was heard after its reads asked for it (XOwedWriteWatch::XnoteDeviceAnswers). */
    void XDSPKaltorDeviceAnswered(long long deviceKey) override;
    /** Fills the list with copies of the device's subscribed control strings, owned by the manager
        in a store of the calling thread, kept until that thread's next request. Prefer
        XObtainStartupSubscriptionTexts, which gives plain copies. */
    void XObtainStartupSubscriptionList(long long deviceKey, juce::Array<juce::String*>& targets) override;
    /** Copies of the device's subscribed control strings, taken under the lock. */
    void XObtainStartupSubscriptionTexts(long long deviceKey, juce::StringArray& targets) override;

    // ------------------------------------------------------------------ XBrivantaDSPServiceListener
    void XDSPBrivantaDataUpdated(juce::uint64 deviceKey, XDSPDormekParameterID* id, int value) override;
    void XDSPQueryInterestedInDevice(juce::uint64 deviceKey, bool& interested) override;

    // ------------------------------------------------------------------ the other services
    void XDSPDalmiranteDataUpdated(long long deviceKey, juce::String& target, juce::String& value) override;
    void XDSP3rdPartyDataUpdated(XDSP3rdPartyParameterID* id, juce::MemoryBlock& reply) override;
    void XDSPGenericDataUpdated(XDSPGenericParameterID* id, juce::var& value, bool create) override;

    // ------------------------------------------------------------------ XLuaDeviceDriverListener
    void XLuaDeviceDriverDataUpdated(XDSPGenericParameterID* id, juce::var& value, bool create,
                                     XDSPProxy*& proxy) override;
    void XLuaDeviceDriverDataGetState(XDSPGenericParameterID* id, juce::var& value) override;
    void XLuaDeviceDriverConsoleLogUpdated(juce::String& text) override;

    // ------------------------------------------------------------------ XDSPDormekProxyListener
    /** Keeps the address of the control string in the device's subscription list (message thread). */
    void XDSPSubscriptionStateChangedHandler(unsigned long long deviceKey, juce::String& controlString,
                                             bool subscribed) override;

    // ------------------------------------------------------------------ XNetworkTimerListener
    /** The cleanup pass (when asked for), the retry of owed writes (while some proxy owes one), the
        look at reads that wait (while some do) and the periodic reads (when on). Message thread. */
    void XtimerCallback() override;
    /** The cleanup pass alone; number of proxies deleted. */
    int XcleanupUnheldProxies();
    /** One look at each device that is owed writes (the tick, while some proxy owes one): one
        owed write of the device is sent unless some of its owed writes go already; once one
        reaches the device, the others go (XOwedWriteWatch). Number of writes started. */
    int XretryOwedWrites();
    /** The watch of the device's owed writes; null for a device without proxies. */
    std::shared_ptr<XOwedWriteWatch> XgetOwedWriteWatch(long long deviceKey);
    /** Hands one "Subscribe" or "Unsubscribe" of the targets on the device's update connection to
        the sender thread (copies of the device's identity and of the texts). Any thread. */
    void XqueueSubscriptionMessage(std::shared_ptr<XDeviceID> device, const juce::StringArray& targets,
                                   bool subscribe);
    /** Waits until the messages handed to the sender so far have gone out (tests, quit). */
    bool XwaitForUnsubscriptions(int timeoutMilliseconds);

    /** A reported value text as the proxy takes it: by value data type for a Dormek proxy, else
        the integer of its leading decimal number (0 when none). */
    static juce::var XconvertReportedText(XDSPProxy& proxy, const juce::String& text);

    /** How a proxy found or created is handed out. */
    enum XHoldKind
    {
        C_holdNone = 0,     ///< as it is (message-thread holders raise the use count themselves)
        C_holdUse = 1,      ///< use count raised under the lock
        C_holdTransient = 2 ///< XholdForCommand taken under the lock, for a short use
    };

    static constexpr DormekObjectID C_dormekProxyObjectID = 310001;
    static constexpr DormekObjectID C_3rdPartyProxyObjectID = 310002;
    static constexpr DormekObjectID C_genericProxyObjectID = 310003;
    static constexpr DormekObjectID C_dalmiranteProxyObjectID = 310004;
    static constexpr DormekObjectID C_dalmiranteLocalProxyObjectID = 310005;

    static std::atomic<XDSPProxyManager*> C_Singleton;
    static juce::CriticalSection C_createLock;
    static constexpr int C_mapSlots = 101;
    static constexpr int C_defaultPeriodicReadMilliseconds = 5000;

    /** The per-device entries, always made and removed together. */
    struct XDeviceProxies
    {
        /** Owned proxies by proxy key. */
        juce::HashMap<juce::int64, XDSPProxy*> proxies { C_mapSlots };
        /** Addresses of the control strings of subscribed proxies (inside their identities). */
        juce::Array<juce::String*> subscriptions;
        /** Dalmirante local proxies again under the hash of their alias text (not owned). */
        juce::HashMap<juce::int64, XDSPProxy*> aliases { C_mapSlots };
        /** What the device's proxies owe it while it cannot be reached (shared with them). */
        std::shared_ptr<XOwedWriteWatch> owedWrites;
    };

protected:
    /** Finds or creates, handing the proxy out as hold says. */
    XDSPProxy* xgetOrCreate(long long deviceKey, XDSPParameterID* id, XHoldKind hold);
    /** Under the lock: the device's entries, created when missing (created set then). */
    XDeviceProxies* xdeviceLocked(long long deviceKey, bool& created);
    XDeviceProxies* xfindDeviceLocked(long long deviceKey);
    /** Under the lock: the proxy under key in the device's proxy map, then its alias map. */
    XDSPProxy* xfindProxyLocked(long long deviceKey, juce::int64 proxyKey, bool withAliases);
    /** A new, initialised proxy of the identity's kind (no lock held); null for an unknown kind. */
    XDSPProxy* xcreateProxy(long long deviceKey, XDSPParameterID* id);
    /** Enters a new proxy unless another thread entered one under the key first: the proxy in the
        map is returned, held as asked (the loser is deleted). */
    XDSPProxy* xenterProxy(long long deviceKey, juce::int64 proxyKey, XDSPProxy* created, XDSPParameterID* id,
                           XHoldKind hold);
    /** The value, online (when asked), has-value. */
    void xapplyReportedValue(XDSPProxy* proxy, const juce::var& value, bool setOnline);
    /** Under the lock, the existing proxy under the key held transiently; null when none. */
    XDSPProxy* xholdExisting(long long deviceKey, juce::int64 proxyKey, bool withAliases);
    /** The generic road of XDSPGenericDataUpdated and XLuaDeviceDriverDataUpdated. */
    XDSPProxy* xupdateGeneric(XDSPGenericParameterID* id, const juce::var& value, bool create, XHoldKind hold);
    /** Calls call on every proxy of the device, outside the lock, each held meanwhile. */
    void xforEachProxyOfDevice(long long deviceKey, const std::function<void(XDSPProxy&)>& call);
    /** The tick's look at the checks whose reads the devices leave unanswered
        (XDSPProxy::XendOverdueCheck). */
    void xendOverdueChecks();
    /** The periodic reads of one tick. */
    void xrunPeriodicReads();
    /** The device's proxies that owe it a write, online ones only unless withOffline, each held
        (XholdForCommand). */
    juce::Array<XDSPProxy*> xholdOwed(long long deviceKey, bool withOffline);

    // The Dalmirante kinds, in XDSPProxyManagerDalmirante.cpp beside the Dalmirante value proxies: their
    // proxies and alias entries.
    /** A new Dalmirante value proxy for a Dalmirante identity (handled set), else nothing. */
    XDSPProxy* xcreateDalmiranteProxy(long long deviceKey, XDSPParameterID* id, bool& handled);
    /** Under the lock: enters a Dalmirante local proxy under its alias hash. */
    void xenterDalmiranteAliasLocked(XDeviceProxies& device, XDSPProxy* proxy, XDSPParameterID* id);

    /** Guards devices, the lists and maps inside it, and the value types. */
    juce::CriticalSection managerLock;
    juce::HashMap<juce::int64, XDeviceProxies*> devices { C_mapSlots };
    juce::HashMap<juce::int64, int> paramDataTypes { C_mapSlots };
    std::atomic<bool> periodicReadEnabled { false };
    std::atomic<int> periodicReadCountdown { C_defaultPeriodicReadMilliseconds };
    std::atomic<bool> attached { false };

    /** Sends (un)subscription messages off the message thread and outside the lock. */
    std::unique_ptr<XDSPProxySubscriptionSender> subscriptionSender;
    void xcreateSubscriptionSender();
    /** Stops the sender (queued messages not yet sent are dropped) and deletes it. */
    void xdestroySubscriptionSender();

private:
    JUCE_DECLARE_NON_COPYABLE(XDSPProxyManager)
};

/** The name the other parts of the system use for the value-proxy manager. */
using XValueProxyManager = XDSPProxyManager;
