// The value-proxy manager: finding and creating value proxies, and routing reported values to
// them. Subscriptions, cleanup and periodic reads are in XDSPProxyManagerSubscriptions.cpp.
#include "proxy/XDSPProxyManager.h"

#include "net/X3rdPartyService.h"
#include "net/XBrivantaService.h"
#include "net/XDalmiranteService.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDSPModuleDefinition.h"
#include "net/XGenericDSPService.h"
#include "net/XKaltorService.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "proxy/XDSP3rdPartyProxy.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "proxy/XDSPGenericProxy.h"
#include "proxy/XDSPProxySubscriptionSender.h"
#include "core/XLogger.h"
#include "core/XSettingTime.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"

std::atomic<XDSPProxyManager*> XDSPProxyManager::C_Singleton { nullptr };
juce::CriticalSection XDSPProxyManager::C_createLock;

XDSPProxyManager::XDSPProxyManager()
{
    xcreateSubscriptionSender();
    periodicReadCountdown = XperiodicReadSeconds() * 1000;
}

XDSPProxyManager::~XDSPProxyManager()
{
    XdetachFromNetwork();
    // Queued (un)subscriptions go out before the proxies' texts are gone (the jobs hold copies).
    xdestroySubscriptionSender();
    juce::Array<XDeviceProxies*> entries;
    {
        const juce::ScopedLock sl(managerLock);
        for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator device(devices); device.next();)
            entries.add(device.getValue());
        devices.clear();
    }
    // No owed write is started any more, and none looks for this manager's proxies.
    for (auto* entry : entries)
        entry->owedWrites->Xclose();
    for (auto* entry : entries)
    {
        for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator proxy(entry->proxies); proxy.next();)
            proxy.getValue()->XdeleteWhenIdle();
        delete entry; // alias maps do not own their proxies
    }
}

XDSPProxyManager* XDSPProxyManager::XgetInstance()
{
    if (auto* manager = C_Singleton.load())
        return manager;
    const juce::ScopedLock sl(C_createLock);
    if (C_Singleton.load() == nullptr)
        C_Singleton = new XDSPProxyManager();
    return C_Singleton.load();
}

void XDSPProxyManager::XdeleteInstance()
{
    XDSPProxyManager* manager = nullptr;
    {
        const juce::ScopedLock sl(C_createLock);
        manager = C_Singleton.exchange(nullptr);
    }
    delete manager;
}

// DSP_3RD_PARTY_PERIODIC_READ through the bounded reader of setting times, so that the callers'
// seconds x 1000 always fits an int; a setting beyond that is logged once.
int XDSPProxyManager::XperiodicReadSeconds()
{
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    const int seconds = XSystemSetting::C_Singleton.dsp3rdPartyPeriodicRead;
    if (seconds <= 0)
        return C_defaultPeriodicReadMilliseconds / 1000;
    bool clamped = false;
    const int milliseconds = XSettingTime::XclampedMilliseconds(seconds, clamped);
    static std::atomic<bool> clampLogged { false };
    if (clamped && !clampLogged.exchange(true))
        XLogger::Xlog(XLOG_ERROR, "XDSPProxyManager::XperiodicReadSeconds: DSP_3RD_PARTY_PERIODIC_READ of "
                                      + juce::String(seconds) + " s is out of range; "
                                      + juce::String(milliseconds / 1000) + " s is used");
    return milliseconds / 1000;
}

// ------------------------------------------------------------------------------ maps

XDSPProxyManager::XDeviceProxies* XDSPProxyManager::xfindDeviceLocked(long long deviceKey)
{
    return devices.contains(deviceKey) ? devices[deviceKey] : nullptr;
}

XDSPProxyManager::XDeviceProxies* XDSPProxyManager::xdeviceLocked(long long deviceKey, bool& created)
{
    created = false;
    if (auto* device = xfindDeviceLocked(deviceKey))
        return device;
    auto* device = new XDeviceProxies();
    device->owedWrites = std::make_shared<XOwedWriteWatch>(deviceKey, [this, deviceKey](bool withOffline) {
        return xholdOwed(deviceKey, withOffline);
    });
    devices.set(deviceKey, device);
    created = true;
    return device;
}

XDSPProxy* XDSPProxyManager::xfindProxyLocked(long long deviceKey, juce::int64 proxyKey, bool withAliases)
{
    auto* device = xfindDeviceLocked(deviceKey);
    if (device == nullptr)
        return nullptr;
    if (device->proxies.contains(proxyKey))
        return device->proxies[proxyKey];
    if (withAliases && device->aliases.contains(proxyKey))
        return device->aliases[proxyKey];
    return nullptr;
}

namespace
{
bool isBrivantaParameter(XDSPParameterID* id)
{
    auto* dormek = dynamic_cast<XDSPDormekParameterID*>(id);
    return dormek != nullptr && dormek->dspType == DORMEK_DSP_TYPE_BRIVANTA;
}

void takeHold(XDSPProxy* proxy, XDSPProxyManager::XHoldKind hold)
{
    if (proxy == nullptr)
        return;
    if (hold == XDSPProxyManager::C_holdUse)
        proxy->XincreaseUseCount();
    else if (hold == XDSPProxyManager::C_holdTransient)
        proxy->XholdForCommand();
}
} // namespace

// ------------------------------------------------------------------------------ find or create

XDSPProxy* XDSPProxyManager::XgetDSPProxyObject(long long deviceKey, XDSPParameterID* id)
{
    return xgetOrCreate(deviceKey, id, C_holdNone);
}

XDSPProxy* XDSPProxyManager::XholdDSPProxyObject(long long deviceKey, XDSPParameterID* id)
{
    return xgetOrCreate(deviceKey, id, C_holdUse);
}

XDSPProxy* XDSPProxyManager::XholdDSPProxyForRead(long long deviceKey, XDSPParameterID* id)
{
    return xgetOrCreate(deviceKey, id, C_holdTransient);
}

XDSPProxy* XDSPProxyManager::xgetOrCreate(long long deviceKey, XDSPParameterID* id, XHoldKind hold)
{
    if (id == nullptr)
        return nullptr;
    const juce::int64 proxyKey = id->XgenerateProxyKey();
    {
        const juce::ScopedLock sl(managerLock);
        bool created = false;
        xdeviceLocked(deviceKey, created);
        if (created)
        {
            if (isBrivantaParameter(id))
                XBrivantaService::C_Singleton.XaddInterestedDSPBroadcastDeviceID(deviceKey);
        }
        else if (auto* found = xfindProxyLocked(deviceKey, proxyKey, true))
        {
            takeHold(found, hold);
            return found;
        }
    }
    // Created and initialised without the lock: initialisation asks the device-proxy managers.
    auto* proxy = xcreateProxy(deviceKey, id);
    if (proxy == nullptr)
        return nullptr;
    proxy->XinitializeDSPProxyObject(id);
    return xenterProxy(deviceKey, proxyKey, proxy, id, hold);
}

XDSPProxy* XDSPProxyManager::xcreateProxy(long long deviceKey, XDSPParameterID* id)
{
    XDSPProxy* proxy = nullptr;
    if (dynamic_cast<XDSPDormekParameterID*>(id) != nullptr)
    {
        proxy = new XDSPDormekProxy();
        proxy->objectID = C_dormekProxyObjectID;
        proxy->XobjectInitialize();
        proxy->XsetProxyOnlineStatus(XDSPDormekProxy::XisDeviceOnline(deviceKey));
        return proxy;
    }
    bool handled = false;
    proxy = xcreateDalmiranteProxy(deviceKey, id, handled);
    if (handled)
        return proxy;
    if (dynamic_cast<XDSP3rdPartyParameterID*>(id) != nullptr)
        proxy = dynamic_cast<XDSPProxy*>(XBaseObject::XcreateObject(C_3rdPartyProxyObjectID, nullptr, nullptr));
    else if (dynamic_cast<XDSPGenericParameterID*>(id) != nullptr)
        proxy = dynamic_cast<XDSPProxy*>(XBaseObject::XcreateObject(C_genericProxyObjectID, nullptr, nullptr));
    else
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPProxyManager->XgetDSPProxyObject: Unexpected parameter ID type");
        return nullptr;
    }
    if (proxy != nullptr)
        proxy->XsetProxyOnlineStatus(true);
    return proxy;
}

XDSPProxy* XDSPProxyManager::xenterProxy(long long deviceKey, juce::int64 proxyKey, XDSPProxy* created,
                                         XDSPParameterID* id, XHoldKind hold)
{
    XDSPProxy* entered = nullptr;
    std::shared_ptr<XOwedWriteWatch> watch;
    {
        const juce::ScopedLock sl(managerLock);
        bool madeDevice = false;
        auto* device = xdeviceLocked(deviceKey, madeDevice); // a cleanup may have removed it meanwhile
        watch = device->owedWrites;
        if (madeDevice && isBrivantaParameter(id))
            XBrivantaService::C_Singleton.XaddInterestedDSPBroadcastDeviceID(deviceKey);
        if (device->proxies.contains(proxyKey))
        {
            // Another thread entered this parameter first: its proxy is the one.
            entered = device->proxies[proxyKey];
        }
        else
        {
            device->proxies.set(proxyKey, created);
            entered = created;
            xenterDalmiranteAliasLocked(*device, created, id);
        }
        takeHold(entered, hold);
    }
    if (entered != created)
    {
        delete created; // never handed out, no command ever ran on it
        return entered;
    }
    created->XsetOwedWriteWatch(std::move(watch)); // outside the lock: it takes the value lock
    auto* dormek = dynamic_cast<XDSPDormekProxy*>(created);
    if (dormek != nullptr && dormek->XisSubscribable())
        dormek->XaddSubscriptionListener(this);
    return created;
}

bool XDSPProxyManager::XhasDSPProxy(long long deviceKey, XDSPParameterID* id)
{
    if (id == nullptr)
        return false;
    const juce::int64 proxyKey = id->XgenerateProxyKey();
    const juce::ScopedLock sl(managerLock);
    return xfindProxyLocked(deviceKey, proxyKey, true) != nullptr;
}

XDSPProxy* XDSPProxyManager::xholdExisting(long long deviceKey, juce::int64 proxyKey, bool withAliases)
{
    const juce::ScopedLock sl(managerLock);
    auto* proxy = xfindProxyLocked(deviceKey, proxyKey, withAliases);
    takeHold(proxy, C_holdTransient);
    return proxy;
}

int XDSPProxyManager::XgetDSPProxyCount(long long deviceKey)
{
    const juce::ScopedLock sl(managerLock);
    auto* device = xfindDeviceLocked(deviceKey);
    return device != nullptr ? device->proxies.size() : 0;
}

std::vector<long long> XDSPProxyManager::XgetDeviceKeys()
{
    const juce::ScopedLock sl(managerLock);
    std::vector<long long> keys;
    for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator device(devices); device.next();)
        if (device.getValue()->proxies.size() > 0)
            keys.push_back((long long) device.getKey());
    return keys;
}

int XDSPProxyManager::XgetDSPProxyCount()
{
    const juce::ScopedLock sl(managerLock);
    int count = 0;
    for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator device(devices); device.next();)
        count += device.getValue()->proxies.size();
    return count;
}

bool XDSPProxyManager::XhasDevice(long long deviceKey)
{
    const juce::ScopedLock sl(managerLock);
    return xfindDeviceLocked(deviceKey) != nullptr;
}

void XDSPProxyManager::XgetAllDSPProxyParametersForDevice(
    long long deviceKey, juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0>& ids)
{
    const juce::ScopedLock sl(managerLock);
    auto* device = xfindDeviceLocked(deviceKey);
    if (device == nullptr)
        return;
    for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator entry(device->proxies); entry.next();)
    {
        auto* proxy = entry.getValue();
        auto* id = proxy->XgetParameterID();
        if (proxy->XgetUseCount() > 0 && id != nullptr && id->XneedPeriodicQueryFromNetwork())
            ids.add(id);
    }
}

void XDSPProxyManager::xforEachProxyOfDevice(long long deviceKey, const std::function<void(XDSPProxy&)>& call)
{
    // Held while called outside the lock: a cleanup pass meanwhile deletes them only afterwards.
    juce::Array<XDSPProxy*> held;
    {
        const juce::ScopedLock sl(managerLock);
        if (auto* device = xfindDeviceLocked(deviceKey))
            for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator entry(device->proxies); entry.next();)
            {
                entry.getValue()->XholdForCommand();
                held.add(entry.getValue());
            }
    }
    for (auto* proxy : held)
    {
        call(*proxy);
        proxy->XreleaseAfterCommand();
    }
}

void XDSPProxyManager::XupdateDSPProxyOnlineStatus(long long deviceKey, bool online)
{
    xforEachProxyOfDevice(deviceKey, [online](XDSPProxy& proxy) { proxy.XsetProxyOnlineStatus(online); });
}

void XDSPProxyManager::XclearAllProxyObjectDeviceIDCache(long long deviceKey)
{
    xforEachProxyOfDevice(deviceKey, [](XDSPProxy& proxy) { proxy.XclearDeviceIDCache(); });
}

// ------------------------------------------------------------------------------ reported values

juce::var XDSPProxyManager::XconvertReportedText(XDSPProxy& proxy, const juce::String& text)
{
    if (auto* dormek = dynamic_cast<XDSPDormekProxy*>(&proxy))
    {
        juce::var value;
        XUtility::XconvertStringToVarDataValue(value, dormek->XgetValueDataType(), text);
        return value;
    }
    return (int) XDSPParameterID::XreadDecimal(text);
}

void XDSPProxyManager::xapplyReportedValue(XDSPProxy* proxy, const juce::var& value, bool setOnline)
{
    juce::var copy(value);
    proxy->XupdateUIObject(copy);
    if (setOnline)
        proxy->XsetProxyOnlineStatus(true);
    proxy->XmarkHasValue();
}

void XDSPProxyManager::XupdateDSPProxyValueFromNetwork(XDSPParameterID* id, juce::String& value)
{
    if (id == nullptr)
        return;
    auto* proxy = xgetOrCreate((long long) id->XgetDevicePhysicalID(), id, C_holdTransient);
    if (proxy == nullptr)
        return;
    xapplyReportedValue(proxy, XconvertReportedText(*proxy, value), true);
    proxy->XreleaseAfterCommand();
}

void XDSPProxyManager::XupdateDSPProxyValueFromNetwork(long long deviceKey, juce::String& target,
                                                       juce::String& value)
{
    auto* proxy = xholdExisting(deviceKey, target.hashCode64(), false);
    if (proxy == nullptr)
        return;
    xapplyReportedValue(proxy, XconvertReportedText(*proxy, value), true);
    proxy->XreleaseAfterCommand();
}

void XDSPProxyManager::XDSPKaltorDataUpdated(long long deviceKey, long long proxyKey, juce::String& value)
{
    auto* proxy = xholdExisting(deviceKey, proxyKey, false);
    if (proxy == nullptr)
        return;
    xapplyReportedValue(proxy, XconvertReportedText(*proxy, value), true);
    proxy->XreleaseAfterCommand();
}

void XDSPProxyManager::XDSPDalmiranteDataUpdated(long long deviceKey, juce::String& target, juce::String& value)
{
    XupdateDSPProxyValueFromNetwork(deviceKey, target, value);
}

void XDSPProxyManager::XDSPBrivantaDataUpdated(juce::uint64 deviceKey, XDSPDormekParameterID* id, int value)
{
    if (id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPProxyManager->XDSPBrivantaDataUpdated: Parameter ID not valid");
        return;
    }
    auto* proxy = xholdExisting((long long) deviceKey, id->XgenerateProxyKey(), false);
    if (proxy == nullptr)
        return;
    xapplyReportedValue(proxy, value, true);
    proxy->XreleaseAfterCommand();
}

void XDSPProxyManager::XDSPQueryInterestedInDevice(juce::uint64 deviceKey, bool& interested)
{
    const juce::ScopedLock sl(managerLock);
    auto* device = xfindDeviceLocked((long long) deviceKey);
    interested = device != nullptr && device->proxies.size() > 0;
}

void XDSPProxyManager::XDSP3rdPartyDataUpdated(XDSP3rdPartyParameterID* id, juce::MemoryBlock&)
{
    if (id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSPProxyManager->XDSP3rdPartyDataUpdated: 3rd Parameter Parameter ID not valid");
        return;
    }
    // The 3rd-party proxy applies its values itself; only the has-value flag is set here.
    auto* proxy = xholdExisting((long long) id->XgetDevicePhysicalID(), id->XgenerateProxyKey(), false);
    if (proxy == nullptr)
        return;
    proxy->XmarkHasValue();
    proxy->XreleaseAfterCommand();
}

XDSPProxy* XDSPProxyManager::xupdateGeneric(XDSPGenericParameterID* id, const juce::var& value, bool create,
                                            XHoldKind hold)
{
    const auto deviceKey = (long long) id->XgetDevicePhysicalID();
    const juce::int64 proxyKey = id->XgenerateProxyKey();
    XDSPProxy* proxy = nullptr;
    {
        const juce::ScopedLock sl(managerLock);
        proxy = xfindProxyLocked(deviceKey, proxyKey, false);
        if (proxy != nullptr)
        {
            proxy->XholdForCommand();
            takeHold(proxy, hold);
        }
    }
    if (proxy != nullptr)
    {
        juce::var copy(value);
        proxy->XupdateUIObject(copy);
        proxy->XmarkHasValue(); // the online flag is not touched
        proxy->XreleaseAfterCommand();
        return proxy;
    }
    if (!create)
        return nullptr;
    // A generic proxy for the reported value: online, initialised, entered, then given the value.
    auto* created = new XDSPGenericProxy();
    created->objectID = C_genericProxyObjectID;
    created->XobjectInitialize();
    created->XsetProxyOnlineStatus(true);
    created->XinitializeDSPProxyObject(id);
    proxy = xenterProxy(deviceKey, proxyKey, created, id, C_holdTransient);
    takeHold(proxy, hold);
    juce::var copy(value);
    proxy->XupdateUIObject(copy);
    proxy->XmarkHasValue();
    proxy->XreleaseAfterCommand();
    return proxy;
}

void XDSPProxyManager::XDSPGenericDataUpdated(XDSPGenericParameterID* id, juce::var& value, bool create)
{
    if (id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPProxyManager->XDSPGenericDataUpdated: Generic Parameter Parameter ID not valid");
        return;
    }
    xupdateGeneric(id, value, create, C_holdNone);
}

void XDSPProxyManager::XLuaDeviceDriverDataUpdated(XDSPGenericParameterID* id, juce::var& value, bool create,
                                                   XDSPProxy*& proxy)
{
    proxy = nullptr;
    if (id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPProxyManager->XLuaDeviceDriverDataUpdated: Generic Parameter Parameter ID not valid");
        return;
    }
    // Handed out held once for the driver, which lets go when it ends.
    proxy = xupdateGeneric(id, value, create, C_holdUse);
}

void XDSPProxyManager::XLuaDeviceDriverDataGetState(XDSPGenericParameterID* id, juce::var& value)
{
    if (id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR,
                      "XDSPProxyManager->XLuaDeviceDriverDataGetState: Generic Parameter Parameter ID not valid");
        return;
    }
    auto* proxy = xholdExisting((long long) id->XgetDevicePhysicalID(), id->XgenerateProxyKey(), false);
    if (proxy != nullptr && proxy->XhasValue())
        value = proxy->XgetCachedValue();
    else
        value = juce::String();
    if (proxy != nullptr)
        proxy->XreleaseAfterCommand();
}

void XDSPProxyManager::XLuaDeviceDriverConsoleLogUpdated(juce::String&)
{
}

// ------------------------------------------------------------------------------ start-up

void XDSPProxyManager::XattachToNetwork()
{
    XKaltorService::XgetInstance()->XaddDSPServiceListener(this);
    XBrivantaService::C_Singleton.XaddDSPServiceListener(this);
    XDalmiranteService::XgetInstance()->XaddDSPServiceListener(this);
    X3rdPartyService::XgetInstance()->XaddListener(this);
    XGenericDSPService::XgetInstance()->XaddListener(this);
    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XaddTimerListener(this);
    attached = true;
    XconstructParamDataTypeCache();
}

void XDSPProxyManager::XdetachFromNetwork()
{
    if (!attached.exchange(false))
        return;
    XNetworkTimerManager::XremoveFromExistingTick(this);
    XKaltorService::XgetInstance()->XremoveDSPServiceListener(this);
    XBrivantaService::C_Singleton.XremoveDSPServiceListener(this);
    XDalmiranteService::XgetInstance()->XremoveDSPServiceListener(this);
    X3rdPartyService::XgetInstance()->XremoveListener(this);
    XGenericDSPService::XgetInstance()->XremoveListener(this);
}

juce::int64 XDSPProxyManager::XparamDataTypeKey(const juce::String& moduleDefinitionName, int parameterID)
{
    return (moduleDefinitionName + juce::String(parameterID)).hashCode64();
}

DormekValueDataType XDSPProxyManager::XgetParamDataType(const juce::String& moduleDefinitionName, int parameterID)
{
    const auto key = XparamDataTypeKey(moduleDefinitionName, parameterID);
    const juce::ScopedLock sl(managerLock);
    return paramDataTypes.contains(key) ? (DormekValueDataType) paramDataTypes[key] : X_VALUE_TYPE_INT;
}

void XDSPProxyManager::XsetParamDataType(juce::int64 key, DormekValueDataType type)
{
    const juce::ScopedLock sl(managerLock);
    paramDataTypes.set(key, (int) type);
}

void XDSPProxyManager::XconstructParamDataTypeCache()
{
    periodicReadEnabled = false;
    periodicReadCountdown = XperiodicReadSeconds() * 1000;
    auto& libraries = XDefinitionLibraryManager::C_Singleton;
    juce::HashMap<juce::int64, int> table { C_mapSlots };
    for (auto* library : { (XObjectDefinitionLibrary*) &libraries.ctlLibrary,
                           (XObjectDefinitionLibrary*) &libraries.dspLibrary })
    {
        for (auto definitionID : library->XgetDefinitionIDList())
        {
            auto* module = dynamic_cast<XDSPModuleDefinition*>(library->XgetDefinition(definitionID));
            if (module == nullptr)
                continue;
            for (juce::HashMap<int, XParameterDefinition*>::Iterator parameter(module->parameters); parameter.next();)
            {
                if (parameter.getValue() == nullptr)
                    continue;
                const auto key = XparamDataTypeKey(module->name, parameter.getKey());
                if (table.contains(key))
                    XLogger::Xlog(XLOG_ERROR, "XDSPProxyManager->XconstructParamDataTypeCache: duplicate parameter ID "
                                                  + module->name + " : " + juce::String(parameter.getKey()));
                table.set(key, (int) parameter.getValue()->valueType);
            }
        }
    }
    const juce::ScopedLock sl(managerLock);
    paramDataTypes.swapWith(table);
}

void XDSPProxyManager::XreInitializeGenericProxies()
{
    const juce::ScopedLock sl(managerLock);
    for (juce::HashMap<juce::int64, XDeviceProxies*>::Iterator device(devices); device.next();)
        for (juce::HashMap<juce::int64, XDSPProxy*>::Iterator entry(device.getValue()->proxies); entry.next();)
            if (auto* generic = dynamic_cast<XDSPGenericProxy*>(entry.getValue()))
                generic->XreInitializeGenericProtocolDescription();
}

void XDSPProxyManager::XsetPeriodicReadEnabled(bool enabled)
{
    periodicReadEnabled = enabled;
}
