#include "model/device/XGenericDevice.h"
#include "model/device/XDevicePanelFile.h"
#include "object/XKaltorDeviceDefinition.h"

const juce::String XGenericDevice::C_deviceTag("GENERIC_DEVICE");

XGenericDevice::XGenericDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device)
{
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

void XGenericDevice::XobjectInitialize()
{
    XKaltorBaseDevice::XobjectInitialize();
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

bool XGenericDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return xwrite(stream, "\n<" + C_deviceTag) && XKaltorBaseDevice::XupdateXML(stream, first, second, third)
           && xwrite(stream, "\n</" + C_deviceTag + ">");
}

XBaseObject* XGenericDevice::XcreateDefaultChild()
{
    const auto* device = xdeviceDefinition();
    if (device == nullptr || device->child.isEmpty())
        return nullptr;
    auto root = XDevicePanelFile::XreadPanelFile(device->child);
    if (root == nullptr)
        return nullptr;
    bool failed = false;
    return XDevicePanelFile::XloadPages(*this, this, *root, "KALTOR_PANEL",
                                        "XGenericDevice::XcreateDefaultChild: Error loading panel. Aborted!", failed);
}
