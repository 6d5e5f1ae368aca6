// A Brivanta DSP device's compile of its schematic into the four device images and their push
// to the bound processor's proxy as one load command.

#include "model/device/XBrivantaDSPDevice.h"
#include "core/XLogger.h"

bool XBrivantaDSPDevice::XgenericCompileDSPDevice(XBaseDevice*, juce::Array<XBaseObject*>&, juce::String&,
                                                  XPhysicalDevice*, XDSPDormekNetlist*, XDSPDormekPreset*,
                                                  XDSPDormekSchematic*, XDSPDormek3rdPartyControlConfig*,
                                                  DormekResultStatus&, juce::String&)
{
    XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPDevice::XgenericCompileDSPDevice: not available");
    return false;
}

bool XBrivantaDSPDevice::XgenericPushProjectToPhysicalDevice(juce::String&, juce::Array<XBaseObject*>&,
                                                             XPhysicalDevice*, XDSPDormekNetlist*, XDSPDormekPreset*,
                                                             XDSPDormekSchematic*, XDSPDormek3rdPartyControlConfig*,
                                                             juce::Array<XPhysicalDevice*>&, bool, juce::String&)
{
    XLogger::Xlog(XLOG_ERROR, "XBrivantaDSPDevice::XgenericPushProjectToPhysicalDevice: not available");
    return false;
}
