#pragma once
// The two interfaces through which device models, tiles and setup screens follow a device found on
// the network. Every handler has an empty default, so a listener overrides only what it needs.
// Called on the message thread.

#include <juce_core/juce_core.h>

class XComponent;

/** Ready state of a device: 3 while a design is being loaded, 1 loaded, 2 not loaded. */
using DormekDeviceReadyStatus = juce::int32;

class XPhysicalDeviceStatusListener
{
public:
    virtual ~XPhysicalDeviceStatusListener() = default;
    virtual void XdeviceOnlineStatusChangedHandler(XComponent*, bool) {}
    virtual void XdeviceReadyStatusChangedHandler(XComponent*, DormekDeviceReadyStatus) {}
    virtual void XdeviceNameChangedHandler(XComponent*, juce::String) {}
    virtual void XdeviceDanteComponentAddedHandler(XComponent*) {}
    virtual void XdeviceStatusFlagChangedHandler(XComponent*) {}
    virtual void XdeviceLocalStatusFlagChangedHandler(XComponent*) {}
    virtual void XdeviceNetworkTestResultChangedHandler(XComponent*) {}
    virtual void XdeviceUSBStatusChangedHandler(XComponent*, bool, bool) {}
    /** The device is about to be deleted: let go of it. */
    virtual void XdeviceDestroyedHandler(XComponent*) {}
};

class XPhysicalDanteDeviceStatusListener
{
public:
    virtual ~XPhysicalDanteDeviceStatusListener() = default;
    virtual void XdeviceDanteIdentityChangedHandler(juce::String, juce::String, juce::String) {}
    virtual void XdeviceDanteInterfaceChangedHandler(int, int, unsigned char*, unsigned char*) {}
    virtual void XdeviceDanteDeviceOnlineStatusChangedHandler(XComponent*, bool) {}
    virtual void XdeviceDanteInterfaceOnlineStatusChangedHandler(int, bool, int) {}
    virtual void XdeviceDanteDeviceDetailChangedHandler() {}
    virtual void XdeviceDanteNumberIOChangedHandler(int, int) {}
    virtual void XdeviceDanteTransmitNameChanged(bool, int, juce::String) {}
    virtual void XdeviceDanteTransmitLabelChanged(bool, int, juce::String) {}
    virtual void XdeviceDanteTransmitEnabledChanged(bool, int, bool) {}
    virtual void XdeviceDanteTransmitMuteChanged(bool, int, bool) {}
    virtual void XdeviceDanteTransmitSamplingChanged(int, int) {}
    virtual void XdeviceDanteReceiveNameChanged(bool, int, juce::String) {}
    virtual void XdeviceDanteReceiveMuteChanged(bool, int, bool) {}
    virtual void XdeviceDanteReceiveConnectionChanged(bool, int, juce::String) {}
    virtual void XdeviceDanteReceiveSamplingChanged(int, int) {}
    virtual void XdeviceDanteUnicastLatencyChanged() {}
    virtual void XdeviceDanteClockingStatusChanged() {}
    virtual void XdeviceDanteIfstatChanged(int) {}
};
