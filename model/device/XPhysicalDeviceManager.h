#pragma once
// The registry of the physical devices: one per device proxy that a proxy source reports, created
// with the class that matches the proxy, deleted when the proxy goes. A Dante module's proxy
// becomes no device of its own: it is attached to its Dormek host device, and kept pending until
// the host is known. The device list file "Devices.xml" in the application folder follows the
// changes (safe saving, readable by its owner alone, without the device passwords): a burst of
// changes is written once, on the message thread, when the burst has passed. One message at most
// waits in the toolkit's queue for that write, whatever the number of changes, flushes and
// registries: the toolkit cannot take back a posted message, so none is posted while one waits.
//
// Threads: the proxy sources call the three proxy handlers on their own threads while holding the
// message-manager lock; the action texts arrive on the message thread. deviceMapLock guards
// deviceMap and newDevices, macMapLock the pending maps; the two are never held together.

#include <atomic>
#include <functional>
#include <map>
#include <juce_events/juce_events.h>
#include "proxy/XBaseProxy.h"

class XPhysicalDevice;
class XDanteDeviceProxy;
class XDeviceProxy;

/** Told of the registry's devices; every handler has an empty default. */
class XPhysicalDeviceListListener
{
public:
    virtual ~XPhysicalDeviceListListener() = default;
    virtual void XphysicalDeviceAddedHandler(XPhysicalDevice*) {}
    virtual void XphysicalDeviceRemovedHandler(XPhysicalDevice*) {}
    virtual void XphysicalDeviceUpdatedHandler(XPhysicalDevice*) {}
};

class XPhysicalDeviceManager : public XProxyListener,
                               public juce::ActionListener,
                               public juce::ActionBroadcaster
{
public:
    /** The one registry, made on first use. */
    static XPhysicalDeviceManager* XgetInstance();
    /** Deletes the registry and every device it holds (application quit, tests); it stops
        following the proxy sources first. Message thread. */
    static void XdeleteInstance();

    /** Follows (or stops following) every source of device proxies: the Brivanta, Kaltor and
        Dalmirante device-proxy managers report each proxy they add and, before deleting it, each
        they remove. The design side calls it once its network services run; a panel that runs one
        loaded design has no registry. Dante and IP-to-serial proxies are handed in by whoever
        creates them. Message thread. */
    void XfollowProxySources(bool follow);

    /** Deletes every physical device and clears the maps. */
    ~XPhysicalDeviceManager() override;

    void XproxyAddedHandler(XBaseProxy* proxy) override;
    /** The device of the proxy is deleted; a Dante module is first detached from its host and
        dropped from the pending maps, so no host keeps a deleted module. */
    void XproxyRemovedHandler(XBaseProxy* proxy) override;
    void XproxyUpdatedHandler(XBaseProxy* proxy) override;
    /** Identity changes of the followed proxies rewrite the file; "P" tells the list listeners of
        the devices added since the last one. */
    void actionListenerCallback(const juce::String& text) override;

    XPhysicalDevice* XgetDevice(juce::int64 key);
    /** Appends the key of every device whose record has exactly this model name. */
    bool XgetDeviceListForModel(const juce::String& model, juce::Array<juce::int64>& keys);
    /** Appends the key of every device that accept takes, in the registry's own order, while the
        device map is locked (accept must not call into the registry). */
    void XgetDeviceKeysWhere(const std::function<bool(XPhysicalDevice&)>& accept, juce::Array<juce::int64>& keys);
    /** false when a device's record has exactly this name (letter case counts). */
    bool XcheckAvailableDeviceName(const juce::String& deviceName);
    /** The device whose own MAC address, as upper-case dashed text, is text. */
    XPhysicalDevice* XgetDeviceWithMacName(const juce::String& text);
    /** The family or Dalmirante device whose Dante module MAC, as upper-case dashed text, is text. */
    XPhysicalDevice* XgetDeviceWithDanteMac(const juce::String& text);
    /** Attaches a pending Dante module to a newly known host; true when one was attached. */
    bool xsearchDanteComponentForDormekDevice(XBaseProxy* proxy, XPhysicalDevice* device);
    /** Rewrites "Devices.xml". */
    void xupdateDeviceListXML();
    /** Writes the device list now when a change is waiting for its write; the message posted for
        that write, if one waits, then finds nothing to do. Message thread, or a thread holding
        the message-manager lock. */
    void XflushDeviceList();

    void XaddDeviceListListener(XPhysicalDeviceListListener* listener) { deviceListListeners.addIfNotAlreadyThere(listener); }
    void XremoveDeviceListListener(XPhysicalDeviceListListener* listener) { deviceListListeners.removeFirstMatchingValue(listener); }
    void XaddDeviceRemovedListener(XPhysicalDeviceListListener* listener) { deviceRemovedListeners.addIfNotAlreadyThere(listener); }
    void XremoveDeviceRemovedListener(XPhysicalDeviceListListener* listener) { deviceRemovedListeners.removeFirstMatchingValue(listener); }

    /** The number of devices held, and of Dante modules pending. */
    int XgetDeviceCount() const;
    int XgetPendingDanteCount() const;

    static const juce::String C_deviceListFileName; // "Devices.xml"
    /** Product types of the Dante modules built into Dormek devices. */
    static const juce::StringArray C_danteModuleProductTypes;

    /** When true every handler ends by asking for the file to be written. */
    bool writeDeviceList = true;

private:
    XPhysicalDeviceManager();

    /** Creates the device of a family proxy; null (logged) when the class is unknown or the
        model's definition is missing. isHost tells whether pending modules are searched. */
    XPhysicalDevice* xcreateDevice(XDeviceProxy* proxy, bool& isHost);
    /** Registers the device with its proxy and stores it under its key; false (device deleted)
        for a known key. */
    bool xaddDevice(XPhysicalDevice* device);
    void xaddDanteProxy(XDanteDeviceProxy* proxy);
    void xattachModule(XPhysicalDevice* host, XDanteDeviceProxy* module);
    void xforgetDanteModule(XBaseProxy* proxy);
    void xnotify(juce::Array<XPhysicalDeviceListListener*>& list, int handler, XPhysicalDevice* device);
    /** Asks for the file to be written once the current burst of changes has passed: posts the
        write message unless one already waits. */
    void xwriteIfWanted();
    /** The write message's work: the registry of the moment writes what waits. Message thread. */
    static void xwriteFromQueue();

    /** Whether the proxy sources report to this registry. Message thread. */
    bool followingSources = false;
    juce::CriticalSection deviceMapLock;
    juce::CriticalSection macMapLock;
    juce::Array<XPhysicalDeviceListListener*> deviceListListeners;
    juce::Array<XPhysicalDeviceListListener*> deviceRemovedListeners;
    std::map<juce::int64, XPhysicalDevice*> deviceMap;
    std::map<juce::int64, XDanteDeviceProxy*> pendingDanteByName;
    std::map<juce::int64, XDanteDeviceProxy*> pendingDanteByMac;
    juce::Array<XPhysicalDevice*> newDevices;
    /** A change waits for its write (set on the proxy sources' threads too). */
    std::atomic<bool> writeWanted { false };

    static XPhysicalDeviceManager* C_Singleton;
    /** The write message waits in the toolkit's queue. */
    static std::atomic<bool> C_writeMessageQueued;

    JUCE_DECLARE_NON_COPYABLE(XPhysicalDeviceManager)
};
