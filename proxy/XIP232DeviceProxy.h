#pragma once
// The device proxy of an IP-to-serial gateway ("VO232") that the VO232 discovery finds: its
// identity (network and serial-port settings), the offline countdown of ten ticks beyond the
// tolerance (the discovery runs every 10 s), and command 22, which sends the gateway a new
// configuration through the VO232 service. Created by the object factory (object ID 300010) with
// an XIP232DeviceID; command 22 runs on a proxy processor thread.

#include "proxy/XDeviceProxy.h"

class XIP232DeviceProxy : public XDeviceProxy
{
public:
    /** Takes ownership of id; countdown base 10. */
    explicit XIP232DeviceProxy(XDeviceID* id);
    ~XIP232DeviceProxy() override;

    /** Command 22: the argument's XIP232DeviceID configuration broadcast by the VO232 service, then
        a discovery request; every other number goes to the base. */
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1) override;
    using XDeviceProxy::XperformRemoteCommand;
    /** Stores the flag; "O" when it changed. */
    bool XsetProxyOnlineStatus(bool online) override;
    juce::String XgetDeviceImageName() override { return C_defaultVO232DeviceImageName; }

    static const juce::String C_defaultVO232DeviceImageName; // "device_vo232_png"
    /** Ticks above OFFLINE_TORANCE between two discovery answers. */
    static constexpr int C_countdownBase = 10;
    /** Entry of C_actionText sent on an online change ("O"). */
    static constexpr int C_actionVO232Online = 40;

    JUCE_DECLARE_NON_COPYABLE(XIP232DeviceProxy)
};
