#pragma once
// The root of every device model placed in a design: a container of the device's documents that
// may be bound to a device found on the network (by its 64-bit device ID) and follows it through
// the physical-device listener interfaces. Concrete models join it with a placeable component.
// Message thread only; no locks.

#include <juce_core/juce_core.h>
#include "model/container/XBaseContainer.h"
#include "model/device/XPhysicalDeviceStatusListener.h"

class XPhysicalDevice;

class XBaseDevice : public XBaseContainer,
                    public XPhysicalDeviceStatusListener,
                    public XPhysicalDanteDeviceStatusListener
{
public:
    /** Name of a device's first panel page. */
    static const juce::String C_deviceDefaultScreenName; // "Page 1"
    static constexpr int C_allowedXMLNodeCount = 9;
    static const juce::String C_allowedXMLNode[C_allowedXMLNodeCount];
    static const juce::String C_dormekVendorName;        // "Dormek"
    static const juce::String C_deviceDefaultImageName;  // "device_default_png"
    static const juce::String C_3rdPartyVendorName;      // "Unknown"
    /** Marker of a control ID derived from a control address. */
    static constexpr juce::uint64 C_controlIDMarker = 0x0F00000000000000ull;

    /** With a device: bound to it from the start. */
    explicit XBaseDevice(XPhysicalDevice* device);
    /** Lets go of the bound device, then the children go with the container. */
    ~XBaseDevice() override;

    /** Binds the model to the registered device of that ID (after letting go of a bound one);
        false when no device of that ID is registered. */
    virtual bool XmapPhysicalDevice(juce::int64 deviceID);
    /** Lets go of the bound device; the mapped ID becomes 0. True. */
    virtual bool XunMapPhysicalDevice();
    /** Stores the control address and derives controlDeviceID from it. True. */
    virtual bool XsetControlDeviceID(juce::String& text);
    virtual bool XclearControlDeviceID();
    /** The bound device going away unbinds the model. */
    void XdeviceDestroyedHandler(XComponent* device) override;

    juce::int64 mappedDeviceID = 0;
    XPhysicalDevice* mappedPhysicalDevice = nullptr;
    juce::String controlDeviceText;
    juce::uint64 controlDeviceID = 0;
    bool lastOnlineState = false;
    /** Set by models that bind to mappedDeviceID once their element has been read. */
    bool mapOnLoad = false;

protected:
    /** Registers the model with the device's lists; binding fields untouched. */
    void xregisterWith(XPhysicalDevice* device);
    /** Takes the model out of the device's lists. */
    void xunregisterFrom(XPhysicalDevice* device);

private:
    JUCE_DECLARE_NON_COPYABLE(XBaseDevice)
};
