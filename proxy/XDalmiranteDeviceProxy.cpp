#include "proxy/XDalmiranteDeviceProxy.h"
#include "ids/XDalmiranteDeviceID.h"

XDalmiranteDeviceProxy::XDalmiranteDeviceProxy(XDeviceID* id) : XDeviceProxy(id) {}

XDalmiranteDeviceProxy::~XDalmiranteDeviceProxy() = default;

bool XDalmiranteDeviceProxy::XsetProxyOnlineStatus(bool online)
{
    return xchangeOnlineFlag(online, C_actionOnline);
}

void XDalmiranteDeviceProxy::XsetDeviceOnlineStatus(bool online)
{
    xsetDeviceOnlineStatusWithCommands(online);
}

void XDalmiranteDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    definitionCache = definition;
}

std::optional<XMacAddress> XDalmiranteDeviceProxy::XgetDeviceDante1MacAddress()
{
    const juce::ScopedLock sl(identityLock);
    const auto* record = dynamic_cast<const XDalmiranteDeviceID*>(identity.get());
    return record != nullptr ? std::optional<XMacAddress>(XtoMacAddress(record->dante[0].mac)) : std::nullopt;
}

std::optional<XIPAddress> XDalmiranteDeviceProxy::xdanteAddress(int part)
{
    const juce::ScopedLock sl(identityLock);
    const auto* record = dynamic_cast<const XDalmiranteDeviceID*>(identity.get());
    if (record == nullptr)
        return std::nullopt;
    const auto& dante = record->dante[0];
    return XtoIPAddress(part == 0 ? dante.ip : part == 1 ? dante.subnetMask : dante.gateway);
}

std::optional<XIPAddress> XDalmiranteDeviceProxy::XgetDeviceDante1IPAddress() { return xdanteAddress(0); }
std::optional<XIPAddress> XDalmiranteDeviceProxy::XgetDeviceDante1SubnetMaskAddress() { return xdanteAddress(1); }
std::optional<XIPAddress> XDalmiranteDeviceProxy::XgetDeviceDante1GatewayAddress() { return xdanteAddress(2); }

bool XDalmiranteDeviceProxy::XgetDeviceDante1DHCPEnableFlag()
{
    const juce::ScopedLock sl(identityLock);
    const auto* record = dynamic_cast<const XDalmiranteDeviceID*>(identity.get());
    return record != nullptr && record->dante[0].dhcp != 0;
}
