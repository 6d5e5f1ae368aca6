#include "proxy/XDeviceProxyManager.h"

#include <juce_events/juce_events.h>

#include "proxy/XDSPProxyManager.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XKaltorDeviceDefinition.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

template <class TProxy>
XDeviceProxyRegistry<TProxy>::XDeviceProxyRegistry(const char* name) : className(name)
{
}

template <class TProxy>
XDeviceProxyRegistry<TProxy>::~XDeviceProxyRegistry()
{
    {
        const juce::ScopedLock guard(managerLock);
        for (typename juce::HashMap<juce::int64, TProxy*>::Iterator i(proxyMap); i.next();)
            if (i.getValue() != nullptr)
                i.getValue()->XdeleteWhenIdle();
        proxyMap.clear();
        nameMap.clear();
    }
    const juce::ScopedLock guard(listenerLock);
    addedListeners.clear();
    removedListeners.clear();
}

template <class TProxy>
juce::uint32 XDeviceProxyRegistry<TProxy>::XhashDeviceName(const juce::String& name)
{
    juce::uint32 hash = 0;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        hash = 31u * hash + (juce::uint32) *p;
    return hash;
}

template <class TProxy>
TProxy* XDeviceProxyRegistry<TProxy>::XgetDeviceProxy(long long key)
{
    const juce::ScopedLock guard(managerLock);
    return proxyMap[(juce::int64) key];
}

template <class TProxy>
int XDeviceProxyRegistry<TProxy>::XgetDeviceProxyCount()
{
    const juce::ScopedLock guard(managerLock);
    return proxyMap.size();
}

template <class TProxy>
std::vector<TProxy*> XDeviceProxyRegistry<TProxy>::XholdDeviceProxies(const std::function<bool(TProxy*)>& keep)
{
    std::vector<TProxy*> held;
    const juce::ScopedLock guard(managerLock);
    for (typename juce::HashMap<juce::int64, TProxy*>::Iterator entry(proxyMap); entry.next();)
        if (auto* proxy = entry.getValue(); proxy != nullptr && keep(proxy))
        {
            proxy->XholdForCommand();
            held.push_back(proxy);
        }
    return held;
}

template <class TProxy>
TProxy* XDeviceProxyRegistry<TProxy>::xfindAndHold(long long key)
{
    const juce::ScopedLock guard(managerLock);
    auto* proxy = proxyMap[(juce::int64) key];
    if (proxy != nullptr)
        proxy->XholdForCommand();
    return proxy;
}

template <class TProxy>
TProxy* XDeviceProxyRegistry<TProxy>::xunlinkLocked(long long key)
{
    auto* proxy = proxyMap[(juce::int64) key];
    if (proxy == nullptr)
        return nullptr;
    proxyMap.remove((juce::int64) key);
    nameMap.removeValue(proxy);
    return proxy;
}

template <class TProxy>
bool XDeviceProxyRegistry<TProxy>::xinsertLocked(long long key, TProxy* proxy,
                                        std::vector<TProxy*>& replaced)
{
    const juce::String name = proxy->XgetDeviceName();
    bool isNew = false;
    if (key >= 0)
    {
        auto* previous = proxyMap[(juce::int64) key];
        if (previous != nullptr && previous != proxy)
        {
            XLogger::Xlog(XLOG_ERROR, className + "::xaddDeviceProxy: try to add in duplicate device ID \""
                                          + juce::String(key) + "\" device Name \"" + name + "\"");
            xunlinkLocked(key);
            replaced.push_back(previous);
        }
        isNew = previous != proxy;
        proxyMap.set((juce::int64) key, proxy);
    }
    if (name.isNotEmpty())
    {
        const auto hash = XhashDeviceName(name);
        auto* previous = nameMap[hash];
        if (previous != nullptr && previous != proxy)
            XLogger::Xlog(XLOG_ERROR, className + "::xaddDeviceProxy: try to add in duplicate device Name"
                                          + juce::String(className.startsWith("XKaltor") ? " for ID" : "") + " \""
                                          + juce::String(key) + "\" device Name \"" + name + "\"");
        nameMap.set(hash, proxy);
    }
    return isNew;
}

template <class TProxy>
void XDeviceProxyRegistry<TProxy>::xremoveDeviceProxy(long long key)
{
    TProxy* proxy;
    {
        const juce::ScopedLock guard(managerLock);
        proxy = xunlinkLocked(key);
    }
    if (proxy == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, className + "::xremoveDeviceProxy: Cannot find "
                                      + (className.startsWith("XKaltor") ? "Kaltor" : "Brivanta")
                                      + " Device Proxy to delete");
        return;
    }
    xretire(proxy);
}

template <class TProxy>
void XDeviceProxyRegistry<TProxy>::xretire(TProxy* proxy)
{
    // The value proxies of the device forget its identity before its proxy goes (outside this
    // manager's lock: the value-proxy manager's lock comes first).
    if (auto* values = XDSPProxyManager::C_Singleton.load())
        values->XclearAllProxyObjectDeviceIDCache((long long) proxy->XgetDeviceKey());
    xtell(proxy, XNotice::removed);
    proxy->XdeleteWhenIdle();
}

template <class TProxy>
void XDeviceProxyRegistry<TProxy>::xtellAdded(TProxy* proxy, bool isNew)
{
    xtell(proxy, isNew ? XNotice::added : XNotice::updated);
}

template <class TProxy>
void XDeviceProxyRegistry<TProxy>::xtell(TProxy* proxy, XNotice notice)
{
    juce::Array<XProxyListener*> listeners;
    {
        const juce::ScopedLock guard(listenerLock);
        listeners = notice == XNotice::removed ? removedListeners : addedListeners;
    }
    if (listeners.isEmpty())
        return;
    // The proxy is held until the listeners have seen it, so a removal cannot delete it before.
    proxy->XholdForCommand();
    auto call = [this, proxy, notice] {
        for (int i = 0;; ++i)
        {
            XProxyListener* listener = nullptr;
            {
                const juce::ScopedLock guard(listenerLock);
                auto& list = notice == XNotice::removed ? removedListeners : addedListeners;
                // last one first; a listener that removed itself (or another) is skipped.
                const int index = list.size() - 1 - i;
                if (index < 0)
                    break;
                listener = list[index];
            }
            if (notice == XNotice::added)
                listener->XproxyAddedHandler(proxy);
            else if (notice == XNotice::updated)
                listener->XproxyUpdatedHandler(proxy);
            else
                listener->XproxyRemovedHandler(proxy);
        }
        proxy->XreleaseAfterCommand();
    };
    if (juce::MessageManager::existsAndIsCurrentThread())
        call();
    else if (!juce::MessageManager::callAsync(call))
        proxy->XreleaseAfterCommand();
}

template <class TProxy>
void XDeviceProxyRegistry<TProxy>::xeditListeners(juce::Array<XProxyListener*>& list, XProxyListener* listener, bool add)
{
    const juce::ScopedLock guard(listenerLock);
    if (add)
        list.addIfNotAlreadyThere(listener);
    else
        list.removeFirstMatchingValue(listener);
}

template <class TProxy>
XKaltorDeviceDefinition* XDeviceProxyRegistry<TProxy>::xfindDefinition(const juce::String& operation, XDeviceID* identity)
{
    auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(
        XDefinitionLibraryManager::C_Singleton.XgetDefinition(identity->modelName));
    if (definition == nullptr)
        XLogger::Xlog(XLOG_ERROR, className + "::" + operation
                                      + ": Unknown device model proxy object NOT created! Device Name=\""
                                      + identity->name + "\" device Model \"" + identity->modelName + "\"");
    return definition;
}

template <class TProxy>
bool XDeviceProxyRegistry<TProxy>::xisKeptProxy(XBaseProxy* object)
{
    return dynamic_cast<TProxy*>(object) != nullptr;
}

template <class TProxy>
TProxy* XDeviceProxyRegistry<TProxy>::xcreateProxyLocked(long long key, XDeviceID* identity,
                                                              XKaltorDeviceDefinition* definition,
                                                              std::unique_ptr<XDeviceID> copy)
{
    if (key < 0)
    {
        XLogger::Xlog(XLOG_ERROR, className + "::XDeviceInfoReceived: Invalid device ID \"" + juce::String(key)
                                      + "\" device Name \"" + identity->name + "\" proxy object NOT created!");
        return nullptr;
    }
    const int objectID = definition->deviceModelDefinition != nullptr ? definition->deviceModelDefinition->proxyID : 0;
    auto* object = XBaseObject::XcreateObject((DormekObjectID) objectID, nullptr, copy.get());
    if (object == nullptr)
        return nullptr; // the copy is discarded
    copy.release(); // a device proxy owns its identity from construction on
    auto* proxy = dynamic_cast<XBaseProxy*>(object);
    if (proxy == nullptr || !xisKeptProxy(proxy))
    {
        XLogger::Xlog(XLOG_ERROR, className + "::XDeviceInfoReceived: Proxy object " + juce::String(objectID)
                                      + " of device Model \"" + identity->modelName + "\" is not a device proxy of this family");
        if (proxy != nullptr)
            proxy->XdeleteWhenIdle();
        else
            delete object;
        return nullptr;
    }
    auto* kept = static_cast<TProxy*>(proxy);
    kept->XsetDeviceDefinitionCache(definition);
    return kept;
}

template <class TProxy>
TProxy* XDeviceProxyRegistry<TProxy>::xfindOrCreateHeld(
    long long key, XDeviceID* record,
    const std::function<std::unique_ptr<XDeviceID>(XKaltorDeviceDefinition*)>& makeCopy, bool& isNew,
    bool& updating)
{
    std::vector<TProxy*> retired;
    TProxy* proxy = nullptr;
    isNew = updating = false;
    {
        const juce::ScopedLock guard(managerLock);
        if (auto* existing = proxyMap[(juce::int64) key])
        {
            if (existing->XisProxyOnline() || existing->XcopyDeviceID()->modelName == record->modelName)
            {
                proxy = existing;
                updating = true;
            }
            else
            {
                // An offline proxy whose model changed: told and deleted after the lock is released.
                retired.push_back(xunlinkLocked(key));
            }
        }
        if (proxy == nullptr)
        {
            if (auto* definition = xfindDefinition("XDeviceInfoReceived", record))
            {
                proxy = xcreateProxyLocked(key, record, definition, makeCopy(definition));
                if (proxy != nullptr)
                    isNew = xinsertLocked(key, proxy, retired);
            }
        }
        if (proxy != nullptr)
            proxy->XholdForCommand();
    }
    for (auto* old : retired)
        xretire(old);
    return proxy;
}

template <class TProxy>
void XDeviceProxyRegistry<TProxy>::xfillHeartBeatRecord(XDeviceID& record, unsigned long long key,
                                                        const juce::String& model, const juce::String& ip,
                                                        const juce::String& gateway, const juce::String& mask, bool dhcp)
{
    record.deviceID = key;
    record.modelName = model;
    for (int i = 0; i < 6; ++i)
        record.mac[i] = (unsigned char) (key >> (8 * (5 - i)));
    unsigned char bytes[4];
    if (XUtility::XconvertStringToIPAddress(ip, bytes))
        record.XsetDeviceIP(bytes);
    if (XUtility::XconvertStringToIPAddress(gateway, bytes))
        std::memcpy(record.gateway, bytes, 4);
    if (XUtility::XconvertStringToIPAddress(mask, bytes))
        record.XsetDeviceSubnetMask(bytes); // also the broadcast address: IP OR NOT mask
    record.dhcp = dhcp ? 1 : 0;
}

template class XDeviceProxyRegistry<XBrivantaDeviceProxy>;
template class XDeviceProxyRegistry<XDalmiranteDeviceProxy>;
