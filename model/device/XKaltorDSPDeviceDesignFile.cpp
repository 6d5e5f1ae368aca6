// A Kaltor DSP device's design as one file: its schematic and its embedded control device.

#include "model/device/XKaltorDSPDevice.h"
#include "core/XLogger.h"

bool XKaltorDSPDevice::XexportSchematic(juce::File&)
{
    XLogger::Xlog(XLOG_ERROR, "XKaltorDSPDevice::XexportSchematic: not available");
    return false;
}

bool XKaltorDSPDevice::XimportSchematic(juce::File&, juce::String& message)
{
    message = "Error loading design from file. Please retry.";
    return false;
}
