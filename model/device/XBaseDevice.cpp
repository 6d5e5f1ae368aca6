#include "model/device/XBaseDevice.h"
#include "core/XUtility.h"
#include "ids/XDeviceID.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XDeviceProxy.h"

const juce::String XBaseDevice::C_deviceDefaultScreenName("Page 1");
const juce::String XBaseDevice::C_allowedXMLNode[C_allowedXMLNodeCount] = {
    "SCHEMATIC", "MINI_PANEL", "DADAZ_PANEL", "PC_PANEL", "WEB_SERVER", "THIRD_PARTY_CONTROL",
    "SCHEDULER", "KALTOR_PANEL", "EXPANABLE_PANEL"
};
const juce::String XBaseDevice::C_dormekVendorName("Dormek");
const juce::String XBaseDevice::C_deviceDefaultImageName("device_default_png");
const juce::String XBaseDevice::C_3rdPartyVendorName("Unknown");

XBaseDevice::XBaseDevice(XPhysicalDevice* device)
{
    if (device != nullptr)
    {
        mappedPhysicalDevice = device;
        xregisterWith(device);
        if (device->proxy != nullptr)
            if (const auto record = device->proxy->XcopyDeviceID())
                mappedDeviceID = (juce::int64) record->deviceID;
    }
    acceptedTags = C_allowedXMLNode;
    acceptedTagCount = C_allowedXMLNodeCount;
}

XBaseDevice::~XBaseDevice()
{
    if (mappedPhysicalDevice != nullptr)
        xunregisterFrom(mappedPhysicalDevice);
    mappedDeviceID = 0;
    mappedPhysicalDevice = nullptr;
}

void XBaseDevice::xregisterWith(XPhysicalDevice* device)
{
    device->XaddStatusListener(this);
    if (device->XhasDanteSide())
    {
        device->XaddDanteStatusListener(this);
        device->XaddDanteDetailListener(this);
    }
}

void XBaseDevice::xunregisterFrom(XPhysicalDevice* device)
{
    device->XremoveStatusListener(this);
    if (device->XhasDanteSide())
    {
        device->XremoveDanteStatusListener(this);
        device->XremoveDanteDetailListener(this);
    }
}

bool XBaseDevice::XmapPhysicalDevice(juce::int64)
{
    if (mappedPhysicalDevice != nullptr)
        XunMapPhysicalDevice();
    // No registry of discovered devices stands in this system yet: no ID finds a device.
    return false;
}

bool XBaseDevice::XunMapPhysicalDevice()
{
    if (mappedPhysicalDevice != nullptr)
        xunregisterFrom(mappedPhysicalDevice);
    mappedDeviceID = 0;
    mappedPhysicalDevice = nullptr;
    return true;
}

bool XBaseDevice::XsetControlDeviceID(juce::String& text)
{
    controlDeviceText = text;
    unsigned char address[4] = {};
    controlDeviceID = C_controlIDMarker;
    if (XUtility::XconvertStringToIPAddress(text, address))
        controlDeviceID |= ((juce::uint64) address[0] << 24) | ((juce::uint64) address[1] << 16)
                           | ((juce::uint64) address[2] << 8) | (juce::uint64) address[3];
    return true;
}

bool XBaseDevice::XclearControlDeviceID()
{
    controlDeviceText = juce::String();
    controlDeviceID = 0;
    return true;
}

void XBaseDevice::XdeviceDestroyedHandler(XComponent* device)
{
    if (device != nullptr && device == static_cast<XComponent*>(mappedPhysicalDevice))
        XunMapPhysicalDevice();
}
