#include "model/device/X3rdPartyDevice.h"

const juce::String X3rdPartyDevice::C_deviceTag("THIRD_PARTY_DEVICE");

X3rdPartyDevice::X3rdPartyDevice(XPhysicalDevice* device) : XKaltorBaseDevice(device)
{
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

void X3rdPartyDevice::XobjectInitialize()
{
    XKaltorBaseDevice::XobjectInitialize();
    XSizableComponent::width = C_defaultWidth;
    XSizableComponent::height = C_defaultHeight;
}

bool X3rdPartyDevice::XupdateXML(juce::FileOutputStream* stream, bool first, bool second, bool third)
{
    return xwrite(stream, "\n<" + C_deviceTag) && XKaltorBaseDevice::XupdateXML(stream, first, second, third)
           && xwrite(stream, "\n</" + C_deviceTag + ">");
}
