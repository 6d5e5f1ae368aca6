/*
 * Turns reported device proxies into physical devices held in a map by device key, and pairs Dante
 * modules with their hosts in whichever order the two appear. An added proxy goes through
 * xcreateDevice and xaddDevice, or to xaddDanteProxy, which attaches the module, parks it in a
 * pending map or makes a device of it; hosts search those maps when added and again when updated.
 * New devices are announced through an action message the registry sends to itself, while updates
 * and removals are told directly on the calling thread. Handled changes set writeWanted, and one
 * queued message then writes the device list.
 */
#include "model/device/XPhysicalDeviceManager.h"
#include <mutex>
#include <vector>
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XDanteDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XBrivantaPanelDeviceProxy.h"
#include "proxy/XBrivantaSMDeviceProxy.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XDalmiranteDeviceProxyManager.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "proxy/XDanteDeviceProxy.h"
#include "proxy/XIP232DeviceProxy.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XQVLBrynaDeviceProxy.h"

XPhysicalDeviceManager* XPhysicalDeviceManager::C_Singleton = nullptr;
std::atomic<bool> XPhysicalDeviceManager::C_writeMessageQueued { false };
const juce::String XPhysicalDeviceManager::C_deviceListFileName("Devices.xml");
// Compared with the record's productType by exact, case-sensitive match in xaddDanteProxy; a type
// missing here leaves the decision to the module's name.
const juce::StringArray XPhysicalDeviceManager::C_danteModuleProductTypes { "Kaltor Module", "QVL2 Module", "Lumet Device",
                                                                            "Morva Device",
                                                                            "Linux Dante Embedded Platform" };

namespace
{
// Guards the C_Singleton pointer alone, not the registry's contents. It is not recursive, so code
// that runs while it is held must not call XgetInstance.
std::mutex singletonLock;
const char* const C_addPrefix = "XPhysicalDeviceManager::XproxyAddedHandler: ";

/** The text hash the pending maps are keyed by. */
juce::int64 xtextKey(const juce::String& text) { return text.toUpperCase().hashCode64(); }

// Upper case on both sides lets the look-ups compare MAC texts with a plain, case-sensitive ==.
juce::String xmacText(const XMacAddress& mac) { return XUtility::XconvertMacAddressToString(mac.data()).toUpperCase(); }

/** The proxy class that decides a device's class, tested derived-first. */
struct DeviceKind
{
    std::function<bool(XDeviceProxy*)> matches;
    DormekObjectID objectID;
    const char* kind; // null: no definition check
    // True when a pending Dante module may belong to a device of this kind, so that adding one
    // searches the pending maps.
    bool host;
};

// Builds a test that also accepts classes derived from P, which is why the order of the table
// using it matters.
template <class P>
std::function<bool(XDeviceProxy*)> xis()
{
    return [](XDeviceProxy* p) { return dynamic_cast<P*>(p) != nullptr; };
}

// A proxy of neither family counts as having no definition, so a table row whose kind is not null
// refuses it.
bool xhasDefinition(XDeviceProxy* proxy)
{
    if (auto* family = dynamic_cast<XBrivantaDeviceProxy*>(proxy))
        return family->XgetDeviceDefinitionCache() != nullptr;
    if (auto* dalmirante = dynamic_cast<XDalmiranteDeviceProxy*>(proxy))
        return dalmirante->XgetDeviceDefinitionCache() != nullptr;
    return false;
}
} // namespace

// The constructor runs under the lock, so two threads asking at once get the same registry.
XPhysicalDeviceManager* XPhysicalDeviceManager::XgetInstance()
{
    std::lock_guard<std::mutex> guard(singletonLock);
    if (C_Singleton == nullptr)
        C_Singleton = new XPhysicalDeviceManager();
    return C_Singleton;
}

// Takes the pointer out under the lock but does the slow work after releasing it: listeners called
// during the deletion may then ask for the lock without a deadlock.
void XPhysicalDeviceManager::XdeleteInstance()
{
    XPhysicalDeviceManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> guard(singletonLock);
        std::swap(manager, C_Singleton);
    }
    // Unfollowed while the registry is still whole, so that no source calls a handler of a
    // half-destroyed object.
    if (manager != nullptr)
        manager->XfollowProxySources(false);
    delete manager;
}

namespace
{
template <class M>
void xfollow(M* source, XProxyListener* listener, bool follow)
{
    if (source == nullptr)
        return;
    if (follow)
    {
        source->XaddProxyAddedListener(listener);
        source->XaddProxyRemovedListener(listener);
    }
    else
    {
        source->XremoveProxyAddedListener(listener);
        source->XremoveProxyRemovedListener(listener);
    }
}
} // namespace

void XPhysicalDeviceManager::XfollowProxySources(bool follow)
{
    // A repeated call with the same value changes nothing, so XdeleteInstance may pass false to a
    // registry that never followed the sources.
    if (follow == followingSources)
        return;
    followingSources = follow;
    xfollow(XBrivantaDeviceProxyManager::XgetInstance(), this, follow);
    xfollow(XKaltorDeviceProxyManager::XgetInstance(), this, follow);
    xfollow(XDalmiranteDeviceProxyManager::XgetInstance(), this, follow);
}

// The registry listens to its own broadcasts: a message sent from a proxy source's thread comes
// back in actionListenerCallback on the message thread.
XPhysicalDeviceManager::XPhysicalDeviceManager() { addActionListener(this); }

XPhysicalDeviceManager::~XPhysicalDeviceManager()
{
    // A change still waiting for its write is written while the devices are whole.
    XflushDeviceList();
    {
        const juce::ScopedLock sl(deviceMapLock);
        for (auto& [key, device] : deviceMap)
        {
            // The proxies belong to others and outlive the registry's devices, so they must drop
            // their pointer to it before it goes. The device itself is owned here and deleted.
            if (device->proxy != nullptr)
                device->proxy->removeActionListener(this);
            if (device->danteAuxProxy != nullptr)
                device->danteAuxProxy->removeActionListener(this);
            delete device;
        }
        deviceMap.clear();
        // Holds pointers to devices just deleted above, so it is emptied under the same lock.
        newDevices.clear();
    }
    {
        const juce::ScopedLock sl(macMapLock);
        // Pending modules hang on no device, so the loop over the devices did not reach them. They
        // are only unregistered, not deleted.
        for (auto* pending : { &pendingDanteByName, &pendingDanteByMac })
        {
            for (auto& [key, module] : *pending)
                module->removeActionListener(this);
            pending->clear();
        }
    }
    removeActionListener(this);
    deviceListListeners.clear();
    deviceRemovedListeners.clear();
}

// ------------------------------------------------------------------------------------------ adding

XPhysicalDevice* XPhysicalDeviceManager::xcreateDevice(XDeviceProxy* proxy, bool& isHost)
{
    // Built on the first call and searched from the top, the first match winning. An
    // XIP232DeviceProxy, for example, stops at the first row, where the null kind skips the
    // definition check and isHost becomes false. A row for a derived class placed below its base
    // would not be reached.
    static const DeviceKind kinds[] = {
        { xis<XIP232DeviceProxy>(), XIP232PhysicalDevice::C_objectID, nullptr, false },
        { xis<XBrivantaDSPDeviceProxy>(), XBrivantaDSPPhysicalDevice::C_objectID, "Brivanta DSP", true },
        { xis<XBrivantaMiniDeviceProxy>(), XBrivantaMiniPhysicalDevice::C_objectID, "Brivanta Mini", false },
        { xis<XBrivantaDadazDeviceProxy>(), XBrivantaDadazPhysicalDevice::C_objectID, "Brivanta Dozad", false },
        { xis<XBrivantaPCDeviceProxy>(), XBrivantaPCPhysicalDevice::C_objectID, "Brivanta PC", false },
        { xis<XBrivantaSMDeviceProxy>(), XBrivantaSMPhysicalDevice::C_objectID, "Brivanta Site Master", false },
        { xis<XKaltorQVLIODeviceProxy>(), XKaltorQVLIOPhysicalDevice::C_objectID, "Kaltor QVL_IO", true },
        { xis<XKaltorDSPDeviceProxy>(), XKaltorDSPPhysicalDevice::C_objectID, "Kaltor DSP", true },
        { xis<XKaltorControlDeviceProxy>(), XKaltorControlPhysicalDevice::C_objectID, "Kaltor Control", false },
        { xis<XPokanaDeviceProxy>(), XPokanaPhysicalDevice::C_objectID, "Pokana", false },
        { xis<XQVLBrynaDeviceProxy>(), XQVLBrynaPhysicalDevice::C_objectID, "QVL Bryna", false },
        { xis<XPlavoDeviceProxy>(), XPlavoPhysicalDevice::C_objectID, "Plavo", false },
        { xis<XDalmiranteDSPDeviceProxy>(), XDalmiranteDSPPhysicalDevice::C_objectID, "Dalmirante DSP", true },
    };
    for (const auto& k : kinds)
    {
        if (!k.matches(proxy))
            continue;
        if (k.objectID == XBrivantaSMPhysicalDevice::C_objectID)
        {
            // Site masters are reached through their own services, never shown as a device here.
            XLogger::Xlog(XLOG_ERROR, juce::String(C_addPrefix) + "Brivanta Site Master Device is not supported. Abort Adding Device!");
            return nullptr;
        }
        if (k.kind != nullptr && !xhasDefinition(proxy))
        {
            XLogger::Xlog(XLOG_ERROR, juce::String(C_addPrefix) + k.kind + " Device Definition is null. Abort Adding Device!");
            return nullptr;
        }
        // Set only after the checks have passed; on a refusal the caller's initial false stands.
        isHost = k.host;
        auto* object = XBaseObject::XcreateObject(k.objectID, nullptr, proxy);
        auto* device = dynamic_cast<XPhysicalDevice*>(object);
        // An object of another class cannot be stored as a device, so it is deleted here and the
        // caller sees the same null as for a failed creation.
        if (device == nullptr)
            delete object;
        return device;
    }
    XLogger::Xlog(XLOG_ERROR, juce::String(C_addPrefix) + "Unexpected Proxy Type \"" + juce::String(proxy->objectID)
                                  + "\". Abort Adding Device!");
    return nullptr;
}

// Sends Dante proxies down their own path and makes a device of the others. The file write is
// asked for even when no device came of the proxy; only a null or foreign proxy returns before
// that.
void XPhysicalDeviceManager::XproxyAddedHandler(XBaseProxy* baseProxy)
{
    auto* proxy = dynamic_cast<XDeviceProxy*>(baseProxy);
    if (proxy == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(C_addPrefix) + "Null Device Proxy object to add. Abort Adding Device!");
        return;
    }
    if (auto* dante = dynamic_cast<XDanteDeviceProxy*>(proxy))
        xaddDanteProxy(dante);
    else
    {
        bool isHost = false;
        if (auto* device = xcreateDevice(proxy, isHost))
        {
            // Searched before the device enters the map, so a waiting module is already attached
            // when the device becomes visible to look-ups. The notice to the listeners waits until
            // xaddDevice has accepted the device.
            const bool attached = isHost && xsearchDanteComponentForDormekDevice(proxy, device);
            // The order of the operands matters: with attached first, a device without a waiting
            // module would not be added at all.
            if (xaddDevice(device) && attached)
                xnotify(deviceListListeners, 2, device);
        }
    }
    xwriteIfWanted();
}

// Takes over the device: afterwards it is either in the map or deleted, so on false the caller
// must not touch it again.
bool XPhysicalDeviceManager::xaddDevice(XPhysicalDevice* device)
{
    XDeviceProxy* proxy = device->proxy;
    proxy->addChangeListener(device);
    proxy->addActionListener(device);
    proxy->addActionListener(this);
    const auto key = (juce::int64) proxy->XgetDeviceKey();
    {
        const juce::ScopedLock sl(deviceMapLock);
        const auto found = deviceMap.find(key);
        if (found == deviceMap.end())
        {
            deviceMap[key] = device;
            newDevices.add(device);
            // Delivered later on the message thread. If two devices are added before the first
            // message arrives, that message announces both and the second finds newDevices empty.
            sendActionMessage(XBaseProxy::C_actionText[41]);
            return true;
        }
        if (found->second != device)
            XLogger::Xlog(XLOG_ERROR, "XPhysicalDeviceManager::XaddDevice: try to add in duplicate device");
    }
    delete device; // leaves the proxy in its destructor; the manager still follows the proxy of the kept device
    return false;
}

// Decides by product type first, then by name, between a module built into a host and a
// stand-alone Dante device. Built-in modules are attached at once when the host is known and
// otherwise wait in the map that fits how they were recognised.
void XPhysicalDeviceManager::xaddDanteProxy(XDanteDeviceProxy* proxy)
{
    const juce::String upperName = proxy->XgetDeviceName().toUpperCase();
    const juce::String macText = xmacText(proxy->XgetDeviceMacAddress());
    juce::String productType;
    // Without a Dante record productType stays empty, which matches no listed type, so the name
    // decides.
    if (const auto record = proxy->XcopyDeviceID())
        if (const auto* dante = dynamic_cast<const XDanteDeviceID*>(record.get()))
            productType = dante->productType;

    auto pend = [this, proxy](std::map<juce::int64, XDanteDeviceProxy*>& pending, const juce::String& text) {
        const juce::ScopedLock sl(macMapLock);
        // The proxy is followed only when it was really stored, which keeps the listener
        // registration in step with the map.
        const auto inserted = pending.emplace(xtextKey(text), proxy).second; // an earlier module with the same key stays
        if (inserted)
            proxy->addActionListener(this);
    };

    // A module of a listed type is matched by its own MAC address against the Dante address its
    // host reports.
    if (C_danteModuleProductTypes.contains(productType))
    {
        if (auto* host = XgetDeviceWithDanteMac(macText))
            xattachModule(host, proxy);
        else
            pend(pendingDanteByMac, macText);
    }
    else if (XUtility::XisDormekDanteName(upperName))
    {
        // Here the module's name is compared with the host's own MAC text, so the pairing works
        // when the module is named after that address.
        if (auto* host = XgetDeviceWithMacName(upperName))
            xattachModule(host, proxy);
        else
            pend(pendingDanteByName, upperName);
    }
    else if (auto* object = XBaseObject::XcreateObject(XDantePhysicalDevice::C_objectID, nullptr, proxy))
    {
        if (auto* device = dynamic_cast<XPhysicalDevice*>(object))
            xaddDevice(device);
        else
            delete object;
    }
}

// Used when the host is already in the map; the listeners hear of it as an update of the host, not
// as a new device.
void XPhysicalDeviceManager::xattachModule(XPhysicalDevice* host, XDanteDeviceProxy* module)
{
    host->XsetDanteAuxDeviceProxy(module);
    module->addActionListener(this);
    xnotify(deviceListListeners, 2, host);
}

// Works out the key under which a module for this host would have been parked, then takes that
// module out of the map. It does the reverse of the pending step in xaddDanteProxy, so both must
// build their keys from the same text.
bool XPhysicalDeviceManager::xsearchDanteComponentForDormekDevice(XBaseProxy* baseProxy, XPhysicalDevice* device)
{
    if (device == nullptr)
        return false;
    std::map<juce::int64, XDanteDeviceProxy*>* pending = nullptr;
    juce::int64 key = 0;
    if (dynamic_cast<XKaltorDSPDeviceProxy*>(baseProxy) != nullptr)
    {
        // The host may not know its module's address yet; it then gets another chance when
        // XproxyUpdatedHandler calls this again.
        const auto mac = static_cast<XKaltorDSPDeviceProxy*>(baseProxy)->XgetDeviceDante1MacAddress();
        if (!mac)
            return false;
        key = xtextKey(xmacText(*mac));
        pending = &pendingDanteByMac;
    }
    else if (auto* dalmirante = dynamic_cast<XDalmiranteDSPDeviceProxy*>(baseProxy))
    {
        const auto mac = dalmirante->XgetDeviceDante1MacAddress();
        if (!mac)
            return false;
        key = xtextKey(xmacText(*mac));
        pending = &pendingDanteByMac;
    }
    else if (auto* family = dynamic_cast<XBrivantaDeviceProxy*>(baseProxy))
    {
        // The map is keyed by module name, yet the host's MAC text is looked up, because modules
        // recognised by name carry their host's address as the name.
        key = xtextKey(xmacText(family->XgetDeviceMacAddress()));
        pending = &pendingDanteByName;
    }
    else
        return false;

    XDanteDeviceProxy* module = nullptr;
    {
        // Finding and erasing under one lock hands a module to one host only. The lock is released
        // before the host is touched.
        const juce::ScopedLock sl(macMapLock);
        const auto found = pending->find(key);
        if (found == pending->end())
            return false;
        module = found->second;
        pending->erase(found);
    }
    device->XsetDanteAuxDeviceProxy(module);
    // The module has been followed since it was parked; adding a listener twice has no effect in
    // JUCE.
    module->addActionListener(this);
    return true;
}

// ------------------------------------------------------------------------------------------ removing, updating

void XPhysicalDeviceManager::xforgetDanteModule(XBaseProxy* proxy)
{
    auto* module = dynamic_cast<XDanteDeviceProxy*>(proxy);
    if (module == nullptr)
        return;
    // The hosts are collected under the lock and changed after it, so the setter does not run with
    // the map locked.
    juce::Array<XPhysicalDevice*> hosts;
    {
        const juce::ScopedLock sl(deviceMapLock);
        for (auto& [key, device] : deviceMap)
            if (device->danteAuxProxy == module)
                hosts.add(device);
    }
    for (auto* host : hosts)
        host->XsetDanteAuxDeviceProxy(nullptr);
    const juce::ScopedLock sl(macMapLock);
    // The same module is searched by pointer in both maps, since its name or address may differ
    // from the one it was parked under. erase returns the following entry, which keeps the loop
    // valid.
    for (auto* pending : { &pendingDanteByName, &pendingDanteByMac })
        for (auto it = pending->begin(); it != pending->end();)
            it = it->second == module ? pending->erase(it) : std::next(it);
}

void XPhysicalDeviceManager::XproxyRemovedHandler(XBaseProxy* baseProxy)
{
    if (auto* proxy = dynamic_cast<XDeviceProxy*>(baseProxy))
    {
        // Comes first, while the hosts still exist and before the proxy itself goes.
        xforgetDanteModule(proxy);
        const auto key = (juce::int64) proxy->XgetDeviceKey();
        XPhysicalDevice* device = nullptr;
        {
            const juce::ScopedLock sl(deviceMapLock);
            const auto found = deviceMap.find(key);
            // The key alone is not enough: a second proxy with the same key was refused by
            // xaddDevice, and its removal must not delete the device kept for the first one.
            if (found != deviceMap.end() && found->second->proxy == proxy)
            {
                device = found->second;
                deviceMap.erase(found);
                newDevices.removeAllInstancesOf(device);
            }
        }
        // Out of the map, so no look-up finds it: the listeners are told and the device deleted
        // without the lock (its destructor tells its own status listeners).
        if (device != nullptr)
        {
            xnotify(deviceRemovedListeners, 1, device);
            delete device;
        }
        // Done for proxies without a device too, such as Dante modules and refused duplicates,
        // which were also given this listener.
        proxy->removeActionListener(this);
    }
    xwriteIfWanted();
}

void XPhysicalDeviceManager::XproxyUpdatedHandler(XBaseProxy* baseProxy)
{
    auto* proxy = dynamic_cast<XDeviceProxy*>(baseProxy);
    XPhysicalDevice* device = proxy != nullptr ? XgetDevice((juce::int64) proxy->XgetDeviceKey()) : nullptr;
    if (device == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XPhysicalDeviceManager::XproxyUpdatedHandler: Null Device Proxy object to update. Abort operation!");
        return;
    }
    // An update can bring the Dante address that was unknown when the device was added, so the
    // pending modules are searched again.
    if (xsearchDanteComponentForDormekDevice(proxy, device))
        xnotify(deviceListListeners, 2, device);
    xwriteIfWanted();
}

void XPhysicalDeviceManager::actionListenerCallback(const juce::String& text)
{
    // Indexes into the shared table of action texts: entry 41 is the one xaddDevice sends, the
    // others tested here lead to a file write.
    const auto* table = XBaseProxy::C_actionText;
    if (text == table[8] || text == table[0] || text == table[3] || text == table[10] || text == table[9])
        xwriteIfWanted();
    else if (text == table[41])
    {
        // Taken under the lock, told without it. Devices are deleted only by the proxy handlers,
        // which run under the message-manager lock, so none goes while this message-thread call runs.
        juce::Array<XPhysicalDevice*> added;
        {
            const juce::ScopedLock sl(deviceMapLock);
            // The swap leaves newDevices empty, so a device is announced by one message only.
            added.swapWith(newDevices);
            newDevices.minimiseStorageOverheads();
        }
        for (auto* device : added)
            xnotify(deviceListListeners, 0, device);
    }
}

// The handler number chooses the call: 0 added, 1 removed, any other value updated. Callers must
// not hold deviceMapLock, since listeners may do anything here.
void XPhysicalDeviceManager::xnotify(juce::Array<XPhysicalDeviceListListener*>& list, int handler, XPhysicalDevice* device)
{
    // Listeners may add or remove themselves while being told. With A, B and C registered, C is
    // called first; if it removes A, the check against the live list skips A, and a listener added
    // meanwhile waits for the next notice.
    const juce::Array<XPhysicalDeviceListListener*> snapshot(list);
    for (int i = snapshot.size(); --i >= 0;)
    {
        auto* listener = snapshot.getUnchecked(i);
        if (!list.contains(listener))
            continue;
        if (handler == 0)
            listener->XphysicalDeviceAddedHandler(device);
        else if (handler == 1)
            listener->XphysicalDeviceRemovedHandler(device);
        else
            listener->XphysicalDeviceUpdatedHandler(device);
    }
}

// ------------------------------------------------------------------------------------------ look-ups

XPhysicalDevice* XPhysicalDeviceManager::XgetDevice(juce::int64 key)
{
    // The lock covers only the search. The pointer returned stays valid until the device's proxy
    // is removed or the registry is deleted.
    const juce::ScopedLock sl(deviceMapLock);
    const auto found = deviceMap.find(key);
    return found != deviceMap.end() ? found->second : nullptr;
}

bool XPhysicalDeviceManager::XgetDeviceListForModel(const juce::String& model, juce::Array<juce::int64>& keys)
{
    // Tells whether this call found something; keys already in the array are left there and do not
    // count.
    bool any = false;
    const juce::ScopedLock sl(deviceMapLock);
    for (auto& [key, device] : deviceMap)
        if (device->proxy != nullptr)
            if (const auto record = device->proxy->XcopyDeviceID(); record != nullptr && record->modelName == model)
            {
                keys.add(key);
                any = true;
            }
    return any;
}

void XPhysicalDeviceManager::XgetDeviceKeysWhere(const std::function<bool(XPhysicalDevice&)>& accept,
                                                 juce::Array<juce::int64>& keys)
{
    const juce::ScopedLock sl(deviceMapLock);
    for (auto& [key, device] : deviceMap)
        if (device != nullptr && accept(*device))
            keys.add(key);
}

// Looks only at devices in the map, so the names of attached or pending Dante modules do not make
// a name unavailable.
bool XPhysicalDeviceManager::XcheckAvailableDeviceName(const juce::String& deviceName)
{
    const juce::ScopedLock sl(deviceMapLock);
    for (auto& [key, device] : deviceMap)
        if (device->proxy != nullptr && device->proxy->XgetDeviceName() == deviceName)
            return false;
    return true;
}

XPhysicalDevice* XPhysicalDeviceManager::XgetDeviceWithMacName(const juce::String& text)
{
    // The text must already be in upper case; lower-case letters in it would match no device.
    const juce::ScopedLock sl(deviceMapLock);
    for (auto& [key, device] : deviceMap)
        if (device->proxy != nullptr && xmacText(device->proxy->XgetDeviceMacAddress()) == text)
            return device;
    return nullptr;
}

XPhysicalDevice* XPhysicalDeviceManager::XgetDeviceWithDanteMac(const juce::String& text)
{
    const juce::ScopedLock sl(deviceMapLock);
    for (auto& [key, device] : deviceMap)
    {
        // Stays empty for a proxy of neither family and for a host that reports no address, so
        // such devices are passed over.
        std::optional<XMacAddress> mac;
        if (auto* family = dynamic_cast<XBrivantaDeviceProxy*>(device->proxy))
            mac = family->XgetDeviceDante1MacAddress();
        else if (auto* dalmirante = dynamic_cast<XDalmiranteDeviceProxy*>(device->proxy))
            mac = dalmirante->XgetDeviceDante1MacAddress();
        if (mac && xmacText(*mac) == text)
            return device;
    }
    return nullptr;
}

int XPhysicalDeviceManager::XgetDeviceCount() const
{
    const juce::ScopedLock sl(deviceMapLock);
    return (int) deviceMap.size();
}

int XPhysicalDeviceManager::XgetPendingDanteCount() const
{
    const juce::ScopedLock sl(macMapLock);
    return (int) (pendingDanteByName.size() + pendingDanteByMac.size());
}

// ------------------------------------------------------------------------------------------ device list file

void XPhysicalDeviceManager::xwriteIfWanted()
{
    if (!writeDeviceList)
        return;
    // Set before the queue flag is tested: a message running at this moment either sees the change
    // or has already cleared the flag, so a new one is posted. Three changes in a row post one
    // message, and the second and third only set this flag again.
    writeWanted = true;
    if (!C_writeMessageQueued.exchange(true) && !juce::MessageManager::callAsync(&XPhysicalDeviceManager::xwriteFromQueue))
        C_writeMessageQueued = false; // no message loop (yet): a flush writes it
}

void XPhysicalDeviceManager::xwriteFromQueue()
{
    // Cleared first: a change from now on posts a message of its own, and this write covers what
    // came before it.
    C_writeMessageQueued = false;
    // The message names no registry, because the one that posted it may be gone by now. Deletion
    // happens on the message thread as well, so the pointer read here stays valid during the
    // flush.
    XPhysicalDeviceManager* registry = nullptr;
    {
        std::lock_guard<std::mutex> guard(singletonLock);
        registry = C_Singleton;
    }
    if (registry != nullptr)
        registry->XflushDeviceList();
}

void XPhysicalDeviceManager::XflushDeviceList()
{
    // Cleared before the records are read, so a change arriving during the write sets it again and
    // gets a write of its own.
    if (writeWanted.exchange(false))
        xupdateDeviceListXML();
}

void XPhysicalDeviceManager::xupdateDeviceListXML()
{
    // Copies of the records, taken under the lock; the file is written without it. The passwords
    // stay out of the file: nothing reads it back, so they would lie there for no use.
    std::vector<std::unique_ptr<XDeviceID>> records;
    {
        const juce::ScopedLock sl(deviceMapLock);
        // The map is walked in ascending key order, so the file lists the devices in that order,
        // not in the order they were added.
        for (auto& [key, device] : deviceMap)
            if (device->proxy != nullptr)
                if (auto record = device->proxy->XcopyDeviceID())
                {
                    // Blanked in the copy only; the proxy keeps its passwords for its connection.
                    if (auto* brivanta = dynamic_cast<XBrivantaDeviceID*>(record.get()))
                        brivanta->localPassword = brivanta->devicePassword = {};
                    if (auto* kaltor = dynamic_cast<XKaltorDeviceID*>(record.get()))
                        kaltor->localPassword = kaltor->password = {};
                    records.push_back(std::move(record));
                }
    }
    // Only into the application folder: without one (the settings not set up) the name alone would
    // lead to the file system's root.
    const juce::String folder = XSystemSetting::C_Singleton.applicationFolder;
    if (folder.isEmpty() || !juce::File::isAbsolutePath(folder))
    {
        XLogger::Xlog(XLOG_ERROR, "XPhysicalDeviceManager->xupdateDeviceListXML: No application folder for the device list");
        return;
    }
    const juce::File target = juce::File(folder).getChildFile(C_deviceListFileName);
    const bool saved = XXMLUtility::XsafeSave(
        target,
        [&records](juce::FileOutputStream* stream) {
            // Each step reports its failure by returning false at once, so nothing more is written
            // after the first error.
            if (!XXMLUtility::XwriteXMLHeader(stream, DORMEK_XML_SETTINGS) || !XXMLUtility::XappendText(stream, "\n<DEVICES>"))
                return false;
            for (auto& record : records)
                if (!record->XupdateDeviceIDXML(stream))
                    return false;
            return XXMLUtility::XappendText(stream, "\n</DEVICES>") && XXMLUtility::XwriteXMLFooter(stream);
        },
        true);
    if (!saved)
        XLogger::Xlog(XLOG_ERROR, "XPhysicalDeviceManager->xupdateDeviceListXML: Cannot open device list file");
}
