#pragma once
// The family base of the Dalmirante device proxies (devices reached over HTTPS with JSON
// requests): the online flag with its action, the online and offline commands queued on a change,
// the model definition handed over by the manager, and the device's Dante interface read from its
// XDalmiranteDeviceID. Created and owned by XDalmiranteDeviceProxyManager; service threads and the
// network tick call in.

#include <atomic>
#include <optional>

#include "proxy/XDeviceProxy.h"

class XKaltorDeviceDefinition;

class XDalmiranteDeviceProxy : public XDeviceProxy
{
public:
    /** Takes ownership of id. */
    explicit XDalmiranteDeviceProxy(XDeviceID* id);
    ~XDalmiranteDeviceProxy() override;

    /** Stores the flag; "c" and true when it changed. */
    bool XsetProxyOnlineStatus(bool online) override;
    /** The base's countdown handling, then command 6 (now online) or 7 (now offline) queued on a
        pooled worker when the flag changed. */
    void XsetDeviceOnlineStatus(bool online) override;

    /** Stores the model definition (not owned; the definition library keeps it). */
    virtual void XsetDeviceDefinitionCache(XKaltorDeviceDefinition* definition);
    XKaltorDeviceDefinition* XgetDeviceDefinitionCache() const { return definitionCache.load(); }

    /** The Dante interface of the Dalmirante identity; nothing (false) without one. */
    virtual std::optional<XMacAddress> XgetDeviceDante1MacAddress();
    virtual std::optional<XIPAddress> XgetDeviceDante1IPAddress();
    virtual std::optional<XIPAddress> XgetDeviceDante1SubnetMaskAddress();
    virtual std::optional<XIPAddress> XgetDeviceDante1GatewayAddress();
    virtual bool XgetDeviceDante1DHCPEnableFlag();

protected:
    std::atomic<XKaltorDeviceDefinition*> definitionCache { nullptr };

private:
    /** Reads one address field (0 IP, 1 mask, 2 gateway) of the Dante interface. */
    std::optional<XIPAddress> xdanteAddress(int part);

    JUCE_DECLARE_NON_COPYABLE(XDalmiranteDeviceProxy)
};
