#include "proxy/XIP232DeviceProxy.h"
#include "ids/XIP232DeviceID.h"
#include "net/XIP232Service.h"

const juce::String XIP232DeviceProxy::C_defaultVO232DeviceImageName { "device_vo232_png" };

XIP232DeviceProxy::XIP232DeviceProxy(XDeviceID* id) : XDeviceProxy(id)
{
    countdownBase = C_countdownBase;
}

XIP232DeviceProxy::~XIP232DeviceProxy() = default;

bool XIP232DeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1)
{
    if (command != PROXY_CMD_SEND_IP232_CONFIG)
        return XDeviceProxy::XperformRemoteCommand(command, a1);
    // The record travels in the argument, which holds a reference for as long as the command runs.
    auto* record = dynamic_cast<XIP232DeviceID*>(a1.getObject());
    if (record == nullptr)
        return false;
    return XIP232Service::XgetInstance()->XsendVO232Config(record);
}

bool XIP232DeviceProxy::XsetProxyOnlineStatus(bool online)
{
    return xchangeOnlineFlag(online, C_actionVO232Online);
}
