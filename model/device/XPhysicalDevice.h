#pragma once
// A device on the network as the design side sees it: it wraps one device proxy (not owned) and
// keeps the lists of the device models and screens that follow it. Owned by the physical-device
// registry. Message thread only; no locks (listener lists change on the message thread only).

#include <juce_core/juce_core.h>
#include "model/component/XNamedComponent.h"
#include "model/device/XPhysicalDeviceStatusListener.h"

class XDeviceProxy;
class XDanteDeviceProxy;

class XPhysicalDevice : public XNamedComponent
{
public:
    /** Object ID of this class in the factory's table. */
    static constexpr DormekObjectID C_objectID = 320000;
    static const juce::String C_deviceDefaultImageName; // "device_default_png"
    static const juce::String C_3rdPartyVendorName;     // "Unknown"

    /** With a proxy: follows its change and action messages and takes its online flag. */
    explicit XPhysicalDevice(XDeviceProxy* deviceProxy);
    /** Tells every status listener (last added first) that the device goes, then leaves the
        proxies. */
    ~XPhysicalDevice() override;

    /** Physical devices are never copied: one log line, nothing changes. */
    void XobjectClone(XBaseObject* target, bool deep) override;

    /** Each list takes a listener once; removing takes it out. */
    void XaddStatusListener(XPhysicalDeviceStatusListener* listener);
    void XremoveStatusListener(XPhysicalDeviceStatusListener* listener);
    void XaddDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener);
    void XremoveDanteStatusListener(XPhysicalDanteDeviceStatusListener* listener);
    void XaddDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener);
    void XremoveDanteDetailListener(XPhysicalDanteDeviceStatusListener* listener);

    /** Whether device models bound to it also follow its Dante events. */
    virtual bool XhasDanteSide() const { return danteAuxProxy != nullptr; }

    const juce::Array<XPhysicalDeviceStatusListener*>& XgetStatusListeners() const { return statusListeners; }

    XDeviceProxy* proxy = nullptr;
    XDanteDeviceProxy* danteAuxProxy = nullptr;
    bool onlineStatus = false;
    DormekDeviceReadyStatus readyStatus = 0;

private:
    juce::Array<XPhysicalDeviceStatusListener*> statusListeners;
    juce::Array<XPhysicalDanteDeviceStatusListener*> danteStatusListeners;
    juce::Array<XPhysicalDanteDeviceStatusListener*> danteDetailListeners;

    JUCE_DECLARE_NON_COPYABLE(XPhysicalDevice)
};
