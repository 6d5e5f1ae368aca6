#pragma once
// The device proxies of the Kaltor-family wall controllers (Plavo) and touch panels (Pokana):
// Kaltor device proxies that stage their firmware under their own device path.

#include "XKaltorDeviceProxy.h"

class XPlavoDeviceProxy : public XKaltorDeviceProxy
{
public:
    explicit XPlavoDeviceProxy(XDeviceID* id);
    ~XPlavoDeviceProxy() override = default;

    static const juce::String C_firmwareStagingPath; // "/root/tmp/Firmware.zip"

private:
    JUCE_DECLARE_NON_COPYABLE(XPlavoDeviceProxy)
};

class XPokanaDeviceProxy : public XKaltorDeviceProxy
{
public:
    explicit XPokanaDeviceProxy(XDeviceID* id);
    ~XPokanaDeviceProxy() override = default;

    static const juce::String C_firmwareStagingPath; // "/./Firmware.zip"

private:
    JUCE_DECLARE_NON_COPYABLE(XPokanaDeviceProxy)
};
