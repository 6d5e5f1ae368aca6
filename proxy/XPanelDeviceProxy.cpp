#include "XPanelDeviceProxy.h"

const juce::String XPlavoDeviceProxy::C_firmwareStagingPath { "/root/tmp/Firmware.zip" };
const juce::String XPokanaDeviceProxy::C_firmwareStagingPath { "/./Firmware.zip" };

XPlavoDeviceProxy::XPlavoDeviceProxy(XDeviceID* id) : XKaltorDeviceProxy(id)
{
    firmwareStagingPath = C_firmwareStagingPath;
}

XPokanaDeviceProxy::XPokanaDeviceProxy(XDeviceID* id) : XKaltorDeviceProxy(id)
{
    firmwareStagingPath = C_firmwareStagingPath;
}
