#include "XDeviceProxyManager.h"

#include <juce_events/juce_events.h>

#include "XDSPProxyManager.h"
#include "XDefinitionLibraryManager.h"
#include "XKaltorDeviceDefinition.h"
#include "XLogger.h"

XDeviceProxyManager::XDeviceProxyManager(const char* name) : className(name) {}

XDeviceProxyManager::~XDeviceProxyManager()
{
    {
        const juce::ScopedLock guard(managerLock);
        for (juce::HashMap<juce::int64, XBrivantaDeviceProxy*>::Iterator i(proxyMap); i.next();)
            if (i.getValue() != nullptr)
                i.getValue()->XdeleteWhenIdle();
        proxyMap.clear();
        nameMap.clear();
    }
    const juce::ScopedLock guard(listenerLock);
    addedListeners.clear();
    removedListeners.clear();
}

juce::uint32 XDeviceProxyManager::XhashDeviceName(const juce::String& name)
{
    juce::uint32 hash = 0;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        hash = 31u * hash + (juce::uint32) *p;
    return hash;
}

XBrivantaDeviceProxy* XDeviceProxyManager::XgetDeviceProxy(long long key)
{
    const juce::ScopedLock guard(managerLock);
    return proxyMap[(juce::int64) key];
}

int XDeviceProxyManager::XgetDeviceProxyCount()
{
    const juce::ScopedLock guard(managerLock);
    return proxyMap.size();
}

XBrivantaDeviceProxy* XDeviceProxyManager::xfindAndHold(long long key)
{
    const juce::ScopedLock guard(managerLock);
    auto* proxy = proxyMap[(juce::int64) key];
    if (proxy != nullptr)
        proxy->XholdForCommand();
    return proxy;
}

XBrivantaDeviceProxy* XDeviceProxyManager::xunlinkLocked(long long key)
{
    auto* proxy = proxyMap[(juce::int64) key];
    if (proxy == nullptr)
        return nullptr;
    proxyMap.remove((juce::int64) key);
    nameMap.removeValue(proxy);
    return proxy;
}

bool XDeviceProxyManager::xinsertLocked(long long key, XBrivantaDeviceProxy* proxy,
                                        std::vector<XBrivantaDeviceProxy*>& replaced)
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

void XDeviceProxyManager::xremoveDeviceProxy(long long key)
{
    XBrivantaDeviceProxy* proxy;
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

void XDeviceProxyManager::xretire(XBrivantaDeviceProxy* proxy)
{
    // The value proxies of the device forget its identity before its proxy goes (outside this
    // manager's lock: the value-proxy manager's lock comes first).
    if (auto* values = XDSPProxyManager::C_Singleton.load())
        values->XclearAllProxyObjectDeviceIDCache((long long) proxy->XgetDeviceKey());
    xtell(proxy, XNotice::removed);
    proxy->XdeleteWhenIdle();
}

void XDeviceProxyManager::xtellAdded(XBrivantaDeviceProxy* proxy, bool isNew)
{
    xtell(proxy, isNew ? XNotice::added : XNotice::updated);
}

void XDeviceProxyManager::xtell(XBrivantaDeviceProxy* proxy, XNotice notice)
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

void XDeviceProxyManager::xeditListeners(juce::Array<XProxyListener*>& list, XProxyListener* listener, bool add)
{
    const juce::ScopedLock guard(listenerLock);
    if (add)
        list.addIfNotAlreadyThere(listener);
    else
        list.removeFirstMatchingValue(listener);
}

XKaltorDeviceDefinition* XDeviceProxyManager::xfindDefinition(const juce::String& operation, XDeviceID* identity)
{
    auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(
        XDefinitionLibraryManager::C_Singleton.XgetDefinition(identity->modelName));
    if (definition == nullptr)
        XLogger::Xlog(XLOG_ERROR, className + "::" + operation
                                      + ": Unknown device model proxy object NOT created! Device Name=\""
                                      + identity->name + "\" device Model \"" + identity->modelName + "\"");
    return definition;
}

bool XDeviceProxyManager::xisKeptProxy(XBaseProxy* object)
{
    return dynamic_cast<XBrivantaDeviceProxy*>(object) != nullptr;
}

XBrivantaDeviceProxy* XDeviceProxyManager::xcreateProxyLocked(long long key, XDeviceID* identity,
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
    auto* kept = static_cast<XBrivantaDeviceProxy*>(proxy);
    kept->XsetDeviceDefinitionCache(definition);
    return kept;
}
