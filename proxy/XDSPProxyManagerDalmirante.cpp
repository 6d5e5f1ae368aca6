// The Dalmirante branches of the value-proxy manager: which proxy a Dalmirante identity gets and
// how a local proxy is found again by its alias text. Kept here, beside the Dalmirante value
// proxies, so that the manager's find-or-create stays the same for every family.

#include "ids/XDSPDalmiranteParameterID.h"
#include "proxy/XDSPDalmiranteProxy.h"
#include "proxy/XDSPProxyManager.h"

XDSPProxy* XDSPProxyManager::xcreateDalmiranteProxy(long long deviceKey, XDSPParameterID* id, bool& handled)
{
    handled = dynamic_cast<XDSPDalmiranteParameterID*>(id) != nullptr;
    if (!handled)
        return nullptr;
    const bool local = dynamic_cast<XDSPDalmiranteLocalParameterID*>(id) != nullptr;
    XDSPProxy* proxy = local ? new XDSPDalmiranteLocalProxy() : new XDSPDalmiranteProxy();
    proxy->objectID = local ? C_dalmiranteLocalProxyObjectID : C_dalmiranteProxyObjectID;
    proxy->XobjectInitialize();
    // A local value of no device (key 0) is there at once; the others follow their device.
    if (local && deviceKey == 0)
        proxy->XsetProxyOnlineStatus(true);
    return proxy;
}

void XDSPProxyManager::xenterDalmiranteAliasLocked(XDeviceProxies& device, XDSPProxy* proxy, XDSPParameterID* id)
{
    auto* local = dynamic_cast<XDSPDalmiranteLocalParameterID*>(id);
    if (local == nullptr || local->aliasName.isEmpty() || local->controlString.isEmpty())
        return;
    device.aliases.set(XDSPParameterID::Xgenerate64BitTextHash(local->aliasName), proxy);
}
