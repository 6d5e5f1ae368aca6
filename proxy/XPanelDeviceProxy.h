#pragma once
// The device proxies of the Kaltor-family wall controllers (Plavo) and touch panels (Pokana):
// Kaltor device proxies that stage their firmware under their own device path and send a panel
// design to their device (command 19). Created by the Kaltor device-proxy manager; commands run on
// pooled proxy threads.

#include "proxy/XKaltorDeviceProxy.h"

class XPlavoDeviceProxy : public XKaltorDeviceProxy
{
public:
    explicit XPlavoDeviceProxy(XDeviceID* id);
    ~XPlavoDeviceProxy() override = default;

    using XKaltorDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3) override;

    static const juce::String C_firmwareStagingPath; // "/root/tmp/Firmware.zip"
    static const XPanelDesignFiles C_designFiles;

private:
    JUCE_DECLARE_NON_COPYABLE(XPlavoDeviceProxy)
};

class XPokanaDeviceProxy : public XKaltorDeviceProxy
{
public:
    explicit XPokanaDeviceProxy(XDeviceID* id);
    ~XPokanaDeviceProxy() override = default;

    using XKaltorDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3) override;

    static const juce::String C_firmwareStagingPath; // "/./Firmware.zip"
    static const XPanelDesignFiles C_designFiles;

private:
    JUCE_DECLARE_NON_COPYABLE(XPokanaDeviceProxy)
};
