#include "XDalmiranteDeviceProxy.h"
#include "XDalmiranteDeviceID.h"

XDalmiranteDeviceProxy::XDalmiranteDeviceProxy(XDeviceID* id) : XDeviceProxy(id) {}

XDalmiranteDeviceProxy::~XDalmiranteDeviceProxy() = default;

bool XDalmiranteDeviceProxy::XsetProxyOnlineStatus(bool online)
{
    if (proxyOnline.exchange(online) == online)
        return false;
    XsendAction(C_actionOnline);
    return true;
}

void XDalmiranteDeviceProxy::XsetDeviceOnlineStatus(bool online)
{
    const bool was = proxyOnline.load();
    XDeviceProxy::XsetDeviceOnlineStatus(online);
    if (was != online)
        XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, online ? PROXY_CMD_DEVICE_ONLINE : PROXY_CMD_DEVICE_OFFLINE);
}

void XDalmiranteDeviceProxy::XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition)
{
    definitionCache = definition;
}

std::optional<XMacAddress> XDalmiranteDeviceProxy::XgetDeviceDante1MacAddress()
{
    const juce::ScopedLock sl(identityLock);
    const auto* record = dynamic_cast<const XDalmiranteDeviceID*>(identity.get());
    if (record == nullptr)
        return std::nullopt;
    XMacAddress out;
    std::copy(record->dante[0].mac, record->dante[0].mac + 6, out.begin());
    return out;
}

std::optional<XIPAddress> XDalmiranteDeviceProxy::xdanteAddress(int part)
{
    const juce::ScopedLock sl(identityLock);
    const auto* record = dynamic_cast<const XDalmiranteDeviceID*>(identity.get());
    if (record == nullptr)
        return std::nullopt;
    const auto& dante = record->dante[0];
    const unsigned char* bytes = part == 0 ? dante.ip : part == 1 ? dante.subnetMask : dante.gateway;
    XIPAddress out;
    std::copy(bytes, bytes + 4, out.begin());
    return out;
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
