/*
 * Answers vendor, picture and log-prefix questions for a device reached through a Dante proxy. The
 * picture comes from a fixed table searched by the maker identifier in the device's Dante record,
 * with the proxy's own picture as the fallback.
 */
#include "model/device/XDantePhysicalDevice.h"
#include "ids/XDanteDeviceID.h"

// The identifiers are eight letters of the maker's name packed into one number, some makers in
// one byte order and some in the other.
const XDantePhysicalDevice::XVendorLogo XDantePhysicalDevice::C_danteKnownVendorLogo[] = {
    { 0x00006B656D726F44ULL, "device_dormek_png" },
    { 0x4173686C79000000ULL, "device_ashley_png" },
    { 0x00006168616D6159ULL, "device_yamaha_png" },
    { 0x426F736500000000ULL, "device_bose_png" },
    { 0x00000000004C4452ULL, "device_rdl_png" },
    { 0x000000796C687341ULL, "device_ashley_png" },
    { 0x7466737265776F50ULL, "device_powersoft_png" },
    { 0x00546F7265747441ULL, "device_atterotech_png" },
    { 0x4B41727261790000ULL, "device_karray_png" },
};
// Taken from the array itself, so a new row is counted without further change; the nine rows above
// give 9.
const int XDantePhysicalDevice::C_danteKnownVendorLogoCount =
    (int) (sizeof(C_danteKnownVendorLogo) / sizeof(C_danteKnownVendorLogo[0]));

XDantePhysicalDevice::XDantePhysicalDevice(XDeviceProxy* deviceProxy) : XPhysicalDevice(deviceProxy) {}

juce::String XDantePhysicalDevice::XgetDeviceVendor()
{
    if (xdanteProxy() == nullptr)
        return C_3rdPartyVendorName;
    return XgetDanteDeviceVendor();
}

juce::String XDantePhysicalDevice::XgetDeviceImageName()
{
    // Tests the plain proxy because the fallback at the end calls it. A missing record, an
    // identifier of 0 or an unlisted maker all end in that fallback. The match is on the whole
    // 64-bit number, which is why one logo can need two rows, as device_ashley_png does.
    if (proxy == nullptr)
        return C_deviceDefaultImageName;
    if (const auto record = xdanteRecord())
        for (int i = 0; i < C_danteKnownVendorLogoCount; ++i)
            if (record->manufacturerIdentifier != 0
                && C_danteKnownVendorLogo[i].manufacturerIdentifier == record->manufacturerIdentifier
                && *C_danteKnownVendorLogo[i].imageName != 0)
                return C_danteKnownVendorLogo[i].imageName;
    return proxy->XgetDeviceImageName();
}

const char* XDantePhysicalDevice::xinterfaceLogPrefix(bool clockGetter) const
{
    return clockGetter ? "XPhysicalDevice->" : "XDanteDevice->";
}
