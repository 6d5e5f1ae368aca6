#include "model/device/XKaltorBaseDevice.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/object/XKaltorDeviceDefinition.h"
#include "model/object/XPropertyDataList.h"

const juce::String XKaltorBaseDevice::C_mappedDeviceIDTag(" MAPPED_DEVICE_ID=\"");
const juce::String XKaltorBaseDevice::C_mappedControlIPTag(" MAPPED_CONTROL_IP=\"");

XKaltorBaseDevice::XKaltorBaseDevice(XPhysicalDevice* device) : XBaseDevice(device) {}

XKaltorBaseDevice::~XKaltorBaseDevice()
{
    xdeleteAllChildren();
}

void XKaltorBaseDevice::XobjectInitialize()
{
    mapOnLoad = true;
    XCardConnectivityComponent::XobjectInitialize();
    optionFlags |= 1u;
}

void XKaltorBaseDevice::XobjectClone(XBaseObject* target, bool deep)
{
    XCardConnectivityComponent::XobjectClone(target, deep);
    if (dynamic_cast<XKaltorBaseDevice*>(target) == nullptr)
        XLogger::Xlog(XLOG_ERROR, "XKaltorBaseDevice::XobjectClone: Invalid object type!");
}

bool XKaltorBaseDevice::XloadXML(juce::XmlElement* element)
{
    const bool loaded = XCardConnectivityComponent::XloadXML(element);
    if (loaded && mapOnLoad && mappedDeviceID > 0)
        XmapPhysicalDevice(mappedDeviceID);
    return loaded;
}

bool XKaltorBaseDevice::XloadXMLAttribute(juce::XmlElement* element)
{
    XCardConnectivityComponent::XloadXMLAttribute(element);
    mappedDeviceID = XUtility::XreadInt64(element->getStringAttribute("MAPPED_DEVICE_ID"));
    juce::String control = element->getStringAttribute("MAPPED_CONTROL_IP");
    XBaseDevice::XsetControlDeviceID(control);
    return true;
}

bool XKaltorBaseDevice::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XCardConnectivityComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    if (mappedDeviceID != 0 && !xwrite(stream, C_mappedDeviceIDTag + juce::String(mappedDeviceID) + C_endQuote))
        return false;
    // The address is written escaped like every attribute text (a valid address is unchanged).
    if (controlDeviceText.isNotEmpty()
        && !xwrite(stream, C_mappedControlIPTag + XXMLUtility::XconvertTextForXML(controlDeviceText) + C_endQuote))
        return false;
    return true;
}

bool XKaltorBaseDevice::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XCardConnectivityComponent::XloadPropertyAttributes(list, first, second);
    juce::String manufacturer = overrideManufacturer;
    juce::String model = overrideModel;
    bool flag = false;
    if (const auto* device = xdeviceDefinition())
    {
        manufacturer = device->manufacturer;
        model = device->description;
        flag = manufacturer != C_3rdPartyVendorName;
        if (!flag)
        {
            if (overrideManufacturer.isNotEmpty())
                manufacturer = overrideManufacturer;
            if (overrideModel.isNotEmpty())
                model = overrideModel;
        }
    }
    list.XaddPropertyData(20, flag, juce::var(manufacturer));
    list.XaddPropertyData(42, flag, juce::var(model));
    return true;
}

bool XKaltorBaseDevice::XmapPhysicalDevice(juce::int64 deviceID)
{
    const bool mapped = XBaseDevice::XmapPhysicalDevice(deviceID);
    if (mapped)
        XpropagateParentModifiedState(true);
    return mapped;
}

bool XKaltorBaseDevice::XunMapPhysicalDevice()
{
    XBaseDevice::XunMapPhysicalDevice();
    XpropagateParentModifiedState(true);
    return true;
}

bool XKaltorBaseDevice::XsetControlDeviceID(juce::String& text)
{
    XBaseDevice::XsetControlDeviceID(text);
    XpropagateParentModifiedState(true);
    return true;
}

bool XKaltorBaseDevice::XclearControlDeviceID()
{
    XBaseDevice::XclearControlDeviceID();
    XpropagateParentModifiedState(true);
    return true;
}
