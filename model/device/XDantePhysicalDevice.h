#pragma once
// A device of the Dante audio network that belongs to no Dormek device: its own proxy is a Dante
// device proxy, which answers every Dante question. Its picture is its maker's logo when the maker
// is one of the known ones. Created by the physical-device registry; message thread only.

#include "model/device/XPhysicalDevice.h"

class XDantePhysicalDevice : public XPhysicalDevice
{
public:
    static constexpr DormekObjectID C_objectID = 320007;
    static constexpr DormekObjectID C_networkViewID = 410007;

    /** One known maker: its 64-bit identifier and the embedded picture of its logo. */
    struct XVendorLogo
    {
        juce::uint64 manufacturerIdentifier;
        const char* imageName;
    };
    /** Data: the makers whose logo a Dante device shows. */
    static const XVendorLogo C_danteKnownVendorLogo[];
    static const int C_danteKnownVendorLogoCount;

    explicit XDantePhysicalDevice(XDeviceProxy* deviceProxy);

    DormekObjectID XgetNetworkViewGUIObjectID() override { return C_networkViewID; }
    /** The Dante record's vendor; empty without a record, "Unknown" without a Dante proxy. */
    juce::String XgetDeviceVendor() override;
    /** The known maker's logo; else the proxy's own picture. */
    juce::String XgetDeviceImageName() override;
    juce::String XgetDeviceVersionString() override { return XgetDanteDeviceProductVersion(); }
    juce::String XgetDeviceFullVersionString() override { return XgetDanteDeviceProductVersion(); }
    bool XhasDanteSide() const override { return true; }

protected:
    XDanteDeviceProxy* xdanteProxy() const override { return dynamic_cast<XDanteDeviceProxy*>(proxy); }
    const char* xinterfaceLogPrefix(bool clockGetter) const override;
};
