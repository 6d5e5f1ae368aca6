#pragma once
// The device proxy of a Kaltor control device: a panel of the Kaltor product line reached through
// the Brivanta protocol. It receives its control-panel design as "ControlPanelConfig.xml" (command
// 19 with two arguments) and counts as in step once it is seen online. Created by the Brivanta
// device-proxy manager; commands run on pooled proxy threads.

#include "proxy/XBrivantaDeviceProxy.h"

class XKaltorControlDeviceProxy : public XBrivantaDeviceProxy
{
public:
    explicit XKaltorControlDeviceProxy(XDeviceID* id) : XBrivantaDeviceProxy(id) {}
    ~XKaltorControlDeviceProxy() override = default;

    using XBrivantaDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorControlDeviceProxy)
};
